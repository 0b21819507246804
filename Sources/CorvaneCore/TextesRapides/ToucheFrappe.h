#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>

namespace corvane {

// Une touche pressée dans n'importe quelle application, telle que le détecteur des textes rapides la voit.
struct ToucheFrappe
{
    enum class Cas
    {
        // Des caractères tapés, ajoutés au tampon.
        texte,
        // Un caractère effacé avant le curseur.
        effacement,
        // Ce qui précède le curseur n'est plus suivi (déplacement, raccourci, Échap…) : le tampon se vide.
        remiseAZero,
        // Une touche qui n'écrit rien (touche morte) : ignorée.
        rien,
    };

    Cas cas = Cas::rien;
    // Seulement pour `texte`.
    QString caracteres;

    static ToucheFrappe texte(QString caracteres) { return {Cas::texte, std::move(caracteres)}; }
    static ToucheFrappe effacement() { return {Cas::effacement, {}}; }
    static ToucheFrappe remiseAZero() { return {Cas::remiseAZero, {}}; }
    static ToucheFrappe rien() { return {Cas::rien, {}}; }

    // Codes de touches virtuels du clavier.
    struct Code
    {
        static constexpr quint16 retour = 36;
        static constexpr quint16 tabulation = 48;
        static constexpr quint16 effacement = 51;
        static constexpr quint16 echap = 53;
        static constexpr quint16 entreePaveNumerique = 76;
        static constexpr quint16 effacementAvant = 117;
        // Les touches qui déplacent le curseur : flèches, début, fin, page précédente et suivante.
        static constexpr std::array<quint16, 8> deplacements{123, 124, 125, 126, 115, 119, 116, 121};
    };

    // `caracteres` : ce que la touche a produit (Maj et Option appliquées), ou rien.
    // `commandeOuControle` : Commande ou Contrôle tenue ; `option` : Option tenue.
    static ToucheFrappe classer(quint16 code, const std::optional<QString> &caracteres, bool commandeOuControle,
                                bool option);

    friend bool operator==(const ToucheFrappe &, const ToucheFrappe &) = default;
};

} // namespace corvane
