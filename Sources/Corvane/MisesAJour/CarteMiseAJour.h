#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/Planificateur.h"

#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace corvane {

// La grande carte des mises à jour : la mascotte, un titre, un texte, une ligne d'attente, un complément (barre
// de progression ou nouveautés), jusqu'à trois boutons et une note. Ses boutons ne prennent aucun clic pendant
// la première seconde où elle est à l'écran, comptée sur le planificateur : un clic parti pour autre chose ne
// doit pas répondre à une carte qui vient d'apparaître. Les textes sont relus du modèle à chaque dessin ; un
// changement de langue la refait entièrement, boutons inactifs compris.
class CarteMiseAJour : public QWidget
{
    Q_OBJECT

public:
    struct Bouton
    {
        QString titre;
        Branchement<void()> action;
    };

    // Ce qui se place sous la ligne d'attente.
    struct Supplement
    {
        enum class Genre
        {
            barre,
            nouveautes,
        };

        Genre genre = Genre::barre;
        // Une barre : sa part remplie ; rien pour une barre sans fin.
        std::optional<double> fraction;
        QStringList points;

        static Supplement barre(std::optional<double> fraction) { return {Genre::barre, fraction, {}}; }
        static Supplement nouveautes(QStringList points)
        {
            return {Genre::nouveautes, std::nullopt, std::move(points)};
        }

        bool operator==(const Supplement &) const = default;
    };

    // La vue-modèle : seuls les éléments présents se montrent.
    struct Modele
    {
        QString titre;
        QString texte;
        std::optional<QString> attente;
        std::optional<Supplement> supplement;
        std::optional<Bouton> tertiaire;
        std::optional<Bouton> secondaire;
        std::optional<Bouton> principal;
        std::optional<QString> note;
        // Une carte qui ne fait que dire (son seul bouton, principal, la ferme) prend le clavier à l'écran :
        // Entrée, Entrée du pavé et Échap la ferment. Une carte qui confirme une action ne répond jamais au clavier.
        bool fermeAuClavier = false;
    };

    static constexpr int largeur = 470;
    static constexpr int marge = 18;
    static constexpr int hauteurImage = 84;
    static constexpr int espacementImage = 14;
    static constexpr int espacementBoutons = 8;
    static constexpr std::chrono::seconds delaiBoutons{1};
    // La largeur de la colonne des textes et des boutons.
    static constexpr int largeurColonne = largeur - 2 * marge - hauteurImage - espacementImage;

    // Le planificateur doit survivre à la carte.
    CarteMiseAJour(Branchement<Modele()> modele, plateforme::Planificateur &planificateur, QWidget *parent = nullptr);
    ~CarteMiseAJour() override;

    // Relit le modèle et redessine en place : les boutons gardent leur état.
    void actualiser();

    const Modele &modele() const { return modele_; }
    bool boutonsActifs() const { return boutonsActifs_; }
    // Les boutons montrés, nuls quand absents.
    QAbstractButton *boutonTertiaire() const { return tertiaire_; }
    QAbstractButton *boutonSecondaire() const { return secondaire_; }
    QAbstractButton *boutonPrincipal() const { return principal_; }
    // Les deux boutons l'un sous l'autre : côte à côte, ils ne tenaient pas dans la colonne.
    bool boutonsEmpiles() const { return empiles_; }
    // La règle seule : deux boutons de ces largeurs s'empilent-ils dans la colonne ?
    static bool empiler(int largeurSecondaire, int largeurPrincipal);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void construire();
    void attendreAvantBoutons();
    void activerBoutons(bool actifs);

    Branchement<Modele()> lireModele_;
    plateforme::Planificateur &planificateur_;
    Modele modele_;
    QWidget *contenu_ = nullptr;
    QAbstractButton *tertiaire_ = nullptr;
    QAbstractButton *secondaire_ = nullptr;
    QAbstractButton *principal_ = nullptr;
    bool boutonsActifs_ = false;
    bool empiles_ = false;
    plateforme::Planificateur::IdMinuterie minuterie_ = 0;
};

// La mascotte des cartes ; l'icône du programme quand elle manque.
QPixmap imageMascotte(int hauteur);
// Un texte des cartes, dans la police du système à cette taille et cette graisse, jamais interprété ; `aLaLigne`
// le laisse passer à la ligne, sinon il tient sur une.
QLabel *etiquetteCarte(const QString &texte, double taille, QFont::Weight graisse, bool aLaLigne, QWidget *parent);
// Estompe un texte : la couleur secondaire de la charte, lisible dans les deux apparences.
void estomper(QWidget *widget);

} // namespace corvane
