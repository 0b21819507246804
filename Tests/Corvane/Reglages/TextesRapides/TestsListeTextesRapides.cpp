// La liste des textes rapides : la règle de la recherche et le pied sans widget, puis la liste dessinée hors
// écran sur le vrai magasin (choisir une ligne, l'interrupteur, la lecture seule, la recherche sans résultat).

#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/PiloteListeReglages.h"
#include "Corvane/Reglages/TextesRapides/BancPageTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/ModeleListeTextesRapides.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using BancListe = essais::BancPageTextesRapides;

// Shared by the search, count and list tests, which refer to it by position: 0 is /rdv, 1 is /sig,
// 2 is /café and 3 is /adr. Only /sig is switched off, hence the "3 actifs" expected further down.
// Changing a word, a text or the order changes several expected results at once.
const QList<TexteRapide> carnetRecherche{
    BancListe::texte(u"/rdv"_s, u"Rendez-vous demain à 10 h"_s),
    BancListe::texte(u"/sig"_s, u"Élise Martin\nDirectrice"_s, false),
    BancListe::texte(u"/café"_s, u"Un café ?"_s),
    BancListe::texte(u"/adr"_s, u"12 rue de Paris"_s),
};

// One row of the search table: what is typed, then the words expected, in order.
struct CasRecherche
{
    QString recherche;
    QStringList mots;
};

// Keeps only the words, so a search result can be compared with a plain list. The comparison still
// checks order and duplicates, but not the ids or the texts.
QStringList motsDe(const QList<TexteRapide> &textes)
{
    QStringList mots;
    for (const TexteRapide &texte : textes)
        mots.append(texte.mot);
    return mots;
}

class RechercheTextes : public testing::TestWithParam<CasRecherche>
{};

// Gives each test its own bench, which builds the store. As a fixture member, the bench outlives
// the view, a local of the test body that works on that store.
class ListeTextes : public testing::Test
{
protected:
    BancListe banc;

    // Shows the list at a fixed size, so that row rectangles, clicks and painting have real
    // geometry to work with. The caller owns the view and must keep it alive while using its rows.
    std::unique_ptr<ListeTextesRapides> liste(TextesRapides &magasin)
    {
        auto vue = std::make_unique<ListeTextesRapides>(magasin);
        vue->resize(262, 420);
        vue->show();
        // Showing a widget leaves events pending; they run here, before a test reads a rectangle
        // or clicks.
        BancListe::tourner();
        return vue;
    }
};

} // namespace

// The rule is a static function of the notebook and the typed string, so no widget or store is
// needed. Comparing lists makes the notebook's order part of the expectation.
TEST_P(RechercheTextes, TrouveDansLOrdreDuCarnetSansCasseNiAccents)
{
    EXPECT_EQ(motsDe(ModeleListeTextesRapides::trouves(carnetRecherche, GetParam().recherche)), GetParam().mots);
}

// The cases have no names, so a failure shows only its position from 0: case 8 is "de", found in
// "Rendez-vous" and in "rue de Paris". Inserting a case shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(
    Cas, RechercheTextes,
    testing::Values(
        // Rien que des blancs : tout le carnet.
        CasRecherche{u""_s, {u"/rdv"_s, u"/sig"_s, u"/café"_s, u"/adr"_s}},
        CasRecherche{u"  \n\t "_s, {u"/rdv"_s, u"/sig"_s, u"/café"_s, u"/adr"_s}},
        // Dans le mot, tapé en capitales, entouré de blancs.
        CasRecherche{u"  RDV "_s, {u"/rdv"_s}},
        // Seulement dans le texte (une seconde ligne, un texte coupé : l'interrupteur ne compte pas).
        CasRecherche{u"directrice"_s, {u"/sig"_s}}, CasRecherche{u"PARIS"_s, {u"/adr"_s}},
        // Sans accents, on trouve les accents ; avec, on trouve aussi.
        CasRecherche{u"cafe"_s, {u"/café"_s}}, CasRecherche{u"elise"_s, {u"/sig"_s}},
        CasRecherche{u"ÉLISE"_s, {u"/sig"_s}},
        // Plusieurs, dans l'ordre du carnet.
        CasRecherche{u"de"_s, {u"/rdv"_s, u"/adr"_s}}, CasRecherche{u"introuvable"_s, {}}));

TEST(CompteTextes, LePiedCompteToutLeCarnetEnChiffresSimplesPuisLesActifs)
{
    // The expected sentences are French, so the language is fixed rather than left to the machine
    // running the test.
    const RemplacementLocalisation enFrancais{LangueInterface::fr};
    EXPECT_EQ(ModeleListeTextesRapides::compte(CarnetTextesRapides({BancListe::texte(u"/a1"_s, u"un"_s, false)})),
              u"1 texte rapide, aucun actif"_s);
    // Four entries with /sig switched off leave three active: the total ignores the switch, the
    // second number does not.
    EXPECT_EQ(ModeleListeTextesRapides::compte(CarnetTextesRapides(carnetRecherche)), u"4 textes rapides, 3 actifs"_s);
    EXPECT_EQ(ModeleListeTextesRapides::compte(CarnetTextesRapides()), u"0 textes rapides, aucun actif"_s);
    QList<TexteRapide> beaucoup;
    // Only number 7 is active, which checks the singular "1 actif" beside a plural total. The
    // total has to pass 999 for a thousands separator to have a chance to appear.
    for (int i = 0; i < 1500; ++i)
        beaucoup.append(BancListe::texte(u"/m"_s + QString::number(i), u"x"_s, i == 7));
    // Sans séparateur de milliers.
    EXPECT_EQ(ModeleListeTextesRapides::compte(CarnetTextesRapides(beaucoup)), u"1500 textes rapides, 1 actif"_s);
}

// The first number is the rows found, the second the size of the notebook. Nothing found among 3
// gives the message; 0 of 0 is an empty notebook, not a failed search.
TEST(CompteTextes, LAucunTrouveNeSeDitQuePourUnCarnetQuiNEstPasVide)
{
    EXPECT_TRUE(ModeleListeTextesRapides::aucunTrouve(0, 3));
    EXPECT_FALSE(ModeleListeTextesRapides::aucunTrouve(0, 0));
    EXPECT_FALSE(ModeleListeTextesRapides::aucunTrouve(2, 3));
}

// Three ways in, a click, the Space key and the accessibility action, must all end in the same
// place: the store's current text. The chosen row is read back from there, so each step also
// checks that the previous row lets go.
TEST_F(ListeTextes, UnClicEspaceOuModifierMontrentLeTexteEtLaLigneChoisieSuitLEditeur)
{
    TextesRapides &magasin = banc.creerTextes(carnetRecherche);
    auto vue = liste(magasin);
    VueListeReglages &lignes = *vue->vue();
    ASSERT_EQ(vue->lignes()->rowCount(), 4);
    // Both indexes serve through the whole test. A plain QModelIndex is not updated when rows
    // move, so this relies on choosing a row leaving the rows in place.
    const QModelIndex premiere = vue->lignes()->index(0);
    const QModelIndex derniere = vue->lignes()->index(3);
    EXPECT_EQ(derniere.data(roleDetail).toString(), u"12 rue de Paris"_s);

    essais::cliquerDans(lignes, 3);
    ASSERT_TRUE(magasin.fiche());
    EXPECT_EQ(magasin.fiche()->id, carnetRecherche.at(3).id);
    EXPECT_TRUE(derniere.data(roleChoisie).toBool());
    EXPECT_FALSE(premiere.data(roleChoisie).toBool());

    lignes.setFocus();
    // Space acts on the current row, so row 0 is made current before the key is sent.
    lignes.setCurrentIndex(premiere);
    QTest::keyClick(&lignes, Qt::Key_Space);
    EXPECT_EQ(magasin.fiche()->id, carnetRecherche.at(0).id);
    EXPECT_TRUE(premiere.data(roleChoisie).toBool());
    EXPECT_FALSE(derniere.data(roleChoisie).toBool());

    // L'action d'accessibilité « Modifier ».
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&lignes)->child(1);
    ASSERT_NE(interface, nullptr);
    EXPECT_EQ(interface->role(), QAccessible::ListItem);
    // Child 1 is row 1, counted from zero. Its text spans two lines, so the expected name is built
    // with apercu() instead of being written out.
    EXPECT_EQ(interface->text(QAccessible::Name), u"/sig, "_s + carnetRecherche.at(1).apercu());
    ASSERT_NE(interface->actionInterface(), nullptr);
    EXPECT_TRUE(interface->actionInterface()->actionNames().contains(u"Modifier"_s));
    interface->actionInterface()->doAction(u"Modifier"_s);
    EXPECT_EQ(magasin.fiche()->id, carnetRecherche.at(1).id);
    EXPECT_TRUE(interface->state().selected);
}

TEST_F(ListeTextes, UnEditeurModifieGardeLaLigneChoisieTantQueLaQuestionAttend)
{
    TextesRapides &magasin = banc.creerTextes(carnetRecherche);
    auto vue = liste(magasin);
    essais::cliquerDans(*vue->vue(), 0);
    // Editing a copy and handing it back makes the store's text differ from its saved version, as
    // typing in the editor would.
    TexteRapide change = *magasin.fiche();
    change.texte = u"Autre chose"_s;
    magasin.definirFiche(change);
    essais::cliquerDans(*vue->vue(), 2);
    // The click on row 2 does not replace the edited text; it is held as pending. The chosen mark
    // follows the current text and not the pending one, so row 0 keeps it.
    ASSERT_TRUE(magasin.ficheEnAttente());
    EXPECT_EQ(magasin.ficheEnAttente()->id, carnetRecherche.at(2).id);
    EXPECT_TRUE(vue->lignes()->index(0).data(roleChoisie).toBool());
    EXPECT_FALSE(vue->lignes()->index(2).data(roleChoisie).toBool());
}

TEST_F(ListeTextes, LInterrupteurCoupeLeTexteEtVoileSaLigne)
{
    TextesRapides &magasin = banc.creerTextes(carnetRecherche);
    auto vue = liste(magasin);
    EXPECT_EQ(vue->vue()->delegue()->gabarit().voile, GabaritLigne::Voile::contenu);
    // Row 0 is active and drawn at full opacity; row 1, /sig, is off and drawn at 0.45. The same
    // 0.45 is expected of row 0 once its switch is clicked.
    EXPECT_DOUBLE_EQ(DelegueLigneReglages::opaciteVoile(vue->lignes()->index(0)), 1.0);
    EXPECT_DOUBLE_EQ(DelegueLigneReglages::opaciteVoile(vue->lignes()->index(1)), 0.45);
    essais::cliquerDans(*vue->vue(), 0, essais::interrupteur);
    BancListe::tourner();
    EXPECT_FALSE(magasin.carnet().textes.at(0).actif);
    // The index is fetched again after the click, because one taken before the notebook changed
    // might no longer be valid.
    const QModelIndex ligne = vue->lignes()->index(0);
    EXPECT_FALSE(ligne.data(roleActif).toBool());
    EXPECT_DOUBLE_EQ(DelegueLigneReglages::opaciteVoile(ligne), 0.45);
    // Le pied suit.
    EXPECT_EQ(vue->compte()->texte(), u"4 textes rapides, 2 actifs"_s);
    // Un interrupteur ne choisit pas la ligne.
    EXPECT_FALSE(magasin.fiche());
}

TEST_F(ListeTextes, ChaqueInterrupteurTientEntierDansSaLigne)
{
    TextesRapides &magasin = banc.creerTextes(carnetRecherche);
    auto vue = liste(magasin);
    VueListeReglages &lignes = *vue->vue();
    // Without this check, an empty list would skip the loop and pass without testing anything.
    ASSERT_EQ(lignes.model()->rowCount(), carnetRecherche.size());
    for (int rang = 0; rang < lignes.model()->rowCount(); ++rang) {
        const QRect ligne = essais::placeDans(lignes, rang);
        const QRect interrupteur = essais::placeDans(lignes, rang, essais::interrupteur);
        // Sa place entière, piste et anneau du focus, sans rien de rogné par la ligne ni par la liste.
        EXPECT_EQ(interrupteur.size(), StyleBascule::encombrement(StyleBascule::Taille::petite)) << rang;
        // QRect::contains accepts shared edges, so a switch may touch the border of its row but
        // not cross it.
        EXPECT_TRUE(ligne.contains(interrupteur)) << rang;
        // right() is the last pixel inside the rectangle, so equality still means fully visible.
        EXPECT_LE(interrupteur.right(), lignes.viewport()->rect().right()) << rang;
    }
}

TEST_F(ListeTextes, EnLectureSeuleLesInterrupteursSontInactifsMaisLesLignesSeChoisissent)
{
    const TexteRapide seul = BancListe::texte(u"/vieux"_s, u"Texte"_s);
    TextesRapides &magasin = banc.creerTextesEnLectureSeule(seul);
    ASSERT_TRUE(magasin.lectureSeule());
    auto vue = liste(magasin);
    ASSERT_EQ(vue->lignes()->rowCount(), 1);
    // The row itself reports that it cannot be toggled; the click that follows checks that the
    // switch obeys, the text staying active.
    EXPECT_FALSE(vue->lignes()->index(0).data(roleBasculable).toBool());
    essais::cliquerDans(*vue->vue(), 0, essais::interrupteur);
    BancListe::tourner();
    EXPECT_TRUE(magasin.carnet().textes.at(0).actif);
    const QRect ligne = essais::placeDans(*vue->vue(), 0);
    // A click 20 pixels in from the left edge, at mid-height, aims at the row rather than at its
    // switch. Read-only blocks changes, not choosing.
    QTest::mouseClick(vue->vue()->viewport(), Qt::LeftButton, {}, QPoint(ligne.left() + 20, ligne.center().y()));
    ASSERT_TRUE(magasin.fiche());
    EXPECT_EQ(magasin.fiche()->id, seul.id);
}

TEST_F(ListeTextes, UneRechercheSansResultatLeDitEtLePiedCompteToutLeCarnet)
{
    TextesRapides &magasin = banc.creerTextes(carnetRecherche);
    auto vue = liste(magasin);
    EXPECT_FALSE(vue->aucun()->isVisible());
    // The keys go through the real field, and the rows are counted with no event turn in between:
    // filtering has to follow each keystroke at once.
    QTest::keyClicks(vue->champ()->ligne(), u"zz"_s);
    EXPECT_EQ(vue->recherche(), u"zz"_s);
    EXPECT_EQ(vue->lignes()->rowCount(), 0);
    EXPECT_TRUE(vue->aucun()->isVisible());
    EXPECT_EQ(vue->aucun()->texte(), u"Aucun texte rapide trouvé."_s);
    EXPECT_TRUE(vue->pied()->isVisible());
    // No row is shown, yet the count stays at 4 and 3, since it is taken from the notebook and not
    // from the filtered rows.
    EXPECT_EQ(vue->compte()->texte(), u"4 textes rapides, 3 actifs"_s);

    vue->chercher(u"paris"_s);
    ASSERT_EQ(vue->lignes()->rowCount(), 1);
    // Rows are numbered after filtering: row 0 is now the notebook's entry 3.
    EXPECT_EQ(vue->lignes()->texte(0).id, carnetRecherche.at(3).id);
    EXPECT_FALSE(vue->aucun()->isVisible());

    // Un texte ajouté qui répond à la recherche paraît.
    ASSERT_EQ(magasin.enregistrer(BancListe::texte(u"/par"_s, u"Paris, le {date}"_s)), std::nullopt);
    BancListe::tourner();
    EXPECT_EQ(vue->lignes()->rowCount(), 2);
}

TEST_F(ListeTextes, UnCarnetVideNAniLignesNiMessageNiPied)
{
    TextesRapides &magasin = banc.creerTextes();
    auto vue = liste(magasin);
    EXPECT_EQ(vue->lignes()->rowCount(), 0);
    EXPECT_FALSE(vue->aucun()->isVisible());
    EXPECT_FALSE(vue->pied()->isVisible());
    // Searching an empty notebook still shows no message, the widget side of aucunTrouve(0, 0).
    vue->chercher(u"rien"_s);
    EXPECT_FALSE(vue->aucun()->isVisible());
}

TEST_F(ListeTextes, UnLongCarnetNePeintQueLesLignesQuiParaissent)
{
    QList<TexteRapide> carnet;
    for (int i = 0; i < 2000; ++i)
        carnet.append(BancListe::texte(u"/t"_s + QString::number(i), u"Texte "_s + QString::number(i)));
    TextesRapides &magasin = banc.creerTextes(carnet);
    auto vue = liste(magasin);
    ASSERT_EQ(vue->lignes()->rowCount(), 2000);
    essais::DelegueCompteur *compteur = essais::compterLesLignesPeintes(*vue->vue());
    // grab() draws the widget into an image, which makes the delegate paint without a screen.
    vue->grab();
    // The lower bound matters: a list that painted nothing would also pass the limit of 100.
    EXPECT_GT(compteur->peintes.size(), 0);
    EXPECT_LT(compteur->peintes.size(), 100);
    EXPECT_FALSE(compteur->peintes.contains(1999));
    // La dernière paraît au bout du défilement, sur le carnet.
    vue->vue()->scrollToBottom();
    vue->grab();
    EXPECT_TRUE(compteur->peintes.contains(1999));
    // The counter is not reset between the two grabs, so the limit doubles from 100 to 200, one
    // allowance for each.
    EXPECT_LT(compteur->peintes.size(), 200);
    EXPECT_EQ(vue->lignes()->texte(1999).mot, u"/t1999"_s);
}
