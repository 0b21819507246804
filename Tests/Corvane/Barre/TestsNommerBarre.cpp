/*
 * Follows the bar while it asks for a name under which to save a set of browser pages. The model
 * receives a proposed name and three functions: one looks for an existing name, one reads the open
 * tabs, one saves. Return then goes through stages, waiting for the reading, showing unseen pages
 * and confirming a replacement, before anything is saved. The fixture supplies the three functions
 * from its own fields and makes the reading last a virtual delay, so tests can act before, during
 * or after it.
 */
#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;
using Mode = ModeleBarre::Mode;

namespace {

PageSetup page(const QString &adresse, const QString &titre = {}, const QString &navigateur = u"com.google.Chrome"_s)
{
    // The parsed address is dereferenced without a check, so callers must pass a valid one.
    return PageSetup{*Adresse::analyser(adresse), titre, navigateur};
}

// What one call of the saving function received; an empty list in the fixture therefore means that
// nothing was saved.
struct Enregistrement
{
    QString nom;
    QList<PageSetup> pages;
    QStringList refuses;
};

class NommerDansLaBarre : public testing::Test
{
protected:
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;
    // Les onglets que la prochaine lecture rendra, après `dureeLecture` de temps virtuel.
    OngletsNavigateurs::Lecture onglets;
    plateforme::Duree dureeLecture = 50ms;
    int lectures = 0;
    QStringList existants{u"Travail"_s};
    QList<Enregistrement> enregistres;

    void nommer(const QString &propose = u"Mon bureau"_s)
    {
        barre.modele.demanderNom(
            propose,
            [this](const QString &nom) -> std::optional<QString> {
                for (const QString &e : existants) {
                    // Case is ignored and the stored spelling is returned, so "travail" yields
                    // "Travail", the name that the confirmation shows.
                    if (e.compare(nom, Qt::CaseInsensitive) == 0)
                        return e;
                }
                return std::nullopt;
            },
            [this]() -> QCoro::Task<OngletsNavigateurs::Lecture> {
                ++lectures;
                // Copied before the wait: a test that changes the tabs during the delay affects
                // the next reading, not this one.
                const auto lues = onglets;
                co_await barre.temps.attendre(dureeLecture);
                co_return lues;
            },
            [this](const QString &nom, const QList<PageSetup> &pages, const QStringList &refuses) {
                enregistres.append({nom, pages, refuses});
            });
    }

    // Advances by exactly the reading's delay, which lets a pending reading finish.
    void lire() { barre.temps.avancer(dureeLecture); }
};

TEST_F(NommerDansLaBarre, SansNavigateurLePremierRetourEnregistre)
{
    nommer();
    EXPECT_EQ(barre.modele.mode(), Mode::nommer);
    EXPECT_EQ(barre.modele.saisie(), u"Mon bureau"_s);
    EXPECT_TRUE(barre.modele.sections().isEmpty());
    // The pages are not known yet, so Return is ignored rather than saving an incomplete set.
    barre.touche(ToucheSpeciale::retour); // avant la lecture : rien
    EXPECT_TRUE(enregistres.isEmpty());
    lire();
    ASSERT_TRUE(barre.modele.choixPages().has_value());
    // With no page to show, the list counts as already seen, and the next Return saves straight
    // away.
    EXPECT_TRUE(barre.modele.choixPages()->vues);
    barre.touche(ToucheSpeciale::retour);
    ASSERT_EQ(enregistres.size(), 1);
    EXPECT_EQ(enregistres[0].nom, u"Mon bureau"_s);
    EXPECT_TRUE(enregistres[0].pages.isEmpty());
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
    EXPECT_EQ(barre.modele.saisie(), QString());
    EXPECT_FALSE(barre.affichee);
}

// Sur un système qui ne lit aucun onglet (Linux), la barre ne parle pas de pages : pas de récapitulatif, une barre
// de la saisie et du pied ; ailleurs, le récapitulatif reste, même sans page.
TEST_F(NommerDansLaBarre, SansLecteurDOngletsRienNeSeDitDesPages)
{
    for (const bool sansLecteur : {true, false}) {
        SCOPED_TRACE(sansLecteur);
        onglets.sansLecteur = sansLecteur;
        nommer();
        // Before the reading ends the model cannot know whether tabs are readable, so the height
        // is the same in both rounds.
        EXPECT_EQ(Mesures::hauteur(barre.modele), Mesures::nommer);
        lire();
        EXPECT_EQ(barre.modele.ongletsLisibles(), !sansLecteur);
        EXPECT_EQ(Mesures::hauteur(barre.modele), sansLecteur ? Mesures::nommerSansPages : Mesures::nommer);
        barre.touche(ToucheSpeciale::retour);
        ASSERT_FALSE(enregistres.isEmpty());
        EXPECT_TRUE(enregistres.last().pages.isEmpty());
        // Saving leaves naming mode, and the absence of a reader must not outlast it: the value is
        // true again in both rounds.
        EXPECT_TRUE(barre.modele.ongletsLisibles());
    }
}

TEST_F(NommerDansLaBarre, LesPagesSeMontrentAvantDEtreEnregistrees)
{
    // The first and third tabs share an address. Two pages remain, and the one saved at the end
    // keeps the first title, "A".
    onglets.pages = {page(u"https://a.fr/"_s, u"A"_s), page(u"https://b.fr/"_s, u"B"_s),
                     page(u"https://a.fr/"_s, u"A bis"_s)};
    onglets.refuses = {u"com.apple.Safari"_s};
    nommer();
    lire();
    ASSERT_EQ(barre.modele.choixPages()->pages.size(), 2);
    // Unseen pages turn the first Return into an unfolding. They count as seen from then on, so
    // the second Return can save.
    barre.touche(ToucheSpeciale::retour);
    EXPECT_TRUE(enregistres.isEmpty());
    EXPECT_TRUE(barre.modele.pagesDepliees());
    EXPECT_TRUE(barre.modele.choixPages()->vues);
    // La seconde page décochée au clavier, puis Entrée enregistre.
    barre.touche(ToucheSpeciale::bas);
    barre.touche(ToucheSpeciale::bas);
    EXPECT_EQ(barre.modele.pageChoisie(), 1);
    barre.touche(ToucheSpeciale::tabulation);
    barre.touche(ToucheSpeciale::retour);
    ASSERT_EQ(enregistres.size(), 1);
    EXPECT_EQ(enregistres[0].pages, QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s)});
    // The refused browser is saved under its readable name, not the identifier given by the
    // reading.
    EXPECT_EQ(enregistres[0].refuses, QStringList{u"Safari"_s});
}

TEST_F(NommerDansLaBarre, UnNomExistantDemandeConfirmationEtUneRetoucheRedemande)
{
    nommer(u"travail"_s);
    lire();
    barre.touche(ToucheSpeciale::retour);
    EXPECT_EQ(barre.modele.aRemplacer(), u"Travail"_s);
    EXPECT_TRUE(enregistres.isEmpty());
    // Any edit drops the pending confirmation. The text is now "travail ", yet it still meets
    // "Travail" although the lookup compares whole strings, so the space is removed before the
    // name is looked up.
    barre.taper(u" "_s);
    EXPECT_FALSE(barre.modele.aRemplacer().has_value());
    EXPECT_TRUE(barre.modele.sections().isEmpty()); // rien n'est classé en nommant
    barre.touche(ToucheSpeciale::retour);
    EXPECT_EQ(barre.modele.aRemplacer(), u"Travail"_s);
    barre.touche(ToucheSpeciale::retour);
    ASSERT_EQ(enregistres.size(), 1);
    EXPECT_EQ(enregistres[0].nom, u"travail"_s);
}

TEST_F(NommerDansLaBarre, LeClavierDansLaListe)
{
    onglets.pages = {page(u"https://a.fr/"_s), page(u"https://b.fr/"_s), page(u"https://c.fr/"_s)};
    nommer();
    lire();
    barre.touche(ToucheSpeciale::haut); // dans le champ : rien
    EXPECT_FALSE(barre.modele.pageChoisie().has_value());
    barre.touche(ToucheSpeciale::tabulation); // dans le champ : plie ou déplie
    EXPECT_TRUE(barre.modele.pagesDepliees());
    barre.touche(ToucheSpeciale::tabulation);
    EXPECT_FALSE(barre.modele.pagesDepliees());
    barre.touche(ToucheSpeciale::bas); // liste pliée : elle se déplie sur la première page
    EXPECT_TRUE(barre.modele.pagesDepliees());
    EXPECT_EQ(barre.modele.pageChoisie(), 0);
    // Three pages have indexes 0 to 2, so five presses from 0 stop at 2. Going up then passes
    // through 1 and 0, and a third press returns to the field.
    for (int i = 0; i < 5; ++i)
        barre.touche(ToucheSpeciale::bas);
    EXPECT_EQ(barre.modele.pageChoisie(), 2);
    barre.touche(ToucheSpeciale::haut);
    barre.touche(ToucheSpeciale::haut);
    barre.touche(ToucheSpeciale::haut);
    EXPECT_FALSE(barre.modele.pageChoisie().has_value()); // de retour dans le champ
    barre.modele.basculerDepliage();
    EXPECT_FALSE(barre.modele.pagesDepliees());
}

TEST_F(NommerDansLaBarre, RouvrirRelitLesOngletsEtGardeLesDecochees)
{
    onglets.pages = {page(u"https://a.fr/"_s), page(u"https://b.fr/"_s)};
    nommer();
    lire();
    barre.modele.definirPagesDepliees(true);
    barre.modele.basculerPage(onglets.pages[0]);
    barre.modele.definirPagesDepliees(false);
    // Escape abandons this naming, so the unchecked page of this first round is not carried over
    // and is unchecked again below.
    barre.touche(ToucheSpeciale::echappement, false, false, false);
    // Échap en nommant quitte le nommage ; on recommence et on ferme sans quitter.
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
    nommer();
    lire();
    barre.modele.basculerPage(onglets.pages[0]);
    // Unfolding once marks the pages as seen; it matters for the check on vues after the new page
    // arrives.
    barre.modele.definirPagesDepliees(true);
    barre.modele.definirPagesDepliees(false);
    // Hides the bar without leaving naming mode, unlike Escape, so reopening resumes the same
    // naming.
    barre.affichee = false;
    onglets.pages.append(page(u"https://c.fr/"_s));
    barre.ouvrir();
    // Two readings for the two calls to nommer, and a third for the reopening. The former choice
    // is withheld until that one ends.
    EXPECT_EQ(lectures, 3);
    EXPECT_FALSE(barre.modele.choixPages().has_value());
    lire();
    const ChoixPages &choix = *barre.modele.choixPages();
    EXPECT_EQ(choix.pages.size(), 3);
    // The unchecked page stays unchecked through the new reading, while the page that has just
    // appeared starts checked.
    EXPECT_FALSE(choix.estCochee(onglets.pages[0]));
    EXPECT_TRUE(choix.estCochee(onglets.pages[2]));
    EXPECT_FALSE(choix.vues); // une page nouvelle : Entrée redéplie d'abord
    barre.touche(ToucheSpeciale::retour);
    EXPECT_TRUE(enregistres.isEmpty());
    EXPECT_TRUE(barre.modele.pagesDepliees());
}

TEST_F(NommerDansLaBarre, UneLectureTardiveApresEchapNeChangeRien)
{
    onglets.pages = {page(u"https://a.fr/"_s)};
    nommer();
    barre.touche(ToucheSpeciale::echappement);
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
    EXPECT_TRUE(barre.affichee); // la barre reste ouverte
    EXPECT_EQ(barre.modele.saisie(), QString());
    // The reading ends after its naming was abandoned; its result must not bring a choice of pages
    // back into search mode.
    lire();
    EXPECT_FALSE(barre.modele.choixPages().has_value());
}

} // namespace
