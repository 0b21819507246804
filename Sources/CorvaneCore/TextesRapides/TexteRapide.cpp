/*
 * Defines what a quick text is: how its word is compared, what makes it valid, how its text
 * expands and how it is stored as JSON. Words are compared through a lowercase key, with canonical
 * equivalence handled at comparison time. Expansion first swaps the cursor marks for a
 * one-character placeholder, then fills in the other marks in a single pass, and finally turns the
 * placeholder into a distance from the end. The free function masquages reuses the key comparisons
 * to find words that get in each other's way.
 */
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Tient la place du curseur pendant le remplacement des marques ; un non-caractère qu'aucun
// vrai texte ne contient.
constexpr QChar reperCurseur(0xFFFF);

bool estSautDeLigne(char32_t c)
{
    // All these separators fit in one UTF-16 unit, which is what allows decouperLignes to test
    // unit by unit.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

QStringList decouperLignes(QStringView texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (estSautDeLigne(texte[i].unicode())) {
            // Empty lines are skipped, so CR LF does not produce an extra one: « \r\nA\r\nB »
            // gives « A » and « B ».
            if (i > debut)
                lignes.append(texte.mid(debut, i - debut).toString());
            debut = i + 1;
        }
    }
    // Keeps a last line that has no separator after it.
    if (debut < texte.size())
        lignes.append(texte.mid(debut).toString());
    return lignes;
}

} // namespace

size_t qHash(const Masquage &masquage, size_t graine)
{
    return qHashMulti(graine, masquage.cache, masquage.par);
}

size_t qHash(const TexteRapide &texte, size_t graine)
{
    return qHashMulti(graine, texte.id, texte.mot, texte.texte, texte.actif);
}

QStringList TexteRapide::noms(Marque marque)
{
    // The order within each list matters: nom takes the first for French and the last otherwise.
    // The date has a single name, which serves for both.
    switch (marque) {
    case Marque::date:
        return {u"{date}"_s};
    case Marque::heure:
        return {u"{heure}"_s, u"{time}"_s};
    case Marque::pressePapiers:
        return {u"{presse-papiers}"_s, u"{clipboard}"_s};
    case Marque::curseur:
        return {u"{curseur}"_s, u"{cursor}"_s};
    }
    return {};
}

QString TexteRapide::nom(Marque marque, bool francais)
{
    const QStringList tous = noms(marque);
    if (tous.isEmpty())
        return {};
    return francais ? tous.first() : tous.last();
}

QString TexteRapide::cle(QStringView mot)
{
    // Only lowercases; composed and decomposed accents may still differ here, so keys must be
    // compared with memesCles or cleCommencePar and not with ==.
    return mot.toString().toLower();
}

bool TexteRapide::memesCles(QStringView a, QStringView b)
{
    return Texte::egauxNFC(a, b);
}

bool TexteRapide::cleCommencePar(QStringView cle, QStringView debut)
{
    if (cle.startsWith(debut) && (Texte::estSimple(cle) || debut.size() == cle.size()))
        return true;
    // Between two simple strings the direct comparison is final, and normalising is spared.
    if (Texte::estSimple(cle) && Texte::estSimple(debut))
        return false;
    // Both sides are composed so that an « é » written as a letter plus a combining accent matches
    // the single-character form.
    const QString c = cle.toString().normalized(QString::NormalizationForm_C);
    const QString d = debut.toString().normalized(QString::NormalizationForm_C);
    if (!c.startsWith(d))
        return false;
    // A full-length match needs no search for a cut inside the string.
    if (d.size() == c.size())
        return true;
    // « 👍🏽 » ne commence pas par « 👍 » : la coupure doit tomber entre deux caractères perçus.
    const auto debuts = Texte::debutsCaracteres(c);
    return std::binary_search(debuts.begin(), debuts.end(), d.size());
}

QString TexteRapide::cleSansPrefixe() const
{
    const QString complete = cle();
    for (const QStringView caractere : Texte::caracteres(complete)) {
        // The views point into complete, so the pointer difference is the character's offset: «
        // ;;bj » gives « bj ». A key without any letter or number gives an empty string.
        if (Texte::estLettreOuNombre(Texte::premierPoint(caractere)))
            return complete.mid(caractere.data() - complete.constData());
    }
    return {};
}

QString TexteRapide::apercu() const
{
    const QStringList lignes = decouperLignes(texte);
    if (lignes.isEmpty())
        return {};
    return Texte::rognerEspaces(lignes.first());
}

std::optional<ErreurTexteRapide> TexteRapide::erreurDeForme() const
{
    using Cas = ErreurTexteRapide::Cas;
    if (mot.isEmpty())
        return ErreurTexteRapide{Cas::motVide, {}};
    const auto caracteres = Texte::caracteres(mot);
    for (const QStringView caractere : caracteres) {
        const char32_t premier = Texte::premierPoint(caractere);
        if (Texte::estBlanc(premier) || estSautDeLigne(premier))
            return ErreurTexteRapide{Cas::motAvecEspace, {}};
    }
    // Counted in perceived characters, so an emoji made of several code units counts once.
    if (static_cast<qsizetype>(caracteres.size()) < longueurMin)
        return ErreurTexteRapide{Cas::motTropCourt, {}};
    if (mot.startsWith(u'@'))
        return ErreurTexteRapide{Cas::motReserve, {}};
    // Kept last on purpose: receiving texteVide means the word itself passed every check, which
    // CarnetTextesRapides::valider relies on to look for a duplicate word first.
    if (Texte::rogner(texte).isEmpty())
        return ErreurTexteRapide{Cas::texteVide, {}};
    return std::nullopt;
}

TexteDeveloppe TexteRapide::developper(const QDateTime &date, const QLocale &locale, const QTimeZone &fuseau,
                                       const std::optional<QString> &pressePapiers) const
{
    QString avecCurseur = texte;
    // Must precede the replacement below, so that the only placeholders left are those standing
    // for a cursor mark.
    avecCurseur.remove(reperCurseur);
    for (const QString &nomCurseur : noms(Marque::curseur))
        avecCurseur.replace(nomCurseur, QString(reperCurseur));

    // Converted once, so the date and the time come from the same instant in the same zone.
    const QDateTime moment = date.toTimeZone(fuseau);
    struct Remplacement
    {
        QStringList noms;
        QString valeur;
    };
    std::array<Remplacement, 3> remplacements{
        Remplacement{noms(Marque::date), locale.toString(moment.date(), QLocale::ShortFormat)},
        Remplacement{noms(Marque::heure), locale.toString(moment.time(), QLocale::ShortFormat)},
        Remplacement{noms(Marque::pressePapiers), pressePapiers.value_or(QString())},
    };
    // Cleans the inserted values too; otherwise a clipboard containing this character could move
    // the cursor.
    for (Remplacement &r : remplacements)
        r.valeur.remove(reperCurseur);

    // Un seul passage de gauche à droite : une valeur insérée n'est jamais relue, même quand
    // elle contient le nom d'une marque (un presse-papiers qui contient « {clipboard} »).
    QString rempli;
    rempli.reserve(avecCurseur.size());
    qsizetype i = 0;
    while (i < avecCurseur.size()) {
        bool remplace = false;
        if (avecCurseur[i] == u'{') {
            const QStringView reste = QStringView(avecCurseur).mid(i);
            for (const Remplacement &r : remplacements) {
                for (const QString &nomMarque : r.noms) {
                    if (reste.startsWith(nomMarque)) {
                        rempli += r.valeur;
                        // Skips the whole name in the source while the value goes only to rempli,
                        // so scanning resumes after the mark.
                        i += nomMarque.size();
                        remplace = true;
                        break;
                    }
                }
                if (remplace)
                    break;
            }
        }
        // Ordinary characters are copied as they are, and so is a brace that opens no known name.
        if (!remplace) {
            rempli += avecCurseur[i];
            ++i;
        }
    }

    const qsizetype position = rempli.indexOf(reperCurseur);
    // Without a cursor mark the distance is 0, which leaves the cursor at the end.
    if (position < 0)
        return {rempli, 0};
    QString apres = rempli.mid(position + 1);
    // The first mark wins and later ones vanish. « Bonjour {curseur}, merci » gives « Bonjour ,
    // merci » and 7, the perceived characters of « , merci ».
    apres.remove(reperCurseur);
    return {rempli.left(position) + apres, Texte::longueur(apres)};
}

QJsonValue TexteRapide::versJSON() const
{
    QJsonObject objet;
    objet.insert(u"id"_s, JSONEncoder::uuid(id));
    objet.insert(u"mot"_s, mot);
    objet.insert(u"texte"_s, texte);
    objet.insert(u"actif"_s, actif);
    return objet;
}

TexteRapide TexteRapide::depuisJSON(const QJsonValue &valeur)
{
    namespace D = DecodageJSON;
    const QJsonObject o = D::objet(valeur);
    // L'ordre d'évaluation d'une liste entre accolades est fixé : la première clé fautive est signalée.
    return TexteRapide{D::requis(o, u"id", D::uuid), D::requis(o, u"mot", D::texte), D::requis(o, u"texte", D::texte),
                       D::requis(o, u"actif", D::booleen)};
}

QList<Masquage> masquages(const TexteRapide &edite, const QList<TexteRapide> &carnet)
{
    // Trimmed as it would be on saving, so a draft is judged by the word it would be stored under.
    const QString mot = Texte::rogner(edite.mot);
    const QString cle = TexteRapide::cle(mot);
    if (!edite.actif || cle.isEmpty())
        return {};
    QList<Masquage> resultat;
    for (const TexteRapide &autre : carnet) {
        // Skipping the same id avoids comparing a draft with its own stored copy.
        if (!autre.actif || autre.id == edite.id)
            continue;
        const QString cleAutre = autre.cle();
        // Identical keys are a conflict that validation reports as a word already taken, not a
        // masking.
        if (TexteRapide::memesCles(cleAutre, cle))
            continue;
        // The longer word always comes first in the pair. With « ;bj » edited and « ;bjr » in the
        // notebook, the pair is « ;bjr », « ;bj »: the detector fires on the shorter word before
        // the longer one can be completed.
        if (TexteRapide::cleCommencePar(cleAutre, cle))
            resultat.append({autre.mot, mot});
        else if (TexteRapide::cleCommencePar(cle, cleAutre))
            resultat.append({mot, autre.mot});
    }
    return resultat;
}

} // namespace corvane
