#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Les onglets de la fenêtre des réglages, dans leur ordre.
enum class OngletReglages
{
    general,
    raccourcis,
    textes,
    espaces,
    fenetres,
    pages,
    compte,
};

// Les sept onglets, dans l'ordre de la barre latérale.
inline constexpr std::array<OngletReglages, 7> ongletsReglages{
    OngletReglages::general,  OngletReglages::raccourcis, OngletReglages::textes, OngletReglages::espaces,
    OngletReglages::fenetres, OngletReglages::pages,      OngletReglages::compte};

// Les noms bruts des onglets, dans le même ordre : ce que l'enregistrement de relance garde.
inline constexpr std::array<const char16_t *, 7> nomsOngletsReglages{u"general",  u"raccourcis", u"textes", u"espaces",
                                                                     u"fenetres", u"pages",      u"compte"};

inline QString brut(OngletReglages onglet)
{
    return QString::fromUtf16(nomsOngletsReglages.at(static_cast<std::size_t>(onglet)));
}

// Rien pour un nom inconnu.
inline std::optional<OngletReglages> ongletDepuisBrut(QStringView nom)
{
    for (std::size_t i = 0; i < nomsOngletsReglages.size(); ++i) {
        if (nom == QStringView(nomsOngletsReglages[i]))
            return static_cast<OngletReglages>(i);
    }
    return std::nullopt;
}

// Le titre et la phrase d'introduction de l'onglet, cherchés dans la langue de l'interface à chaque lecture.
QString titre(OngletReglages onglet);
QString introduction(OngletReglages onglet);
// Le nom du symbole de l'onglet (« bolt.fill »…), que la tuile de la barre latérale dessine.
QString symbole(OngletReglages onglet);
// La couleur d'accent de l'onglet (sa tuile dans la barre latérale), la même en clair et en sombre.
QColor couleur(OngletReglages onglet);

} // namespace corvane
