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
    for (qsizetype p = 0; p >= 0 && p < texte.size(); p = frontieres.toNextBoundary()) {
        // Qt place parfois une frontière au milieu d'un couple de substituts (après une lettre birmane,
        // par exemple) : un point de code n'est jamais coupé.
        if (p > 0 && texte[p].isLowSurrogate() && texte[p - 1].isHighSurrogate())
            continue;
        debuts.push_back(p);
    }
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

// Les forçages et isolats de direction : un texte venu d'ailleurs s'en servirait pour retourner ce qu'il
// montre (« EVIL » lu « LIVE »). Les simples marques (LRM, RLM, ALM) restent : elles ne font que placer
// la ponctuation d'un texte de droite à gauche.
bool estRetournement(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Les caractères de contrôle C0 (DEL compris) et C1.
bool estControle(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Les sauts de ligne faits d'un caractère de contrôle ; ils deviennent tous LF.
bool estSautControle(char32_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85;
}

bool estSautDeLigne(char32_t c)
{
    return estSautControle(c) || c == 0x2028 || c == 0x2029;
}

// Le point de code en `i` et sa longueur ; un substitut isolé vaut U+FFFD.
char32_t pointEn(QStringView texte, qsizetype i, qsizetype &longueurPoint)
{
    const char16_t u = texte[i].unicode();
    longueurPoint = 1;
    if (QChar::isHighSurrogate(u) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
        longueurPoint = 2;
        return QChar::surrogateToUcs4(u, texte[i + 1].unicode());
    }
    return QChar::isSurrogate(u) ? char32_t(0xFFFD) : char32_t(u);
}

// Après l'introducteur d'une séquence CSI : paramètres et intermédiaires (0x20 à 0x3F), puis l'octet
// final (0x40 à 0x7E). Rend la position qui suit la séquence ; une séquence sans final s'arrête au premier
// caractère qui n'en est pas.
qsizetype finCsi(QStringView texte, qsizetype i)
{
    const qsizetype n = texte.size();
    while (i < n && texte[i].unicode() >= 0x20 && texte[i].unicode() <= 0x3F)
        ++i;
    if (i < n && texte[i].unicode() >= 0x40 && texte[i].unicode() <= 0x7E)
        ++i;
    return i;
}

// Après l'introducteur d'une chaîne de commande (OSC, DCS, SOS, PM, APC) : jusqu'à son terminateur (BEL,
// ESC \, ST) compris, ou CAN et SUB qui l'annulent. Une nouvelle séquence l'interrompt. Ce texte n'est pas
// un terminal : une chaîne qui ne finit pas s'arrête au saut de ligne, qui reste, plutôt que d'emporter
// toute une réponse.
qsizetype finChaine(QStringView texte, qsizetype i)
{
    const qsizetype n = texte.size();
    for (; i < n; ++i) {
        const char16_t u = texte[i].unicode();
        if (u == 0x07 || u == 0x9C || u == 0x18 || u == 0x1A)
            return i + 1;
        if (u == 0x1B)
            return i + 1 < n && texte[i + 1] == u'\\' ? i + 2 : i;
        if (estSautDeLigne(u))
            return i;
    }
    return n;
}

bool introduitChaine(char16_t u)
{
    // OSC, DCS, SOS, PM, APC en C1 ; leur forme ESC suivie de ], P, X, ^, _ s'y ramène.
    return u == 0x9D || u == 0x90 || u == 0x98 || u == 0x9E || u == 0x9F;
}

// Une séquence d'échappement qui commence par ESC en `i` : la position qui la suit. ESC seul, ou suivi de
// ce qui ne fait pas une séquence, ne retire que lui.
qsizetype finEchappement(QStringView texte, qsizetype i)
{
    const qsizetype n = texte.size();
    if (i + 1 >= n)
        return n;
    const char16_t suivant = texte[i + 1].unicode();
    if (suivant == u'[')
        return finCsi(texte, i + 2);
    if (suivant >= 0x40 && suivant <= 0x5F && introduitChaine(char16_t(suivant + 0x40)))
        return finChaine(texte, i + 2);
    if (suivant >= 0x20 && suivant <= 0x2F) {
        // Intermédiaires, puis un final de 0x30 à 0x7E (« ESC ( B »).
        qsizetype j = i + 1;
        while (j < n && texte[j].unicode() >= 0x20 && texte[j].unicode() <= 0x2F)
            ++j;
        if (j < n && texte[j].unicode() >= 0x30 && texte[j].unicode() <= 0x7E)
            ++j;
        return j;
    }
    if (suivant >= 0x30 && suivant <= 0x7E)
        return i + 2;
    return i + 1;
}

// Vrai quand `texte` sort du nettoyage tel quel : le cas courant, vu d'un seul passage.
bool dejaPropre(QStringView texte)
{
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = texte[i].unicode();
        if (u == u'\t' || u == u'\n')
            continue;
        if (estControle(u) || estRetournement(u))
            return false;
        if (QChar::isHighSurrogate(u) && i + 1 < n && texte[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(u))
            return false;
    }
    return true;
}

} // namespace

QString nettoyer(QStringView texte)
{
    if (dejaPropre(texte))
        return texte.toString();
    QString propre;
    propre.reserve(texte.size());
    const qsizetype n = texte.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype longueurPoint = 1;
        const char32_t c = pointEn(texte, i, longueurPoint);
        if (c == 0x1B) {
            i = finEchappement(texte, i);
            continue;
        }
        if (c == 0x9B) {
            i = finCsi(texte, i + 1);
            continue;
        }
        if (c <= 0xFFFF && introduitChaine(char16_t(c))) {
            i = finChaine(texte, i + 1);
            continue;
        }
        i += longueurPoint;
        if (c == u'\r' && i < n && texte[i] == u'\n')
            continue; // CR LF : le LF suit
        if (estSautControle(c)) {
            propre += u'\n';
        } else if (c == u'\t') {
            propre += u'\t';
        } else if (estControle(c) || estRetournement(c)) {
            // Ni contrôle ni retournement ne se montrent.
        } else if (QChar::requiresSurrogates(c)) {
            propre += QChar(QChar::highSurrogate(c));
            propre += QChar(QChar::lowSurrogate(c));
        } else {
            propre += QChar(char16_t(c));
        }
    }
    return propre;
}

QString texteServeur(QStringView texte, qsizetype longueurMax)
{
    if (longueurMax <= 0)
        return QString();
    const QString nettoye = nettoyer(texte);
    QString propre;
    propre.reserve(std::min<qsizetype>(nettoye.size(), longueurMax * 4 + 16));
    bool blancEnAttente = false;
    // Assez de caractères pour couper ensuite au bon endroit, sans parcourir tout un texte démesuré.
    const qsizetype assez = longueurMax * 32 + 64;
    const qsizetype n = nettoye.size();
    qsizetype i = 0;
    // Un couple de substituts entamé est fini avant l'arrêt.
    for (; i < n && (propre.size() < assez || nettoye[i].isLowSurrogate()); ++i) {
        const QChar u = nettoye[i];
        if (estBlanc(u.unicode())) {
            blancEnAttente = true;
            continue;
        }
        if (blancEnAttente)
            propre += u' ';
        blancEnAttente = false;
        propre += u;
    }
    if (blancEnAttente)
        propre += u' ';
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
