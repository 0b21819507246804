#pragma once

#include "CorvaneCore/Classement/Resultats.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

// L'ordre des sections de la barre et la remontée du choix appris. Fonctions pures, sans état.
namespace corvane::Classement {

// Une section avec le meilleur score de correspondance de ses propositions (rien si elle est vide).
struct SectionNotee
{
    SectionResultats section;
    std::optional<qint64> meilleur;

    friend bool operator==(const SectionNotee &, const SectionNotee &) = default;
};

// Le palier d'une section, le plus bas d'abord : 0 pour un nom égal (1000 et plus), 1 de 301 à 999,
// 2 pour 300 et moins, ou sans score.
int palier(std::optional<qint64> meilleur);

namespace detail {
// Un élément classé se lit comme une paire (`first`, `second`) ou comme (`element`, `correspondance`).
template <typename Note>
const auto &elementDe(const Note &note)
{
    if constexpr (requires { note.element; })
        return note.element;
    else
        return note.first;
}
template <typename Note>
qint64 correspondanceDe(const Note &note)
{
    if constexpr (requires { note.correspondance; })
        return note.correspondance;
    else
        return note.second;
}
} // namespace detail

// La section d'une source à partir de sa liste classée (élément, correspondance), dans le même
// ordre ; `emballer` fait de chaque élément son cas de `Resultat` (`Resultat::appli` …).
// Le meilleur score est le plus haut de la liste, pas forcément celui du premier.
template <typename Notes, typename Emballage>
SectionNotee notes(const Notes &classes, GenreSection genre, Emballage emballer)
{
    SectionNotee notee{{genre, {}}, std::nullopt};
    notee.section.resultats.reserve(qsizetype(std::size(classes)));
    for (const auto &note : classes) {
        notee.section.resultats.append(emballer(detail::elementDe(note)));
        const qint64 correspondance = detail::correspondanceDe(note);
        if (!notee.meilleur || correspondance > *notee.meilleur)
            notee.meilleur = correspondance;
    }
    return notee;
}

// Vrai quand la saisie se lit comme le début d'un nom de commande : meilleur score des commandes
// d'au moins 801 et au moins 4 caractères perçus une fois la saisie pliée et ses espaces retirées.
bool estDebutDeCommande(QStringView saisie, std::optional<qint64> meilleur);

// Les sections par palier de leur meilleur score ; à palier égal, l'ordre donné est gardé.
QList<SectionResultats> ordonner(const QList<SectionNotee> &sections);

// Met en tête de la première section qui la contient chaque proposition d'identité `identite`
// (`Resultat::id`), puis cette section en tête de la liste ; les autres gardent leur ordre.
// Sans proposition de cette identité, la liste revient telle quelle.
QList<SectionResultats> remonter(const QString &identite, QList<SectionResultats> dans);

} // namespace corvane::Classement
