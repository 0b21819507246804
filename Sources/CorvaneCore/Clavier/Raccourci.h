#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QJsonValue>
#include <QString>

#include <array>
#include <optional>

namespace corvane {

// Les touches qui ont un nom, repérées par leur code de touche virtuel (une position sur le
// clavier, quelle que soit sa disposition).
enum class ToucheSpeciale : quint16
{
    retour = 36,
    tabulation = 48,
    espace = 49,
    effacement = 51,
    echappement = 53,
    entreeNumerique = 76,
    effacementAvant = 117,
    debut = 115,
    fin = 119,
    pagePrecedente = 116,
    pageSuivante = 121,
    gauche = 123,
    droite = 124,
    bas = 125,
    haut = 126,
    f1 = 122,
    f2 = 120,
    f3 = 99,
    f4 = 118,
    f5 = 96,
    f6 = 97,
    f7 = 98,
    f8 = 100,
    f9 = 101,
    f10 = 109,
    f11 = 103,
    f12 = 111,
    f13 = 105,
    f14 = 107,
    f15 = 113,
    f16 = 106,
    f17 = 64,
    f18 = 79,
    f19 = 80,
    f20 = 90,
};

namespace TouchesSpeciales {

using enum ToucheSpeciale;

// Toutes les touches nommées, dans l'ordre de la table.
inline constexpr std::array<ToucheSpeciale, 35> toutes{retour,
                                                       tabulation,
                                                       espace,
                                                       effacement,
                                                       echappement,
                                                       entreeNumerique,
                                                       effacementAvant,
                                                       debut,
                                                       fin,
                                                       pagePrecedente,
                                                       pageSuivante,
                                                       gauche,
                                                       droite,
                                                       bas,
                                                       haut,
                                                       f1,
                                                       f2,
                                                       f3,
                                                       f4,
                                                       f5,
                                                       f6,
                                                       f7,
                                                       f8,
                                                       f9,
                                                       f10,
                                                       f11,
                                                       f12,
                                                       f13,
                                                       f14,
                                                       f15,
                                                       f16,
                                                       f17,
                                                       f18,
                                                       f19,
                                                       f20};

// F1 à F20 dans l'ordre : le rang dans cette liste donne le numéro affiché.
inline constexpr std::array<ToucheSpeciale, 20> fonctions{f1,  f2,  f3,  f4,  f5,  f6,  f7,  f8,  f9,  f10,
                                                          f11, f12, f13, f14, f15, f16, f17, f18, f19, f20};

// Rien pour un code qui n'est pas celui d'une touche nommée.
std::optional<ToucheSpeciale> depuisCode(quint16 code);
bool estFonction(ToucheSpeciale touche);
// « F » et le numéro pour une touche de fonction, le symbole de la table sinon (« ↩ », « ← »…).
QString symbole(ToucheSpeciale touche);

} // namespace TouchesSpeciales

// Une combinaison de touches : la touche (code virtuel), les modificateurs tenus et, pour le
// libellé seulement, le caractère que la touche donnait à l'enregistrement.
struct Raccourci
{
    // Ensemble de modificateurs sur un entier signé ; tout bit lu est gardé, même inconnu.
    struct Modificateurs
    {
        qint64 brut = 0;

        static const Modificateurs controle;
        static const Modificateurs option;
        static const Modificateurs majuscule;
        static const Modificateurs commande;
        // Ceux qui suffisent à rendre une combinaison utilisable : Majuscule ne compte pas.
        static const Modificateurs principaux;

        constexpr bool contient(Modificateurs autres) const { return (brut & autres.brut) == autres.brut; }
        constexpr bool touche(Modificateurs autres) const { return (brut & autres.brut) != 0; }
        constexpr Modificateurs operator|(Modificateurs autres) const { return {brut | autres.brut}; }

        friend bool operator==(const Modificateurs &, const Modificateurs &) = default;
    };

    quint16 codeTouche = 0;
    Modificateurs modificateurs;
    std::optional<QString> caractere;

    // Option-Espace : la touche d'ouverture quand aucune n'est enregistrée ou qu'elle n'est pas valable.
    static Raccourci parDefaut();
    // Option-Majuscule-Espace (Alt+Maj+Espace) : le repli proposé quand la touche est prise ou partagée. Alt+Espace
    // est le menu de fenêtre d'openbox, IceWM, Xfce et GNOME, et le lanceur de KDE ; aucun de ces bureaux ne tient
    // celle-ci dans ses réglages d'origine (Ctrl+Alt+Espace est à IceWM, Super+Espace à GNOME).
    static Raccourci repli();
    // Commande-Espace, le raccourci de recherche du système.
    static Raccourci commandeEspace();

    // Utilisable comme touche d'ouverture : une touche de fonction, seule ou non, ou une touche
    // tenue avec Contrôle, Option ou Commande.
    bool estValide() const;
    // Les symboles des modificateurs, toujours dans l'ordre ⌃ ⌥ ⇧ ⌘.
    QString symboles() const;
    // La touche seule ; `nomEspace` nomme la barre d'espace.
    QString libelleTouche(const QString &nomEspace) const;
    QString libelle(const QString &nomEspace) const { return symboles() + libelleTouche(nomEspace); }
    // Le libellé montré à l'utilisateur comme touche d'ouverture, nommé comme sur un clavier Linux dans la langue
    // de l'interface (Alt+Espace). Les lignes de rapport gardent `libelle` et ses symboles.
    QString libelleAffiche() const;
    // Même touche et mêmes modificateurs, caractère ignoré.
    bool memeCombinaison(const Raccourci &autre) const
    {
        return codeTouche == autre.codeTouche && modificateurs == autre.modificateurs;
    }

    // Objet JSON « codeTouche », « modificateurs » et « caractere » (ce dernier omis quand absent).
    QJsonValue versJSON() const;
    // Lève ErreurDecodage quand « codeTouche » ou « modificateurs » manque ou n'est pas un entier
    // à sa portée ; « caractere » absent ou null se lit comme absent.
    static Raccourci depuisJSON(const QJsonValue &valeur);

    // Forme rangée dans les préférences : JSON compact, clés triées, {"codeTouche":49,"modificateurs":2}.
    QByteArray encoder() const;
    // Lève ErreurDecodage sur des octets qui ne sont pas une combinaison.
    static Raccourci decoder(const QByteArray &octets);

    friend bool operator==(const Raccourci &, const Raccourci &) = default;
};

inline constexpr Raccourci::Modificateurs Raccourci::Modificateurs::controle{1};
inline constexpr Raccourci::Modificateurs Raccourci::Modificateurs::option{2};
inline constexpr Raccourci::Modificateurs Raccourci::Modificateurs::majuscule{4};
inline constexpr Raccourci::Modificateurs Raccourci::Modificateurs::commande{8};
inline constexpr Raccourci::Modificateurs Raccourci::Modificateurs::principaux{1 | 2 | 8};

size_t qHash(const Raccourci &raccourci, size_t graine = 0);

} // namespace corvane

template <>
struct std::hash<corvane::Raccourci>
{
    size_t operator()(const corvane::Raccourci &raccourci) const noexcept { return corvane::qHash(raccourci); }
};
