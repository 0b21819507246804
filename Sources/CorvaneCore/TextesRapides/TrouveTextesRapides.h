#pragma once

#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QList>
#include <QStringView>

// Les textes rapides que la barre propose pour ce qui est tapé.
namespace corvane::TrouveTextesRapides {

// Au plus tant de textes qui commencent par la saisie, après ceux qui l'égalent.
inline constexpr qsizetype autresMax = 4;

// D'abord les textes actifs dont le mot égale la saisie (avec ou sans ses symboles de tête :
// « rdv » trouve « /rdv »), dans l'ordre donné ; puis, seulement quand la saisie commence par
// un symbole, au plus `autresMax` textes actifs dont le mot commence par elle, les plus courts d'abord.
QList<TexteRapide> chercher(QStringView saisie, const QList<TexteRapide> &textes);

// Un texte rapide et ses clés, préparés quand le carnet change : la frappe ne fait que comparer.
struct Prepare
{
    explicit Prepare(TexteRapide texte);

    TexteRapide texte;
    QString cle;
    QString cleSansPrefixe;
    // Pour ranger ceux qui commencent par la saisie.
    qsizetype longueurCle = 0;
    QList<uint> points;
};

// Les textes préparés ; une liste brute se prépare sur-le-champ.
struct Prepares
{
    Prepares() = default;
    Prepares(const QList<TexteRapide> &textes);

    QList<Prepare> liste;
};

QList<TexteRapide> chercher(QStringView saisie, const Prepares &textes);

} // namespace corvane::TrouveTextesRapides
