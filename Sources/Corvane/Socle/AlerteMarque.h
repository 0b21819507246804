#pragma once

#include "Corvane/Socle/Confirmation.h"
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QDialog;
class QLabel;

namespace corvane {

// Le bouton qui agit sur une carte d'alerte ; sans titre, la carte ne fait que dire, avec son seul bouton de
// fermeture.
struct ActionAlerte
{
    QString titre;
    // Rouge, à gauche ; Entrée annule alors au lieu d'agir.
    bool destructive = false;
    Branchement<void()> agir;
};

// Les textes d'une carte, dans la langue de l'interface : relus à chaque changement de langue.
struct TextesCarte
{
    QString titre;
    QString texte;
    // Le titre du bouton qui agit, s'il en a un ; rien garde celui de l'action.
    std::optional<QString> titreAgir;
    // Rien : « Annuler ».
    std::optional<QString> titreAnnuler;
};

// Un des deux boutons d'une carte, dans l'ordre où il se montre.
struct BoutonCarte
{
    enum class Role
    {
        agir,
        annuler,
    };
    enum class Style
    {
        destructif,
        principal,
        standard,
    };

    Role role = Role::annuler;
    Style style = Style::standard;
    QString titre;
    // Entrée le déclenche (le bouton principal d'une carte qui n'est pas destructive).
    bool parEntree = false;

    bool operator==(const BoutonCarte &) const = default;
};

// Les deux boutons d'une carte : l'action destructive d'abord puis Annuler en bouton principal ; sinon
// Annuler puis l'action en bouton principal, sur Entrée. Sans titre donné, le bouton d'annulation dit
// « Annuler » dans la langue de l'interface. Une action sans titre ne laisse que ce bouton, principal, sur Entrée.
QList<BoutonCarte> boutonsCarte(const ActionAlerte &action, const std::optional<QString> &titreAnnuler);

// Un bouton dessiné à la main : son libellé demi-gras sur un rectangle arrondi, estompé quand il est inactif.
class BoutonArrondi : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BoutonArrondi(const QString &titre, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;
    // Le fond et le libellé, selon que le bouton est enfoncé ou non.
    virtual QColor fond(bool enfonce) const = 0;
    virtual QColor libelle() const = 0;
    // Le trait du bord ; transparent, aucun.
    virtual QColor bord() const;
};

// Le bouton rouge d'une action destructive : texte blanc sur le rouge de la charte.
class BoutonDestructif : public BoutonArrondi
{
    Q_OBJECT

public:
    using BoutonArrondi::BoutonArrondi;

protected:
    QColor fond(bool enfonce) const override;
    QColor libelle() const override;
};

// L'autre bouton des cartes (Annuler, « Non, me demander », Réessayer) : le texte sur le fond des champs, bordé.
class BoutonSecondaire : public BoutonArrondi
{
    Q_OBJECT

public:
    using BoutonArrondi::BoutonArrondi;

protected:
    QColor fond(bool enfonce) const override;
    QColor libelle() const override;
    QColor bord() const override;
};

// Le bouton principal des cartes (alertes et mises à jour) : texte blanc sur l'indigo de la charte.
class BoutonPrincipal : public BoutonArrondi
{
    Q_OBJECT

public:
    using BoutonArrondi::BoutonArrondi;

protected:
    QColor fond(bool enfonce) const override;
    QColor libelle() const override;
};

// La carte d'alerte du programme : une image, un titre, une explication et deux boutons, qui ne répondent
// qu'une seconde après que la carte s'est montrée. Échap annule toujours, et Entrée aussi sur une carte
// destructive ; ces touches-là n'attendent pas la seconde. Un changement de langue la refait entièrement,
// boutons inactifs compris.
class CarteAlerte : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 440;
    static constexpr int marge = 18;
    static constexpr int hauteurImage = 84;
    static constexpr std::chrono::seconds delaiBoutons{1};

    // Le planificateur doit survivre à la carte. Ces textes-là restent tels quels d'une langue à l'autre.
    CarteAlerte(QString titre, QString texte, ActionAlerte action, Branchement<void()> annuler,
                std::optional<QString> titreAnnuler, plateforme::Planificateur &planificateur,
                QWidget *parent = nullptr);
    // Les textes que `rediger` donne, demandés de nouveau à chaque changement de langue.
    CarteAlerte(std::function<TextesCarte()> rediger, ActionAlerte action, Branchement<void()> annuler,
                plateforme::Planificateur &planificateur, QWidget *parent = nullptr);
    ~CarteAlerte() override;

    const QString &titre() const { return titre_; }
    bool boutonsActifs() const { return boutonsActifs_; }
    // Les boutons montrés, dans l'ordre.
    QList<QAbstractButton *> boutons() const { return boutons_; }
    QAbstractButton *boutonAgir() const;
    QAbstractButton *boutonAnnuler() const;
    // Les boutons l'un sous l'autre : côte à côte, ils ne tenaient pas dans la largeur.
    bool boutonsEmpiles() const { return empiles_; }

Q_SIGNALS:
    // Refaite dans une autre langue : son titre et sa hauteur ont pu changer.
    void refaite();

protected:
    void showEvent(QShowEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void construire();
    void attendreAvantBoutons();
    void activerBoutons(bool actifs);

    std::function<TextesCarte()> rediger_;
    QString titre_;
    QString texte_;
    ActionAlerte action_;
    Branchement<void()> annuler_;
    std::optional<QString> titreAnnuler_;
    plateforme::Planificateur &planificateur_;
    QList<QAbstractButton *> boutons_;
    QWidget *contenu_ = nullptr;
    bool boutonsActifs_ = false;
    bool empiles_ = false;
    plateforme::Planificateur::IdMinuterie minuterie_ = 0;
};

// Un écran pour placer un panneau : tout son cadre, et la part que laissent les barres du bureau.
struct EcranAlerte
{
    QRect cadre;
    QRect visible;
};

// Le panneau d'une carte, au-dessus de la barre, sans cadre ni titre. Une seule confirmation à la fois.
class FenetreAlerte : public QWidget
{
    Q_OBJECT

public:
    // Le rayon des coins du voile.
    static constexpr int rayon = 12;

    // Prend la carte. Le système de fenêtres doit survivre au panneau.
    FenetreAlerte(CarteAlerte *carte, plateforme::GestionnaireFenetres &fenetres, QWidget *parent = nullptr);

    CarteAlerte *carte() const { return carte_; }

    // La carte d'un avis : un titre, une explication et « OK », qui appelle `fermer`, comme Entrée et Échap.
    static CarteAlerte *avis(const QString &titre, const QString &texte, std::function<void()> fermer,
                             plateforme::Planificateur &planificateur);
    // Le même, ses deux textes redits dans la langue de l'interface quand elle change.
    static CarteAlerte *avis(std::function<std::pair<QString, QString>()> rediger, std::function<void()> fermer,
                             plateforme::Planificateur &planificateur);
    // La carte d'une confirmation : son bouton, destructif, répond oui ; Annuler répond non.
    static CarteAlerte *carte(const Confirmation &confirmation, std::function<void(bool)> repondre,
                              plateforme::Planificateur &planificateur);
    // La carte de l'avis d'une touche d'ouverture partagée : passer au repli quand il y en a un, sinon changer
    // de raccourci ; Annuler garde la touche.
    static CarteAlerte *carte(const AideRaccourciPartage &aide, std::function<void()> utiliserRepli,
                              std::function<void()> changer, std::function<void()> garder,
                              plateforme::Planificateur &planificateur);

    // Montre la confirmation et attend la réponse : vrai seulement quand le bouton qui agit a été cliqué.
    // Le clavier ne confirme jamais : Entrée, Entrée du pavé et Échap répondent non, toute autre touche est
    // avalée. Faux tout de suite quand une autre confirmation est déjà ouverte.
    static bool confirmer(const Confirmation &confirmation, plateforme::Planificateur &planificateur,
                          plateforme::GestionnaireFenetres &fenetres);
    static bool ouverte() { return ouverte_; }

    // Au centre de l'écran sous la souris (à défaut l'écran principal), dans sa partie visible.
    void centrerSurLEcranDeLaSouris();
    // La forme de la fenêtre, découpée sans composition, vide sinon ; posée sur un écran seulement.
    const QRegion &forme() const { return forme_; }
    // La règle seule : l'origine du panneau, rien quand il n'y a pas d'écran où le mettre.
    static std::optional<QPoint> origineCentree(QPoint souris, const QList<EcranAlerte> &ecrans,
                                                const std::optional<EcranAlerte> &principal, QSize taille);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    // Hors de la barre des tâches et du sélecteur de bureaux, à chaque affichage.
    void showEvent(QShowEvent *evenement) override;

private:
    CarteAlerte *carte_;
    plateforme::GestionnaireFenetres &fenetres_;
    QRegion forme_;
    static inline bool ouverte_ = false;
};

// Une carte présentée en feuille au-dessus d'une page, le temps d'une confirmation. La page demande la carte
// en passant `presentee` à vrai ; la carte garde les textes du moment où elle a été demandée. Agir lance
// l'action puis retire la carte ; Annuler la retire ; retirée, pour toute raison, `presentee` repasse à faux.
class FeuilleAlerte : public QObject
{
    Q_OBJECT

public:
    struct Contenu
    {
        QUuid id;
        QString titre;
        QString message;
        ActionAlerte action;
    };

    // La page, le planificateur et le système de fenêtres doivent survivre à la feuille.
    FeuilleAlerte(QWidget *page, QString titre, QString message, ActionAlerte action,
                  plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres);
    ~FeuilleAlerte() override;

    // Les valeurs que prendra la prochaine carte.
    QString titre;
    QString message;
    ActionAlerte action;

    bool presentee() const { return presentee_; }
    void definirPresentee(bool presentee);
    const std::optional<Contenu> &montree() const { return montree_; }
    // La carte à l'écran, nulle sans carte.
    CarteAlerte *carte() const;

Q_SIGNALS:
    void presenteeChangee(bool presentee);

private:
    void montrer();
    // Retire la carte sans toucher à `presentee`.
    void fermerFeuille();
    // La carte a répondu : retirée, et la page le sait.
    void retirer();

    QWidget *page_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    bool presentee_ = false;
    std::optional<Contenu> montree_;
    QPointer<QDialog> feuille_;
};

// Attache à la page une feuille de confirmation de cette action.
FeuilleAlerte *confirmationMarque(QWidget *page, const QString &titre, const ActionAlerte &action,
                                  const QString &message, plateforme::Planificateur &planificateur,
                                  plateforme::GestionnaireFenetres &fenetres);

} // namespace corvane
