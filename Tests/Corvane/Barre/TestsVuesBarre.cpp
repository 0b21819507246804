/*
 * Checks the bar's measurements, key rules, panel placement and texts by calling functions that
 * return plain values, without building a widget. The rules about keys and screens take all their
 * input as arguments. The heights, footers and page summaries are instead read from the model
 * inside a PiloteBarre, which types text, loads sources and holds a clock the test moves by hand.
 * Such a test therefore puts the model in a state first, then compares what the functions return
 * for it. Expected labels are French, so a French override has to be alive while they are read.
 */
#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/LigneResultat.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Barre/ReglesPanneau.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;
using Mode = ModeleBarre::Mode;
using Action = ReglesPanneau::Action;

namespace {

// Gives n distinct results, calculations 0 to n-1. The height checks depend only on how many there
// are and on the section's kind, so the values are free.
SectionResultats section(GenreSection genre, int n)
{
    SectionResultats s{genre, {}};
    for (int i = 0; i < n; ++i)
        s.resultats.append(Resultat::calcul(i));
    return s;
}

TEST(MesuresDeLaBarre, HauteurDeLaListe)
{
    // The 12 of an empty list is its margins, 6 above and 6 below. A line adds 44 and a titled
    // section 26: five lines and two headers give 220 + 52 + 12 = 284.
    EXPECT_EQ(Mesures::hauteurListe({}), 12);
    EXPECT_EQ(Mesures::hauteurListe({section(GenreSection::applis, 3), section(GenreSection::pages, 2)}), 284);
    // The top block has no header, so two lines give 88 + 12 = 100.
    EXPECT_EQ(Mesures::hauteurListe({section(GenreSection::meilleurs, 2)}), 100);
    // Twenty lines would need 880 + 26 + 12 = 918. The height stops at 404 and the rest is reached
    // by scrolling.
    EXPECT_EQ(Mesures::hauteurListe({section(GenreSection::applis, 20)}), 404);
}

TEST(MesuresDeLaBarre, HauteurSelonLeMode)
{
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;
    EXPECT_EQ(Mesures::hauteur(barre.modele), 60);
    barre.taper(u"2+2"_s);
    // The list comes on top of a fixed 96, which is 36 more than the empty bar's 60, since a bar
    // with results also has a footer.
    EXPECT_EQ(Mesures::hauteur(barre.modele), Mesures::hauteurListe(barre.modele.sections()) + 96);
    barre.modele.demander(u"question"_s);
    EXPECT_EQ(Mesures::hauteur(barre.modele), 453);

    // The pages arrive only once the clock has moved 10 ms. Until then, unfolding adds just the
    // margins of an empty list, 130 + 12 = 142. With the nine pages read, it adds a list of 192,
    // so 130 + 192 = 322.
    barre.nommerAvecPages(9);
    EXPECT_EQ(Mesures::hauteur(barre.modele), 130);
    barre.modele.definirPagesDepliees(true);
    EXPECT_EQ(Mesures::hauteur(barre.modele), 142);
    barre.temps.avancer(10ms);
    EXPECT_EQ(Mesures::hauteur(barre.modele), 322);
}

// La table des touches du panneau : touche, modificateurs, mode → action.
TEST(ClavierDuPanneau, TableDesTouches)
{
    struct Cas
    {
        ToucheSpeciale touche;
        // Rows are filled by position, and four booleans in a row let a swapped pair compile
        // silently. Keep this order when adding a case.
        bool commande, option, majuscule, repetee;
        Mode mode;
        Action attendue;
    };
    // Neighbouring rows differ by little on purpose, to pin down which condition wins. Option with
    // Return shows the file only in search mode, and Shift added to it turns it back into a plain
    // validation. Command still wins when Shift is held, and a Return that auto-repeats is
    // ignored, so holding the key does not launch twice.
    const Cas table[] = {
        {ToucheSpeciale::retour, false, false, false, true, Mode::recherche, Action::ignorer},
        {ToucheSpeciale::retour, false, true, false, false, Mode::recherche, Action::montrerDansLeFinder},
        {ToucheSpeciale::retour, false, true, false, false, Mode::conversation, Action::valider},
        {ToucheSpeciale::retour, false, true, false, false, Mode::nommer, Action::valider},
        {ToucheSpeciale::retour, true, false, true, false, Mode::recherche, Action::validerCommande},
        {ToucheSpeciale::retour, false, true, true, false, Mode::recherche, Action::valider},
        {ToucheSpeciale::entreeNumerique, true, false, false, false, Mode::conversation, Action::validerCommande},
        {ToucheSpeciale::tabulation, false, false, false, false, Mode::nommer, Action::basculerAuClavier},
        {ToucheSpeciale::tabulation, false, false, true, false, Mode::nommer, Action::laisser},
        {ToucheSpeciale::tabulation, false, false, false, false, Mode::recherche, Action::laisser},
        {ToucheSpeciale::echappement, false, false, false, false, Mode::nommer, Action::quitterNommage},
        {ToucheSpeciale::echappement, true, false, false, false, Mode::conversation, Action::masquer},
        {ToucheSpeciale::bas, false, false, false, false, Mode::recherche, Action::selectionBas},
        {ToucheSpeciale::haut, false, false, true, false, Mode::nommer, Action::pagesHaut},
        {ToucheSpeciale::haut, false, false, false, false, Mode::conversation, Action::laisser},
    };
    for (const Cas &c : table) {
        ReglesPanneau::Touche t;
        t.code = quint16(c.touche);
        t.commande = c.commande;
        t.option = c.option;
        t.majuscule = c.majuscule;
        t.repetee = c.repetee;
        // One assertion serves the whole table, so the key and mode are printed to tell which row
        // failed. The loop goes on to the other rows.
        EXPECT_EQ(ReglesPanneau::traiter(t, c.mode), c.attendue) << int(c.touche) << " mode " << int(c.mode);
    }
}

TEST(ClavierDuPanneau, RaccourcisDeCommandeEtCaracteres)
{
    ReglesPanneau::Touche t;
    t.code = 43;
    t.commande = true;
    t.caracteresSansModificateurs = u","_s;
    EXPECT_EQ(ReglesPanneau::traiter(t, Mode::nommer), Action::ouvrirReglages);
    // The same key object is reused, so Command is still held here. The capital S matches although
    // Shift is not reported: the letter's case does not count, while the Shift flag set further
    // down does block the shortcut.
    t.code = 1;
    t.caracteresSansModificateurs = u"S"_s;
    EXPECT_EQ(ReglesPanneau::traiter(t, Mode::recherche), Action::creerRaccourci);
    EXPECT_EQ(ReglesPanneau::traiter(t, Mode::conversation), Action::laisser);
    t.majuscule = true;
    EXPECT_EQ(ReglesPanneau::traiter(t, Mode::recherche), Action::laisser);

    // A fresh object, because Command left over from the previous checks would make this a
    // shortcut instead of typed text.
    ReglesPanneau::Touche lettre;
    lettre.code = 0;
    lettre.caracteres = u"é"_s;
    EXPECT_EQ(ReglesPanneau::traiter(lettre, Mode::recherche), Action::versLeChamp);
    // While an input method is composing a character, keys are left to it. That holds even for
    // Escape, which would otherwise act on the panel.
    lettre.composition = true;
    EXPECT_EQ(ReglesPanneau::traiter(lettre, Mode::recherche), Action::laisser);
    ReglesPanneau::Touche echap;
    echap.code = quint16(ToucheSpeciale::echappement);
    echap.composition = true;
    EXPECT_EQ(ReglesPanneau::traiter(echap, Mode::recherche), Action::laisser);

    EXPECT_FALSE(ReglesPanneau::estImprimable(QString()));
    EXPECT_FALSE(ReglesPanneau::estImprimable(u"\t"_s));
    // U+F700 lies in Unicode's private use area. It is a character in the string, yet not text to
    // put in the field, so a test for a non-empty string would not be enough.
    EXPECT_FALSE(ReglesPanneau::estImprimable(QString(QChar(0xF700))));
    EXPECT_TRUE(ReglesPanneau::estImprimable(u"a"_s));
}

TEST(PlacementDuPanneau, SousLaSourisSinonLEcranPrincipal)
{
    const QList<ReglesPanneau::Ecran> ecrans{
        {QRectF(0, 0, 1920, 1080), QRectF(0, 30, 1920, 1050)},
        {QRectF(1920, 0, 1280, 1024), QRectF(1920, 0, 1280, 1000)},
    };
    // The panel is 680 wide, centred, with its top at 24 % of the usable area, the second
    // rectangle of each screen. Here 0.24 × 1000 = 240; on the first screen 0.24 × 1050 = 252,
    // added to the 30 where its usable area starts.
    EXPECT_EQ(ReglesPanneau::cadre(ecrans, {2000, 500}, 0, 60), QRectF(1920 + 640 - 340, 240, 680, 60));
    // No screen contains this point, so the index passed as the main screen decides. With no
    // screen at all there is no frame to return.
    EXPECT_EQ(ReglesPanneau::cadre(ecrans, {-50, -50}, 0, 60), QRectF(960 - 340, 30 + 252, 680, 60));
    EXPECT_FALSE(ReglesPanneau::cadre({}, {0, 0}, std::nullopt, 60).has_value());

    const QRectF actuel(100, 200, 680, 380);
    // A change of 0.4 gives no new frame, which avoids resizing for less than a pixel. A real
    // change keeps the top left corner and the width, so the panel grows downwards.
    EXPECT_FALSE(ReglesPanneau::cadreAjuste(actuel, 380.4).has_value());
    EXPECT_EQ(ReglesPanneau::cadreAjuste(actuel, 424), QRectF(100, 200, 680, 424));
}

class TextesDeLaBarre : public testing::Test
{
protected:
    // Declared before the bar, so it is built first and destroyed last: the language is already
    // French when the bar is constructed.
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;
};

TEST_F(TextesDeLaBarre, LignesEtEnTetes)
{
    EXPECT_FALSE(EnTeteSection::titre(GenreSection::meilleurs).has_value());
    EXPECT_EQ(EnTeteSection::titre(GenreSection::raccourcis), u"Vos raccourcis"_s);

    const TexteRapide texte{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous"_s, true};
    const Resultat rapide = Resultat::texteRapide(texte);
    EXPECT_EQ(LigneResultat::titre(rapide), u"Coller le texte rapide /rdv"_s);
    // The flag says whether the accessibility permission is granted. Without it the text can only
    // be copied, so the subtitle adds how to paste it by hand.
    EXPECT_EQ(LigneResultat::sousTitre(rapide, true), texte.apercu());
    EXPECT_EQ(LigneResultat::sousTitre(rapide, false), texte.apercu() + u" · Entrée copie, puis Ctrl+V pour coller"_s);

    EXPECT_EQ(LigneResultat::titre(Resultat::calcul(2.5)), u"2,5"_s);
    {
        // The override lasts for this block only. The outer French one must apply again after it,
        // as the French labels further down expect.
        RemplacementLocalisation anglais{LangueInterface::en};
        EXPECT_EQ(LigneResultat::titre(Resultat::calcul(2.5)), u"2.5"_s);
    }
    const ElementFichier fichier{Adresse::depuisChemin(u"/home/ana/Documents/a.txt"_s), u"a.txt"_s, {}, {}};
    // The subtitle is the containing folder, without the file name. It is shortened with ~ only
    // when it lies under the home folder passed in, which /srv does not satisfy.
    EXPECT_EQ(LigneResultat::sousTitre(Resultat::fichier(fichier), true, u"/home/ana"_s), u"~/Documents"_s);
    EXPECT_EQ(LigneResultat::sousTitre(Resultat::fichier(fichier), true, u"/srv"_s), u"/home/ana/Documents"_s);

    const Adresse adresse = *Adresse::analyser(u"https://www.exemple.fr/doc"_s);
    EXPECT_EQ(LigneResultat::sousTitre(Resultat::page(ElementPage(adresse, u"Doc"_s, 1, 0, {}, true)), true),
              u"Favori · exemple.fr/doc"_s);
    EXPECT_EQ(LigneResultat::sousTitre(Resultat::page(ElementPage(adresse, u"Doc"_s, 1, 0, {}, false)), true),
              u"exemple.fr/doc"_s);
    EXPECT_EQ(LigneResultat::titre(Resultat::web(u"chats"_s, adresse)), u"Chercher « chats » sur le web"_s);
}

TEST_F(TextesDeLaBarre, PiedDeLaBarre)
{
    // Reads the model again at each call, so the same lambda describes the footer after every
    // change of input, selection or Option.
    const auto titres = [&] {
        QStringList liste;
        for (const Indication &i : PiedBarre::indications(barre.modele, true))
            liste.append(i.titre + u' ' + i.touches.join(u'+'));
        return liste;
    };
    // Les touches de la barre sont lues par Qt : ⌘ y est Ctrl.
    EXPECT_EQ(titres(),
              (QStringList{u"Ouvrir Entrée"_s, TextesAssistant::demander(barre.modele.agent()) + u" Ctrl+Entrée"_s,
                           u"Fermer Échap"_s}));
    barre.taper(u"2+2"_s);
    barre.modele.definirOptionEnfoncee(true);
    EXPECT_EQ(titres().first(), u"Copier Entrée"_s); // Option ne change rien sur un calcul
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}}});
    barre.effacerTout();
    barre.taper(u"notes"_s);
    EXPECT_EQ(titres().mid(0, 2),
              (QStringList{u"Afficher dans le gestionnaire de fichiers Alt+Entrée"_s, u"Raccourci Ctrl+S"_s}));
    barre.modele.definirOptionEnfoncee(false);
    EXPECT_EQ(titres().first(), u"Ouvrir Entrée"_s);

    barre.effacerTout();
    barre.taper(u"@assistant bonjour"_s);
    const auto agent = barre.modele.rang(Resultat::agent(barre.modele.agent(), u"bonjour"_s));
    // The rank is dereferenced by the loop below, so the test must stop here if the agent is not
    // among the results.
    ASSERT_TRUE(agent.has_value());
    while (barre.modele.selection() < *agent)
        barre.modele.deplacerSelection(1);
    EXPECT_EQ(titres(), (QStringList{u"Envoyer Entrée"_s, u"Fermer Échap"_s}));

    const TexteRapide texte{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous"_s, true};
    barre.textes = {texte};
    barre.effacerTout();
    barre.taper(u"/rdv"_s);
    EXPECT_EQ(PiedBarre::actionPrincipale(barre.modele, true), u"Coller"_s);
    EXPECT_EQ(PiedBarre::actionPrincipale(barre.modele, false), u"Copier"_s);
}

// Le pied qu'un résultat donnerait, choisi, est celui que la barre montre quand il l'est, Option relâchée.
TEST_F(TextesDeLaBarre, LePiedDUnResultatEstCeluiQueSonChoixMontre)
{
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}}});
    barre.textes = {TexteRapide{QUuid::createUuid(), u"/no"_s, u"Note rapide"_s, true}};
    // Counts the results checked over all inputs. If typing produced empty lists, the loops would
    // compare nothing and still pass; the minimum of 6 at the end prevents that.
    int vus = 0;
    for (const QString &saisie : {u"notes"_s, u"2+2"_s, u"/no"_s, u"@assistant bonjour"_s}) {
        barre.effacerTout();
        barre.taper(saisie);
        const QList<Resultat> resultats = barre.modele.resultats();
        for (qsizetype i = 0; i < resultats.size(); ++i, ++vus) {
            // The footer without an explicit result reads the current selection, so the comparison
            // means something only while the selection and i move together.
            ASSERT_EQ(barre.modele.selection(), i);
            for (const bool accessibilite : {true, false}) {
                EXPECT_EQ(PiedBarre::indications(barre.modele, resultats[i], accessibilite),
                          PiedBarre::indications(barre.modele, accessibilite))
                    << saisie.toStdString() << " " << i;
            }
            barre.modele.deplacerSelection(1);
        }
    }
    EXPECT_GE(vus, 6);
    // Option enfoncée sur une application : seul le choix de la barre le dit.
    barre.effacerTout();
    barre.taper(u"notes"_s);
    barre.modele.definirOptionEnfoncee(true);
    // The form that takes a result ignores Option, while the one that reads the bar follows it.
    // Their first hints must therefore differ here.
    EXPECT_NE(PiedBarre::indications(barre.modele, barre.modele.resultatSelectionne(), true).first(),
              PiedBarre::indications(barre.modele, true).first());
}

TEST_F(TextesDeLaBarre, RecapitulatifEtPiedDuNommage)
{
    OngletsNavigateurs::Lecture lecture;
    // Starts a naming whose tab reading ends after 10 ms of the hand-moved clock. The reading is
    // copied from the outer variable only then, so changing that variable before the next call is
    // enough to play another case. The lookup finds "Nom" already in use, which leads to the
    // replacement question at the end.
    const auto nommer = [&] {
        barre.modele.demanderNom(
            u"Nom"_s, [](const QString &) { return std::optional<QString>(u"Nom"_s); },
            [&]() -> QCoro::Task<OngletsNavigateurs::Lecture> {
                co_await barre.temps.attendre(10ms);
                co_return OngletsNavigateurs::Lecture(lecture);
            },
            [](const QString &, const QList<PageSetup> &, const QStringList &) {});
    };
    const auto pied = [&] {
        QStringList liste;
        for (const Indication &i : PiedNommer::indications(barre.modele))
            liste.append(i.titre);
        return liste;
    };
    nommer();
    EXPECT_EQ(RecapitulatifPages::resume(barre.modele), u"Lecture des onglets ouverts…"_s);
    EXPECT_FALSE(RecapitulatifPages::chevron(barre.modele));
    EXPECT_EQ(pied(), QStringList{u"Revenir"_s});
    barre.temps.avancer(10ms);
    EXPECT_EQ(RecapitulatifPages::resume(barre.modele), u"Aucun onglet ouvert dans les navigateurs"_s);

    // No page was read in either case, but a refused browser changes the message: the summary no
    // longer claims that no tab is open, and the browser is named apart.
    lecture.refuses = {u"com.apple.Safari"_s};
    barre.modele.quitterNommage();
    nommer();
    barre.temps.avancer(10ms);
    EXPECT_EQ(RecapitulatifPages::resume(barre.modele), u"Aucune page retenue"_s);
    EXPECT_EQ(RecapitulatifPages::nonLues(barre.modele), u"Non lues : Safari"_s);
    EXPECT_FALSE(RecapitulatifPages::chevron(barre.modele));

    lecture.refuses.clear();
    lecture.pages = {{*Adresse::analyser(u"https://a.fr/x"_s), {}, u"com.apple.Safari"_s},
                     {*Adresse::analyser(u"https://b.fr/"_s), u"B"_s, u"org.mozilla"_s},
                     {*Adresse::analyser(u"https://c.fr/"_s), u"C"_s, u"com.google.Chrome"_s}};
    barre.modele.quitterNommage();
    nommer();
    barre.temps.avancer(10ms);
    EXPECT_EQ(pied(), (QStringList{u"Voir les pages"_s, u"Revenir"_s}));
    // All three pages start out kept, so toggling one leaves 2 of 3.
    barre.modele.basculerPage(lecture.pages[1]);
    EXPECT_EQ(RecapitulatifPages::resume(barre.modele), u"Pages retenues : 2 sur 3"_s);
    barre.modele.basculerDepliage();
    EXPECT_EQ(pied(), (QStringList{u"Pages"_s, u"Enregistrer"_s, u"Revenir"_s}));
    // Until a page is chosen, the first hint offers to go into the pages. Once one is chosen, it
    // offers to keep or drop that page.
    barre.modele.deplacerDansLesPages(1);
    EXPECT_EQ(pied(), (QStringList{u"Retenir ou non"_s, u"Enregistrer"_s, u"Revenir"_s}));
    // Because the name is taken, validating does not save at once: it asks first, and the footer
    // then offers only to replace or go back.
    barre.modele.valider(false);
    EXPECT_EQ(PiedNommer::titre(barre.modele), u"Remplacer « Nom » ?"_s);
    EXPECT_EQ(pied(), (QStringList{u"Remplacer"_s, u"Revenir"_s}));

    // This page was read without a title, so its address stands in for it.
    EXPECT_EQ(LignePage::titre(lecture.pages[0]), u"a.fr/x"_s);
    EXPECT_EQ(LignePage::adresse(lecture.pages[0]), u"a.fr/x"_s);
    EXPECT_EQ(LignePage::navigateur(lecture.pages[0]), u"Safari"_s);
    EXPECT_EQ(LignePage::navigateur(lecture.pages[1]), u"Chrome"_s);
    // Ten lines of 30 would need 300, so the list stops at 192 and scrolls.
    EXPECT_EQ(RecapitulatifPages::hauteurListe(10), 192);
}

} // namespace
