#pragma once

#include "Plateforme/Planificateur.h"
#include "Plateforme/ServeurFenetres.h"

#include <QHash>

#include <map>

namespace plateforme {

// Un serveur de fenêtres en mémoire, qui se conduit comme un vrai : tailles minimales, cadres bornés, fenêtres
// qui refusent de bouger ou qui arrivent tard, autres bureaux, fenêtres réduites ou en plein écran, applications
// qui ne répondent pas (chaque attribut lu ou écrit coûte alors `delaiReponse` de temps virtuel et ne donne
// rien), lancements qui échouent, écrans. Tout se règle depuis l'essai ; rien ne se passe hors du planificateur.
class ServeurFenetresSimule final : public ServeurFenetres
{
public:
    struct Fenetre
    {
        // Rien : une fenêtre sans titre.
        std::optional<QString> titre;
        // Rien : une fenêtre sans genre lisible.
        std::optional<GenreFenetre> genre = GenreFenetre::ordinaire;
        QRectF cadre;
        bool reduite = false;
        bool pleinEcran = false;
        // Sur un autre bureau : absente des fenêtres de l'application, présente dans la liste du serveur.
        bool autreBureau = false;
        // 0 pour une fenêtre ordinaire ; plus haut pour les barres et les panneaux qui flottent.
        int couche = 0;
        // Jamais plus petite.
        QSizeF tailleMin;
        // Jamais hors de cette zone, ni plus grande qu'elle (l'écran, pour une application qui s'y borne).
        std::optional<QRectF> bornes;
        // Ne bouge pas, quoi qu'on lui demande.
        bool refuse = false;
        // Ne suit une demande de déplacement qu'après ce délai de temps virtuel.
        Duree lenteur{};
    };

    struct Appli
    {
        // 0 : le serveur en choisit un.
        qint32 pid = 0;
        QString identifiant;
        QString nom;
        bool reguliere = true;
        bool masquee = false;
        bool terminee = false;
        // Ne répond plus : chaque lecture attend `delaiReponse` puis ne donne rien.
        bool muette = false;
    };

    // Une application installée, que `lancer` peut démarrer.
    struct Installee
    {
        QString identifiant;
        QString nom;
        // Ses fenêtres, ouvertes `fenetresApres` après le lancement.
        QList<Fenetre> fenetres;
        Duree dureeLancement = std::chrono::seconds(1);
        Duree fenetresApres{};
        // Le lancement échoue avec cette raison.
        std::optional<QString> echec;
    };

    struct Lancement
    {
        QString identifiant;
        QStringList arguments;
        bool operator==(const Lancement &) const = default;
    };

    explicit ServeurFenetresSimule(Planificateur &planificateur);
    ~ServeurFenetresSimule() override;
    ServeurFenetresSimule(const ServeurFenetresSimule &) = delete;
    ServeurFenetresSimule &operator=(const ServeurFenetresSimule &) = delete;

    // --- Réglages de l'essai
    // Rend le pid de l'application.
    qint32 ajouterAppli(Appli appli);
    std::shared_ptr<const ElementFenetre> ajouterFenetre(qint32 pid, Fenetre fenetre);
    // Une fenêtre qui n'apparaît qu'après ce délai de temps virtuel.
    void ajouterFenetreApres(qint32 pid, Fenetre fenetre, Duree delai);
    // La fenêtre disparaît ; ses lectures ne donnent plus rien.
    void fermer(const ElementFenetre &fenetre);
    // L'état présent de la fenêtre, nul quand elle est fermée.
    Fenetre *etat(const ElementFenetre &fenetre);
    // Toutes les fenêtres ouvertes de l'application, dans son ordre.
    QList<std::shared_ptr<const ElementFenetre>> fenetresDe(qint32 pid) const;
    Appli *appli(qint32 pid);
    void installer(Installee installee);
    void definirEcrans(QList<EcranServeur> ecrans) { ecrans_ = std::move(ecrans); }
    void definirApprobation(bool approuve) { approuve_ = approuve; }
    void definirListeDisponible(bool disponible) { listeDisponible_ = disponible; }

    // --- Ce que le programme a fait
    QList<Lancement> lancements;
    int demandesApprobation = 0;
    int reglagesOuverts = 0;
    int ecritures = 0;

    // --- Le port
    QList<AppliServeur> applis() const override;
    qint32 pidCourant() const override { return pidCourant_; }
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
    QList<EcranServeur> ecrans() const override { return ecrans_; }

    bool approuve() const override { return approuve_; }
    void demanderApprobation() override { ++demandesApprobation; }
    void ouvrirReglages() override { ++reglagesOuverts; }

private:
    struct EtatFenetre
    {
        qint32 pid = 0;
        Fenetre fenetre;
    };

    // La fenêtre, quand elle est ouverte, que son application répond et que la permission est donnée ; attend
    // `delaiReponse` quand l'application ne répond pas.
    QCoro::Task<EtatFenetre *> joindre(std::shared_ptr<const ElementFenetre> fenetre);
    QCoro::Task<bool> repond(qint32 pid);
    quint64 idDe(const ElementFenetre &fenetre) const;
    void appliquer(quint64 id, std::optional<QPointF> position, std::optional<QSizeF> taille);
    void changer(quint64 id, std::optional<QPointF> position, std::optional<QSizeF> taille);

    Planificateur &planificateur_;
    // Les fenêtres à venir, annulées si le serveur part avant elles.
    QList<Planificateur::IdMinuterie> aVenir_;
    qint32 pidCourant_ = 1000;
    qint32 prochainPid_ = 2000;
    quint64 prochaineFenetre_ = 1;
    QList<Appli> applis_;
    std::map<quint64, EtatFenetre> fenetres_;
    QHash<QString, Installee> installees_;
    QList<EcranServeur> ecrans_;
    bool approuve_ = true;
    bool listeDisponible_ = true;
};

} // namespace plateforme
