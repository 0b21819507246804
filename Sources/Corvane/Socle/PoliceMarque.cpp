/*
 * Finds the title font in three tries: the full name as a family, the name split into family and
 * style, then the bold system font. Each path sets its size through tailleEnPixels.
 */
#include "Corvane/Socle/PoliceMarque.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace corvane::PoliceMarque {

namespace {

const QString nomMarque = u"FrauncesPimlet-ExtraBold"_s;

} // namespace

QFont titre(double taille)
{
    if (QFontDatabase::families().contains(nomMarque)) {
        QFont marque(nomMarque);
        marque.setPixelSize(tailleEnPixels(taille));
        return marque;
    }
    // Le même nom en famille et en style, comme fontconfig les sépare.
    const QString famille = nomMarque.section(u'-', 0, 0);
    // Everything after the first hyphen, here « ExtraBold », with « FrauncesPimlet » as the
    // family.
    const QString style = nomMarque.section(u'-', 1);
    if (QFontDatabase::styles(famille).contains(style)) {
        QFont marque = QFontDatabase::font(famille, style, qRound(taille));
        // font() took a size in points; this replaces it with pixels, so 20.4 gives 20.
        marque.setPixelSize(tailleEnPixels(taille));
        return marque;
    }
    QFont systeme = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    systeme.setPixelSize(tailleEnPixels(taille));
    systeme.setWeight(QFont::Bold);
    return systeme;
}

} // namespace corvane::PoliceMarque
