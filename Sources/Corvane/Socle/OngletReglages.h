#pragma once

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

} // namespace corvane
