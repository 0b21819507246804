#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cmath>

// Les mots d'une image et leur contraste sur leur fond, mesurés comme une personne les lit : la luminance relative
// des couleurs et le rapport de contraste des règles d'accessibilité du web.
namespace motsImage {

inline double luminance(QRgb pixel)
{
    const auto lineaire = [](int composante) {
        const double c = composante / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(qRed(pixel)) + 0.7152 * lineaire(qGreen(pixel)) + 0.0722 * lineaire(qBlue(pixel));
}

inline double contraste(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Un mot de l'image : son cadre, son fond (la couleur la plus fréquente de sa zone) et son contraste (celui du
// pixel qui s'en détache le plus, le cœur d'un trait).
struct Mot
{
    QRect cadre;
    QRgb fond;
    double contraste;
};

// La couleur la plus fréquente de la zone.
inline QRgb fond(const QImage &image, const QRect &zone)
{
    const QRect cadre = zone.intersected(image.rect());
    QHash<QRgb, int> frequences;
    for (int y = cadre.top(); y <= cadre.bottom(); ++y) {
        for (int x = cadre.left(); x <= cadre.right(); ++x)
            ++frequences[image.pixel(x, y)];
    }
    QRgb plusVue = 0;
    int plus = -1;
    for (auto it = frequences.cbegin(); it != frequences.cend(); ++it) {
        if (it.value() > plus) {
            plus = it.value();
            plusVue = it.key();
        }
    }
    return plusVue;
}

// Les mots d'une zone opaque : des bandes de lignes qui ne sont pas toutes du fond, coupées en mots là où six
// colonnes de fond au moins les séparent. Un texte presque de la couleur du fond (moins de 1,25 contre 1) n'y est
// pas : qui cherche un texte attendu compte ses mots.
inline QList<Mot> mots(const QImage &image, const QRect &zone)
{
    const QRect cadre = zone.intersected(image.rect());
    const QRgb leFond = fond(image, cadre);
    // Un pixel d'encre s'écarte franchement du fond.
    const auto encre = [&](int x, int y) { return contraste(image.pixel(x, y), leFond) > 1.25; };
    QList<Mot> trouves;
    int y = cadre.top();
    while (y <= cadre.bottom()) {
        const auto ligneEncree = [&](int ligne) {
            for (int x = cadre.left(); x <= cadre.right(); ++x) {
                if (encre(x, ligne))
                    return true;
            }
            return false;
        };
        if (!ligneEncree(y)) {
            ++y;
            continue;
        }
        const int haut = y;
        while (y <= cadre.bottom() && ligneEncree(y))
            ++y;
        const int bas = y - 1;
        int debut = -1, vides = 0;
        double meilleur = 1;
        for (int x = cadre.left(); x <= cadre.right() + 7; ++x) {
            bool colonne = false;
            double ici = 1;
            if (x <= cadre.right()) {
                for (int l = haut; l <= bas; ++l) {
                    if (encre(x, l)) {
                        colonne = true;
                        ici = std::max(ici, contraste(image.pixel(x, l), leFond));
                    }
                }
            }
            if (colonne) {
                if (debut < 0)
                    debut = x, meilleur = 1;
                meilleur = std::max(meilleur, ici);
                vides = 0;
            } else if (debut >= 0 && ++vides >= 6) {
                const QRect mot(QPoint(debut, haut), QPoint(x - vides, bas));
                // Un filet (une ligne de haut) ou un coin arrondi (un point) n'est pas un texte.
                if (mot.height() >= 4 && mot.width() >= 2)
                    trouves.append({mot, leFond, meilleur});
                debut = -1;
            }
        }
    }
    return trouves;
}

} // namespace motsImage
