// La ligne d'un espace sans widget : ses textes (résumé, libellé d'une disposition), le renommage, et chaque
// modification, faite sur les vrais réglages des fenêtres d'un dossier temporaire.

#include <gtest/gtest.h>

#include "Corvane/Reglages/Espaces/BancEspaces.h"
#include "Corvane/Reglages/Espaces/ModeleLigneEspace.h"
#include "Corvane/Reglages/Espaces/PiecesLigneEspace.h"

#include <QDir>

using namespace corvane;
using namespace essais;
using namespace Qt::StringLiterals;

namespace {

// --- Le résumé

struct CasResume
{
    const char *nom;
    corvane::Setup setup;
    QString attendu;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const CasResume &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Works on its own copy of the setup. With pages = 2 it appends the paths /0 and /1, neither of
// them titled.
Setup avecPages(Setup setup, int pages, bool icones)
{
    for (int i = 0; i < pages; ++i)
        setup.pages.append(PageSetup{*Adresse::analyser(u"https://exemple.org/%1"_s.arg(i)), {}, u"chrome"_s});
    setup.retenirIcones = icones;
    return setup;
}

class ResumeLigneTest : public testing::TestWithParam<CasResume>
{
protected:
    // Held by the fixture so that French stays in force from before the test body until after its
    // last comparison.
    RemplacementLocalisation francaisResume{LangueInterface::fr};
};

TEST_P(ResumeLigneTest, AppsPagesPlacesIcones)
{
    EXPECT_EQ(ModeleLigneEspace::resume(GetParam().setup), GetParam().attendu);
}

// In the second case two apps give three windows, because notes has two of them; the count follows
// the windows, not the apps. A « + » joins the screens of one disposition, while a comma separates
// two dispositions. The third case uses rank 2 for its empty name, and checks that French keeps
// the singular for 0 as well as for 1.
INSTANTIATE_TEST_SUITE_P(
    Tables, ResumeLigneTest,
    testing::Values(
        CasResume{"vide", setupBanc(u"Rien"_s), u"Aucune application · Pages : 0 · Icônes : non"_s},
        CasResume{"l'exemple : deux écrans nommés, trois fenêtres",
                  setupBanc(u"Bureau"_s, {{u"mail"_s, u"Mail"_s}, {u"notes"_s, u"Notes"_s}},
                            {dispositionBanc(u"Bureau"_s, {0, 1},
                                             {fenetreBanc(u"mail"_s, u"Mail"_s), fenetreBanc(u"notes"_s, u"Notes"_s),
                                              fenetreBanc(u"notes"_s, u"Notes"_s, u"Courses"_s)})}),
                  u"Mail, Notes · Pages : 0 · Places pour Écran intégré + Moniteur (3 fenêtres) · Icônes : non"_s},
        CasResume{
            "un écran sans nom, zéro et une fenêtre au singulier, deux pages, les icônes",
            avecPages(setupBanc(u"Montage"_s, {{u"kdenlive"_s, u"Kdenlive"_s}},
                                {dispositionBanc(u"Montage"_s, {2}, {}),
                                 dispositionBanc(u"Montage"_s, {0}, {fenetreBanc(u"kdenlive"_s, u"Kdenlive"_s)})}),
                      2, true),
            u"Kdenlive · Pages : 2 · Places pour Écran sans nom (0 fenêtre), Écran intégré (1 fenêtre) · "
            u"Icônes : oui"_s}));

// --- Le libellé d'une disposition

struct CasLibelle
{
    const char *nom;
    LangueInterface langue;
    // Separate from the language: the language picks the words, the locale the order and form of
    // the date.
    QLocale locale;
    QString attendu;
};

void PrintTo(const CasLibelle &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class LibelleLigneTest : public testing::TestWithParam<CasLibelle>
{};

// The disposition is dated 14:07:31 UTC on 5 March; Paris is then one hour ahead, hence 15:07 in
// French and 3:07 PM in English. Neither the year nor the seconds appear in the label.
TEST_P(LibelleLigneTest, EcransFenetresEtDateSansAnnee)
{
    // Must still be alive when libelle() runs. « Écran intégré » is a name stored in the data and
    // stays French in the English case, whereas the wording for an unnamed screen is translated.
    const RemplacementLocalisation langue{GetParam().langue};
    const Disposition disposition =
        dispositionBanc(u"Bureau"_s, {0, 2}, {fenetreBanc(u"a"_s, u"A"_s), fenetreBanc(u"b"_s, u"B"_s)},
                        QDateTime(QDate(2026, 3, 5), QTime(14, 7, 31), QTimeZone::utc()));
    EXPECT_EQ(ModeleLigneEspace::libelle(disposition, GetParam().locale, QTimeZone(QByteArrayLiteral("Europe/Paris"))),
              GetParam().attendu);
}

// The English text has a narrow no-break space before PM; an ordinary space there would make the
// comparison fail.
INSTANTIATE_TEST_SUITE_P(
    Tables, LibelleLigneTest,
    testing::Values(CasLibelle{"français, heure de Paris", LangueInterface::fr, QLocale(u"fr_FR"_s),
                               u"Écran intégré + Écran sans nom ; fenêtres : 2 ; enregistrée le 5 mars, 15:07"_s},
                    CasLibelle{"anglais : le mois d'abord, l'heure sur douze", LangueInterface::en, QLocale(u"en_US"_s),
                               u"Écran intégré + Unnamed Display; windows: 2; saved Mar 5, 3:07\u202fPM"_s}));

// --- Le renommage et les modifications, sur les vrais réglages

struct LigneEspaceTest : testing::Test
{
    BancEspaces banc;
    // This copy stays as it was before any change, so the tests take from it the ids and the
    // windows that the row first showed. Its three windows belong to two apps.
    corvane::Setup bureau =
        setupBanc(u"Bureau"_s, {{u"mail"_s, u"Mail"_s}, {u"notes"_s, u"Notes"_s}},
                  {dispositionBanc(u"Bureau"_s, {0},
                                   {fenetreBanc(u"mail"_s, u"Mail"_s), fenetreBanc(u"notes"_s, u"Notes"_s),
                                    fenetreBanc(u"notes"_s, u"Notes"_s, u"Courses"_s)})});
    corvane::Setup montage = setupBanc(u"Montage"_s);
    // Declared after banc, hence destroyed before it: the row works on the bench's arranger, and
    // its callback increments the bench's counter.
    std::unique_ptr<ModeleLigneEspace> ligne;

    LigneEspaceTest()
    {
        // The pages are added before bureau is copied into depart; added afterwards, they would
        // exist in the fixture but not in the arranger.
        bureau.pages.append(
            PageSetup{*Adresse::analyser(u"https://exemple.org/doc"_s), u"La doc"_s, u"org.chromium.Chromium"_s});
        // Has no title, so that textePage() must build its text from the address.
        bureau.pages.append(PageSetup{*Adresse::analyser(u"https://exemple.org/sans-titre"_s), {}, u"firefox"_s});
        ReglagesFenetres depart;
        // The order matters: actuel() and the many calls to first() expect bureau at the head, and
        // montage is the other name that a rename can collide with.
        depart.setups = {bureau, montage};
        banc.creer(depart);
        ligne = std::make_unique<ModeleLigneEspace>(banc.rangeur(), bureau, false, [this] { ++banc.bips; });
        ligne->montrerChamp();
    }

    // Reads the arranger's memory, whereas banc.lus() reads the file; a rename is checked in both.
    const corvane::Setup &actuel() const { return banc.rangeur().reglages().setups.first(); }
};

struct CasRenommage
{
    const char *nom;
    QString tape;
    // Le nom de l'espace ensuite, celui de ses dispositions compris.
    QString nomEnsuite;
    // Can differ from the stored name: after « Atelier » typed with a trailing space, the setup is
    // named without it while the field keeps it.
    QString champEnsuite;
    bool ecrit;
};

void PrintTo(const CasRenommage &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class RenommageLigneTest : public LigneEspaceTest, public testing::WithParamInterface<CasRenommage>
{};

// Typing alone changes no setting; valider() decides. An accepted name goes to the setup and to
// its disposition, and a refused one puts « Bureau » back in the field.
TEST_P(RenommageLigneTest, ValiderRenommeOuRemetLeNom)
{
    const CasRenommage &cas = GetParam();
    // Taken before valider(), so that the later comparison shows whether the rename changed the
    // file.
    const QByteArray avant = banc.octets();
    ligne->taper(cas.tape);
    ligne->valider();
    EXPECT_EQ(actuel().nom, cas.nomEnsuite);
    // The disposition bears the setup's name and has to follow it; when nothing is written it
    // keeps « Bureau ».
    EXPECT_EQ(actuel().dispositions.first().nom, cas.ecrit ? cas.nomEnsuite : u"Bureau"_s);
    EXPECT_EQ(ligne->nom(), cas.champEnsuite);
    EXPECT_EQ(banc.octets() != avant, cas.ecrit);
    EXPECT_EQ(banc.lus().setups.first().nom, cas.nomEnsuite);
}

// The first case is not a refusal: once trimmed, the name is the setup's own, so nothing is
// written and the field is left alone. The refusals do reset the field. « MONTÂGE » without case
// or accent, and the full-width letters brought back to ordinary ones, both equal the existing «
// Montage ». The last two cases have nothing left after trimming.
INSTANTIATE_TEST_SUITE_P(
    Tables, RenommageLigneTest,
    testing::Values(CasRenommage{"le même nom entouré d'espaces : rien, le champ garde ses espaces", u"  Bureau\t"_s,
                                 u"Bureau"_s, u"  Bureau\t"_s, false},
                    CasRenommage{"un nom libre suivi d'une espace : renommé sans elle, le champ la garde",
                                 u"Atelier "_s, u"Atelier"_s, u"Atelier "_s, true},
                    CasRenommage{"le nom d'un autre à la casse et aux accents près : refusé", u"MONTÂGE"_s, u"Bureau"_s,
                                 u"Bureau"_s, false},
                    CasRenommage{"le nom d'un autre en pleine chasse : refusé", u"Ｍｏｎｔａｇｅ"_s, u"Bureau"_s,
                                 u"Bureau"_s, false},
                    CasRenommage{"vide : refusé", u"   "_s, u"Bureau"_s, u"Bureau"_s, false},
                    CasRenommage{"un saut de ligne seul, rogné ensuite par les réglages : refusé", u"\n"_s, u"Bureau"_s,
                                 u"Bureau"_s, false}));

TEST_F(LigneEspaceTest, RenommerPendantUnTravailRemetLeNom)
{
    const QByteArray avant = banc.octets();
    // The task waits on the bench's virtual clock, so the arranger stays busy for as long as the
    // test does not advance it, and no real time passes.
    banc.rangeur().enTache(
        [this]() -> QCoro::Task<> { co_await banc.fenetres.temps.attendre(std::chrono::seconds(5)); });
    ligne->taper(u"Atelier"_s);
    ligne->valider();
    EXPECT_EQ(ligne->nom(), u"Bureau"_s);
    EXPECT_EQ(banc.octets(), avant);
    // Lets the task end before the fixture is destroyed, and checks that the arranger is then free
    // again.
    banc.fenetres.temps.avancer(std::chrono::seconds(5));
    EXPECT_FALSE(banc.rangeur().occupe());
}

TEST_F(LigneEspaceTest, RenommerEnLectureSeuleRemetLeNomEtLeRapportLeDit)
{
    // Un fichier d'une version plus récente : lu, jamais réécrit.
    ReglagesFenetres futur;
    futur.setups = {bureau};
    // Starts from valid JSON and changes the version alone, so that the read-only state comes from
    // that number and not from a malformed file.
    QJsonObject objet = futur.versJSON().toObject();
    objet[u"version"_s] = 4;
    QFile fichier(banc.fenetres.chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(QJsonDocument(objet).toJson());
    // Closing flushes the content to disk, where the next arranger will read it.
    fichier.close();
    // The row was built on the first arranger, so it goes before creer() is called again.
    ligne.reset();
    RangeurFenetres &rangeur = banc.fenetres.creer();
    ASSERT_TRUE(rangeur.lectureSeule());
    // Gets no beep callback, since this refusal is told by the arranger's report.
    ModeleLigneEspace seule(rangeur, rangeur.reglages().setups.first(), false, {});
    seule.montrerChamp();
    seule.taper(u"Atelier"_s);
    seule.valider();
    EXPECT_EQ(seule.nom(), u"Bureau"_s);
    ASSERT_TRUE(rangeur.rapport());
    EXPECT_EQ(rangeur.rapport()->titre, u"Pimlet ne modifie pas ces réglages de fenêtres : ils viennent d'une version "
                                        u"plus récente ou sont illisibles."_s);
}

// The list of apps and the saved windows are independent: « notes » leaves the list, yet its two
// windows remain, so the disposition still counts three.
TEST_F(LigneEspaceTest, RetirerUneAppliNeTouchePasSesFenetres)
{
    ligne->retirerAppli(u"notes"_s);
    const corvane::Setup lu = banc.lus().setups.first();
    EXPECT_EQ(lu.applis, (QList<AppliNommee>{{u"mail"_s, u"Mail"_s}}));
    EXPECT_EQ(lu.dispositions.first().fenetres.size(), 3);
}

TEST_F(LigneEspaceTest, RetirerUnePageParSaCle)
{
    // The page is named by its id and not by its position; the titled one, which came first, is
    // what must remain.
    ligne->retirerPage(bureau.pages.at(1).id());
    const corvane::Setup lu = banc.lus().setups.first();
    ASSERT_EQ(lu.pages.size(), 1);
    EXPECT_EQ(lu.pages.first().titre, u"La doc"_s);
    // Without a title, the text is the host and path, with no scheme.
    EXPECT_EQ(ModeleLigneEspace::textePage(bureau.pages.at(1)), u"exemple.org/sans-titre"_s);
}

// Of the four open apps one remains: mail is already in the setup, agenda is on the user's ignored
// list, and the third is ignored whatever that list says. Only zed is offered.
TEST_F(LigneEspaceTest, AjouterUneAppliOuverteQuiNEstNiDedansNiIgnoree)
{
    banc.fenetres.serveur.ajouterAppli({0, u"mail"_s, u"Mail"_s});
    banc.fenetres.serveur.ajouterAppli({0, u"zed"_s, u"Zed"_s});
    banc.fenetres.serveur.ajouterAppli({0, u"agenda"_s, u"Agenda"_s});
    // Toujours ignoré, quelle que soit la liste de l'utilisateur.
    banc.fenetres.serveur.ajouterAppli({0, u"com.google.chrome.for.testing"_s, u"Chrome for Testing"_s});
    // Changes the settings after the row was built, so the offer has to follow the arranger's
    // current list of ignored apps.
    banc.rangeur().modifier([](ReglagesFenetres &reglages) {
        reglages.ignorees.append(AppliNommee{u"agenda"_s, u"Agenda"_s});
    });
    const QList<ChoixAppli> offertes = ligne->applisAAjouter();
    EXPECT_EQ(offertes, (QList<ChoixAppli>{{u"zed"_s, u"Zed"_s}}));
    ligne->ajouterAppli(offertes.first());
    EXPECT_EQ(banc.lus().setups.first().applis.last(), (AppliNommee{u"zed"_s, u"Zed"_s}));
}

TEST_F(LigneEspaceTest, MasquerLesAutresEstEcritUneFois)
{
    ligne->definirMasquerLesAutres(true);
    EXPECT_TRUE(banc.lus().setups.first().masquerLesAutres);
    // The second setup is checked too, to show that the change reaches only the row's own.
    EXPECT_FALSE(banc.lus().setups.at(1).masquerLesAutres);
}

TEST_F(LigneEspaceTest, RetirerLaDerniereFenetreGardeLaDisposition)
{
    const Disposition place = bureau.dispositions.first();
    // Goes from the last window to the first. Removing index 2, then 1, then 0 leaves the earlier
    // positions unchanged; in the other direction, the index and the window passed with it would
    // no longer agree after the first removal.
    for (qsizetype i = place.fenetres.size() - 1; i >= 0; --i)
        ligne->retirerFenetre(i, place.id, place.fenetres.at(i));
    const corvane::Setup lu = banc.lus().setups.first();
    ASSERT_EQ(lu.dispositions.size(), 1);
    EXPECT_TRUE(lu.dispositions.first().fenetres.isEmpty());
    // Called without locale or time zone, so just the fragment that does not depend on them is
    // compared.
    EXPECT_TRUE(ModeleLigneEspace::libelle(lu.dispositions.first()).contains(u"fenêtres : 0"_s));
}

// La ligne montre encore l'ancienne liste quand un enregistrement, depuis la barre ou le menu, a changé les
// fenêtres : retirer la deuxième fenêtre montrée ne doit pas en retirer une autre.
TEST_F(LigneEspaceTest, RetirerUneFenetreApresUnChangementAilleursNeRetireRienDAutre)
{
    // Plays the stale list: the copy keeps three windows while the arranger is about to have two.
    const Disposition montree = bureau.dispositions.first();
    banc.rangeur().modifier(
        [](ReglagesFenetres &reglages) { reglages.setups[0].dispositions[0].fenetres.removeAt(0); });
    // Taken after the change made elsewhere, so that any difference can come only from the row.
    const QByteArray avant = banc.octets();
    // Index 1 now holds the window that was shown third, not the one passed along. The two
    // disagree, so nothing is removed, although the expected window still exists at index 0.
    ligne->retirerFenetre(1, montree.id, montree.fenetres.at(1));
    EXPECT_EQ(banc.octets(), avant);
    EXPECT_EQ(banc.lus().setups.first().dispositions.first().fenetres,
              (QList<FenetreEnregistree>{montree.fenetres.at(1), montree.fenetres.at(2)}));
    // Toujours à sa place, la fenêtre attendue part.
    ligne->retirerFenetre(0, montree.id, montree.fenetres.at(1));
    EXPECT_EQ(banc.lus().setups.first().dispositions.first().fenetres,
              (QList<FenetreEnregistree>{montree.fenetres.at(2)}));
}

// The row outlives the setup it was made for. Each action looks for its target in the current
// settings, finds none and leaves the file as it is, rather than acting on montage, now at the
// head of the list.
TEST_F(LigneEspaceTest, UneCibleDisparueNeChangeRien)
{
    const Disposition montree = bureau.dispositions.first();
    banc.rangeur().modifier([this](ReglagesFenetres &reglages) { reglages.supprimer(bureau.id); });
    const QByteArray avant = banc.octets();
    ligne->retirerAppli(u"mail"_s);
    ligne->retirerFenetre(0, montree.id, montree.fenetres.at(0));
    ligne->definirMasquerLesAutres(true);
    EXPECT_EQ(banc.octets(), avant);
    ligne->retirerFenetre(7, montree.id, montree.fenetres.at(0));
    EXPECT_EQ(banc.octets(), avant);
}

// Forgetting takes two steps: the request keeps the disposition and supplies the message, then the
// confirmation removes it and clears the request.
TEST_F(LigneEspaceTest, OublierUneDispositionConfirmee)
{
    ligne->demanderOubli(bureau.dispositions.first());
    EXPECT_EQ(ligne->messageOubli(), ModeleLigneEspace::libelle(bureau.dispositions.first()));
    ligne->confirmerOubli();
    EXPECT_FALSE(ligne->aOublier());
    EXPECT_TRUE(banc.lus().setups.first().dispositions.isEmpty());
    EXPECT_EQ(banc.bips, 0);
}

// A confirmation given while the arranger is busy is dropped, not postponed: one beep, no pending
// request, and the disposition stays in the file.
TEST_F(LigneEspaceTest, OublierPendantUnTravailBipeEtNOublieRien)
{
    banc.rangeur().enTache(
        [this]() -> QCoro::Task<> { co_await banc.fenetres.temps.attendre(std::chrono::seconds(5)); });
    ligne->demanderOubli(bureau.dispositions.first());
    ligne->confirmerOubli();
    EXPECT_EQ(banc.bips, 1);
    EXPECT_FALSE(ligne->aOublier());
    EXPECT_EQ(banc.lus().setups.first().dispositions.size(), 1);
    banc.fenetres.temps.avancer(std::chrono::seconds(5));
    EXPECT_FALSE(banc.rangeur().occupe());
}

TEST_F(LigneEspaceTest, UneEcritureManqueeLaisseLeRapportSansRienPerdre)
{
    // Le dossier devient un fichier : plus rien ne s'y écrit.
    const QString dossier = banc.fenetres.dossier.path();
    // With an ordinary file at the directory's path, no file can be created beneath it, so the
    // write fails.
    ASSERT_TRUE(QDir(dossier).removeRecursively());
    QFile bouchon(dossier);
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    ligne->definirMasquerLesAutres(true);
    ASSERT_TRUE(banc.rangeur().rapport());
    EXPECT_EQ(banc.rangeur().rapport()->titre, u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s);
    // The change stays in memory even though the file did not receive it.
    EXPECT_TRUE(banc.rangeur().reglages().setups.first().masquerLesAutres);
    // This file was put there by hand in place of the temporary directory, so the test removes it
    // itself.
    QFile::remove(dossier);
}

// Deux modifications de suite ne se perdent pas et chacune écrit le fichier.
TEST_F(LigneEspaceTest, DesModificationsSuccessivesSAjoutent)
{
    ligne->retirerAppli(u"mail"_s);
    // Taken between the two changes: the later difference proves that the second one wrote by
    // itself, not merely along with the first.
    const QByteArray premiere = banc.octets();
    ligne->definirMasquerLesAutres(true);
    EXPECT_NE(banc.octets(), premiere);
    const corvane::Setup lu = banc.lus().setups.first();
    EXPECT_EQ(lu.applis, (QList<AppliNommee>{{u"notes"_s, u"Notes"_s}}));
    EXPECT_TRUE(lu.masquerLesAutres);
}

} // namespace

// La pastille de l'espace en cours dit l'espace actuel : en français « En cours », comme l'envoi d'une conversation,
// mais dans chaque autre langue un mot à elle, jamais celui d'un travail qui tourne.
TEST(PastilleEnCours, DitLEspaceActuelEtPasUnTravailQuiTourne)
{
    for (const LangueInterface langue : toutesLesLangues) {
        SCOPED_TRACE(code(langue).toStdString());
        // Put in place before the badge is built, so that its text is looked up in this turn's
        // language.
        const RemplacementLocalisation ici(langue);
        const PastilleEnCours pastille;
        // The wording for work in progress, translated into the current language. French uses the
        // same words for both meanings, hence equality there and a required difference everywhere
        // else.
        const QString envoi = Localisation::texte(u"En cours");
        if (langue == LangueInterface::fr)
            EXPECT_EQ(pastille.accessibleName(), u"En cours"_s);
        else
            EXPECT_NE(pastille.accessibleName(), envoi);
        if (langue == LangueInterface::en)
            EXPECT_EQ(pastille.accessibleName(), u"Current"_s);
    }
}
