/*
 * Reads version text as a list of whole numbers, one per dot-separated piece, and builds ordering
 * and the next version on that list. Both comparisons and the increment go through the same
 * parsing, so they agree on what a text means. Unreadable text is not reported: it counts as 0.
 */
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"

#include <QStringList>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane::VersionsPimlet {

namespace {

// Les séparateurs d'espace d'Unicode et la tabulation ; pas les sauts de ligne.
bool estBlanc(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

// Outer blanks must go first: with " 1.2", the first piece would start with a non-numeric
// character and read as 0.
QStringView sansBlancs(QStringView texte)
{
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin) {
        // A surrogate pair is taken whole, so that its category is that of the real character and
        // no half is left behind.
        const qsizetype taille = texte[debut].isHighSurrogate() && debut + 1 < fin ? 2 : 1;
        if (!estBlanc(texte.mid(debut, taille).toUcs4().value(0)))
            break;
        debut += taille;
    }
    while (fin > debut) {
        const qsizetype taille = texte[fin - 1].isLowSurrogate() && fin - 2 >= debut ? 2 : 1;
        if (!estBlanc(texte.mid(fin - taille, taille).toUcs4().value(0)))
            break;
        fin -= taille;
    }
    return texte.mid(debut, fin - debut);
}

// "12b3" gives 12 and "b3" gives 0. A non-ASCII digit in the prefix, or a value beyond qint64,
// turns the whole piece into 0.
qint64 nombre(QStringView morceau)
{
    // Le préfixe de caractères numériques au sens d'Unicode, puis sa lecture en chiffres ASCII seulement.
    qint64 valeur = 0;
    bool lisible = true;
    bool vide = true;
    for (const char32_t c : morceau.toUcs4()) {
        if (!QChar::isNumber(c))
            break;
        vide = false;
        if (c < U'0' || c > U'9') {
            lisible = false;
            continue;
        }
        const int chiffre = static_cast<int>(c - U'0');
        // Tested before multiplying, since signed overflow is undefined; the largest qint64 itself
        // still passes.
        if (valeur > (std::numeric_limits<qint64>::max() - chiffre) / 10)
            lisible = false;
        else if (lisible)
            valeur = valeur * 10 + chiffre;
    }
    return vide || !lisible ? 0 : valeur;
}

} // namespace

// The list is never empty: "" gives [0], and "1..2" gives [1, 0, 2].
QList<qint64> nombres(QStringView version)
{
    QList<qint64> resultat;
    const QStringView texte = sansBlancs(version);
    qsizetype debut = 0;
    while (true) {
        const qsizetype point = texte.indexOf(u'.', debut);
        resultat.append(nombre(texte.mid(debut, point < 0 ? texte.size() - debut : point - debut)));
        if (point < 0)
            break;
        debut = point + 1;
    }
    return resultat;
}

std::strong_ordering comparer(QStringView a, QStringView b)
{
    const QList<qint64> na = nombres(a);
    const QList<qint64> nb = nombres(b);
    const qsizetype longueur = std::max(na.size(), nb.size());
    for (qsizetype i = 0; i < longueur; ++i) {
        // Missing positions count as 0, so "1.2" equals "1.2.0".
        const qint64 x = na.value(i, 0);
        const qint64 y = nb.value(i, 0);
        if (x != y)
            return x <=> y;
    }
    return std::strong_ordering::equal;
}

bool estPlusAncienne(QStringView candidate, QStringView reference)
{
    const QList<qint64> nb = nombres(reference);
    if (std::none_of(nb.begin(), nb.end(), [](qint64 n) { return n > 0; }))
        return false;
    return comparer(candidate, reference) == std::strong_ordering::less;
}

QString suivante(QStringView version)
{
    QList<qint64> n = nombres(version);
    while (n.size() < 3)
        n.append(0);
    // At the largest qint64 the last number stays unchanged.
    if (n.last() < std::numeric_limits<qint64>::max())
        ++n.last();
    QStringList morceaux;
    morceaux.reserve(n.size());
    for (const qint64 x : n)
        morceaux.append(QString::number(x));
    return morceaux.join(u'.');
}

} // namespace corvane::VersionsPimlet
