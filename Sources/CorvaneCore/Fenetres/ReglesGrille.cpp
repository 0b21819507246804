/*
 * Recognises the windows that a grid rule targets and computes the rectangles of its cells. A
 * target compares the application first, then the two titles once both are normalised, with
 * whole-word tests that work on code points rather than UTF-16 units. The geometry is separate:
 * zone cuts the usable part of the screen, and cases and caseDeRang both go through pas and caseA,
 * so they agree on every rectangle. Rules and targets also convert to and from JSON here.
 */
#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le point de code à `i` et le nombre d'unités UTF-16 qu'il occupe.
std::pair<char32_t, qsizetype> pointA(QStringView texte, qsizetype i)
{
    const char16_t u = texte[i].unicode();
    // A surrogate without its partner is returned alone, as one unit, so a caller that adds the
    // size still moves forward. The index must lie inside the text.
    if (QChar::isHighSurrogate(u) && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(u, texte[i + 1].unicode()), 2};
    return {u, 1};
}

// Retire chaque « ( » suivi d'au moins un chiffre décimal et de « ) », en un seul passage de
// gauche à droite : « ((3)) » devient « () ».
QString sansCompteurs(QStringView titre)
{
    if (!titre.contains(u'('))
        return titre.toString();
    QString reste;
    reste.reserve(titre.size());
    qsizetype i = 0;
    while (i < titre.size()) {
        if (titre[i] == u'(') {
            // Looks ahead without moving i: until the closing parenthesis is found, nothing is
            // dropped.
            qsizetype j = i + 1;
            bool chiffres = false;
            while (j < titre.size()) {
                const auto [c, taille] = pointA(titre, j);
                if (!QChar::isDigit(c))
                    break;
                chiffres = true;
                // A decimal digit outside the basic plane takes two units, hence the size and not
                // 1.
                j += taille;
            }
            if (chiffres && j < titre.size() && titre[j] == u')') {
                // The whole counter is skipped and nothing is copied: « (3) Notes » leaves « Notes
                // » with the space before it.
                i = j + 1;
                continue;
            }
        }
        // When the look-ahead fails, only the current unit is copied and the scan resumes at the
        // next one, so an unclosed « (12 » stays whole.
        reste.append(titre[i]);
        ++i;
    }
    return reste;
}

// Le premier point du caractère perçu qui finit juste avant `indice`.
char32_t caractereAvant(QStringView texte, qsizetype indice)
{
    // Sous U+0300 aucun caractère ne se combine avec celui qui le précède.
    if (texte[indice - 1].unicode() < 0x300)
        return texte[indice - 1].unicode();
    // With a decomposed « é », the unit before the index is the accent; stepping back to the
    // grapheme boundary finds the « e », which counts as a letter.
    QTextBoundaryFinder frontieres(QTextBoundaryFinder::Grapheme, texte.data(), texte.size());
    frontieres.setPosition(indice);
    const qsizetype debut = frontieres.toPreviousBoundary();
    return Texte::premierPoint(texte.sliced(std::max<qsizetype>(debut, 0)));
}

bool debutDeMot(QStringView texte, qsizetype indice)
{
    // The test on the index also protects caractereAvant, which reads the unit just before it.
    return indice <= 0 || !Texte::estLettreOuNombre(caractereAvant(texte, indice));
}

// The word must not be empty, otherwise the search would not advance. For « note » in « notes note
// », the occurrence at 0 is refused because an « s » follows, the search resumes at 4, and the one
// at 6 is accepted.
bool contientEnMotsEntiers(QStringView titre, QStringView mot)
{
    qsizetype depart = 0;
    while (true) {
        const qsizetype debut = titre.indexOf(mot, depart);
        if (debut < 0)
            return false;
        const qsizetype fin = debut + mot.size();
        if (CibleFenetre::finDeMot(titre, fin) && debutDeMot(titre, debut))
            return true;
        depart = fin;
    }
}

// Colonnes × lignes, une dimension négative comptant pour zéro, plafonné au plus grand entier.
qint64 produitSature(qint64 colonnes, qint64 lignes)
{
    qint64 nombre = 0;
    // With both factors brought to zero or more, an overflow can only be upwards, so the largest
    // integer is the right cap. -2 × 3 gives 0.
    if (qMulOverflow(std::max<qint64>(colonnes, 0), std::max<qint64>(lignes, 0), &nombre))
        return std::numeric_limits<qint64>::max();
    return nombre;
}

} // namespace

QString normaliserTitre(QStringView titre)
{
    // Counters go before the folding. As reconnait passes both the rule's text and the window's
    // title through here, a changing counter does not affect the match.
    return Correspondance::normaliser(sansCompteurs(titre));
}

QString CibleFenetre::valeurBrute(ModeTitre mode)
{
    // These strings are the ones stored in the JSON, so changing one makes files already written
    // unreadable for that mode.
    switch (mode) {
    case ModeTitre::contient:
        return u"contient"_s;
    case ModeTitre::commencePar:
        return u"commencePar"_s;
    case ModeTitre::exact:
        return u"exact"_s;
    }
    return {};
}

std::optional<CibleFenetre::ModeTitre> CibleFenetre::modeDepuis(QStringView valeur)
{
    // The reverse lookup goes through valeurBrute: a new mode must be added there and in
    // tousLesModes to be readable.
    for (const ModeTitre mode : tousLesModes) {
        if (valeur == valeurBrute(mode))
            return mode;
    }
    return std::nullopt;
}

bool CibleFenetre::finDeMot(QStringView texte, qsizetype indice)
{
    if (indice >= texte.size())
        return true;
    // A negative index is brought back to 0. In « veille 2 », index 6 is a space and ends the
    // word; in « veilles », it is an « s » and does not.
    return !Texte::estLettreOuNombre(pointA(texte, std::max<qsizetype>(indice, 0)).first);
}

bool CibleFenetre::reconnait(const FenetrePresente &fenetre) const
{
    // Tested first, which spares normalising the titles of other applications.
    if (fenetre.appli != appli)
        return false;
    const QString mot = normaliserTitre(titreContient);
    // Emptiness is judged on the normalised text, not on the field as entered.
    return mot.isEmpty() || titreConvient(mode, mot, normaliserTitre(fenetre.titre));
}

bool CibleFenetre::titreConvient(ModeTitre mode, QStringView motNormalise, QStringView titreNormalise)
{
    switch (mode) {
    case ModeTitre::contient:
        return contientEnMotsEntiers(titreNormalise, motNormalise);
    case ModeTitre::commencePar:
        // No test of the word's start is needed, since position 0 always is one. « notes » is
        // therefore refused for « note ».
        return titreNormalise.startsWith(motNormalise) && finDeMot(titreNormalise, motNormalise.size());
    case ModeTitre::exact:
        return titreNormalise == motNormalise;
    }
    return false;
}

QJsonValue CibleFenetre::versJSON() const
{
    // The text is stored as entered; it is normalised only when compared.
    return QJsonObject{{u"id"_s, JSONEncoder::uuid(id)},
                       {u"appli"_s, appli},
                       {u"titreContient"_s, titreContient},
                       {u"mode"_s, valeurBrute(mode)}};
}

CibleFenetre CibleFenetre::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    CibleFenetre cible;
    // Without a stored identifier, each reading draws a new one, so two readings of the same
    // object do not compare equal.
    cible.id = DecodageJSON::optionnel(objet, u"id", DecodageJSON::uuid).value_or(QUuid::createUuid());
    cible.appli = DecodageJSON::requis(objet, u"appli", DecodageJSON::texte);
    cible.titreContient = DecodageJSON::requis(objet, u"titreContient", DecodageJSON::texte);
    cible.mode = DecodageJSON::optionnel(objet, u"mode", [](const QJsonValue &v) {
                     const auto mode = modeDepuis(DecodageJSON::texte(v));
                     // An unknown mode is an error; only an absent one falls back to contient.
                     if (!mode)
                         throw ErreurDecodage({}, u"mode inconnu : attendu contient, commencePar ou exact"_s);
                     return *mode;
                 }).value_or(ModeTitre::contient);
    return cible;
}

qint64 RegleGrille::nombreDeCases() const
{
    return produitSature(colonnes, lignes);
}

RegleGrille RegleGrille::modeleAgentsTelegram()
{
    const auto cible = [](QStringView appli, const QString &mot, CibleFenetre::ModeTitre mode) {
        // The values follow the order in which the fields are declared in CibleFenetre; appli and
        // titreContient are both strings, so swapping them would still compile.
        return CibleFenetre{QUuid::createUuid(), appli.toString(), mot, mode};
    };
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Agents Telegram"_s;
    regle.active = true;
    regle.ecran = u"JAPANNEXT"_s;
    // 3 × 2 gives six cells, one for each of the six discussions below: change them together.
    regle.colonnes = 3;
    regle.lignes = 2;
    regle.margeHaut = 30;
    // The empty text accepts any window of that application.
    regle.auDessusDe = cible(Applis::claudeDesktop, QString(), CibleFenetre::ModeTitre::contient);
    for (const QString &discussion : {u"VEILLE"_s, u"AGENDA"_s, u"Courrier"_s, u"Projets"_s, u"Lecture"_s, u"Notes"_s})
        regle.cases.append(cible(Applis::telegramDesktop, discussion, CibleFenetre::ModeTitre::commencePar));
    return regle;
}

QJsonValue RegleGrille::versJSON() const
{
    QJsonArray cibles;
    for (const CibleFenetre &cible : cases)
        cibles.append(cible.versJSON());
    QJsonObject objet{
        {u"id"_s, JSONEncoder::uuid(id)}, {u"nom"_s, nom},       {u"active"_s, active},       {u"ecran"_s, ecran},
        {u"colonnes"_s, colonnes},        {u"lignes"_s, lignes}, {u"margeHaut"_s, margeHaut}, {u"cases"_s, cibles}};
    // The key is left out when there is no target, and depuisJSON reads its absence the same way.
    if (auDessusDe)
        objet.insert(u"auDessusDe"_s, auDessusDe->versJSON());
    return objet;
}

RegleGrille RegleGrille::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    RegleGrille regle;
    // Required here, unlike a target's identifier.
    regle.id = DecodageJSON::requis(objet, u"id", DecodageJSON::uuid);
    regle.nom = DecodageJSON::requis(objet, u"nom", DecodageJSON::texte);
    regle.active = DecodageJSON::requis(objet, u"active", DecodageJSON::booleen);
    regle.ecran = DecodageJSON::requis(objet, u"ecran", DecodageJSON::texte);
    // The dimensions are not bounded on reading; a zero or negative one gives an empty grid later,
    // in pas.
    regle.colonnes = DecodageJSON::requis(objet, u"colonnes", DecodageJSON::entier);
    regle.lignes = DecodageJSON::requis(objet, u"lignes", DecodageJSON::entier);
    regle.margeHaut = DecodageJSON::requis(objet, u"margeHaut", DecodageJSON::reel);
    regle.auDessusDe = DecodageJSON::optionnel(objet, u"auDessusDe", CibleFenetre::depuisJSON);
    regle.cases = DecodageJSON::requis(
        objet, u"cases", [](const QJsonValue &v) { return DecodageJSON::elements(v, CibleFenetre::depuisJSON); });
    return regle;
}

namespace Grille {

QRectF zone(const EcranDecrit &ecran, double margeHaut, const QList<QRectF> &dessous)
{
    const QRectF utile = ecran.cadreUtile.normalized();
    // A negative or NaN margin counts as zero, and one taller than the screen is cut to its
    // height, so the zone never has a negative height.
    const double marge = std::min(margeHaut > 0 ? margeHaut : 0.0, utile.height());
    const QRectF z(utile.left(), utile.top() + marge, utile.width(), utile.height() - marge);
    double bas = z.bottom();
    for (const QRectF &cadre : dessous) {
        const QRectF r = cadre.normalized();
        // With a usable part of 1440 × 900 at the origin and a margin of 30, an overlapping window
        // at 500 stops the zone there, leaving a height of 470. One at 200 is ignored, being above
        // 330. The strict comparisons leave out a window that only touches a side, and the last
        // one keeps the highest.
        if (r.right() > z.left() && r.left() < z.right() && r.top() >= z.top() + hauteurMinimale && r.top() < bas)
            bas = r.top();
    }
    return QRectF(z.left(), z.top(), z.width(), bas - z.top());
}

namespace {

// What is needed to place any cell: the rounded origin, the size of one cell and their number.
struct Pas
{
    double x0;
    double y0;
    double largeur;
    double hauteur;
    qint64 nombre;
};

// Une taille non finie compte pour zéro : la grille est alors vide.
std::optional<Pas> pas(const QRectF &zone, qint64 colonnes, qint64 lignes)
{
    const QRectF z = zone.normalized();
    const auto positive = [](double d) { return std::isfinite(d) && d > 0; };
    if (colonnes <= 0 || lignes <= 0 || !positive(z.width()) || !positive(z.height()))
        return std::nullopt;
    const qint64 nombre = produitSature(colonnes, lignes);
    // Rounding down keeps whole points and leaves the remainder on the right and at the bottom:
    // 1000 points in 3 columns give 333 each, with 1 left over.
    return Pas{std::floor(z.left()), std::floor(z.top()), std::floor(z.width() / static_cast<double>(colonnes)),
               std::floor(z.height() / static_cast<double>(lignes)), nombre};
}

QRectF caseA(const Pas &p, qint64 colonnes, qint64 rang)
{
    // The number of columns must be positive, which pas has checked. For a zone of 1440 × 470 at
    // (0, 30) in 3 × 2, cells measure 480 × 235, and rank 4 is row 1, column 1, at (480, 265).
    const auto ligne = static_cast<double>(rang / colonnes);
    const auto colonne = static_cast<double>(rang % colonnes);
    return QRectF(p.x0 + colonne * p.largeur, p.y0 + ligne * p.hauteur, p.largeur, p.hauteur);
}

} // namespace

QList<QRectF> cases(const QRectF &zone, qint64 colonnes, qint64 lignes)
{
    const auto p = pas(zone, colonnes, lignes);
    if (!p)
        return {};
    QList<QRectF> liste;
    liste.reserve(p->nombre);
    for (qint64 rang = 0; rang < p->nombre; ++rang)
        liste.append(caseA(*p, colonnes, rang));
    return liste;
}

std::optional<QRectF> caseDeRang(const QRectF &zone, qint64 colonnes, qint64 lignes, qint64 rang)
{
    const auto p = pas(zone, colonnes, lignes);
    // Ranks start at 0, so a 3 × 2 grid accepts 0 to 5. The cost stays the same however large the
    // grid is.
    if (!p || rang < 0 || rang >= p->nombre)
        return std::nullopt;
    return caseA(*p, colonnes, rang);
}

} // namespace Grille

} // namespace corvane
