/*
 * Checks saved arrangements as values and as JSON: the clearing of needless titles, the proposed
 * name, the filtering by application, the comparison of screens, and the strict reading of files.
 * Most of these tests start from one sample arrangement, either whole or with a single part
 * changed, so that a failure points to that part. Launch arguments and the list of ignored
 * applications are checked alongside.
 */
#include "CorvaneCore/Fenetres/Dispositions.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "Version.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;

namespace {

// Inside this function the parameter `ecran` hides the helper of the same name. Its default E1 is
// the first screen of the sample arrangement below.
FenetreEnregistree fenetre(const QString &appli, const QString &titre, const QString &ecran = u"E1"_s)
{
    return FenetreEnregistree{appli, appli + u" (nom)"_s, titre, ecran, QRectF(10, 20, 300, 200)};
}

QStringList titres(const QList<FenetreEnregistree> &fenetres)
{
    QStringList liste;
    for (const FenetreEnregistree &f : fenetres)
        liste.append(f.titre);
    return liste;
}

// Identifier and date are fixed because the JSON test looks for their exact text. The empty screen
// name, the empty window title and the slash in a1/x are there to go through the encoding as well.
Disposition disposition()
{
    return Disposition{QUuid(u"6F1C2A3B-0000-4000-8000-000000000001"_s),
                       u"Moniteur + Écran sans nom"_s,
                       QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc()),
                       {ecran(u"E1"_s, u"Moniteur"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)),
                        ecran(u"E2"_s, QString(), QRectF(1440, -200, 2560, 1440))},
                       {fenetre(u"com.a"_s, u"a1/x"_s), fenetre(u"com.b"_s, QString(), u"E2"_s)}};
}

} // namespace

TEST(FenetreEnregistree, sansTitresInutilesVideLeTitreDeLaSeuleFenetreDeSonApplication)
{
    struct Cas
    {
        const char *nom;
        QList<FenetreEnregistree> fenetres;
        QStringList attendus;
    };
    // Only the number of windows per application matters, not whether the titles would tell them
    // apart: in A, B, A only b is cleared. `associer` can still pair an only window by an empty
    // title when its flag is set.
    const Cas cas[] = {
        {"A, B, A",
         {fenetre(u"A"_s, u"a1"_s), fenetre(u"B"_s, u"b"_s), fenetre(u"A"_s, u"a2"_s)},
         {u"a1"_s, {}, u"a2"_s}},
        {"une seule", {fenetre(u"A"_s, u"a"_s)}, {QString()}},
        {"vide", {}, {}},
        // Deux fenêtres de même titre gardent leur titre.
        {"titres égaux", {fenetre(u"A"_s, u"x"_s), fenetre(u"A"_s, u"x"_s)}, {u"x"_s, u"x"_s}},
        // La casse compte : deux applications distinctes, chacune seule.
        {"casse", {fenetre(u"com.x.A"_s, u"1"_s), fenetre(u"com.x.a"_s, u"2"_s)}, {QString(), QString()}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const auto resultat = FenetreEnregistree::sansTitresInutiles(c.fenetres);
        EXPECT_EQ(titres(resultat), c.attendus);
        // Must stop the test on a mismatch: the loop below indexes both lists with the same i.
        ASSERT_EQ(resultat.size(), c.fenetres.size());
        for (qsizetype i = 0; i < resultat.size(); ++i) {
            EXPECT_EQ(resultat[i].appli, c.fenetres[i].appli);
            EXPECT_EQ(valeurs(resultat[i].cadre), valeurs(c.fenetres[i].cadre));
        }
    }
}

TEST(Disposition, nomProposeJointLesNomsDesEcrans)
{
    EXPECT_EQ(Disposition::nomPropose({u"Moniteur"_s, u"Écran sans nom"_s}), u"Moniteur + Écran sans nom"_s);
    EXPECT_EQ(Disposition::nomPropose({u"Seul"_s}), u"Seul"_s);
    EXPECT_EQ(Disposition::nomPropose({}), QString());
}

TEST(Disposition, sansRetireLesFenetresDesApplicationsEcarteesEtGardeLeReste)
{
    const Disposition d = disposition();
    // The predicate says which applications to drop. With none dropped the result equals the
    // original, identifier and date included: it is a filtered copy, not a new arrangement.
    EXPECT_EQ(d.sans([](const QString &) { return false; }), d);

    const Disposition vide = d.sans([](const QString &) { return true; });
    EXPECT_TRUE(vide.fenetres.isEmpty());
    EXPECT_EQ(vide.ecrans, d.ecrans);
    EXPECT_EQ(vide.id, d.id);
    EXPECT_EQ(vide.nom, d.nom);
    EXPECT_EQ(vide.enregistreeLe, d.enregistreeLe);

    const Disposition sansA = d.sans([](const QString &appli) { return appli == u"com.a"_s; });
    EXPECT_EQ(sansA.fenetres, QList<FenetreEnregistree>{d.fenetres[1]});
}

TEST(Disposition, memesEcransNeRegardeQueLEnsembleDesIdentifiants)
{
    const EcranDecrit x = ecran(u"X"_s, u"Un"_s, QRectF(0, 0, 100, 100));
    const EcranDecrit y = ecran(u"Y"_s, u"Deux"_s, QRectF(100, 0, 100, 100));
    const EcranDecrit xAutre = ecran(u"X"_s, u"Autre nom"_s, QRectF(50, 50, 800, 600));
    struct Cas
    {
        const char *nom;
        QList<EcranDecrit> enregistres;
        QList<EcranDecrit> presents;
        bool attendu;
    };
    // A repeated identifier changes nothing here, unlike in `ChoixParEcrans::pour`, where the
    // numbers of screens must agree.
    const Cas cas[] = {
        {"ordre", {x, y}, {y, x}, true},
        {"répétition", {x}, {x, x}, true},
        {"un de plus", {x}, {x, y}, false},
        {"autre cadre et nom", {x}, {xAutre}, true},
        {"vides", {}, {}, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        Disposition d = disposition();
        d.ecrans = c.enregistres;
        EXPECT_EQ(d.memesEcrans(c.presents), c.attendu);
    }
}

TEST(LancementAppli, argumentsDepuisCoupeAuxBlancsSansGuillemetsNiEchappement)
{
    struct Cas
    {
        QString texte;
        QStringList attendus;
    };
    // Any blank separates, the no-break space and the line feed included, and runs of blanks give
    // no empty argument. Quotes and backslashes are ordinary characters that stay in the text, so
    // an argument containing a space cannot be written this way.
    const Cas cas[] = {
        {u"   -scale    90  "_s, {u"-scale"_s, u"90"_s}},
        {u"a\tb"_s, {u"a"_s, u"b"_s}},
        {u"\"deux mots\""_s, {u"\"deux"_s, u"mots\""_s}},
        {u"a\\ b"_s, {u"a\\"_s, u"b"_s}},
        {u"x\u00A0y\nz"_s, {u"x"_s, u"y"_s, u"z"_s}},
        {QString(), {}},
        {u" \t\n "_s, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(LancementAppli::argumentsDepuis(c.texte), c.attendus);
    }
}

TEST(LancementAppli, telegramDesktop90)
{
    const LancementAppli l = LancementAppli::telegramDesktop90();
    EXPECT_EQ(l.appli, Applis::telegramDesktop.toString());
    EXPECT_EQ(l.nomAppli, u"Telegram Desktop"_s);
    // Two separate arguments, just as `argumentsDepuis` would split "-scale 90"; joined in one
    // string they would reach the application as a single argument.
    EXPECT_EQ(l.arguments, (QStringList{u"-scale"_s, u"90"_s}));
}

TEST(Applis, ignoreesParDefautComprendLeProgrammeEtCompareLaCasse)
{
    const auto &ignorees = Applis::ignoreesParDefaut();
    // The exact count makes any addition to the list show up here, even one that none of the lines
    // below names.
    EXPECT_EQ(ignorees.size(), 4);
    EXPECT_TRUE(ignorees.contains(QString::fromLatin1(version::identifiant)));
    EXPECT_TRUE(ignorees.contains(u"com.apple.systempreferences"_s));
    EXPECT_TRUE(ignorees.contains(u"com.apple.installer"_s));
    // The lookup is case-sensitive, so this other spelling of a listed identifier is not ignored.
    EXPECT_FALSE(ignorees.contains(u"com.apple.SystemPreferences"_s));
    EXPECT_FALSE(ignorees.contains(Applis::finder.toString()));
}

TEST(Disposition, allerRetourParLeJSONDesFichiers)
{
    const Disposition d = disposition();
    // Going through bytes, not just the JSON value, also puts the encoder and the parser to the
    // test.
    const QByteArray octets = JSONEncoder::reglages().encoder(d.versJSON());
    EXPECT_EQ(Disposition::depuisJSON(DecodageJSON::lire(octets)), d);
    // Les rectangles en deux paires, la date à la seconde, l'UUID en majuscules.
    const QByteArray compact = JSONEncoder::depot().encoder(d.versJSON());
    // The first pair is the position and the second the size: 875 is the height, whereas the
    // bottom edge would be 900.
    EXPECT_TRUE(compact.contains(R"("cadreUtile":[[0,25],[1440,875]])"));
    EXPECT_TRUE(compact.contains(R"("enregistreeLe":"2024-05-01T08:30:05Z")"));
    EXPECT_TRUE(compact.contains(R"("id":"6F1C2A3B-0000-4000-8000-000000000001")"));
    // The settings encoder puts a space on both sides of the colon and escapes the slash. In a raw
    // string the backslash is literal, so the escaped form itself is searched for.
    EXPECT_TRUE(octets.contains(R"("titre" : "a1\/x")"));

    const AppliNommee appli{u"com.a"_s, u"A"_s};
    EXPECT_EQ(AppliNommee::depuisJSON(appli.versJSON()), appli);
    const LancementAppli lancement = LancementAppli::telegramDesktop90();
    EXPECT_EQ(LancementAppli::depuisJSON(lancement.versJSON()), lancement);
}

TEST(Disposition, uneCleManquanteOuDuMauvaisTypeRendLaDispositionIllisible)
{
    // Each case below breaks one thing in this valid object, so an exception can have only one
    // cause.
    const QJsonObject complete = disposition().versJSON().toObject();
    // Changes one key of the first window. An undefined value means removal, which leaves null
    // free to be used as a replacement.
    const auto sansCleDeFenetre = [&](const QString &cle, const QJsonValue &remplacement = QJsonValue::Undefined) {
        QJsonObject objet = complete;
        QJsonArray fenetres = objet.value(u"fenetres"_s).toArray();
        QJsonObject premiere = fenetres.at(0).toObject();
        if (remplacement.isUndefined())
            premiere.remove(cle);
        else
            premiere.insert(cle, remplacement);
        // Qt's JSON getters return copies: the window has to go back into the array and the array
        // into the object, or the change would be lost.
        fenetres.replace(0, premiere);
        objet.insert(u"fenetres"_s, fenetres);
        return objet;
    };
    // Un titre vide est permis, un titre absent non.
    EXPECT_THROW(Disposition::depuisJSON(sansCleDeFenetre(u"titre"_s)), ErreurDecodage);
    // Also serves as a control: the rebuilt object is readable, so the exceptions around it come
    // from the altered key.
    EXPECT_NO_THROW(Disposition::depuisJSON(sansCleDeFenetre(u"titre"_s, QString())));
    // Four numbers in a row are refused even though they could describe a rectangle; only two
    // pairs are read, and each must have both its numbers.
    EXPECT_THROW(Disposition::depuisJSON(sansCleDeFenetre(u"cadre"_s, QJsonArray{1, 2, 3, 4})), ErreurDecodage);
    EXPECT_THROW(Disposition::depuisJSON(sansCleDeFenetre(u"cadre"_s, QJsonArray{QJsonArray{1, 2}, QJsonArray{3}})),
                 ErreurDecodage);
    // A number is not converted to text.
    EXPECT_THROW(Disposition::depuisJSON(sansCleDeFenetre(u"ecran"_s, 3)), ErreurDecodage);
    for (const QString &cle : {u"id"_s, u"nom"_s, u"enregistreeLe"_s, u"ecrans"_s, u"fenetres"_s}) {
        SCOPED_TRACE(cle.toStdString());
        QJsonObject objet = complete;
        objet.remove(cle);
        EXPECT_THROW(Disposition::depuisJSON(objet), ErreurDecodage);
    }
    // The lambda only reaches windows, so the same steps are repeated for a screen. On reading, a
    // missing useful area is an error and is not filled in from the full frame, as the `ecran`
    // helper does.
    QJsonObject ecranSansUtile = complete;
    QJsonArray ecrans = ecranSansUtile.value(u"ecrans"_s).toArray();
    QJsonObject premier = ecrans.at(0).toObject();
    premier.remove(u"cadreUtile"_s);
    ecrans.replace(0, premier);
    ecranSansUtile.insert(u"ecrans"_s, ecrans);
    EXPECT_THROW(Disposition::depuisJSON(ecranSansUtile), ErreurDecodage);
}
