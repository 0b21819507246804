// La page des pages web hors écran : ses interrupteurs mènent le modèle, et les lignes suivent.
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/PagesWeb/VueReglagesPages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Plateforme/Linux/DossiersNavigateursLinux.h"
#include "Plateforme/Simule/DefautsMemoire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// L'opacité du libellé rapportée à celle de sa couleur de la charte.
double opaciteDuLibelle(const TexteReglages &texte)
{
    // Dividing by the alpha of texte2 leaves only the dimming factor, whatever opacity the charter
    // gives that colour: 1.0 for a label at full strength, 0.45 for a dimmed one.
    return texte.couleur().couleur().alphaF() / CharteReglages::texte2.couleur().alphaF();
}

} // namespace

// Each check follows its click with no wait, so the preference, the model and the widgets must all
// be up to date by the time click() returns.
TEST(VueReglagesPages, CouperLesPagesVoileLAdresseTapeeEtLesSources)
{
    essais::BancReglages banc;
    banc.creerEtat();
    plateforme::DefautsMemoire defauts;
    Preferences preferences(defauts);
    // The reader returns an empty LecturePages, so the states checked below come from figer, not
    // from a reading.
    SourcePagesWeb source(preferences, banc.temps,
                          [](const QSet<SourcePages> &, const QDateTime &) { return LecturePages(); });
    // One refused and one readable browser put both kinds of row on the page at once. Safari has 3
    // pages and 0 profiles, and its row reads "3 pages" with no profile count.
    source.figer({{Navigateur::chrome, EtatNavigateur::de(EtatNavigateur::Cas::accesRefuse)},
                  {Navigateur::safari, EtatNavigateur::lu(3, 0)}});
    QList<Navigateur> ouverts;
    VueReglagesPages page(source, *banc.etat, [&](Navigateur navigateur) { ouverts.append(navigateur); });
    page.show();

    VueLigneNavigateur *chrome = page.ligne(Navigateur::chrome);
    // isVisibleTo(&page) leaves out whether the page itself is on screen and tests only what the
    // row decided for its button.
    EXPECT_TRUE(chrome->boutonReglages()->isVisibleTo(&page));
    EXPECT_EQ(chrome->detail()->ton(), DetailLigne::Ton::ambre);
    EXPECT_FALSE(page.ligne(Navigateur::safari)->boutonReglages()->isVisibleTo(&page));
    EXPECT_EQ(page.ligne(Navigateur::safari)->detail()->texte(), u"3 pages"_s);
    chrome->boutonReglages()->click();
    EXPECT_EQ(ouverts, QList<Navigateur>{Navigateur::chrome});
    EXPECT_NEAR(opaciteDuLibelle(*chrome->libelleFavoris()), 1.0, 0.01);

    // The switch starts on because no preference has been written. The stored key has the opposite
    // sense: switching pages off writes true.
    page.basculeActives()->click();
    EXPECT_EQ(defauts.booleen(Preferences::Cles::pagesWebCoupees), true);
    EXPECT_FALSE(page.ligneAdresses()->isEnabled());
    EXPECT_FALSE(chrome->isEnabled());
    EXPECT_NEAR(opaciteDuLibelle(*chrome->libelleFavoris()), 0.45, 0.01);
    EXPECT_NEAR(opaciteDuLibelle(*chrome->libelleHistorique()), 0.45, 0.01);
    // L'adresse tapée garde sa valeur, seulement voilée.
    EXPECT_TRUE(page.basculeAdresses()->isChecked());

    // Switching back on also prepares the next step, since click() does nothing on a disabled
    // button.
    page.basculeActives()->click();
    EXPECT_TRUE(chrome->isEnabled());
    EXPECT_NEAR(opaciteDuLibelle(*chrome->libelleFavoris()), 1.0, 0.01);

    // Un interrupteur de source écrit la préférence ; le modèle et la vue disent la même chose.
    chrome->historique()->click();
    // The list holds the sources that are cut, not those kept, so one click leaves exactly one
    // name in it.
    EXPECT_EQ(defauts.textes(Preferences::Cles::sourcesPagesCoupees), QStringList{u"historiqueChrome"_s});
    EXPECT_FALSE(page.modele().source(SourcePages::historiqueChrome));
    EXPECT_FALSE(chrome->historique()->isChecked());
}

// Sous Linux : une seule ligne, au nom du navigateur lu et avec son dossier, qui suit quand Chrome arrive.
TEST(VueReglagesPages, SousLinuxLaLigneNommeLeNavigateurLuSansSafari)
{
    essais::BancReglages banc;
    banc.creerEtat();
    plateforme::DefautsMemoire defauts;
    Preferences preferences(defauts);
    QTemporaryDir maison;
    const QString chrome = maison.filePath(u"google-chrome"_s);
    const QString chromium = maison.filePath(u"chromium"_s);
    // Only the chromium folder is created, and it stays empty: its existence is enough for the row
    // to be named Chromium. The chrome path is just a string for now.
    ASSERT_TRUE(QDir().mkpath(chromium));
    const plateforme::DossiersNavigateursLinux dossiers(chrome, chromium);
    // Passing the folders as the last argument is what leaves a single row; the test above omits
    // it and gets a Safari row too. The source receives a pointer, so dossiers is declared first
    // and outlives it.
    SourcePagesWeb source(
        preferences, banc.temps, [](const QSet<SourcePages> &, const QDateTime &) { return LecturePages(); },
        &dossiers);
    source.figer({{Navigateur::chrome, EtatNavigateur::lu(3, 1)}});
    VueReglagesPages page(source, *banc.etat, {});
    page.show();

    EXPECT_EQ(page.ligne(Navigateur::safari), nullptr);
    VueLigneNavigateur *ligne = page.ligne(Navigateur::chrome);
    ASSERT_NE(ligne, nullptr);
    const auto *reglage = ligne->findChild<LigneReglage *>();
    ASSERT_NE(reglage, nullptr);
    EXPECT_EQ(reglage->titre()->texte(), u"Chromium"_s);
    ASSERT_NE(reglage->explication(), nullptr);
    // This temporary folder lies outside the bench's home, so the path appears in full, without
    // "~".
    EXPECT_EQ(reglage->explication()->texte(), chromium);
    EXPECT_EQ(ligne->accessibleName(), u"Chromium"_s);
    EXPECT_EQ(ligne->detail()->texte(), u"3 pages"_s);

    // Chrome installé : la lecture suivante nomme Chrome et son dossier.
    ASSERT_TRUE(QDir().mkpath(chrome));
    // The second figer brings the change to the page. The row and its labels are the pointers
    // fetched earlier, so they must be updated in place, not rebuilt.
    source.figer({{Navigateur::chrome, EtatNavigateur::lu(5, 1)}});
    EXPECT_EQ(reglage->titre()->texte(), u"Google Chrome"_s);
    EXPECT_EQ(reglage->explication()->texte(), chrome);
    EXPECT_EQ(ligne->detail()->texte(), u"5 pages"_s);
}
