#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Les sources de pages web que l'utilisateur peut couper, une par navigateur et par genre.
enum class SourcePages
{
    favorisChrome,
    historiqueChrome,
    favorisSafari,
    historiqueSafari,
};

namespace SourcesPages {

// Dans l'ordre où elles se rangent dans les préférences.
inline constexpr std::array<SourcePages, 4> toutes{SourcePages::favorisChrome, SourcePages::historiqueChrome,
                                                   SourcePages::favorisSafari, SourcePages::historiqueSafari};

// La valeur brute : le nom du cas.
QString brut(SourcePages source);
// Rien pour un texte qui ne nomme aucune source (la casse compte).
std::optional<SourcePages> depuisBrut(QStringView brut);

} // namespace SourcesPages
} // namespace corvane
