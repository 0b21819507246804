// La page des raccourcis et la fiche dessinées hors écran, sur le vrai magasin : les lignes suivent le carnet,
// la corbeille passe par sa confirmation, le dépôt ouvre la fiche, la fiche enregistre sur Entrée et annule sur
// Échap, la ligne d'Alfred ne paraît qu'avec ses réglages.

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/PiloteListeReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/Raccourcis/LignesRaccourcis.h"
#include "Corvane/Reglages/Raccourcis/VueReglagesRaccourcis.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Plateforme/Simule/RecherchesAlfredSimulees.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace std::chrono_literals;

namespace {

// Builds an active web-address shortcut whose title is the word itself. Each call draws a new
// UUID, so two shortcuts built with the same word are still distinct records. Nothing reaches the
// store until the caller passes the result to `enregistrer` or `definirFiche`.
RaccourciPerso raccourciVue(const QString &mot, const QString &cible)
{
    RaccourciPerso r;
    r.id = QUuid::createUuid();
    r.mot = mot;
    r.titre = mot;
    r.genre = RaccourciPerso::Genre::adresse;
    r.cible = cible;
    r.actif = true;
    return r;
}

// Lets the interface settle after a change. Handling one event can post others, so the queue is
// emptied three times; the fixed count also keeps the helper from looping forever on a widget that
// keeps posting.
void tournerVue()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        // Deferred deletions are sent by hand because `processEvents` does not carry them out when
        // no event loop is running, and widgets given to `deleteLater` would otherwise outlive the
        // step under test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Holds what the tests of the page share. `creer` has to run before `page` or `pageDefilee`, since
// both dereference `magasin`, which is null until then.
class PageRaccourcis : public testing::Test
{
protected:
    // Must stay the first member: the initialiser of `alfred` reads its home folder, and the store
    // built by `creer` is handed its clock. Members are destroyed in reverse order, so the store
    // goes before the bench it depends on.
    essais::BancReglages banc;
    std::unique_ptr<Raccourcis> magasin;
    // Les réglages d'Alfred, cherchés dans le dossier personnel du banc.
    plateforme::RecherchesAlfredSimulees alfred = [this] {
        plateforme::RecherchesAlfredSimulees recherches;
        recherches.maison = banc.maison.path();
        return recherches;
    }();

    // The data folder inside the bench's home. It only builds the path: a test that wants a file
    // there before the store exists has to create the folder itself.
    QString dossier() const { return banc.maison.filePath(u"donnees"_s); }

    // Builds the bench state, then the store in French on the folder given by `dossier`, and
    // drains the events that follow. A `raccourcis.json` written there beforehand is what the
    // store starts from. The returned reference is valid as long as `magasin` keeps this store.
    Raccourcis &creer()
    {
        banc.creerEtat();
        magasin = std::make_unique<Raccourcis>(dossier(), LangueInterface::fr, banc.temps, Raccourcis::sansCatalogue());
        tournerVue();
        return *magasin;
    }

    // La page dans un défilement de 640 × 700, sur un carnet de trois cents raccourcis de plus.
    VueReglagesRaccourcis *pageDefilee(QScrollArea &defilement)
    {
        // These three hundred come on top of the shortcuts the store starts with, so tests compare
        // with the notebook's size and not with 300. The checks are `EXPECT` because `ASSERT`
        // needs a function returning void.
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(magasin->enregistrer(raccourciVue(u"mot%1"_s.arg(i), u"https://site%1.exemple"_s.arg(i))),
                      std::nullopt);
        tournerVue();
        // The scroll area then fits the page to its own width, while the page keeps the height it
        // needs and scrolls when that exceeds 700.
        defilement.setWidgetResizable(true);
        auto *vue = new VueReglagesRaccourcis(*magasin, nullptr, banc.temps, banc.fenetres, &alfred);
        // `setWidget` takes ownership, so the pointer returned to the test is borrowed and dies
        // with `defilement`; the test must not delete it.
        defilement.setWidget(vue);
        defilement.resize(640, 700);
        defilement.show();
        // Offscreen, no window manager activates the window, and keyboard focus only takes effect
        // in an active one.
        QApplication::setActiveWindow(&defilement);
        tournerVue();
        return vue;
    }

    // Shows the page on its own, without a scroll area. The caller owns it and, as a local of the
    // test, it goes before the fixture's store. It receives the address of `alfred`, so settings
    // written into the bench home later can still be found by the same page.
    std::unique_ptr<VueReglagesRaccourcis> page()
    {
        auto vue = std::make_unique<VueReglagesRaccourcis>(*magasin, nullptr, banc.temps, banc.fenetres, &alfred);
        vue->resize(640, 900);
        vue->show();
        tournerVue();
        return vue;
    }
};

} // namespace

TEST_F(PageRaccourcis, LesLignesSuiventLeCarnetEtLeCompteAussi)
{
    Raccourcis &m = creer();
    auto vue = page();
    // The count before the addition is also the zero-based rank of the shortcut added next: with 6
    // ready-made ones, the new one is row 6 and the list has 7 rows.
    const qsizetype prets = m.carnet().raccourcis.size();
    ASSERT_GT(prets, 0);
    EXPECT_EQ(vue->liste()->nombreLignes(), prets);
    EXPECT_EQ(vue->liste()->lignes()->raccourci(0).id, m.carnet().raccourcis.first().id);

    const RaccourciPerso neuf = raccourciVue(u"neuf"_s, u"https://neuf.exemple"_s);
    ASSERT_EQ(m.enregistrer(neuf), std::nullopt);
    tournerVue();
    ASSERT_EQ(vue->liste()->nombreLignes(), prets + 1);
    EXPECT_EQ(vue->liste()->pied()->compte(), ModeleRaccourcis::compte(m.carnet()));

    // L'interrupteur coupe le raccourci dans le carnet ; titre et description se voilent, pas la ligne.
    VueListeReglages &liste = *vue->liste()->vue();
    const int derniere = int(prets);
    // The click goes through the list's own painted switch, whereas the check that follows reads
    // the notebook: it covers the way from the row to the store.
    essais::cliquerDans(liste, derniere, essais::interrupteur);
    tournerVue();
    EXPECT_FALSE(m.carnet().parId(neuf.id)->actif);
    const QModelIndex ligne = liste.model()->index(derniere, 0);
    EXPECT_FALSE(ligne.data(roleActif).toBool());
    EXPECT_EQ(liste.delegue()->gabarit().voile, GabaritLigne::Voile::textes);
    // The row only declares that its texts are dimmed; the strength comes from this function,
    // which gives 0.45 for a row whose shortcut is off.
    EXPECT_DOUBLE_EQ(DelegueLigneReglages::opaciteVoile(ligne), 0.45);
    // Le pied compte les actifs.
    EXPECT_EQ(vue->liste()->pied()->compte(), ModeleRaccourcis::compte(m.carnet()));

    // Le crayon, Entrée et le double clic ouvrent la même fiche.
    essais::cliquerDans(liste, derniere, ListeRaccourcis::crayon);
    ASSERT_TRUE(m.fiche().has_value());
    EXPECT_EQ(m.fiche()->id, neuf.id);
    // The form is cleared between the three gestures. Without this, the value left by the pencil
    // would make the checks for Return and for the double click pass by themselves.
    m.definirFiche(std::nullopt);
    liste.setCurrentIndex(ligne);
    QTest::keyClick(&liste, Qt::Key_Return);
    ASSERT_TRUE(m.fiche().has_value());
    EXPECT_EQ(m.fiche()->id, neuf.id);
    m.definirFiche(std::nullopt);
    const QRect place = essais::placeDans(liste, derniere);
    // The height comes from the row's own rectangle and x is fixed at 200, well to the right of
    // the icon, which covers 16 to 35.
    QTest::mouseDClick(liste.viewport(), Qt::LeftButton, {}, QPoint(200, place.center().y()));
    ASSERT_TRUE(m.fiche().has_value());
    // The whole record is compared, not just its id: the form must open on the current state,
    // including the switch turned off above.
    EXPECT_EQ(*m.fiche(), *m.carnet().parId(neuf.id));
}

// Un raccourci coupé hors de la liste (la synchronisation, l'import) : son interrupteur se peint éteint, comme
// celui d'un raccourci coupé dès le départ.
TEST_F(PageRaccourcis, UnRaccourciCoupeAilleursPeintSonInterrupteurEteint)
{
    Raccourcis &m = creer();
    RaccourciPerso coupe = raccourciVue(u"coupe"_s, u"https://coupe.exemple"_s);
    // This one is off before the page exists, so its switch is painted off from the start and
    // serves as the reference image.
    coupe.actif = false;
    ASSERT_EQ(m.enregistrer(coupe), std::nullopt);
    tournerVue();
    auto vue = page();
    VueListeReglages &liste = *vue->liste()->vue();
    // A saved shortcut goes to the end of the notebook, hence the last row; the next check
    // confirms it before any image is compared.
    const int rangCoupe = liste.model()->rowCount() - 1;
    ASSERT_EQ(liste.model()->index(rangCoupe, 0).data(roleMot).toString(), u"coupe"_s);
    const auto interrupteur = [&](int rang) {
        return liste.viewport()->grab(essais::placeDans(liste, rang, essais::interrupteur)).toImage();
    };
    // First the two images must differ, one switch being on and the other off. Without this, the
    // equality checked at the end could hold simply because the captured area shows no switch at
    // all.
    EXPECT_NE(interrupteur(0), interrupteur(rangCoupe));
    // The change goes straight to the store, with no click on the list, so the repaint can only
    // come from the list following the notebook.
    m.activer(m.carnet().raccourcis.first().id, false);
    tournerVue();
    EXPECT_EQ(interrupteur(0), interrupteur(rangCoupe));
}

TEST_F(PageRaccourcis, LaCorbeilleDemandeConfirmationAvantDeSupprimer)
{
    Raccourcis &m = creer();
    auto vue = page();
    // A copy, not a reference: the record leaves the notebook during the test, and its id and
    // message are still needed afterwards.
    const RaccourciPerso premier = m.carnet().raccourcis.first();
    essais::cliquerDans(*vue->liste()->vue(), 0, ListeRaccourcis::corbeille);
    FeuilleAlerte *confirmation = vue->liste()->confirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(confirmation->presentee());
    ASSERT_TRUE(confirmation->montree().has_value());
    EXPECT_EQ(confirmation->montree()->titre, u"Supprimer ce raccourci ?"_s);
    EXPECT_EQ(confirmation->montree()->message, ModeleRaccourcis::messageSuppression(premier));
    // Rien n'est supprimé avant la réponse.
    EXPECT_NE(m.carnet().parId(premier.id), nullptr);
    // Time here is the bench's virtual clock, the one given to the page, so the second passes
    // without real waiting before the card is used.
    banc.temps.avancer(1s);
    ASSERT_NE(confirmation->carte(), nullptr);
    confirmation->carte()->boutonAgir()->click();
    tournerVue();
    EXPECT_EQ(m.carnet().parId(premier.id), nullptr);
    EXPECT_FALSE(confirmation->presentee());
    // The file is read back into a separate notebook, which shows that the deletion was written to
    // disk and not merely applied in memory.
    const CarnetRaccourcis ecrit = CarnetRaccourcis::lire(dossier() + u"/raccourcis.json"_s);
    EXPECT_EQ(ecrit.parId(premier.id), nullptr);
    // Deleting removes the record but leaves a mark carrying its id in `supprimes`; both halves
    // must be in the file.
    EXPECT_TRUE(std::any_of(ecrit.supprimes.cbegin(), ecrit.supprimes.cend(),
                            [&](const MarqueSuppression &marque) { return marque.id == premier.id; }));
    EXPECT_EQ(vue->liste()->nombreLignes(), m.carnet().raccourcis.size());
}

TEST_F(PageRaccourcis, AuClavierEspaceBasculeEtSupprPasseParLaCorbeille)
{
    Raccourcis &m = creer();
    auto vue = page();
    VueListeReglages &liste = *vue->liste()->vue();
    const RaccourciPerso premier = m.carnet().raccourcis.first();
    // The starting state is checked first: from a shortcut already off, Space would turn it on and
    // the test would mean nothing. `premier` is a copy, so its own `actif` does not follow the
    // toggle.
    ASSERT_TRUE(premier.actif);
    liste.setFocus();
    // Taking focus is enough to make the first row current. Space and Delete act on the current
    // row, so without this the first key pressed would have no target.
    EXPECT_EQ(liste.currentIndex().row(), 0);
    QTest::keyClick(&liste, Qt::Key_Space);
    tournerVue();
    EXPECT_FALSE(m.carnet().parId(premier.id)->actif);
    // Bas passe à la ligne suivante ; Suppr demande la suppression de celle-là, pas de la première.
    QTest::keyClick(&liste, Qt::Key_Down);
    ASSERT_EQ(liste.currentIndex().row(), 1);
    QTest::keyClick(&liste, Qt::Key_Delete);
    FeuilleAlerte *confirmation = vue->liste()->confirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(confirmation->montree().has_value());
    // The message is built from the shortcut at rank 1, so it would not match if the key had acted
    // on the row toggled before. The test stops at the question and deletes nothing.
    EXPECT_EQ(confirmation->montree()->message, ModeleRaccourcis::messageSuppression(m.carnet().raccourcis.at(1)));
}

TEST_F(PageRaccourcis, LAccessibiliteLitChaqueLigneEtSesActions)
{
    Raccourcis &m = creer();
    auto vue = page();
    VueListeReglages &liste = *vue->liste()->vue();
    QAccessibleInterface *interfaceListe = QAccessible::queryAccessibleInterface(&liste);
    ASSERT_NE(interfaceListe, nullptr);
    EXPECT_EQ(interfaceListe->role(), QAccessible::List);
    EXPECT_EQ(interfaceListe->text(QAccessible::Name), u"Vos raccourcis"_s);
    ASSERT_EQ(interfaceListe->childCount(), m.carnet().raccourcis.size());
    // Copied before the toggle, since the expected name and the later lookup by id must not depend
    // on what the actions change.
    const RaccourciPerso second = m.carnet().raccourcis.at(1);
    QAccessibleInterface *ligne = interfaceListe->child(1);
    ASSERT_NE(ligne, nullptr);
    EXPECT_EQ(interfaceListe->indexOfChild(ligne), 1);
    // The spoken name joins the word, the displayed title and the detail with commas, so one
    // sentence carries what the row shows in separate places.
    EXPECT_EQ(ligne->text(QAccessible::Name),
              second.mot + u", "_s + second.titreAffiche(u"") + u", "_s + ModeleRaccourcis::detail(second));
    EXPECT_TRUE(ligne->state().checked);
    ASSERT_NE(ligne->actionInterface(), nullptr);
    // The order is part of the check, as a screen reader lists the actions in that order. The
    // toggle uses Qt's standard name, the other two use the French labels, and `doAction` is
    // called with these same strings.
    EXPECT_EQ(ligne->actionInterface()->actionNames(),
              (QStringList{u"Modifier"_s, QAccessibleActionInterface::toggleAction(), u"Supprimer"_s}));
    ligne->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    tournerVue();
    EXPECT_FALSE(m.carnet().parId(second.id)->actif);
    EXPECT_FALSE(interfaceListe->child(1)->state().checked);
    // The row is asked for again after the change instead of relying on the earlier pointer, which
    // was obtained before the events were run.
    ligne = interfaceListe->child(1);
    ligne->actionInterface()->doAction(u"Supprimer"_s);
    ASSERT_NE(vue->liste()->confirmation(), nullptr);
    EXPECT_TRUE(vue->liste()->confirmation()->presentee());
}

TEST_F(PageRaccourcis, UnFichierDeposeSurLaPageOuvreLaFiche)
{
    Raccourcis &m = creer();
    auto vue = page();
    QMimeData donnees;
    // Two files are dropped at once: the form can only take one target, and it is the first URL
    // that must win.
    donnees.setUrls({QUrl::fromLocalFile(u"/usr/share/applications/org.exemple.Notes.desktop"_s),
                     QUrl::fromLocalFile(u"/tmp/autre.txt"_s)});
    // In a real drag Qt delivers the drop only if the entry was accepted, which is why acceptance
    // is checked on its own. Both events are sent to the page, while the highlight is kept by the
    // list.
    QDragEnterEvent entree(QPoint(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, {});
    QApplication::sendEvent(vue.get(), &entree);
    EXPECT_TRUE(entree.isAccepted());
    EXPECT_TRUE(vue->liste()->survolDepot());
    QDropEvent depot(QPointF(20, 20), Qt::CopyAction, &donnees, Qt::LeftButton, {});
    QApplication::sendEvent(vue.get(), &depot);
    // The highlight goes out during the drop itself, before any event is run; the form is looked
    // for only after the loop has turned.
    EXPECT_FALSE(vue->liste()->survolDepot());
    tournerVue();
    ASSERT_TRUE(m.fiche().has_value());
    // The kind is deduced from the dropped file: a `.desktop` entry gives an application, with its
    // path kept whole as the target.
    EXPECT_EQ(m.fiche()->genre, RaccourciPerso::Genre::appli);
    EXPECT_EQ(m.fiche()->cible, u"/usr/share/applications/org.exemple.Notes.desktop"_s);
}

TEST_F(PageRaccourcis, LaLigneDAlfredNeParaitQuAvecSesReglages)
{
    Raccourcis &m = creer();
    auto sans = page();
    EXPECT_EQ(sans->ligneAlfred(), nullptr);
    // Nothing has been remembered yet, so there is nothing to forget; the button becomes active
    // further down, after `retenir`.
    EXPECT_FALSE(sans->boutonOublier()->isEnabled());

    const QString paquet = banc.maison.filePath(
        u"Library/Application Support/Alfred/Alfred.alfredpreferences/preferences/features/websearch"_s);
    ASSERT_TRUE(QDir().mkpath(paquet));
    QFile prefs(paquet + u"/prefs.plist"_s);
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    // The smallest file that gives one importable search: a single custom site with its keyword
    // and a URL containing `{query}`. One site is also what makes the final report singular.
    prefs.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>customSites</key><dict>
<key>A</key><dict><key>keyword</key><string>mdn</string><key>url</key><string>https://developer.mozilla.org/search?q={query}</string></dict>
</dict></dict></plist>)");
    prefs.close();
    // Relu à l'affichage suivant de la page.
    sans->hide();
    // Hiding and showing again is what triggers the new reading; writing the file alone does not
    // add the row to a page already displayed.
    sans->show();
    tournerVue();
    ASSERT_NE(sans->ligneAlfred(), nullptr);
    m.retenir(u"yt"_s, u"raccourci:x"_s);
    tournerVue();
    EXPECT_TRUE(sans->boutonOublier()->isEnabled());

    // The import goes through a confirmation like a deletion does, and the notebook is only
    // checked after the card's action button has been pressed.
    sans->boutonImporter()->click();
    ASSERT_NE(sans->confirmationImport(), nullptr);
    ASSERT_TRUE(sans->confirmationImport()->presentee());
    banc.temps.avancer(1s);
    sans->confirmationImport()->carte()->boutonAgir()->click();
    tournerVue();
    ASSERT_NE(sans->bilan(), nullptr);
    EXPECT_EQ(sans->bilan()->texte(), u"1 raccourci importé"_s);
    EXPECT_NE(m.carnet().proprietaire(u"mdn"), nullptr);
}

TEST_F(PageRaccourcis, LaFicheEnregistreSurEntreeEtAnnuleSurEchap)
{
    Raccourcis &m = creer();
    m.nouveauPour(std::nullopt);
    ASSERT_TRUE(m.fiche().has_value());
    // The third argument stands for the file picker. This one answers that nothing was chosen, so
    // the form can never open a real dialog during the test.
    FicheRaccourci fiche(m, *m.fiche(), [](RaccourciPerso::Genre, QWidget *) { return std::nullopt; });
    fiche.show();
    // `hasFocus` is true only inside the active window, so the focus check below would fail
    // without this call.
    QApplication::setActiveWindow(&fiche);
    tournerVue();
    EXPECT_EQ(fiche.width(), FicheRaccourci::largeur);
    EXPECT_EQ(fiche.boutonEnregistrer()->text(), u"Ajouter"_s);
    // Le mot à taper a le clavier dès l'ouverture.
    EXPECT_TRUE(fiche.champ(FicheRaccourci::Champ::mot)->ligne()->hasFocus());

    // Entrée sans mot : refusée, la fiche reste avec son erreur.
    QTest::keyClick(fiche.champ(FicheRaccourci::Champ::mot)->ligne(), Qt::Key_Return);
    EXPECT_TRUE(m.fiche().has_value());
    EXPECT_TRUE(fiche.erreur()->isVisibleTo(&fiche));
    EXPECT_EQ(fiche.erreur()->texte(), u"Choisissez le mot à taper dans la barre."_s);

    QTest::keyClicks(fiche.champ(FicheRaccourci::Champ::mot)->ligne(), u"ddg"_s);
    QTest::keyClicks(fiche.champ(FicheRaccourci::Champ::adresse)->ligne(), u"https://duckduckgo.com/?q={query}"_s);
    QTest::keyClick(fiche.champ(FicheRaccourci::Champ::adresse)->ligne(), Qt::Key_Return);
    // The store holds the record being edited, and an empty `fiche()` is how it says the form is
    // closed. Return pressed in the address field saves just as it does in the word field.
    EXPECT_EQ(m.fiche(), std::nullopt);
    EXPECT_NE(m.carnet().proprietaire(u"ddg"), nullptr);

    // Échap ferme sans rien écrire.
    m.definirFiche(raccourciVue(u"x"_s, u"https://x.exemple"_s));
    FicheRaccourci autre(m, *m.fiche());
    autre.show();
    tournerVue();
    // The field already holds "x", so these keys make it "xyz". That is the word looked up at the
    // end: finding it would mean that Escape had saved the edit.
    QTest::keyClicks(autre.champ(FicheRaccourci::Champ::mot)->ligne(), u"yz"_s);
    QTest::keyClick(autre.champ(FicheRaccourci::Champ::mot)->ligne(), Qt::Key_Escape);
    EXPECT_EQ(m.fiche(), std::nullopt);
    EXPECT_EQ(m.carnet().proprietaire(u"xyz"), nullptr);
}

TEST_F(PageRaccourcis, LeGenreChoisiMontreLeSelecteurEtSonNom)
{
    Raccourcis &m = creer();
    m.nouveauPour(std::nullopt);
    QList<RaccourciPerso::Genre> demandes;
    // Captured by reference, like `demandes`: the test changes what the picker answers between two
    // clicks without rebuilding the form. Empty stands for a cancelled choice.
    std::optional<QString> rendu;
    FicheRaccourci fiche(m, *m.fiche(), [&](RaccourciPerso::Genre genre, QWidget *) {
        demandes.append(genre);
        return rendu;
    });
    fiche.show();
    tournerVue();
    EXPECT_NE(fiche.champ(FicheRaccourci::Champ::adresse), nullptr);
    EXPECT_EQ(fiche.boutonChoisir(), nullptr);
    // The field and the draft are filled separately so that there is a real address to lose when
    // the kind changes.
    fiche.champ(FicheRaccourci::Champ::adresse)->definirTexte(u"https://a.fr"_s);
    fiche.modele().changerCible(u"https://a.fr"_s);

    fiche.changerGenre(RaccourciPerso::Genre::fichier);
    tournerVue();
    // The controls depend on the kind: an address has a text field and no button, a file has a
    // button and a name. The accessor returns null for the one that is absent, hence the null
    // checks before each use.
    EXPECT_EQ(fiche.champ(FicheRaccourci::Champ::adresse), nullptr);
    ASSERT_NE(fiche.boutonChoisir(), nullptr);
    ASSERT_NE(fiche.nomCible(), nullptr);
    EXPECT_EQ(fiche.nomCible()->texte(), u"Aucun"_s);
    // The address typed before must not survive as the path of a file, so changing the kind
    // empties the target.
    EXPECT_EQ(fiche.modele().brouillon().cible, QString());

    // Annulé : rien ne change ; choisi : la cible, et le nom vide prend celui du fichier.
    fiche.boutonChoisir()->click();
    EXPECT_EQ(fiche.modele().brouillon().cible, QString());
    rendu = u"/home/moi/Rapports"_s;
    fiche.boutonChoisir()->click();
    // Both clicks reached the picker, including the cancelled one, and each time with the kind
    // then selected.
    EXPECT_EQ(demandes, (QList<RaccourciPerso::Genre>{RaccourciPerso::Genre::fichier, RaccourciPerso::Genre::fichier}));
    EXPECT_EQ(fiche.modele().brouillon().cible, u"/home/moi/Rapports"_s);
    // The name was empty, so it takes the last part of the path: "/home/moi/Rapports" gives
    // "Rapports".
    EXPECT_EQ(fiche.champ(FicheRaccourci::Champ::nom)->texte(), u"Rapports"_s);
    ASSERT_NE(fiche.nomCible(), nullptr);
    EXPECT_EQ(fiche.nomCible()->texte(), u"Rapports"_s);
}

TEST_F(PageRaccourcis, EnLectureSeuleLaListeEtLeBoutonDAjoutSontInactifs)
{
    // The file has to be in place before `creer`, since the store settles whether it is read-only
    // when it is built. The folder does not exist yet at this point.
    ASSERT_TRUE(QDir().mkpath(dossier()));
    QFile plusRecent(dossier() + u"/raccourcis.json"_s);
    ASSERT_TRUE(plusRecent.open(QIODevice::WriteOnly));
    // A format version above the one the program knows puts the store in read-only mode, so that a
    // notebook it may not fully understand is not overwritten.
    plusRecent.write(R"({"version": 99, "raccourcis": []})");
    plusRecent.close();
    Raccourcis &m = creer();
    ASSERT_TRUE(m.lectureSeule());
    auto vue = page();
    EXPECT_FALSE(vue->liste()->isEnabled());
    EXPECT_TRUE(vue->message()->isVisibleTo(vue.get()));
    EXPECT_EQ(vue->message()->texte(), *m.message());
    // The add button is built from the store alone, without the page, so it has to find out by
    // itself that nothing can be written.
    BoutonNouveauRaccourci bouton(m);
    EXPECT_FALSE(bouton.isEnabled());
}

TEST_F(PageRaccourcis, DansLeDefilementSeulesLesLignesQuiParaissentSeBatissent)
{
    Raccourcis &m = creer();
    QScrollArea defilement;
    VueReglagesRaccourcis *vue = pageDefilee(defilement);
    ListeRaccourcis *liste = vue->liste();
    ASSERT_EQ(liste->nombreLignes(), m.carnet().raccourcis.size());
    essais::DelegueCompteur *compteur = essais::compterLesLignesPeintes(*liste->vue());
    // Grabbing the scroll area forces a paint, then the number of rows painted so far is returned.
    // Nothing here resets the counter, so each bound covers all the screens painted since it was
    // installed.
    const auto baties = [&] {
        defilement.grab();
        return compteur->peintes.size();
    };
    // Le premier écran, pas les trois cents.
    EXPECT_GT(baties(), 5);
    EXPECT_LT(baties(), 60);
    // The list is as tall as all its rows plus the footer, so it has nothing to scroll by itself.
    // Painting few rows therefore depends on the visible part of the outer area, not on a shorter
    // list.
    EXPECT_EQ(liste->height(), int(liste->nombreLignes()) * ListeRaccourcis::pas + liste->pied()->height());

    // La molette sur la liste passe à la page qui la porte : la liste ne la prend pas.
    const QPoint dansLaListe = liste->vue()->viewport()->rect().center();
    // An angle of -120 is one notch downwards. A wheel event left unaccepted is what Qt offers to
    // the parent widget, and this is how the page gets to scroll.
    QWheelEvent molette(dansLaListe, liste->vue()->viewport()->mapToGlobal(dansLaListe), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(liste->vue()->viewport(), &molette);
    EXPECT_FALSE(molette.isAccepted());

    // Au bout du défilement, les dernières lignes sont là, à leur place, sur le carnet.
    defilement.verticalScrollBar()->setValue(defilement.verticalScrollBar()->maximum());
    tournerVue();
    const int derniere = int(liste->nombreLignes()) - 1;
    // Higher than the first bound because it adds the rows of the last screen to those of the
    // first, while staying far below the full three hundred.
    EXPECT_LT(baties(), 150);
    EXPECT_TRUE(compteur->peintes.contains(derniere));
    EXPECT_EQ(liste->lignes()->raccourci(derniere).id, m.carnet().raccourcis.last().id);
    // Rows are placed by plain multiplication: rank 300 starts at 300 times `pas`. The same step
    // gives the total height checked above, so rows and height must change together.
    EXPECT_EQ(liste->vue()->visualRect(liste->lignes()->index(derniere)).y(), derniere * ListeRaccourcis::pas);
}

TEST_F(PageRaccourcis, DansLeDefilementUnClicNeFaitPasSauterLaPageEtLeClavierMontreSaLigne)
{
    creer();
    QScrollArea defilement;
    VueReglagesRaccourcis *vue = pageDefilee(defilement);
    VueListeReglages &lignes = *vue->liste()->vue();
    QScrollBar *barre = defilement.verticalScrollBar();
    // Tells whether a row is visible in full. Its rectangle is moved from the list's coordinates
    // to those of the scroll area, then must fit inside entirely: a row cut by the edge does not
    // count.
    const auto enVue = [&](int rang) {
        const QRect place = lignes.visualRect(lignes.model()->index(rang, 0));
        const QRect dansLaPage(lignes.viewport()->mapTo(defilement.viewport(), place.topLeft()), place.size());
        return defilement.viewport()->rect().contains(dansLaPage);
    };

    // Un clic sur une ligne du milieu la rend courante ; la page reste où elle est.
    barre->setValue(barre->maximum() / 2);
    tournerVue();
    const int valeur = barre->value();
    const QPoint centre = defilement.viewport()->rect().center();
    // Finds the row under the centre of the visible part by mapping the point back into the list.
    // `indexAt` gives row -1 when it hits nothing, which the next check rules out before the
    // click.
    const int milieu = lignes.indexAt(lignes.viewport()->mapFrom(defilement.viewport(), centre)).row();
    ASSERT_GT(milieu, 0);
    essais::cliquerDans(lignes, milieu);
    EXPECT_EQ(lignes.currentIndex().row(), milieu);
    // Making a row current normally asks for it to be scrolled into view; for a row already
    // visible after a click, the page must not move by a single pixel.
    EXPECT_EQ(barre->value(), valeur);

    // Au clavier, Fin puis Début : la page montre chaque fois la ligne courante.
    const int derniere = lignes.model()->rowCount() - 1;
    QTest::keyClick(&lignes, Qt::Key_End);
    EXPECT_EQ(lignes.currentIndex().row(), derniere);
    EXPECT_TRUE(enVue(derniere));
    QTest::keyClick(&lignes, Qt::Key_Home);
    EXPECT_EQ(lignes.currentIndex().row(), 0);
    EXPECT_TRUE(enVue(0));
}

// Un raccourci web sans icône du bureau montre, à la place de l'icône, le globe bleu des lignes web de la barre ;
// un raccourci vers une application sans icône garde sa place vide.
TEST_F(PageRaccourcis, SansIconeLeWebPrendLeGlobeDeLaBarre)
{
    Raccourcis &m = creer();
    RaccourciPerso appli = raccourciVue(u"ed"_s, u"/usr/share/applications/ed.desktop"_s);
    appli.genre = RaccourciPerso::Genre::appli;
    // The web shortcut is saved before the application, so they take the last two rows in that
    // order, which is how their ranks are worked out below.
    ASSERT_EQ(m.enregistrer(raccourciVue(u"encyclo"_s, u"https://fr.wikipedia.org"_s)), std::nullopt);
    ASSERT_EQ(m.enregistrer(appli), std::nullopt);
    tournerVue();
    auto vue = page();
    VueListeReglages &liste = *vue->liste()->vue();
    const int rangAppli = int(liste.model()->rowCount()) - 1;
    const QImage image = liste.viewport()->grab().toImage();
    const auto bleuAuCentre = [&](int rang) {
        // La place de l'icône : 16 du bord, 20 de côté, au milieu de la hauteur ; on en compte les points bleus.
        const QRect place = liste.delegue()->pieces(liste.visualRect(liste.model()->index(rang, 0))).icone;
        EXPECT_EQ(place.size(), QSize(20, 20));
        EXPECT_EQ(place.left(), 16);
        int bleus = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                // Positions are in logical points and the image in device pixels: at a ratio of 2,
                // point (16, 4) is read at pixel (32, 8). One sample per point makes at most 400
                // for the 20 by 20 square.
                const QColor c = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                bleus += c.blue() > 200 && c.red() < 60;
            }
        }
        return bleus;
    };
    // More than a quarter of the 400 samples must be strongly blue, which tolerates the globe's
    // lines and smoothed edges. The application's empty place must give none at all.
    EXPECT_GT(bleuAuCentre(rangAppli - 1), 100);
    EXPECT_EQ(bleuAuCentre(rangAppli), 0);
}
