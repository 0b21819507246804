#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Langues.h"

#include <QList>
#include <QStringList>
#include <QStringView>

// Les nouveautés d'une version : les pages qui les décrivent, et leur réduction à quelques points en texte seul.
namespace corvane::NotesDeVersion {

inline constexpr qsizetype pointsMax = 12;
// Une page plus lourde ne donne pas de notes : elle n'est pas lue.
inline constexpr qint64 tailleMaxPage = 1024 * 1024;

// La langue donnée, puis l'anglais, puis le français, chacune une fois.
QList<LangueInterface> languesEssayees(LangueInterface langue);

// « Pimlet-<version>.<langue>.html » dans le dossier de `aCote`, une adresse par langue essayée. Rien pour une
// version qui n'est pas faite de lettres, chiffres, points et tirets ASCII, ni à côté d'une adresse qui n'est pas
// du web (http ou https avec un hôte).
QList<Adresse> adresses(QStringView version, LangueInterface langue, const Adresse &aCote);

// Seules les adresses http et https sont demandées ou ouvertes.
bool estAdresseWeb(const Adresse &adresse);

// Les éléments de liste de la page, à défaut ses paragraphes, en texte seul, sans les vides ; 12 au plus.
// En temps linéaire, quelle que soit la page.
QStringList points(QStringView html);

} // namespace corvane::NotesDeVersion
