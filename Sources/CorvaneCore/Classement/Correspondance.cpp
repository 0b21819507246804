/*
 * Scores a typed query against a name on a single integer scale. Both texts are first folded
 * (width, diacritics, case, blanks), and a prepared name also keeps its words, initials, length
 * and a 64-bit character mask, so that a keystroke only has to compare. Scoring rejects on the
 * mask, then tries the kinds of match from strongest to weakest and stops at the first that fits.
 * The same templates run on UTF-16 units when both sides are simple and on perceived characters
 * otherwise. The overload taking a prepared name expects a query already folded by `normaliser`;
 * those taking raw text fold it themselves.
 */
#include "CorvaneCore/Classement/Correspondance.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <QChar>

#include <algorithm>
#include <vector>

namespace corvane::Correspondance {

namespace {

// Capping the penalty at 99 keeps a long name within its level: a name start gives 900 to 801, a
// word start 750 to 651, contained text 500 to 401, scattered letters 300 to 201. Only initials
// (650 to 551) and word-by-word matches (600 to 501) overlap.
constexpr qint64 ecartMaximal = 99;

bool estAscii(QStringView texte)
{
    return std::all_of(texte.begin(), texte.end(), [](QChar u) { return u.unicode() < 0x80; });
}

// Pliage d'un texte sans blancs à traiter : largeur, diacritiques, casse, puis forme composée
// pour que l'égalité des unités vaille équivalence canonique.
QString plier(QStringView texte)
{
    if (estAscii(texte))
        return texte.toString().toLower();
    // Form D splits "é" into "e" and a combining accent, which `ajouter` then drops. It leaves
    // wide and narrow forms alone, hence their separate handling in the loop.
    const QString decompose = texte.toString().normalized(QString::NormalizationForm_D);
    QString sansMarques;
    sansMarques.reserve(decompose.size());
    const auto ajouter = [&](char32_t c) {
        if (QChar::category(c) == QChar::Mark_NonSpacing)
            return;
        if (QChar::requiresSurrogates(c)) {
            sansMarques.append(QChar(QChar::highSurrogate(c)));
            sansMarques.append(QChar(QChar::lowSurrogate(c)));
        } else {
            sansMarques.append(QChar(static_cast<char16_t>(c)));
        }
    };
    for (const char32_t c : decompose.toUcs4()) {
        const auto forme = QChar::decompositionTag(c);
        if (forme == QChar::Wide || forme == QChar::Narrow) {
            // La forme ordinaire peut elle-même porter un diacritique (katakana demi-chasse).
            for (const char32_t d : QChar::decomposition(c).normalized(QString::NormalizationForm_D).toUcs4())
                ajouter(d);
        } else {
            ajouter(c);
        }
    }
    // Form C rejoins what form D split and the filter kept, such as the parts of a Hangul
    // syllable.
    return sansMarques.toCaseFolded().normalized(QString::NormalizationForm_C);
}

// Une séquence de caractères perçus : unités UTF-16 quand le texte est simple, grappes sinon.
using Grappes = std::vector<QStringView>;

qsizetype taille(QStringView texte)
{
    return texte.size();
}
qsizetype taille(const Grappes &texte)
{
    return static_cast<qsizetype>(texte.size());
}

bool commencePar(QStringView nom, QStringView debut)
{
    return nom.startsWith(debut);
}
bool commencePar(const Grappes &nom, const Grappes &debut)
{
    // The size test must come first: `std::equal` reads as many elements of `nom` as `debut` has,
    // without checking its end.
    return nom.size() >= debut.size() && std::equal(debut.begin(), debut.end(), nom.begin());
}

bool contient(QStringView nom, QStringView morceau)
{
    return nom.contains(morceau);
}
bool contient(const Grappes &nom, const Grappes &morceau)
{
    return std::search(nom.begin(), nom.end(), morceau.begin(), morceau.end()) != nom.end();
}

bool estEspaceSimple(QChar caractere)
{
    return caractere == u' ';
}
bool estEspaceSimple(QStringView caractere)
{
    return caractere == u" ";
}

// Taking the first occurrence each time gives the smallest total. For "ffx" in "firefox", 3
// letters are skipped before the second f and 1 before the x, so 4; whatever follows the last
// match is not counted.
template <typename Sequence>
std::optional<qint64> sautees(const Sequence &requete, const Sequence &nom)
{
    qint64 compte = 0;
    auto reste = nom.begin();
    for (const auto &caractere : requete) {
        if (estEspaceSimple(caractere))
            continue;
        const auto trouve = std::find(reste, nom.end(), caractere);
        if (trouve == nom.end())
            return std::nullopt;
        compte += trouve - reste;
        reste = trouve + 1;
    }
    return compte;
}

// Les mots de la requête, coupés aux espaces, morceaux vides écartés.
template <typename Sequence>
std::vector<Sequence> motsRequete(const Sequence &requete)
{
    std::vector<Sequence> resultat;
    auto debut = requete.begin();
    for (auto i = requete.begin();; ++i) {
        // The end test has to precede `*i`, since this loop also visits the end position to close
        // the last word.
        if (i == requete.end() || estEspaceSimple(*i)) {
            if (i != debut)
                resultat.emplace_back(Sequence(debut, i));
            if (i == requete.end())
                break;
            debut = i + 1;
        }
    }
    return resultat;
}

// The order of the tests sets the result, as the first match returns. `ecart` is how much longer
// the name is than the query: "fire" against "firefox" gives 900 - 3 = 897.
template <typename Sequence, typename Mots>
std::optional<qint64> scoreSur(const Sequence &requete, const Sequence &nom, const Mots &motsNom,
                               const Sequence &initiales, qint64 ecart)
{
    if (requete == nom)
        return 1000;
    if (commencePar(nom, requete))
        return 900 - ecart;
    for (const auto &mot : motsNom) {
        if (commencePar(mot, requete))
            return 750 - ecart;
    }
    const qsizetype n = taille(requete);
    // "vs" against "Visual Studio" gives 650 - 11 = 639. A single character that opens a word has
    // already returned in the loop above.
    if (n >= 2 && commencePar(initiales, requete))
        return 650 - ecart;
    if (std::find_if(requete.begin(), requete.end(), [](const auto &c) { return estEspaceSimple(c); }) !=
        requete.end()) {
        const auto morceaux = motsRequete(requete);
        const auto trouveDebut = [&](const Sequence &morceau) {
            return std::any_of(motsNom.begin(), motsNom.end(),
                               [&](const auto &mot) { return commencePar(mot, morceau); });
        };
        // The pieces may come in any order, and two of them may match the same word of the name:
        // "stu vis" against "Visual Studio" gives 600 - 6 = 594.
        if (morceaux.size() >= 2 && std::all_of(morceaux.begin(), morceaux.end(), trouveDebut))
            return 600 - ecart;
    }
    if (contient(nom, requete))
        return 500 - ecart;
    if (n < 3)
        return std::nullopt;
    const auto compte = sautees(requete, nom);
    if (!compte)
        return std::nullopt;
    return 300 - std::min(*compte, ecartMaximal);
}

// Units 64 apart share a bit, so a collision can let an extra name through but cannot reject a
// good one. Spaces are left out because "fire fox" must still reach "FireFox", whose folded form
// has none.
quint64 empreinteDe(QStringView texte)
{
    quint64 empreinte = 0;
    for (QChar u : texte) {
        if (u != u' ')
            empreinte |= quint64(1) << (u.unicode() % 64);
    }
    return empreinte;
}

} // namespace

QString normaliser(QStringView texte)
{
    return resserrer(plier(texte));
}

QString resserrer(QStringView texte)
{
    return Texte::decouperBlancs(texte).join(u' ');
}

// Case is read on the raw name, since folding would erase the boundary. Only a lowercase character
// followed by an uppercase one cuts inside a run of letters, so "PDFReader" stays one word.
QStringList mots(QStringView nomBrut)
{
    QStringList resultat;
    qsizetype debut = -1;
    bool precedentMinuscule = false;
    const auto fermer = [&](qsizetype fin) {
        if (debut >= 0)
            resultat.append(normaliser(nomBrut.mid(debut, fin - debut)));
        debut = -1;
    };
    const auto debuts = Texte::debutsCaracteres(nomBrut);
    for (qsizetype position : debuts) {
        const char32_t c = Texte::premierPoint(nomBrut.mid(position));
        if (Texte::estLettreOuNombre(c)) {
            if (precedentMinuscule && Texte::estMajuscule(c))
                fermer(position);
            if (debut < 0)
                debut = position;
        } else {
            fermer(position);
        }
        precedentMinuscule = Texte::estMinuscule(c);
    }
    fermer(nomBrut.size());
    return resultat;
}

NomPrepare::NomPrepare(QStringView nomBrut)
    : normalise(normaliser(nomBrut))
    , mots(Correspondance::mots(nomBrut))
{
    simple = Texte::estSimple(normalise);
    empreinte = empreinteDe(normalise);
    for (const QString &mot : mots) {
        // `score` hands the name and its words together to one version of `scoreSur`, so a single
        // word that is not simple sends the whole name down the slower path. The mask covers the
        // words too, because they are compared as well.
        simple = simple && Texte::estSimple(mot);
        empreinte |= empreinteDe(mot);
        if (!mot.isEmpty())
            initiales.append(Texte::prefixe(mot, 1));
    }
    longueur = Texte::longueur(normalise);
}

// Hashes the same two fields that `operator==` compares, so equal names hash alike; the other
// fields derive from them.
size_t qHash(const NomPrepare &nom, size_t graine)
{
    return qHashMulti(graine, nom.normalise, nom.mots);
}

std::optional<qint64> lettresSautees(QStringView requete, QStringView dans)
{
    if (Texte::estSimple(requete) && Texte::estSimple(dans))
        return sautees(requete, dans);
    return sautees(Texte::caracteres(requete), Texte::caracteres(dans));
}

std::optional<qint64> score(QStringView requete, const NomPrepare &nom)
{
    // An empty query would otherwise count as the start of any name.
    if (requete.isEmpty() || nom.normalise.isEmpty())
        return std::nullopt;
    // Tout caractère de la requête doit se trouver dans le nom, quel que soit le genre de
    // correspondance : l'empreinte écarte d'un coup la plupart des noms.
    if ((empreinteDe(requete) & ~nom.empreinte) != 0)
        return std::nullopt;
    const bool requeteSimple = Texte::estSimple(requete);
    const qsizetype longueurRequete = requeteSimple ? requete.size() : Texte::longueur(requete);
    // The lower bound matters when the query is longer than the name: "fire fox" against "FireFox"
    // would give -1 and lift the score above its level.
    const qint64 ecart = std::clamp<qint64>(nom.longueur - longueurRequete, 0, ecartMaximal);
    if (requeteSimple && nom.simple) {
        return scoreSur<QStringView>(requete, nom.normalise, nom.mots, nom.initiales, ecart);
    }
    // `Grappes` holds views, not copies, so the strings of `nom` and the query must outlive this
    // call.
    std::vector<Grappes> motsNom;
    motsNom.reserve(nom.mots.size());
    for (const QString &mot : nom.mots)
        motsNom.push_back(Texte::caracteres(mot));
    return scoreSur<Grappes>(Texte::caracteres(requete), Texte::caracteres(nom.normalise), motsNom,
                             Texte::caracteres(nom.initiales), ecart);
}

std::optional<qint64> score(QStringView saisie, QStringView nomBrut)
{
    return score(normaliser(saisie), NomPrepare(nomBrut));
}

// The query is folded once for all the names. On equal scores the first one stays, and an empty
// list gives nothing.
std::optional<qint64> meilleurScore(QStringView saisie, const QStringList &noms)
{
    const QString requete = normaliser(saisie);
    std::optional<qint64> meilleur;
    for (const QString &nom : noms) {
        const auto resultat = score(requete, NomPrepare(nom));
        if (resultat && (!meilleur || *resultat > *meilleur))
            meilleur = resultat;
    }
    return meilleur;
}

} // namespace corvane::Correspondance
