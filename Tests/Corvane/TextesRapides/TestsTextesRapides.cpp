/*
 * Runs the quick text store on real files in a temporary folder, with a simulated keyboard,
 * clipboard and clock. A test usually writes a list to disk, builds the store on it, then types,
 * edits or pastes. A typed word goes from the keyboard through the store's watch to the paster,
 * which sends the keys and lends the clipboard its text for a moment. Delayed work runs only when
 * the virtual clock is advanced, so a delay can be checked one millisecond before its end and at
 * its end. The remaining tests cover damaged or newer files, refused writes, permission and the
 * record being edited.
 */
#include <gtest/gtest.h>

#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::AvisSysteme;
using plateforme::ClavierSimule;
using plateforme::EvenementEntree;
using Cas = ErreurTexteRapide::Cas;

namespace {

// 08:30:05 UTC, 10:30:05 à Paris.
const QString deCote = u"textes-rapides.json.illisible-20240501-103005"_s;
const QString typeTexte = plateforme::PressePapiersSysteme::typeTexte.toString();

// Each call creates a new identifier, so two texts built from the same word are still different
// records. Tests that edit a text copy an existing one to keep its identifier.
TexteRapide texteRapide(const QString &mot, const QString &texte, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

class MagasinTextes : public testing::Test
{
protected:
    QTemporaryDir temporaire;
    // A fixed start time and zone make the name of a file put aside predictable, since that name
    // carries the local time.
    plateforme::TempsVirtuel temps{QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc()),
                                   QTimeZone(QByteArrayLiteral("Europe/Paris"))};
    ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    // Shared so that a test can give up the fixture's reference and see what a delayed paste does
    // once the paster is gone.
    std::shared_ptr<ColleurTexte> colleur = std::make_shared<ColleurTexte>(clavier, presse, temps, temps);
    // Pins the language for the expected messages. Some tests place an English override on top of
    // it for the rest of their scope.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    const TexteRapide rdv = texteRapide(u"/rdv"_s, u"Rendez-vous à {curseur}h"_s);
    const TexteRapide adr = texteRapide(u";adr"_s, u"1 rue de la Paix"_s);
    const TexteRapide sig = texteRapide(u"/sig"_s, u"Élise"_s);

    // This subfolder doesn't exist at first, which lets a test start with no file or put an
    // ordinary file in its place.
    QString dossier() const { return temporaire.filePath(u"Pimlet"_s); }
    QString chemin(const QString &nom = u"textes-rapides.json"_s) const { return dossier() + u'/' + nom; }
    // The list is read while the store is being built, so the file must be in its final state
    // before this call.
    std::unique_ptr<TextesRapides> creer(bool ecouter = true)
    {
        return std::make_unique<TextesRapides>(dossier(), ecouter, clavier, colleur, temps, temps);
    }
    void poser(const QString &nom, const QByteArray &octets) const
    {
        // The folder has to be created first, as QFile doesn't create missing parent folders.
        // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not
        // the calling test.
        QDir().mkpath(dossier());
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(octets);
    }
    QByteArray contenu(const QString &nom = u"textes-rapides.json"_s) const
    {
        QFile fichier(chemin(nom));
        // A file that can't be opened gives an empty array, so a missing file and an empty one
        // look the same here.
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }
    void taper(const QString &texte)
    {
        // The clock doesn't move between keys, so they all carry the same time.
        for (const QChar c : texte)
            clavier.presser({EvenementEntree::Genre::toucheEnfoncee, 0, QString(c), 0, 0, temps.depuisDemarrage()});
    }
    std::unique_ptr<TextesRapides> creerAvec(const QList<TexteRapide> &textes)
    {
        CarnetTextesRapides(textes).ecrire(chemin());
        return creer();
    }
};

} // namespace

TEST_F(MagasinTextes, SansFichierUnCarnetVideModifiableQuiNEcoutePas)
{
    auto magasin = creer();
    EXPECT_EQ(magasin->carnet(), CarnetTextesRapides());
    EXPECT_FALSE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_TRUE(magasin->accessibilite());
    EXPECT_FALSE(magasin->ecoute());
    // Opening the store on nothing must not create a file; one appears only after a change.
    EXPECT_FALSE(QFile::exists(chemin()));
}

TEST_F(MagasinTextes, UnMotTapeEstEffaceEtColleAvecLeCurseurASaMarque)
{
    auto magasin = creerAvec({rdv, adr});
    ASSERT_TRUE(magasin->ecoute());
    presse.ecrireCommeAutreAppli({{{typeTexte, "copie de l'utilisateur"}}});
    taper(u"Bonjour /rdv"_s);
    temps.avancer(0ms);
    ASSERT_EQ(clavier.envois.size(), 1);
    // Four characters to erase for "/rdv", key code 9 for "v", and one step back for the cursor,
    // because only "h" follows the marker. The marker itself is missing from the pasted text
    // below.
    EXPECT_EQ(clavier.envois.first(), ColleurTexte::touchesDuCollage(4, 9, 1));
    EXPECT_EQ(presse.lireCommeAutreAppli(), u"Rendez-vous à h"_s.toUtf8());
    // Reading the clipboard just above started the delay: a quarter of a second later the user's
    // copy is back.
    temps.avancer(250ms);
    EXPECT_EQ(presse.lireCommeAutreAppli(), QByteArray("copie de l'utilisateur"));
}

TEST_F(MagasinTextes, UneToucheApresLeMotInterromptLeCollage)
{
    auto magasin = creerAvec({rdv});
    presse.ecrireCommeAutreAppli({{{typeTexte, "copie"}}});
    taper(u"/rdv"_s);
    // Tapée 10 ms après le mot, avant le tour suivant de la boucle.
    clavier.presser({EvenementEntree::Genre::toucheEnfoncee, 7, u"x"_s, 0, 0, temps.depuisDemarrage() + 10ms});
    temps.avancer(0ms);
    // The later key carries a time after that of the word, so the paste is dropped before it sends
    // a key or touches the clipboard.
    EXPECT_TRUE(clavier.envois.isEmpty());
    EXPECT_EQ(presse.lireCommeAutreAppli(), QByteArray("copie"));
}

TEST_F(MagasinTextes, UnCarnetPlusRecentSertMaisNEstJamaisReecrit)
{
    // The unknown "futur" field would be lost if the list were parsed and written again. Comparing
    // the raw bytes at the end thus shows that the file was never rewritten.
    const QByteArray plusRecent = R"({"version": 2, "textes": [{"id": ")" +
                                  rdv.id.toString(QUuid::WithoutBraces).toUtf8() +
                                  R"(", "mot": "/rdv", "texte": "Rendez-vous", "actif": true}], "futur": 1})";
    poser(u"textes-rapides.json"_s, plusRecent);
    auto magasin = creer();
    EXPECT_TRUE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(), u"Vos textes rapides viennent d'une version plus récente de Pimlet : mettez-le à "
                                  u"jour pour les modifier."_s);
    EXPECT_EQ(magasin->carnet().actifs().size(), 1);
    EXPECT_TRUE(magasin->ecoute());

    // In read-only mode saving reports an error, while deleting and switching off quietly do
    // nothing. The list still works for typing.
    EXPECT_EQ(magasin->enregistrer(sig), (ErreurTexteRapide{Cas::carnetEnLectureSeule, {}}));
    magasin->supprimer(rdv.id);
    magasin->activer(rdv.id, false);
    EXPECT_EQ(magasin->carnet().textes.size(), 1);
    EXPECT_EQ(contenu(), plusRecent);
}

TEST_F(MagasinTextes, UnCarnetIllisibleEstMisDeCote)
{
    poser(u"textes-rapides.json"_s, "{pas du JSON");
    // The capture must exist before the store, because the line is logged while the file is being
    // read.
    Journal::Capture journal;
    auto magasin = creer();
    EXPECT_FALSE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(),
              u"Vos textes rapides étaient illisibles : ils ont été gardés à côté, dans « %1 »."_s.arg(deCote));
    EXPECT_EQ(contenu(deCote), "{pas du JSON");
    EXPECT_TRUE(journal.mentionne(u"textes rapides illisibles : "));

    EXPECT_EQ(magasin->enregistrer(rdv), std::nullopt);
    // The first successful save clears the message, and the file under the usual name is readable
    // again.
    EXPECT_EQ(magasin->message(), std::nullopt);
    EXPECT_EQ(CarnetTextesRapides::lire(chemin()), magasin->carnet());
}

TEST_F(MagasinTextes, UnCarnetIllisibleQuiNePeutPasPartirResteEnLectureSeule)
{
    poser(u"textes-rapides.json"_s, "{pas du JSON");
    poser(deCote, "copie");
    // With the plain name and the suffixes -2 to -100 taken, no name is left for the damaged file.
    // It stays where it is, so the store locks itself rather than overwrite it.
    for (int rang = 2; rang <= 100; ++rang)
        poser(deCote + u'-' + QString::number(rang), "copie");
    auto magasin = creer();
    EXPECT_TRUE(magasin->lectureSeule());
    EXPECT_EQ(magasin->message(), u"Vos textes rapides sont illisibles : Pimlet ne les modifiera pas."_s);
    EXPECT_EQ(magasin->enregistrer(rdv), (ErreurTexteRapide{Cas::carnetEnLectureSeule, {}}));
    EXPECT_EQ(contenu(), "{pas du JSON");
}

TEST_F(MagasinTextes, UneEcritureRefuseeLaisseSonMessageEtGardeLeChangement)
{
    auto magasin = creer();
    // Un fichier à la place du dossier : rien ne peut s'y écrire.
    QFile bouchon(dossier());
    // Opening for writing creates an empty file at the folder's path, so the folder can no longer
    // be made.
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    Journal::Capture journal;
    // A failed write isn't returned as an error: it shows in the message, while the change stays
    // in memory and typing is already watched for it.
    EXPECT_EQ(magasin->enregistrer(rdv), std::nullopt);
    EXPECT_EQ(magasin->message(), u"Le système n'a pas pu enregistrer vos textes rapides."_s);
    EXPECT_EQ(magasin->carnet().textes, QList<TexteRapide>{rdv});
    EXPECT_TRUE(magasin->ecoute());
    EXPECT_TRUE(journal.mentionne(u"textes rapides non enregistrés : "));
    // The log may say that the save failed, but must not reveal what the user wrote.
    EXPECT_FALSE(journal.mentionne(u"Rendez-vous"));
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(magasin->enregistrer(adr), std::nullopt);
    EXPECT_EQ(magasin->message(), u"The system couldn't save your quick texts."_s);
}

TEST_F(MagasinTextes, QuandEcouter)
{
    // Hides the alias of the same name declared at the top of the file, for this test only.
    struct Cas
    {
        const char *nom;
        bool ecouter;
        bool confiance;
        QList<TexteRapide> textes;
        bool ecoute;
        // Without trust, the missing permission is reported as soon as the list holds a text, even
        // a switched-off one. An empty list needs no permission and reports nothing.
        bool autorisationManquante;
    };
    const TexteRapide inactif = texteRapide(u"/off"_s, u"éteint"_s, false);
    for (const Cas &cas : {
             Cas{"tout va", true, true, {rdv}, true, false},
             Cas{"écoute interdite", false, true, {rdv}, false, false},
             Cas{"sans confiance", true, false, {rdv}, false, true},
             Cas{"sans confiance, un texte inactif", true, false, {inactif}, false, true},
             Cas{"sans confiance, carnet vide", true, false, {}, false, false},
             Cas{"seulement des inactifs", true, true, {inactif}, false, false},
         }) {
        SCOPED_TRACE(cas.nom);
        clavier.confiance = cas.confiance;
        CarnetTextesRapides(cas.textes).ecrire(chemin());
        auto magasin = std::make_unique<TextesRapides>(dossier(), cas.ecouter, clavier, colleur, temps, temps);
        EXPECT_EQ(magasin->ecoute(), cas.ecoute);
        EXPECT_EQ(magasin->accessibilite(), cas.confiance);
        EXPECT_EQ(magasin->autorisationManquante(), cas.autorisationManquante);
        // The store of the previous case died at the end of its pass, so the count concerns this
        // case alone.
        EXPECT_EQ(clavier.surveillances(), cas.ecoute ? 1 : 0);
    }
}

TEST_F(MagasinTextes, LaConfianceAccordeeEstRelueUneSecondeApresLAvis)
{
    clavier.confiance = false;
    auto magasin = creerAvec({rdv});
    EXPECT_FALSE(magasin->ecoute());
    clavier.confiance = true;
    clavier.annoncer(AvisSysteme::confianceChangee);
    // The notice only schedules a new reading: the old answer still holds at 999 ms and changes at
    // 1000 ms.
    temps.avancer(999ms);
    EXPECT_FALSE(magasin->accessibilite());
    temps.avancer(1ms);
    EXPECT_TRUE(magasin->accessibilite());
    EXPECT_TRUE(magasin->ecoute());

    // Une relecture prévue après le départ du magasin ne fait rien.
    clavier.annoncer(AvisSysteme::confianceChangee);
    magasin.reset();
    EXPECT_EQ(clavier.observateurs(), 0);
    temps.avancer(1s);
    EXPECT_EQ(clavier.surveillances(), 0);
}

TEST_F(MagasinTextes, LeModeDeVerificationRemplaceLaConfiance)
{
    clavier.confiance = false;
    auto magasin = creerAvec({rdv});
    magasin->definirAccessibiliteEssai(true);
    // The forced value has to be set first, since this call decides again whether to listen. The
    // keyboard itself still reports no trust, and that is what pasting from the bar looks at.
    magasin->mettreAJourEcoute();
    EXPECT_TRUE(magasin->ecoute());
    // Mais pas pour coller depuis la barre : sans vraie confiance, le texte est seulement copié.
    magasin->collerDepuisLaBarre(sig);
    temps.avancer(1s);
    EXPECT_TRUE(clavier.envois.isEmpty());
    EXPECT_EQ(presse.lireCommeAutreAppli(), u"Élise"_s.toUtf8());
}

TEST_F(MagasinTextes, CollerDepuisLaBarreAttendUnPeuEtNEffaceRien)
{
    auto magasin = creerAvec({rdv, sig});
    // Leaves the start of "/sig" in the buffer, to show that the paste clears it.
    taper(u" /si"_s);
    magasin->collerDepuisLaBarre(sig);
    // Le début du mot tapé avant est oublié.
    EXPECT_TRUE(magasin->surveillance().detecteur().tampon().isEmpty());
    temps.avancer(149ms);
    EXPECT_TRUE(clavier.envois.isEmpty());
    temps.avancer(1ms);
    ASSERT_EQ(clavier.envois.size(), 1);
    // Nothing was typed to call this text, so there is nothing to erase; it has no cursor marker
    // either, hence no step back.
    EXPECT_EQ(clavier.envois.first(), ColleurTexte::touchesDuCollage(0, 9, 0));
}

TEST_F(MagasinTextes, UnClicPendantLAttenteDeLaBarreAbandonne)
{
    auto magasin = creerAvec({sig});
    magasin->collerDepuisLaBarre(sig);
    temps.avancer(50ms);
    clavier.presser({EvenementEntree::Genre::clicGauche, 0, std::nullopt, 0, 0, temps.depuisDemarrage()});
    // This reaches 150 ms, when the paste would have been sent. The click at 50 ms cancelled it.
    temps.avancer(100ms);
    EXPECT_TRUE(clavier.envois.isEmpty());
}

TEST_F(MagasinTextes, UnCollageDeLaBarreEnAttenteSurvitAuMagasinSansLeGarder)
{
    auto magasin = creerAvec({sig});
    magasin->collerDepuisLaBarre(sig);
    magasin.reset();
    temps.avancer(150ms);
    // The queued paste depends on the paster and not on the store, so it still goes out after the
    // store is destroyed.
    EXPECT_EQ(clavier.envois.size(), 1);
    // Le colleur parti, l'appel tardif ne fait rien.
    magasin = creerAvec({sig});
    magasin->collerDepuisLaBarre(sig);
    magasin.reset();
    // With the store and the fixture's reference both gone, the paster is destroyed and the queued
    // call finds nothing to use. The count of 1 comes from the first half.
    colleur.reset();
    temps.avancer(150ms);
    EXPECT_EQ(clavier.envois.size(), 1);
}

TEST_F(MagasinTextes, SupprimerLaFicheMontreSaVoisine)
{
    const TexteRapide trois = texteRapide(u"/tro"_s, u"trois"_s);
    auto magasin = creerAvec({rdv, adr, trois});
    magasin->montrer(adr);
    magasin->supprimer(adr.id);
    // Removing the middle text shows the one after it. Removing the last then falls back to the
    // one before, and removing the only one left shows nothing.
    EXPECT_EQ(magasin->fiche(), trois);
    magasin->supprimer(trois.id);
    EXPECT_EQ(magasin->fiche(), rdv);
    magasin->supprimer(rdv.id);
    EXPECT_EQ(magasin->fiche(), std::nullopt);
    EXPECT_EQ(CarnetTextesRapides::lire(chemin()), CarnetTextesRapides());
    EXPECT_FALSE(magasin->ecoute());
}

TEST_F(MagasinTextes, LaFicheModifieeAttendLaDecisionDeLUtilisateur)
{
    auto magasin = creerAvec({rdv, adr});
    magasin->montrer(rdv);
    TexteRapide edite = rdv;
    edite.texte = u"Rendez-vous demain"_s;
    magasin->definirFiche(edite);
    EXPECT_TRUE(magasin->ficheModifiee());
    // Asking for the record already shown raises no question, even though its text has been
    // edited.
    magasin->montrer(rdv);
    EXPECT_EQ(magasin->ficheEnAttente(), std::nullopt);
    // Another record must wait, and the edited one stays on display until the user decides.
    magasin->montrer(adr);
    EXPECT_EQ(magasin->ficheEnAttente(), adr);
    EXPECT_EQ(magasin->fiche(), edite);
    magasin->garderChangements();
    EXPECT_EQ(magasin->ficheEnAttente(), std::nullopt);
    // Keeping the changes also dropped the waiting record, so it has to be asked for again before
    // the edit can be abandoned in its favour.
    magasin->montrer(adr);
    magasin->abandonnerChangements();
    EXPECT_EQ(magasin->fiche(), adr);
    EXPECT_EQ(magasin->ficheEnAttente(), std::nullopt);
}

TEST_F(MagasinTextes, EnregistrerLaFicheGardeLInterrupteurDeLaListeEtRogneLeMot)
{
    auto magasin = creerAvec({rdv});
    magasin->montrer(rdv);
    TexteRapide edite = rdv;
    edite.mot = u"  /rdv2 "_s;
    magasin->definirFiche(edite);
    // The edited copy still says the text is active. Saving must take the switch from the list, or
    // this change would be undone.
    magasin->activer(rdv.id, false);
    EXPECT_EQ(magasin->enregistrerFiche(), std::nullopt);
    EXPECT_EQ(magasin->fiche()->mot, u"/rdv2"_s);
    EXPECT_FALSE(magasin->carnet().textes.first().actif);
    EXPECT_FALSE(magasin->ecoute());

    edite.mot = u"@x"_s;
    magasin->definirFiche(edite);
    EXPECT_EQ(magasin->enregistrerFiche(), (ErreurTexteRapide{Cas::motReserve, {}}));
    // A refused word stays in the record as typed, so the user can correct it.
    EXPECT_EQ(magasin->fiche()->mot, u"@x"_s);
}

TEST_F(MagasinTextes, AnnulerLaFiche)
{
    auto magasin = creerAvec({rdv, adr});
    magasin->montrer(adr);
    TexteRapide edite = adr;
    edite.texte = u"ailleurs"_s;
    magasin->definirFiche(edite);
    magasin->annulerFiche();
    // The saved version is found again by its identifier, and the edited text is thrown away.
    EXPECT_EQ(magasin->fiche(), adr);
    // Un nouveau texte jamais enregistré : le premier du carnet.
    magasin->definirFiche(texteRapide(u""_s, u""_s));
    magasin->annulerFiche();
    EXPECT_EQ(magasin->fiche(), rdv);
}

TEST_F(MagasinTextes, LaCommandeNouveauTexteRapide)
{
    const ElementCommande element = TextesRapides::elementNouveau();
    EXPECT_EQ(element.identifiant, u"textes-rapides.nouveau"_s);
    EXPECT_EQ(element.titre, u"Nouveau texte rapide…"_s);
    EXPECT_EQ(element.symbole, u"text.cursor"_s);
    // The element is built again because its title is worked out at each call. The names keep the
    // French wording in English too, so the command can be found in either language.
    const RemplacementLocalisation anglais(LangueInterface::en);
    const ElementCommande anglaise = TextesRapides::elementNouveau();
    EXPECT_EQ(anglaise.titre, u"New Quick Text…"_s);
    EXPECT_EQ(anglaise.noms, (QStringList{u"New Quick Text…"_s, u"Nouveau texte rapide"_s, u"Créer un texte rapide"_s,
                                          u"New Snippet"_s, u"Create Snippet"_s, u"Snippet"_s}));
}
