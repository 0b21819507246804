#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QtGlobal>

#include <functional>
#include <optional>

class QWidget;

namespace corvane {

// L'apparence où se dessinent les réglages.
enum class Apparence
{
    claire,
    sombre,
};

// Une teinte : 0xRRGGBB (l'octet de tête ne compte pas) et son opacité, de 0 à 1.
struct Teinte
{
    quint32 rvb = 0;
    double opacite = 1;

    QColor couleur() const;
    friend constexpr bool operator==(const Teinte &, const Teinte &) = default;
};

// Une couleur de la charte : une teinte pour le clair, une pour le sombre, choisie à chaque lecture.
class CouleurCharte
{
public:
    constexpr CouleurCharte(Teinte clair, Teinte sombre)
        : clair_(clair)
        , sombre_(sombre)
    {}

    // La couleur dans cette apparence ; toute autre que le sombre prend le clair.
    QColor pour(Apparence apparence) const;
    // La couleur dans l'apparence courante des réglages.
    QColor couleur() const;
    operator QColor() const { return couleur(); }

    constexpr Teinte clair() const { return clair_; }
    constexpr Teinte sombre() const { return sombre_; }

private:
    Teinte clair_;
    Teinte sombre_;
};

// Une couleur qui ne change pas avec l'apparence.
constexpr CouleurCharte couleurFixe(quint32 rvb, double opacite = 1)
{
    return {{rvb, opacite}, {rvb, opacite}};
}

// Une couleur tirée de la palette où une vue se montre.
using TeintePalette = std::function<QColor(const QPalette &)>;

// Prévient quand l'apparence des réglages change : les vues ouvertes se redessinent.
class AvisApparence : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void changee(corvane::Apparence apparence);
};

// Les couleurs des réglages, par leur nom. Les couleurs fixes sont les mêmes en clair et en sombre ; les
// autres se résolvent au dessin, dans l'apparence courante : changer d'apparence recolore les fenêtres
// ouvertes sans les refaire.
class CharteReglages
{
public:
    CharteReglages() = delete;

    // Une couleur qui suit l'apparence : `clair` en clair, `sombre` en sombre.
    static constexpr CouleurCharte dynamique(Teinte clair, Teinte sombre) { return {clair, sombre}; }

    // Fixes.
    static constexpr CouleurCharte nuit = couleurFixe(0x0B1240);
    static constexpr CouleurCharte velours = couleurFixe(0x1F2FB8);
    static constexpr CouleurCharte velours2 = couleurFixe(0x2A3FD6);
    static constexpr CouleurCharte laiton = couleurFixe(0xD9A441);
    static constexpr CouleurCharte laitonClair = couleurFixe(0xF1CF7A);
    static constexpr CouleurCharte lin = couleurFixe(0xF7F6F2);
    // La même valeur que la nuit, mais à part.
    static constexpr CouleurCharte encre = couleurFixe(0x0B1240);
    // Le fond plein d'un bouton destructif, sous un texte blanc.
    static constexpr CouleurCharte rougePlein = couleurFixe(0xC8372F);
    static constexpr CouleurCharte ombreCarte = couleurFixe(0x0B1240, 0.04);
    static constexpr CouleurCharte ombreBoutonOr = couleurFixe(0x000000, 0.12);
    static constexpr CouleurCharte bordBoutonOr = couleurFixe(0x8C5A00, 0.25);
    static constexpr CouleurCharte bordBoutonBleu = couleurFixe(0x000000, 0.10);
    static constexpr CouleurCharte ombreBouton = couleurFixe(0x000000, 0.05);
    static constexpr CouleurCharte ombreBoutonBascule = couleurFixe(0x000000, 0.30);
    static constexpr CouleurCharte bordIcone = couleurFixe(0x000000, 0.12);
    static constexpr CouleurCharte ombreTouche = couleurFixe(0xB9B6A8);
    static constexpr CouleurCharte bordTouche = couleurFixe(0xDEDBD0);
    static constexpr CouleurCharte bordBandeau = couleurFixe(0x0B1240, 0.20);
    static constexpr CouleurCharte anneauBuste = couleurFixe(0xD9A441, 0.25);
    static constexpr CouleurCharte legendeSurNuit = couleurFixe(0xFFFFFF, 0.78);
    static constexpr CouleurCharte plusSurNuit = couleurFixe(0xFFFFFF, 0.55);
    static constexpr CouleurCharte erreurSurNuit = couleurFixe(0xFFB0A8);
    static constexpr CouleurCharte fondSurNuit = couleurFixe(0xFFFFFF, 0.14);
    static constexpr CouleurCharte bordSurNuit = couleurFixe(0xFFFFFF, 0.22);

    // Claires et sombres.
    static constexpr CouleurCharte fenetre = CouleurCharte({0xF5F5F7, 1}, {0x161A30, 1});
    static constexpr CouleurCharte barre = CouleurCharte({0xEDEDF1, 1}, {0x121528, 1});
    static constexpr CouleurCharte carte = CouleurCharte({0xFFFFFF, 1}, {0x20253F, 1});
    static constexpr CouleurCharte trait = CouleurCharte({0x0B1240, 0.10}, {0xFFFFFF, 0.08});
    static constexpr CouleurCharte texte1 = CouleurCharte({0x14183A, 1}, {0xEEF0F8, 1});
    static constexpr CouleurCharte texte2 = CouleurCharte({0x5D6282, 1}, {0xA3A8C4, 1});
    static constexpr CouleurCharte texte3 = CouleurCharte({0x9195AD, 1}, {0x6F7495, 1});
    static constexpr CouleurCharte champ = CouleurCharte({0xFFFFFF, 1}, {0x171B33, 1});
    static constexpr CouleurCharte champTrait = CouleurCharte({0x0B1240, 0.14}, {0xFFFFFF, 0.12});
    static constexpr CouleurCharte choisi = CouleurCharte({0x1F2FB8, 1}, {0x3247D9, 1});
    static constexpr CouleurCharte bascule = CouleurCharte({0x2A3FD6, 1}, {0x4A5FF0, 1});
    static constexpr CouleurCharte basculeEteinte = CouleurCharte({0xD9DAE2, 1}, {0x3A3F5C, 1});
    // Le vert et le rouge d'un texte ou d'une marque : lisibles sur la fenêtre, les cartes et la barre (translucide
    // sur un bureau noir quand rien ne compose) de leur apparence.
    static constexpr CouleurCharte vert = CouleurCharte({0x1A6B3A, 1}, {0x7FDC9F, 1});
    static constexpr CouleurCharte rouge = CouleurCharte({0xB3261E, 1}, {0xFF8A80, 1});
    static constexpr CouleurCharte vertFond = CouleurCharte({0xE2F3E8, 1}, {0x46BE6E, 0.16});
    static constexpr CouleurCharte ambre = CouleurCharte({0x8A5600, 1}, {0xF3C76A, 1});
    static constexpr CouleurCharte ambreFond = CouleurCharte({0xFCEFD2, 1}, {0xD9A441, 0.16});
    static constexpr CouleurCharte motFond = CouleurCharte({0xFFF5DC, 1}, {0xD9A441, 0.14});
    static constexpr CouleurCharte motTexte = CouleurCharte({0x7A4F00, 1}, {0xF1CF7A, 1});
    static constexpr CouleurCharte motTrait = CouleurCharte({0xECD9A8, 1}, {0xF1CF7A, 0.28});
    static constexpr CouleurCharte survol = CouleurCharte({0x1F2FB8, 0.07}, {0xFFFFFF, 0.05});

    // L'apparence courante : celle imposée quand il y en a une, sinon celle suivie ; claire au départ.
    static Apparence apparence();
    // L'apparence que le bureau donne (le délégué la suit).
    static void suivre(Apparence apparence);
    // Une apparence qui l'emporte sur celle du bureau (le mode de vérification) ; rien, et le bureau reprend.
    static void imposer(std::optional<Apparence> apparence);
    // Émet quand l'apparence courante change.
    static AvisApparence &avis();
    // La vue et ses enfants se redessinent à chaque changement d'apparence, tant qu'elle vit.
    static void repeindre(QWidget *vue);
    // La palette des contrôles standard (défilements, listes déroulantes, compteurs, menus des champs) dans cette
    // apparence, tirée de la charte.
    static QPalette palette(Apparence apparence);
    // La fenêtre, ses enfants et les fenêtres qui en naissent sans palette à elles (menus, feuilles) prennent la
    // palette de la charte, et la reprennent à chaque changement d'apparence. Celle de l'application reste au
    // bureau : la barre et le suivi de l'apparence la lisent.
    static void habiller(QWidget *fenetre);
    // L'apparence que cette palette dessine : sombre quand son fond de fenêtre l'est.
    static Apparence apparenceDe(const QPalette &palette);
    // Ces rôles de la palette de la vue prennent la couleur que `teinte` tire de la palette où elle se montre (celle
    // de son parent ; celle de l'application pour une fenêtre), relue quand la vue est polie, change de parent ou
    // que cette palette change : une vue faite avant d'être placée ne garde pas la couleur de la palette par
    // défaut. Un nouvel appel remplace le précédent.
    static void teinter(QWidget *vue, const QList<QPalette::ColorRole> &roles, TeintePalette teinte);
};

} // namespace corvane
