/*
 * Checks a value made of an identifier, a trigger word, a text and an active flag: validation of
 * its form, lower-cased keys, preview, expansion of markers in braces, JSON, equality, and words
 * that hide one another. Two parameterised suites, one for form errors and one for expansion, feed
 * rows of a case struct to a single test body, and PrintTo names the row that fails. The other
 * tests assert directly or loop over a local table. Nothing mutable is shared between tests, so
 * they may run in any order.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace corvane;
using namespace Qt::StringLiterals;
using Cas = ErreurTexteRapide::Cas;

namespace {

// Draws a new random identifier at each call, so two calls with the same arguments do not give
// equal texts. A test that needs equal values copies one object instead.
TexteRapide texteAFormer(const QString &mot, const QString &texte = u"Texte"_s, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

struct CasForme
{
    QString mot;
    QString texte;
    // Empty when the form is accepted. Otherwise it holds the first fault in checking order, even
    // if the row breaks several rules.
    std::optional<Cas> attendu;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of CasForme. Without it, a failing row would be shown as raw bytes.
void PrintTo(const CasForme &cas, std::ostream *flux)
{
    *flux << '"' << cas.mot.toStdString() << "\" / \"" << cas.texte.toStdString() << '"';
}

} // namespace

class FormeTexteRapide : public testing::TestWithParam<CasForme>
{};

TEST_P(FormeTexteRapide, PremiereFauteDansLOrdre)
{
    const auto erreur = texteAFormer(GetParam().mot, GetParam().texte).erreurDeForme();
    // Must stop the test, not just record a failure: with an error found and none expected, the
    // line below would dereference an empty attendu.
    ASSERT_EQ(erreur.has_value(), GetParam().attendu.has_value());
    if (erreur) {
        EXPECT_EQ(erreur->cas, *GetParam().attendu);
    }
}

// "ab" gets as far as the text check, so two characters are enough for a word. "e" plus U+0301 is
// two UTF-16 units but one perceived character, hence too short. An empty word with an empty text
// reports the word, which shows that the text is looked at last.
INSTANTIATE_TEST_SUITE_P(
    Cas, FormeTexteRapide,
    testing::Values(CasForme{u"/rdv"_s, u"Rendez-vous"_s, std::nullopt}, CasForme{u"a"_s, u"x"_s, Cas::motTropCourt},
                    CasForme{u"é"_s, u"x"_s, Cas::motTropCourt},
                    // Une lettre et son accent combinant : un seul caractère perçu.
                    CasForme{u"e\u0301"_s, u"x"_s, Cas::motTropCourt}, CasForme{u"@ab"_s, u"x"_s, Cas::motReserve},
                    // La longueur passe avant la réserve de l'assistant.
                    CasForme{u"@"_s, u"x"_s, Cas::motTropCourt}, CasForme{u"a b"_s, u"x"_s, Cas::motAvecEspace},
                    CasForme{u"a\tb"_s, u"x"_s, Cas::motAvecEspace}, CasForme{u"ab\n"_s, u"x"_s, Cas::motAvecEspace},
                    CasForme{u"a\u2028b"_s, u"x"_s, Cas::motAvecEspace},
                    // Le mot est testé sans être rogné.
                    CasForme{u" ab"_s, u"x"_s, Cas::motAvecEspace}, CasForme{u""_s, u""_s, Cas::motVide},
                    CasForme{u"ab"_s, u" \n\t\r\n "_s, Cas::texteVide}, CasForme{u"ab"_s, u""_s, Cas::texteVide},
                    // Même fautif, le texte ne passe qu'après le mot.
                    CasForme{u"a"_s, u""_s, Cas::motTropCourt}));

TEST(TexteRapide, ClesEnMinusculesSansPlier)
{
    // Hides the file-level alias Cas inside this test, where the name means a table row and not an
    // error case.
    struct Cas
    {
        QString mot;
        QString cle;
        QString sansPrefixe;
    };
    // The prefix dropped by cleSansPrefixe runs up to the first letter or digit: ";;Tel2" gives
    // "tel2" and "--2x" gives "2x". "//" has neither, so nothing is left.
    const Cas cas[] = {
        {u"/RDV"_s, u"/rdv"_s, u"rdv"_s},  {u";;Tel2"_s, u";;tel2"_s, u"tel2"_s}, {u"//"_s, u"//"_s, u""_s},
        {u"rdv"_s, u"rdv"_s, u"rdv"_s},    {u"/Été"_s, u"/été"_s, u"été"_s},      {u"--2x"_s, u"--2x"_s, u"2x"_s},
        {u"ＡＢ"_s, u"ａｂ"_s, u"ａｂ"_s}, // ni largeur ni accents pliés
    };
    for (const Cas &c : cas) {
        const TexteRapide t = texteAFormer(c.mot);
        EXPECT_EQ(t.cle(), c.cle) << c.mot.toStdString();
        // The static form takes a bare word and must agree with the member, or a typed word and a
        // stored one would get different keys.
        EXPECT_EQ(TexteRapide::cle(c.mot), c.cle) << c.mot.toStdString();
        EXPECT_EQ(t.cleSansPrefixe(), c.sansPrefixe) << c.mot.toStdString();
    }
}

TEST(TexteRapide, ApercuPremiereLigneNonVide)
{
    // Leading line breaks are skipped, then the first line with any content is trimmed. In "
    // \nSuite" that line is the one made of spaces, so the preview is empty. U+2028 and U+0085
    // count as line breaks too.
    const std::pair<QString, QString> cas[] = {
        {u"\n\n  Bonjour  \nSuite"_s, u"Bonjour"_s},
        {u""_s, u""_s},
        {u"\n\r\n"_s, u""_s},
        // Une première ligne faite d'espaces ne laisse pas passer la suivante.
        {u"   \nSuite"_s, u""_s},
        {u"\tLigne une\t\r\nDeux"_s, u"Ligne une"_s},
        {u"\u2028\u0085Après"_s, u"Après"_s},
        {u"Seule"_s, u"Seule"_s},
    };
    for (const auto &[texte, attendu] : cas)
        EXPECT_EQ(texteAFormer(u"ab"_s, texte).apercu(), attendu) << texte.toStdString();
}

TEST(TexteRapide, NomsDesMarques)
{
    using M = TexteRapide::Marque;
    // Comparing whole arrays fixes the order as well as the content. An array of another size is
    // another type, so adding a mark stops this line from compiling until the list is updated.
    EXPECT_EQ(TexteRapide::toutesLesMarques, (std::array{M::date, M::heure, M::pressePapiers, M::curseur}));
    EXPECT_EQ(TexteRapide::noms(M::date), QStringList{u"{date}"_s});
    EXPECT_EQ(TexteRapide::noms(M::heure), (QStringList{u"{heure}"_s, u"{time}"_s}));
    EXPECT_EQ(TexteRapide::noms(M::pressePapiers), (QStringList{u"{presse-papiers}"_s, u"{clipboard}"_s}));
    EXPECT_EQ(TexteRapide::noms(M::curseur), (QStringList{u"{curseur}"_s, u"{cursor}"_s}));
    // The flag picks the French form when true and the other one when false. The date mark has a
    // single name, so false still gives "{date}".
    EXPECT_EQ(TexteRapide::nom(M::date, false), u"{date}"_s);
    EXPECT_EQ(TexteRapide::nom(M::heure, true), u"{heure}"_s);
    EXPECT_EQ(TexteRapide::nom(M::heure, false), u"{time}"_s);
    EXPECT_EQ(TexteRapide::nom(M::curseur, false), u"{cursor}"_s);
}

namespace {

struct CasDeveloppement
{
    const char *nom;
    QString texte;
    // Empty means that no clipboard text is supplied; the clipboard markers then expand to
    // nothing.
    std::optional<QString> pressePapiers;
    QString attendu;
    // Number of perceived characters between the end of the expanded text and the place of the
    // cursor; 0 leaves the cursor at the end.
    qsizetype reculs;
    // Last and with a default, so that a row can leave it out.
    QString langue = u"fr_FR"_s;
};

void PrintTo(const CasDeveloppement &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

} // namespace

class DeveloppementTexteRapide : public testing::TestWithParam<CasDeveloppement>
{};

TEST_P(DeveloppementTexteRapide, RemplitLesMarquesEtPlaceLeCurseur)
{
    // 23 h 30 UTC le 1er mai : déjà le 2 mai à Paris.
    const QDateTime moment(QDate(2024, 5, 1), QTime(23, 30), QTimeZone::utc());
    const CasDeveloppement &cas = GetParam();
    // The moment is given in UTC and the zone separately: Paris is two hours ahead in May, so
    // 23:30 on 1 May must come out as 01:30 on 2 May. An expansion that skipped the conversion
    // would get both date and time wrong.
    const TexteDeveloppe resultat =
        texteAFormer(u"/t"_s, cas.texte)
            .developper(moment, QLocale(cas.langue), QTimeZone("Europe/Paris"), cas.pressePapiers);
    EXPECT_EQ(resultat.texte, cas.attendu);
    EXPECT_EQ(resultat.reculs, cas.reculs);
}

// In "Bonjour{curseur}, à {heure}" the cursor is followed by ", à 01:30", nine characters, hence
// 9. Only the first cursor marker counts, in either form, and later ones are removed:
// "x{cursor}y{curseur}z" leaves "yz" after it, hence 2. An unclosed "{date" stays as written while
// the complete marker inside it is still expanded.
INSTANTIATE_TEST_SUITE_P(
    Cas, DeveloppementTexteRapide,
    testing::Values(
        CasDeveloppement{"heureEtCurseur", u"Bonjour{curseur}, à {heure}"_s, std::nullopt, u"Bonjour, à 01:30"_s, 9},
        CasDeveloppement{"dateDansLeFuseau", u"Le {date} à {time}"_s, std::nullopt, u"Le 02/05/2024 à 01:30"_s, 0},
        CasDeveloppement{"autreLangue", u"{date} {heure}"_s, std::nullopt, u"5/2/24 1:30 AM"_s, 0, u"en_US"_s},
        CasDeveloppement{"premierCurseurSeul", u"{curseur}A{cursor}B"_s, std::nullopt, u"AB"_s, 2},
        CasDeveloppement{"curseurAnglaisDAbord", u"x{cursor}y{curseur}z"_s, std::nullopt, u"xyz"_s, 2},
        CasDeveloppement{"sansPressePapiers", u"[{presse-papiers}|{clipboard}]"_s, std::nullopt, u"[|]"_s, 0},
        CasDeveloppement{"pressePapiers", u"«{clipboard}»{cursor}"_s, u"Texte copié"_s, u"«Texte copié»"_s, 0},
        CasDeveloppement{"pressePapiersLitteral", u"X{clipboard}Y"_s, u"{date}{curseur}"_s, u"X{date}{curseur}Y"_s, 0},
        // Une valeur insérée n'est jamais relue, pas même pour une autre forme de la même marque.
        CasDeveloppement{"pressePapiersPasRelu", u"{presse-papiers}"_s, u"a {clipboard} b"_s, u"a {clipboard} b"_s, 0},
        CasDeveloppement{"casseExacte", u"{Date} {CURSEUR} {Heure}"_s, std::nullopt, u"{Date} {CURSEUR} {Heure}"_s, 0},
        // Les non-caractères du texte et du presse-papiers ne déplacent jamais le curseur.
        CasDeveloppement{"reperesParasites", u"a\uFFFFb{clipboard}c{cursor}d"_s, u"\uFFFF!"_s, u"ab!cd"_s, 1},
        CasDeveloppement{"pressePapiersSeulReperes", u"{clipboard}fin"_s, u"\uFFFF"_s, u"fin"_s, 0},
        // Les reculs se comptent en caractères perçus : é décomposé, émoji modifié, CR LF.
        CasDeveloppement{"reculsEnCaracteres", u"{curseur}e\u0301👍🏽\r\n"_s, std::nullopt,
                         u"e\u0301👍🏽\r\n"_s, 3},
        CasDeveloppement{"rien", u""_s, u"copie"_s, u""_s, 0},
        CasDeveloppement{"marqueInachevee", u"{date{heure}}"_s, std::nullopt, u"{date01:30}"_s, 0}));

TEST(TexteRapide, JSONAllerRetour)
{
    const TexteRapide t{QUuid(u"6f1a1e5e-3c1b-4a0e-9d4c-1f2e3d4c5b6a"_s), u"/rdv"_s, u"Ligne\n{cursor}"_s, false};
    const QJsonObject objet = t.versJSON().toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical whatever the writing
    // order. Comparing it whole also catches an extra key.
    EXPECT_EQ(objet.keys(), (QStringList{u"actif"_s, u"id"_s, u"mot"_s, u"texte"_s}));
    // QUuid::toString gives lower case with braces by default, so the bare upper-case form is a
    // rule of the format. Reading accepts both cases, as the end of the test shows.
    EXPECT_EQ(objet.value(u"id"_s).toString(), u"6F1A1E5E-3C1B-4A0E-9D4C-1F2E3D4C5B6A"_s);
    EXPECT_EQ(TexteRapide::depuisJSON(objet), t);

    QJsonObject minuscules = objet;
    minuscules.insert(u"id"_s, u"6f1a1e5e-3c1b-4a0e-9d4c-1f2e3d4c5b6a"_s);
    EXPECT_EQ(TexteRapide::depuisJSON(minuscules), t);
}

TEST(TexteRapide, JSONIncompletOuMalTypeEchoue)
{
    // Each turn of the loop starts from a copy of this valid object, so a row introduces one fault
    // and the reported path can only be its key.
    const QJsonObject bon = texteAFormer(u"/rdv"_s).versJSON().toObject();
    const std::pair<QString, QJsonValue> fautes[] = {
        {u"id"_s, QJsonValue(QJsonValue::Undefined)},
        {u"mot"_s, QJsonValue(QJsonValue::Undefined)},
        {u"texte"_s, QJsonValue(QJsonValue::Null)},
        {u"actif"_s, QJsonValue(QJsonValue::Undefined)},
        {u"actif"_s, u"oui"_s},
        {u"mot"_s, 12},
        {u"id"_s, u"pas-un-uuid"_s},
    };
    for (const auto &[cle, valeur] : fautes) {
        QJsonObject objet = bon;
        // Undefined stands for a missing key, whereas Null is really inserted: absence and an
        // explicit null are separate faults.
        if (valeur.isUndefined())
            objet.remove(cle);
        else
            objet.insert(cle, valeur);
        // The exception has to be caught by hand because its path is compared with the faulty key.
        // An exception of another type would leave the loop and fail the test.
        try {
            TexteRapide::depuisJSON(objet);
            ADD_FAILURE() << "lu malgré " << cle.toStdString();
        } catch (const ErreurDecodage &erreur) {
            EXPECT_EQ(erreur.chemin, cle);
        }
    }
    EXPECT_THROW(TexteRapide::depuisJSON(QJsonValue(u"/rdv"_s)), ErreurDecodage);
}

TEST(TexteRapide, EgaliteEtHachageSurLesQuatreChamps)
{
    const TexteRapide t = texteAFormer(u"/rdv"_s);
    TexteRapide autre = t;
    EXPECT_EQ(autre, t);
    // Equal values must hash alike, or hashed containers would miss them. Nothing is asked of the
    // hashes of unequal values, which may collide.
    EXPECT_EQ(qHash(autre), qHash(t));
    autre.actif = false;
    EXPECT_NE(autre, t);
    // Starts again from t so that the text is the only difference; the changed flag would
    // otherwise be enough to make the two unequal.
    autre = t;
    autre.texte += u"!"_s;
    EXPECT_NE(autre, t);
}

TEST(TexteRapide, Masquages)
{
    const TexteRapide ad = texteAFormer(u"/ad"_s);
    const TexteRapide adr = texteAFormer(u"/ADR"_s);
    const TexteRapide adresse = texteAFormer(u"/adresse"_s);
    const TexteRapide a = texteAFormer(u"/a"_s, u"x"_s, false);
    const TexteRapide memeMot = texteAFormer(u"/Ad"_s);
    const TexteRapide autre = texteAFormer(u"/bonjour"_s);
    // The expected lists follow this order, so moving an entry changes them. Each pair gives the
    // hidden word, then the shorter one that hides it, both in their own spelling. "/a" begins
    // nearly all the others but is inactive, so it appears in no pair.
    const QList<TexteRapide> carnet{ad, adr, a, memeMot, autre, adresse};

    // L'édité masque les plus longs et est masqué par les plus courts, dans l'ordre du carnet.
    EXPECT_EQ(masquages(adr, carnet),
              (QList<Masquage>{{u"/ADR"_s, u"/ad"_s}, {u"/ADR"_s, u"/Ad"_s}, {u"/adresse"_s, u"/ADR"_s}}));
    // Un mot égal n'est pas un masquage (c'est un mot déjà pris).
    EXPECT_EQ(masquages(ad, carnet), (QList<Masquage>{{u"/ADR"_s, u"/ad"_s}, {u"/adresse"_s, u"/ad"_s}}));
    // Le mot édité est pris rogné ; le texte inactif du carnet ne masque rien.
    TexteRapide nouveau = texteAFormer(u"  /adres \n"_s);
    EXPECT_EQ(
        masquages(nouveau, carnet),
        (QList<Masquage>{
            {u"/adres"_s, u"/ad"_s}, {u"/adres"_s, u"/ADR"_s}, {u"/adres"_s, u"/Ad"_s}, {u"/adresse"_s, u"/adres"_s}}));
    // An inactive edited text hides nothing and is hidden by nothing. A word that is blank once
    // trimmed gives no pair either, although an empty key would begin every word.
    nouveau.actif = false;
    EXPECT_TRUE(masquages(nouveau, carnet).isEmpty());
    EXPECT_TRUE(masquages(texteAFormer(u" \n"_s), carnet).isEmpty());
}

// Comparison goes by perceived character and canonical equivalence. A plain QString::startsWith
// would accept the last two cases, where the prefix stops in the middle of a character: before its
// accent or before its skin tone.
TEST(TexteRapide, ClesComparablesCaractereParCaractere)
{
    EXPECT_TRUE(TexteRapide::memesCles(u"/e\u0301t"_s, u"/ét"_s));
    EXPECT_TRUE(TexteRapide::cleCommencePar(u"/été"_s, u"/e\u0301"_s));
    EXPECT_TRUE(TexteRapide::cleCommencePar(u"/ab"_s, u"/ab"_s));
    EXPECT_FALSE(TexteRapide::cleCommencePar(u"/ab"_s, u"/abc"_s));
    EXPECT_FALSE(TexteRapide::cleCommencePar(u"/e\u0301"_s, u"/e"_s));
    EXPECT_FALSE(TexteRapide::cleCommencePar(u"/👍🏽"_s, u"/👍"_s));
}
