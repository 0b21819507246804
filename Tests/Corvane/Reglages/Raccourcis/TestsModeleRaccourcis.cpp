// La page des raccourcis et sa fiche sans widget, sur le vrai magasin dans un dossier personnel temporaire : les
// phrases du bilan d'un import, le compte, les descriptions, les erreurs par genre, un ajout écrit, une
// suppression qui laisse sa marque.

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/RecherchesAlfredSimulees.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using GenreModele = RaccourciPerso::Genre;

// Gives an active shortcut that exists only in memory until a test saves it, with a new id on each
// call. The title copies the word, so it is empty only when the word is; tests that need an empty
// title beside a real word must clear it themselves.
RaccourciPerso raccourciModele(const QString &mot, const QString &cible, GenreModele genre = GenreModele::adresse)
{
    RaccourciPerso r;
    r.id = QUuid::createUuid();
    r.mot = mot;
    r.titre = mot;
    r.genre = genre;
    r.cible = cible;
    r.actif = true;
    return r;
}

class ModelePage : public testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse. The folder must come before the
    // Alfred search, whose initialiser reads its path, and the clock before the store, which
    // receives it in creer().
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    QTemporaryDir maison;
    plateforme::TempsVirtuel temps;
    std::unique_ptr<Raccourcis> magasin;
    // Les réglages d'Alfred, cherchés dans le dossier personnel de l'essai.
    plateforme::RecherchesAlfredSimulees alfred = [this] {
        plateforme::RecherchesAlfredSimulees recherches;
        recherches.maison = maison.path();
        return recherches;
    }();

    // A subfolder of the temporary folder, which QTemporaryDir does not create itself: a test that
    // puts a file here before the store is built must first make the folder.
    QString dossier() const { return maison.filePath(u"donnees"_s); }
    QString carnet() const { return dossier() + u"/raccourcis.json"_s; }

    // Files the store should find at opening must be written before this call. A second call
    // replaces the store, so references returned earlier then dangle.
    Raccourcis &creer(Raccourcis::NomsApplis noms = Raccourcis::sansCatalogue())
    {
        magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, temps, std::move(noms));
        // Lets events posted during construction run, so that the test starts from a settled
        // store.
        QCoreApplication::processEvents();
        return *magasin;
    }

    // Vide le carnet des recherches prêtes offertes à la création.
    void viderCarnet()
    {
        // The loop walks its own copy of the list, because each supprimer() changes the store's.
        // ASSERT_TRUE leaves only this helper on failure; the calling test goes on.
        const QList<RaccourciPerso> prets = magasin->carnet().raccourcis;
        for (const RaccourciPerso &pret : prets)
            ASSERT_TRUE(magasin->supprimer(pret.id));
    }
};

} // namespace

TEST(ModeleRaccourcisTextes, LeBilanDUnImportSelonSesComptes)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const QString desactives = u" désactivés : leur adresse contient un code d'accès ou mène à une page de connexion. "
                               u"Réactivez-les si vous le souhaitez."_s;
    // The four counts are, in order: imported, words already taken, unusable entries, disabled.
    // The imported count is always said, even at zero, while the others drop out: {5, 1, 3, 2}
    // speaks of 5, 1 and 2 but passes over the 3.
    const struct
    {
        CarnetRaccourcis::BilanImport bilan;
        QString phrases;
    } cas[] = {
        {{0, 2, 0, 0}, u"0 raccourcis importés, 2 mots déjà pris gardés"_s},
        {{1, 0, 0, 1}, u"1 raccourci importé. 1"_s + desactives},
        {{1, 0, 0, 0}, u"1 raccourci importé"_s},
        {{5, 1, 3, 2}, u"5 raccourcis importés, 1 mots déjà pris gardés. 2"_s + desactives},
        // Les entrées inutilisables ne se disent pas.
        {{0, 0, 4, 0}, u"0 raccourcis importés"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeleRaccourcis::phrasesBilan(c.bilan), c.phrases) << c.phrases.toStdString();
}

TEST(ModeleRaccourcisTextes, LeCompteDuPiedEtLesDescriptions)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    CarnetRaccourcis carnet;
    // An empty notebook gives no text at all rather than a zero count, so callers must handle the
    // missing value.
    EXPECT_EQ(ModeleRaccourcis::compte(carnet), std::nullopt);
    RaccourciPerso seul = raccourciModele(u"yt"_s, u"https://www.youtube.com/results?search_query={query}"_s);
    carnet.raccourcis = {seul};
    EXPECT_EQ(ModeleRaccourcis::compte(carnet), u"1 raccourci, 1 actif"_s);
    // Changes only the notebook's copy; seul stays active for the description checks further down.
    carnet.raccourcis.first().actif = false;
    EXPECT_EQ(ModeleRaccourcis::compte(carnet), u"1 raccourci, aucun actif"_s);
    carnet.raccourcis.append(raccourciModele(u"wp"_s, u"https://fr.wikipedia.org"_s));
    carnet.raccourcis.append(raccourciModele(u"doc"_s, u"/home/moi/Documents"_s, GenreModele::fichier));
    // The first shortcut is still inactive from above, hence 3 in all and 2 active.
    EXPECT_EQ(ModeleRaccourcis::compte(carnet), u"3 raccourcis, 2 actifs"_s);

    // Une recherche nomme son site ; une adresse simple dit ce que la barre dit.
    EXPECT_EQ(ModeleRaccourcis::detail(seul), u"Recherche sur youtube.com"_s);
    EXPECT_EQ(ModeleRaccourcis::detail(carnet.raccourcis.at(1)), u"fr.wikipedia.org"_s);
    RaccourciPerso appli =
        raccourciModele(u"mail"_s, u"/usr/share/applications/courrier.desktop"_s, GenreModele::appli);
    EXPECT_EQ(ModeleRaccourcis::detail(appli), u"Application · « mail »"_s);

    RaccourciPerso recherche = seul;
    // The message quotes the word, then the title without its placeholder: the quotes around
    // {query} and the space before them go too, leaving « YouTube ».
    recherche.titre = u"YouTube « {query} »"_s;
    EXPECT_EQ(ModeleRaccourcis::messageSuppression(recherche), u"« yt » n'ouvrira plus « YouTube »."_s);
}

TEST(ModeleRaccourcisTextes, LExplicationDAlfredSelonLaSynchro)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    // Only the last sentence is compared, as it is the part that depends on synchronisation; the
    // rest of the text can change without breaking this test.
    EXPECT_TRUE(
        ModeleRaccourcis::explicationAlfred(true).endsWith(u"Ils se retrouvent aussi sur vos autres ordinateurs."_s))
        << ModeleRaccourcis::explicationAlfred(true).toStdString();
    EXPECT_TRUE(ModeleRaccourcis::explicationAlfred(false).endsWith(u"Ils restent sur cet ordinateur."_s))
        << ModeleRaccourcis::explicationAlfred(false).toStdString();
}

TEST_F(ModelePage, AjouterParLaFicheEcritLeCarnet)
{
    Raccourcis &m = creer();
    ModeleRaccourcis page(m, &alfred);
    page.ajouter();
    ASSERT_TRUE(m.fiche().has_value());
    // The form's model works on its own draft: fiche.brouillon() can still be read below, after a
    // successful save has emptied m.fiche().
    ModeleFiche fiche(m, *m.fiche());
    EXPECT_TRUE(fiche.estNouveau());
    EXPECT_EQ(fiche.titreEnregistrer(), u"Ajouter"_s);
    // Outer spaces are removed and inner runs reduced to one, so this is saved as « chats mignons
    // ».
    fiche.changerMot(u"  chats   mignons "_s);
    fiche.changerCible(u"https://exemple.fr/chercher?q={query}"_s);
    ASSERT_TRUE(fiche.enregistrer());
    EXPECT_EQ(m.fiche(), std::nullopt);

    // Reads the file again instead of asking the store, which proves that the save reached the
    // disk. The pointer taken from it next is valid only as long as this notebook lives.
    const CarnetRaccourcis ecrit = CarnetRaccourcis::lire(carnet());
    const RaccourciPerso *ajoute = ecrit.parId(fiche.brouillon().id);
    ASSERT_NE(ajoute, nullptr);
    EXPECT_EQ(ajoute->mot, u"chats mignons"_s);
    // Sans nom, le mot en tient lieu.
    EXPECT_EQ(ajoute->titre, u"chats mignons"_s);

    // Rouverte sur lui, la fiche enregistre au lieu d'ajouter.
    ModeleFiche reouverte(m, *ajoute);
    EXPECT_FALSE(reouverte.estNouveau());
    EXPECT_EQ(reouverte.titreEnregistrer(), u"Enregistrer"_s);
}

TEST_F(ModelePage, ChaqueRefusDitSonMessageSelonLeGenre)
{
    Raccourcis &m = creer();
    const RaccourciPerso pris = raccourciModele(u"vid"_s, u"https://video.exemple/{query}"_s);
    // The store's enregistrer() returns an error, so nullopt means success, unlike the form's,
    // which returns true. The title is made different from the word so that the « already taken »
    // message shows which of the two it quotes.
    ASSERT_EQ(m.enregistrer([&] {
        RaccourciPerso r = pris;
        r.titre = u"Vidéos"_s;
        return r;
    }()),
              std::nullopt);
    // Each row breaks a single rule and leaves the rest valid, so only one message can apply. «
    // VID » against the saved « vid » shows that words are compared without regard to case, and
    // the javascript: row that a filled address can still be refused.
    const struct
    {
        QString mot;
        GenreModele genre;
        QString cible;
        QString message;
    } cas[] = {
        {u""_s, GenreModele::adresse, u"https://a.fr"_s, u"Choisissez le mot à taper dans la barre."_s},
        {u"@moi"_s, GenreModele::adresse, u"https://a.fr"_s, u"Un mot qui commence par @ est réservé à l'assistant."_s},
        {u"VID"_s, GenreModele::adresse, u"https://a.fr"_s, u"Ce mot ouvre déjà « Vidéos »."_s},
        {u"a"_s, GenreModele::adresse, u""_s, u"Indiquez l'adresse à ouvrir."_s},
        {u"a"_s, GenreModele::appli, u""_s, u"Choisissez l'application."_s},
        {u"a"_s, GenreModele::fichier, u""_s, u"Choisissez le fichier ou le dossier."_s},
        {u"a"_s, GenreModele::adresse, u"javascript:alert(1)"_s,
         u"Cette adresse ne peut pas s'ouvrir : vérifiez-la."_s},
    };
    for (const auto &c : cas) {
        RaccourciPerso brouillon = raccourciModele(c.mot, c.cible, c.genre);
        // The draft is placed in the store as if the page had opened it, so that the checks after
        // the refusal can tell whether the form was closed or altered.
        m.definirFiche(brouillon);
        ModeleFiche fiche(m, brouillon);
        EXPECT_FALSE(fiche.enregistrer()) << c.message.toStdString();
        EXPECT_EQ(fiche.erreur(), c.message);
        // La fiche reste ouverte, sa copie intacte.
        EXPECT_EQ(m.fiche(), brouillon);
        EXPECT_EQ(fiche.brouillon(), brouillon);
    }
}

TEST_F(ModelePage, UnCarnetEnLectureSeuleRefuseEtGardeLaFiche)
{
    ASSERT_TRUE(QDir().mkpath(dossier()));
    QFile plusRecent(carnet());
    ASSERT_TRUE(plusRecent.open(QIODevice::WriteOnly));
    // A version above the one the store can handle makes it open read-only. The file has to be
    // complete and closed before creer(), which reads it.
    plusRecent.write(R"({"version": 99, "raccourcis": []})");
    plusRecent.close();
    Raccourcis &m = creer();
    ASSERT_TRUE(m.lectureSeule());
    ModeleRaccourcis page(m, &alfred);
    EXPECT_FALSE(page.modifiable());
    // This draft would be valid in a writable store, so the refusal can come only from the
    // read-only state.
    RaccourciPerso brouillon = raccourciModele(u"a"_s, u"https://a.fr"_s);
    m.definirFiche(brouillon);
    ModeleFiche fiche(m, brouillon);
    EXPECT_FALSE(fiche.enregistrer());
    EXPECT_EQ(fiche.erreur(), u"Vos raccourcis sont en lecture seule : rien n'a été enregistré."_s);
    EXPECT_EQ(m.fiche(), brouillon);
}

TEST_F(ModelePage, ChangerDeGenreVideLaCibleEtLeChoixRemplitLeNomVide)
{
    // This catalogue knows a single application; for any other path it returns nullopt and the
    // name has to come from the path itself.
    Raccourcis &m = creer([](const QString &chemin) -> std::optional<QString> {
        if (chemin == u"/usr/share/applications/org.exemple.Courrier.desktop"_s)
            return u"Courrier"_s;
        return std::nullopt;
    });
    ModeleFiche fiche(m, raccourciModele(QString(), u"https://a.fr"_s));
    fiche.changerTitre(QString());
    // Choosing the genre already set keeps the target; only a real change, as just below, clears
    // it, since a web address means nothing as an application.
    fiche.changerGenre(GenreModele::adresse);
    EXPECT_EQ(fiche.brouillon().cible, u"https://a.fr"_s);
    fiche.changerGenre(GenreModele::appli);
    EXPECT_EQ(fiche.brouillon().cible, QString());
    EXPECT_EQ(fiche.nomCible(), std::nullopt);
    // With the word filled in, the missing application is the only reason left to refuse.
    fiche.changerMot(u"m"_s);
    EXPECT_FALSE(fiche.enregistrer());
    EXPECT_EQ(fiche.erreur(), u"Choisissez l'application."_s);

    // Le nom du catalogue, celui que la barre montre.
    fiche.choisi(u"/usr/share/applications/org.exemple.Courrier.desktop"_s);
    EXPECT_EQ(fiche.brouillon().titre, u"Courrier"_s);
    EXPECT_EQ(fiche.nomCible(), u"Courrier"_s);
    // Un nom déjà tapé reste.
    fiche.choisi(u"/opt/Autre.app"_s);
    // The title filled in by the first choice now counts like a typed one: the second choice
    // changes the target but not the title. nomCible() does follow the target, and for a path
    // unknown to the catalogue gives the file name without « .app ».
    EXPECT_EQ(fiche.brouillon().titre, u"Courrier"_s);
    EXPECT_EQ(fiche.brouillon().cible, u"/opt/Autre.app"_s);
    EXPECT_EQ(fiche.nomCible(), u"Autre"_s);

    // Un fichier ou un dossier : son nom, sans retirer un « .app » du milieu.
    ModeleFiche dossierChoisi(m, raccourciModele(u"d"_s, QString(), GenreModele::fichier));
    // Without this the title would be « d », copied from the word, and the choice below would
    // leave it in place.
    dossierChoisi.changerTitre(QString());
    dossierChoisi.choisi(u"/home/moi/mes.applis.app.notes"_s);
    EXPECT_EQ(dossierChoisi.brouillon().titre, u"mes.applis.app.notes"_s);
    EXPECT_EQ(dossierChoisi.nomCible(), u"mes.applis.app.notes"_s);
}

TEST_F(ModelePage, UneSuppressionConfirmeeLaisseSaMarqueEtFermeSaFiche)
{
    Raccourcis &m = creer();
    viderCarnet();
    const RaccourciPerso meteo = raccourciModele(u"meteo"_s, u"https://meteo.exemple/{query}"_s);
    ASSERT_EQ(m.enregistrer(meteo), std::nullopt);
    ModeleRaccourcis page(m, &alfred);
    page.modifier(*m.carnet().parId(meteo.id));
    ASSERT_TRUE(m.fiche().has_value());
    // Moves the clock between the save and the deletion, so that a mark dated from the save would
    // fail the last check.
    temps.avancer(std::chrono::seconds(5));
    page.supprimer(meteo.id);
    EXPECT_EQ(m.carnet().parId(meteo.id), nullptr);
    EXPECT_EQ(m.fiche(), std::nullopt);
    const CarnetRaccourcis ecrit = CarnetRaccourcis::lire(carnet());
    EXPECT_EQ(ecrit.parId(meteo.id), nullptr);
    // Searched by id because viderCarnet() has deleted shortcuts too, so this mark need not be the
    // only one.
    const auto marque = std::find_if(ecrit.supprimes.cbegin(), ecrit.supprimes.cend(),
                                     [&](const MarqueSuppression &une) { return une.id == meteo.id; });
    ASSERT_NE(marque, ecrit.supprimes.cend());
    EXPECT_EQ(marque->le, temps.maintenant());
}

TEST_F(ModelePage, LeDepotDuPremierFichierLocalOuvreLaFiche)
{
    Raccourcis &m = creer();
    ModeleRaccourcis page(m, &alfred);
    EXPECT_FALSE(ModeleRaccourcis::accepteDepot({}));
    // A web address is not a local file, so the drop opens nothing.
    page.deposer({QUrl(u"https://exemple.fr/page"_s)});
    EXPECT_EQ(m.fiche(), std::nullopt);
    // Only the first local file counts: the application in second place is ignored and the form
    // describes « Outils ».
    page.deposer({QUrl::fromLocalFile(u"/home/moi/Outils"_s), QUrl::fromLocalFile(u"/opt/Calcul.app"_s)});
    ASSERT_TRUE(m.fiche().has_value());
    EXPECT_EQ(m.fiche()->genre, GenreModele::fichier);
    EXPECT_EQ(m.fiche()->titre, u"Outils"_s);
    // A new drop replaces the form already open. The « .app » ending selects the application genre
    // and is left out of the title.
    page.deposer({QUrl::fromLocalFile(u"/opt/Calcul.app"_s)});
    EXPECT_EQ(m.fiche()->genre, GenreModele::appli);
    EXPECT_EQ(m.fiche()->titre, u"Calcul"_s);
}

TEST_F(ModelePage, OublierNeSeProposeQuAvecDesChoixAppris)
{
    Raccourcis &m = creer();
    ModeleRaccourcis page(m, &alfred);
    EXPECT_FALSE(page.oubliPossible());
    m.retenir(u"yt"_s, u"raccourci:x"_s);
    EXPECT_TRUE(page.oubliPossible());
    page.oublier();
    EXPECT_FALSE(page.oubliPossible());
    // Forgetting must clear the disk too, not just the model's state.
    EXPECT_FALSE(QFile::exists(dossier() + u"/apprentissage.json"_s));
}

TEST_F(ModelePage, LImportConfirmeDonneSonBilanEtUnFichierIllisibleLeGarde)
{
    Raccourcis &m = creer();
    ModeleRaccourcis page(m, &alfred);
    EXPECT_EQ(page.fichierAlfred(), std::nullopt);
    const QString fichier = maison.filePath(u"alfred.plist"_s);
    {
        // The inner block destroys the QFile, which flushes and closes it before the import reads
        // the path.
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both sites are imported, but the second arrives disabled because its address carries a
        // token parameter, hence « 2 » then « 1 » in the summary. The &amp; is XML escaping and
        // reads back as a plain &.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>customSites</key><dict>
<key>A</key><dict><key>keyword</key><string>mdn</string><key>url</key><string>https://developer.mozilla.org/search?q={query}</string></dict>
<key>B</key><dict><key>keyword</key><string>cle</string><key>url</key><string>https://api.exemple.fr/?token=abc&amp;q={query}</string></dict>
</dict></dict></plist>)");
    }
    page.importer(fichier);
    EXPECT_EQ(page.bilanImport(),
              u"2 raccourcis importés. 1 désactivés : leur adresse contient un code d'accès ou mène à une page de "
              u"connexion. Réactivez-les si vous le souhaitez."_s);
    EXPECT_NE(m.carnet().proprietaire(u"mdn"), nullptr);

    // Kept to show that a failed import leaves the last summary as it was; the failure is reported
    // through the store's message instead.
    const std::optional<QString> avant = page.bilanImport();
    page.importer(maison.filePath(u"absent.plist"_s));
    EXPECT_EQ(page.bilanImport(), avant);
    EXPECT_EQ(m.message(), u"Les réglages d'Alfred sont illisibles : rien n'a été importé."_s);
}
