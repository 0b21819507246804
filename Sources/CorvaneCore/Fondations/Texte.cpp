#include "CorvaneCore/Fondations/Texte.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvane::Texte {

namespace {

// Sous U+0300, aucune unité ne se combine avec sa voisine (pas de diacritique combinant, pas
// de substitut) ; seul le couple CR LF forme un caractère de deux unités.
bool uniteSimple(char16_t u)
{
    return u < 0x300 && u != u'\r';
}

template <typename Action>
void pourChaquePoint(QStringView texte, Action action)
{
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = texte[i].unicode();
        const qsizetype debut = i;
        if (QChar::isHighSurrogate(c) && i + 1 < n && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i].unicode(), texte[i + 1].unicode());
            ++i;
        }
        action(c, debut, i + 1);
    }
}

template <typename Predicat>
QString rognerSelon(QStringView texte, Predicat garder)
{
    qsizetype debut = texte.size();
    qsizetype fin = 0;
    pourChaquePoint(texte, [&](char32_t c, qsizetype d, qsizetype f) {
        if (garder(c)) {
            debut = std::min(debut, d);
            fin = f;
        }
    });
    return debut < fin ? texte.mid(debut, fin - debut).toString() : QString();
}

} // namespace

bool estSimple(QStringView texte)
{
    for (QChar u : texte) {
        if (!uniteSimple(u.unicode()))
            return false;
    }
    return true;
}

std::vector<qsizetype> debutsCaracteres(QStringView texte)
{
    std::vector<qsizetype> debuts;
    if (estSimple(texte)) {
        debuts.reserve(texte.size());
        for (qsizetype i = 0; i < texte.size(); ++i)
            debuts.push_back(i);
        return debuts;
    }
    QTextBoundaryFinder frontieres(QTextBoundaryFinder::Grapheme, texte.data(), texte.size());
    for (qsizetype p = 0; p >= 0 && p < texte.size(); p = frontieres.toNextBoundary())
        debuts.push_back(p);
    return debuts;
}

qsizetype longueur(QStringView texte)
{
    if (estSimple(texte))
        return texte.size();
    return static_cast<qsizetype>(debutsCaracteres(texte).size());
}

std::vector<QStringView> caracteres(QStringView texte)
{
    const auto debuts = debutsCaracteres(texte);
    std::vector<QStringView> morceaux;
    morceaux.reserve(debuts.size());
    for (std::size_t i = 0; i < debuts.size(); ++i) {
        const qsizetype fin = i + 1 < debuts.size() ? debuts[i + 1] : texte.size();
        morceaux.push_back(texte.mid(debuts[i], fin - debuts[i]));
    }
    return morceaux;
}

QStringView prefixe(QStringView texte, qsizetype nombre)
{
    if (nombre <= 0)
        return texte.first(0);
    const auto debuts = debutsCaracteres(texte);
    if (nombre >= static_cast<qsizetype>(debuts.size()))
        return texte;
    return texte.first(debuts[static_cast<std::size_t>(nombre)]);
}

bool estEspace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool estBlanc(char32_t c)
{
    return QChar::isSpace(c);
}

QString rogner(QStringView texte)
{
    return rognerSelon(texte, [](char32_t c) { return !estBlanc(c); });
}

QString rognerEspaces(QStringView texte)
{
    return rognerSelon(texte, [](char32_t c) { return !estEspace(c); });
}

namespace {

// Les marques qui retournent le sens de ce qui suit : un texte venu d'ailleurs s'en servirait pour
// maquiller ce qui l'entoure.
bool estDirection(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString texteServeur(QStringView texte, qsizetype longueurMax)
{
    QString propre;
    propre.reserve(std::min<qsizetype>(texte.size(), longueurMax * 4 + 16));
    bool blancEnAttente = false;
    // Assez de caractères pour couper ensuite au bon endroit, sans parcourir tout un texte démesuré.
    const qsizetype assez = longueurMax * 32 + 64;
    const qsizetype n = texte.size();
    qsizetype i = 0;
    for (; i < n && propre.size() < assez; ++i) {
        char32_t c = texte[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && texte[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texte[i].unicode(), texte[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (estBlanc(c)) {
            blancEnAttente = true;
            continue;
        }
        if (QChar::category(c) == QChar::Other_Control || estDirection(c))
            continue;
        if (blancEnAttente)
            propre += u' ';
        blancEnAttente = false;
        if (QChar::requiresSurrogates(c)) {
            propre += QChar(QChar::highSurrogate(c));
            propre += QChar(QChar::lowSurrogate(c));
        } else {
            propre += QChar(static_cast<char16_t>(c));
        }
    }
    if (blancEnAttente)
        propre += u' ';
    if (longueurMax <= 0)
        return QString();
    if (i == n && prefixe(propre, longueurMax).size() == propre.size())
        return propre;
    return prefixe(propre, longueurMax - 1).toString() + u'…';
}

QStringList decouperBlancs(QStringView texte)
{
    QStringList morceaux;
    qsizetype debut = -1;
    pourChaquePoint(texte, [&](char32_t c, qsizetype d, qsizetype) {
        if (estBlanc(c)) {
            if (debut >= 0)
                morceaux.append(texte.mid(debut, d - debut).toString());
            debut = -1;
        } else if (debut < 0) {
            debut = d;
        }
    });
    if (debut >= 0)
        morceaux.append(texte.mid(debut).toString());
    return morceaux;
}

bool estLettre(char32_t c)
{
    return QChar::isLetter(c);
}

bool estNombre(char32_t c)
{
    return QChar::isNumber(c);
}

bool estLettreOuNombre(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

bool estMajuscule(char32_t c)
{
    return QChar::category(c) == QChar::Letter_Uppercase;
}

bool estMinuscule(char32_t c)
{
    return QChar::category(c) == QChar::Letter_Lowercase;
}

char32_t premierPoint(QStringView caractere)
{
    if (caractere.isEmpty())
        return 0;
    const char16_t u = caractere[0].unicode();
    if (QChar::isHighSurrogate(u) && caractere.size() > 1 && caractere[1].isLowSurrogate())
        return QChar::surrogateToUcs4(u, caractere[1].unicode());
    return u;
}

bool egauxNFC(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    if (estSimple(a) && estSimple(b))
        return false;
    return a.toString().normalized(QString::NormalizationForm_C) ==
           b.toString().normalized(QString::NormalizationForm_C);
}

namespace {

// La locale C n'a pas de collation : Qt y compare les unités une à une, sans la valeur des nombres.
// Un environnement « C » (terminal, service) garde ainsi l'ordre du Finder, celui de l'anglais.
QLocale avecCollation(const QLocale &langue)
{
    return langue.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : langue;
}

} // namespace

OrdreFinder::OrdreFinder(const QLocale &langue)
    : collation(avecCollation(langue))
    , collationSensible(avecCollation(langue))
{
    collation.setNumericMode(true);
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    collationSensible.setNumericMode(true);
    collationSensible.setCaseSensitivity(Qt::CaseSensitive);
}

int OrdreFinder::comparer(QStringView a, QStringView b) const
{
    if (const int ordre = collation.compare(a, b); ordre != 0)
        return ordre < 0 ? -1 : 1;
    // Départage fixe : la casse d'abord, puis les unités, pour un ordre total et stable.
    if (const int ordre = collationSensible.compare(a, b); ordre != 0)
        return ordre < 0 ? -1 : 1;
    const int brut = a.compare(b);
    return brut < 0 ? -1 : (brut > 0 ? 1 : 0);
}

} // namespace corvane::Texte
