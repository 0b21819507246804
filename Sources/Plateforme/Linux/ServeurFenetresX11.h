#pragma once

#include "Plateforme/Linux/ApplisOuvertesX11.h"
#include "Plateforme/Linux/ConnexionX11.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/ServeurFenetres.h"

#include <QHash>
#include <QStringList>

#include <array>

struct xcb_connection_t;

namespace plateforme {

// Les fenêtres d'après le gestionnaire de fenêtres (EWMH) : « _NET_CLIENT_LIST », regroupées par « _NET_WM_PID »,
// le genre par « _NET_WM_WINDOW_TYPE », réduite et plein écran par « _NET_WM_STATE », le cadre décorations
// comprises par « _NET_FRAME_EXTENTS », les déplacements par « _NET_MOVERESIZE_WINDOW ». Une fenêtre d'un autre
// bureau (« _NET_WM_DESKTOP » autre que « _NET_CURRENT_DESKTOP ») n'est pas parmi celles de son application,
// mais dans la liste du serveur, hors de l'écran. Masquer une application réduit ses fenêtres, la montrer
// les rouvre et l'active. Les applications et leurs identifiants viennent d'ApplisOuvertesX11 ; les écrans,
// de Qt, numérotés par RandR. Le serveur X ne demande aucune permission : elle est toujours donnée.
class ServeurFenetresX11 final : public ServeurFenetres
{
public:
    // Les dossiers de données XDG où chercher les entrées de bureau ; le planificateur rythme l'attente de la
    // réponse du gestionnaire après un déplacement.
    ServeurFenetresX11(QStringList dossiersDonnees, Planificateur &planificateur);
    ~ServeurFenetresX11() override;
    ServeurFenetresX11(const ServeurFenetresX11 &) = delete;
    ServeurFenetresX11 &operator=(const ServeurFenetresX11 &) = delete;

    QList<AppliServeur> applis() const override;
    qint32 pidCourant() const override;
    void masquer(qint32 pid) override;
    void montrer(qint32 pid) override;
    std::optional<QString> emplacement(const QString &identifiant) const override;
    QCoro::Task<std::optional<QString>> lancer(QString identifiant, QStringList arguments) override;

    QCoro::Task<std::optional<QList<std::shared_ptr<const ElementFenetre>>>> fenetres(qint32 pid) override;
    QCoro::Task<std::optional<GenreFenetre>> genre(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<std::optional<bool>> reduite(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<std::optional<bool>> pleinEcran(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<std::optional<QString>> titre(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<std::optional<QPointF>> position(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<std::optional<QSizeF>> taille(std::shared_ptr<const ElementFenetre> fenetre) override;
    QCoro::Task<> deplacer(std::shared_ptr<const ElementFenetre> fenetre, QPointF position) override;
    QCoro::Task<> redimensionner(std::shared_ptr<const ElementFenetre> fenetre, QSizeF taille) override;

    QCoro::Task<std::optional<QList<FenetreListee>>> listeFenetres() override;
    QList<EcranServeur> ecrans() const override;

    bool approuve() const override { return true; }
    void demanderApprobation() override {}
    void ouvrirReglages() override {}

    // L'identifiant stable d'un écran d'après son EDID ; rien quand il n'en donne pas assez pour le distinguer.
    static std::optional<QString> identifiantEdid(const QString &fabricant, const QString &modele, const QString &serie,
                                                  const QString &connecteur);

    // Des écrans dans l'espace de la racine, le principal d'abord, ramenés à l'origine du principal.
    static QList<EcranServeur> relatifsAuPrincipal(QList<EcranServeur> ecrans);

private:
    struct Client
    {
        quint32 id = 0;
        qint32 pid = 0;
        // Premier type connu de la fenêtre, rien sans type lisible.
        std::optional<GenreFenetre> genre;
        bool masquee = false;
        bool pleinEcran = false;
        bool ailleurs = false;
    };

    xcb_connection_t *connexion() const;
    quint32 atome(const char *nom) const;
    quint32 racine() const;
    QList<quint32> clientsListes() const;
    std::optional<Client> lireClient(quint32 id) const;
    QList<Client> clients() const;
    std::optional<QList<quint32>> etats(quint32 id) const;
    // Le cadre décorations comprises, dans l'espace de la racine.
    std::optional<QRectF> cadreRacine(quint32 id) const;
    // Le coin haut gauche de l'écran principal dans l'espace de la racine.
    QPointF origine() const;
    QCoro::Task<> deplacerRedimensionner(quint32 id, std::optional<QPointF> position, std::optional<QSizeF> taille);
    void envoyer(quint32 fenetre, quint32 type, std::array<quint32, 5> donnees) const;

    QStringList dossiers_;
    Planificateur &planificateur_;
    ApplisOuvertesX11 applis_;
    ConnexionX11 x_;
};

} // namespace plateforme
