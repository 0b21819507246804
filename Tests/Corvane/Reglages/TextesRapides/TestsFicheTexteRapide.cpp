// L'éditeur d'un texte rapide dessiné hors écran, sur le vrai magasin : Entrée enregistre depuis le mot et va à
// la ligne dans le texte, le mot prend le clavier pour un nouveau texte, les puces ajoutent leur marque, les
// boutons suivent les changements, la suppression passe par sa confirmation, et la lecture seule éteint tout.

#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Reglages/TextesRapides/StylePuce.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each call draws a fresh random id, so two texts with the same word are still two different
// entries. A test that stores a text and then shows it must reuse the same value, as with `rdv`
// below.
TexteRapide texteEditeur(const QString &mot, const QString &texte, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

// Processing events alone does not reliably carry out `deleteLater()` calls, so deferred deletions
// are sent explicitly. Several rounds are made because handling one event may post another, such
// as a deletion requested by a queued signal.
void tournerEditeur()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Declaration order matters here: the paster is built from the keyboard, clipboard and clock
// declared above it, and the store from the paster. Destruction runs in reverse, so the window
// goes first, while the store, clock and window manager its editor was given by reference still
// exist. A test calls `creer()`, then chooses the text to edit, then calls `editeur()`.
class EditeurTexte : public testing::Test
{
protected:
    // Fixes the language for the whole fixture, since the tests compare labels and messages word
    // for word in French.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    QTemporaryDir maison;
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
    plateforme::ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    std::shared_ptr<ColleurTexte> colleur = std::make_shared<ColleurTexte>(clavier, presse, temps, temps);
    // Null until `creer()` runs; `editeur()` dereferences it without checking.
    std::unique_ptr<TextesRapides> magasin;

    // Must stay in the same folder that `creer()` hands to the store, otherwise the prepared file
    // would not be the one it reads.
    QString chemin() const { return maison.filePath(u"Pimlet/textes-rapides.json"_s); }

    TextesRapides &creer(const QList<TexteRapide> &textes = {})
    {
        // The file is written before the store is built, so the store finds it on opening. With an
        // empty list nothing is written, which leaves in place a file the test has prepared
        // itself.
        if (!textes.isEmpty())
            CarnetTextesRapides(textes).ecrire(chemin());
        magasin = std::make_unique<TextesRapides>(maison.filePath(u"Pimlet"_s), false, clavier, colleur, temps, temps);
        return *magasin;
    }
    std::unique_ptr<QWidget> fenetre;

    // L'éditeur sous un champ de recherche, comme dans la page : à l'activation de la fenêtre, c'est ce champ,
    // premier de la chaîne, que Qt met sous le clavier.
    FicheTexteRapide *editeur()
    {
        // A second call would destroy the previous window and with it the editor returned earlier.
        fenetre = std::make_unique<QWidget>();
        auto *pile = new QVBoxLayout(fenetre.get());
        pile->addWidget(new QLineEdit);
        auto *fiche = new FicheTexteRapide(*magasin, temps, fenetres, std::nullopt);
        pile->addWidget(fiche, 1);
        // This width is enough for the chips to fit on one row, which the narrow-column test takes
        // as its starting point.
        fenetre->resize(660, 640);
        fenetre->show();
        // `hasFocus()` is true only in the active window, so the focus checks depend on this call.
        QApplication::setActiveWindow(fenetre.get());
        tournerEditeur();
        // The window owns the editor through Qt's parent link; callers must not delete it.
        return fiche;
    }
};

} // namespace

// Follows a new text from empty draft to stored entry: focus, refusal of an empty word, typing,
// then saving.
TEST_F(EditeurTexte, UnNouveauTexteDonneLeClavierAuMotEtEntreeYEnregistre)
{
    TextesRapides &m = creer();
    // This id is not in the store's list, which makes the text a new one: no delete button, and a
    // save button that reads "Ajouter".
    m.montrer(texteEditeur(QString(), QString()));
    FicheTexteRapide *fiche = editeur();
    EXPECT_TRUE(fiche->champMot()->ligne()->hasFocus());
    EXPECT_EQ(fiche->boutonSupprimer(), nullptr);
    EXPECT_TRUE(fiche->boutonAnnuler()->isEnabled());
    EXPECT_TRUE(fiche->boutonEnregistrer()->isEnabled());
    EXPECT_EQ(fiche->boutonEnregistrer()->text(), u"Ajouter"_s);

    // Entrée sans rien : le refus s'affiche en dernière ligne, dans le ton de l'erreur.
    QTest::keyClick(fiche->champMot()->ligne(), Qt::Key_Return);
    // Stops the test here if the list is empty, because `last()` needs at least one element.
    ASSERT_FALSE(fiche->avertissements().isEmpty());
    EXPECT_EQ(fiche->avertissements().last()->texte(), u"Choisissez le mot à taper, par exemple /rdv."_s);
    EXPECT_EQ(fiche->avertissements().last()->ton(), DetailLigne::Ton::erreur);

    QTest::keyClicks(fiche->champMot()->ligne(), u"/rdv"_s);
    EXPECT_TRUE(fiche->avertissements().isEmpty());
    // Dans le texte, Entrée va à la ligne et n'enregistre pas.
    QTextEdit *zone = fiche->zoneTexte()->edition();
    zone->setFocus();
    QTest::keyClicks(zone, u"Bonjour,"_s);
    QTest::keyClick(zone, Qt::Key_Return);
    QTest::keyClicks(zone, u"a demain"_s);
    // The draft follows the typing at once, while the stored list stays empty until Enter is
    // pressed in the word field.
    EXPECT_EQ(m.fiche()->texte, u"Bonjour,\na demain"_s);
    EXPECT_TRUE(m.carnet().textes.isEmpty());

    // The key is sent directly to the word field, so it need not take the focus back from the text
    // area first.
    QTest::keyClick(fiche->champMot()->ligne(), Qt::Key_Return);
    ASSERT_EQ(m.carnet().textes.size(), 1);
    EXPECT_EQ(m.carnet().textes.first().texte, u"Bonjour,\na demain"_s);
    tournerEditeur();
    // Rangé : « Supprimer » paraît, et rien n'a plus changé.
    EXPECT_NE(fiche->boutonSupprimer(), nullptr);
    EXPECT_EQ(fiche->boutonEnregistrer()->text(), u"Enregistrer"_s);
    EXPECT_FALSE(fiche->boutonEnregistrer()->isEnabled());
    EXPECT_FALSE(fiche->boutonAnnuler()->isEnabled());
}

// Dans le texte, Tab met une tabulation ; Ctrl+Tab en sort vers le contrôle suivant, Ctrl+Maj+Tab revient au mot,
// et Ctrl+Entrée ajoute le texte rapide, comme Entrée depuis le mot.
TEST_F(EditeurTexte, CtrlTabQuitteLeTexteEtCtrlEntreeAjoute)
{
    TextesRapides &m = creer();
    m.montrer(texteEditeur(QString(), QString()));
    FicheTexteRapide *fiche = editeur();
    QTest::keyClicks(fiche->champMot()->ligne(), u"/sig"_s);
    QTextEdit *zone = fiche->zoneTexte()->edition();
    zone->setFocus();
    QTest::keyClicks(zone, u"a"_s);
    QTest::keyClick(zone, Qt::Key_Tab);
    QTest::keyClicks(zone, u"b"_s);
    EXPECT_EQ(m.fiche()->texte, u"a\tb"_s);
    // If Tab had moved to the next control, the focus would have left the area; this confirms it
    // only typed a character.
    ASSERT_TRUE(zone->hasFocus());

    QTest::keyClick(zone, Qt::Key_Tab, Qt::ControlModifier);
    QWidget *apres = QApplication::focusWidget();
    EXPECT_NE(apres, zone);
    // `focusWidget()` may be null, hence the test on `apres` both in the condition and in the
    // failure message.
    EXPECT_TRUE(apres && fiche->isAncestorOf(apres)) << (apres ? apres->metaObject()->className() : "rien");
    EXPECT_EQ(m.fiche()->texte, u"a\tb"_s);

    zone->setFocus();
    // Qt reports Shift+Tab as `Key_Backtab`, so the simulated key must be that one, with Shift
    // still among the modifiers.
    QTest::keyClick(zone, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), fiche->champMot()->ligne());

    zone->setFocus();
    QTest::keyClick(zone, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(m.carnet().textes.size(), 1);
    EXPECT_EQ(m.carnet().textes.first().mot, u"/sig"_s);
    EXPECT_EQ(m.carnet().textes.first().texte, u"a\tb"_s);
}

// L'invite du mot et l'aide qui le demande citent le même exemple, celui de la langue.
TEST_F(EditeurTexte, LInviteDuMotEtSonAideCitentLeMemeExemple)
{
    // Takes over from the fixture's French for this test, and is set before the editor is built so
    // that its texts are created in English.
    const RemplacementLocalisation enAnglais{LangueInterface::en};
    TextesRapides &m = creer();
    m.montrer(texteEditeur(QString(), QString()));
    FicheTexteRapide *fiche = editeur();
    EXPECT_EQ(fiche->champMot()->ligne()->placeholderText(), u"/mtg"_s);
    QTest::keyClick(fiche->champMot()->ligne(), Qt::Key_Return);
    ASSERT_FALSE(fiche->avertissements().isEmpty());
    EXPECT_EQ(fiche->avertissements().last()->texte(), u"Choose the word to type, for example /mtg."_s);
}

TEST_F(EditeurTexte, UnePuceAjouteSaMarqueEtDonneLeClavierAuTexte)
{
    const TexteRapide rdv = texteEditeur(u"/rdv"_s, u"Rendez-vous à"_s);
    TextesRapides &m = creer({rdv});
    m.montrer(rdv);
    FicheTexteRapide *fiche = editeur();
    // Un texte rangé ne prend pas le clavier de lui-même.
    EXPECT_FALSE(fiche->champMot()->ligne()->hasFocus());
    EXPECT_FALSE(fiche->boutonEnregistrer()->isEnabled());
    // The loop below indexes four chips, so a different count must stop the test before `at(i)`.
    ASSERT_EQ(fiche->puces().size(), 4);
    const QStringList libelles{u"Date du jour"_s, u"Heure"_s, u"Presse-papiers"_s, u"Place du curseur"_s};
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(fiche->puces().at(i)->text(), libelles.at(i));

    // Index 1 is "Heure". Its mark goes at the end of the text with no space added: "Rendez-vous
    // à" becomes "Rendez-vous à{heure}".
    fiche->puces().at(1)->click();
    tournerEditeur();
    EXPECT_EQ(m.fiche()->texte, u"Rendez-vous à{heure}"_s);
    EXPECT_EQ(fiche->zoneTexte()->texte(), u"Rendez-vous à{heure}"_s);
    EXPECT_TRUE(fiche->zoneTexte()->edition()->hasFocus());
    EXPECT_TRUE(fiche->boutonEnregistrer()->isEnabled());
    EXPECT_TRUE(fiche->boutonAnnuler()->isEnabled());

    // Annuler remet la version rangée dans la zone.
    fiche->boutonAnnuler()->click();
    tournerEditeur();
    EXPECT_EQ(fiche->zoneTexte()->texte(), u"Rendez-vous à"_s);
    EXPECT_FALSE(fiche->boutonEnregistrer()->isEnabled());
}

TEST_F(EditeurTexte, LesPucesPassentALaLigneDansUneColonneEtroite)
{
    TextesRapides &m = creer();
    m.montrer(texteEditeur(u"/rdv"_s, QString()));
    FicheTexteRapide *fiche = editeur();
    // Counts rows as distinct vertical positions: chips at y = 0, 0, 30, 30 would give 2.
    // Positions are read again on each call, so the same lambda serves before and after the
    // resize.
    const auto rangees = [fiche] {
        QList<int> hauteurs;
        for (const StylePuce *puce : fiche->puces()) {
            if (!hauteurs.contains(puce->y()))
                hauteurs.append(puce->y());
        }
        return hauteurs.size();
    };
    EXPECT_EQ(rangees(), 1);
    for (const StylePuce *puce : fiche->puces())
        EXPECT_EQ(puce->height(), int(StylePuce::hauteur));
    fenetre->resize(280, 700);
    // The new layout must be applied before the positions are measured.
    tournerEditeur();
    EXPECT_GT(rangees(), 1);
    // Aucune puce ne sort de la colonne, ni n'est rognée.
    for (const StylePuce *puce : fiche->puces()) {
        EXPECT_LE(puce->geometry().right(), fiche->rangeesPuces()->width());
        // A chip equal to its size hint was neither squeezed nor stretched to fit the row.
        EXPECT_EQ(puce->size(), puce->sizeHint());
    }
}

TEST_F(EditeurTexte, LaSuppressionPasseParSaConfirmation)
{
    const TexteRapide rdv = texteEditeur(u"/rdv"_s, u"Rendez-vous"_s);
    const TexteRapide sig = texteEditeur(u"/sig"_s, u"Élise"_s);
    TextesRapides &m = creer({rdv, sig});
    m.montrer(rdv);
    FicheTexteRapide *fiche = editeur();
    ASSERT_NE(fiche->boutonSupprimer(), nullptr);

    // Annulée, la carte ne supprime rien et peut revenir.
    fiche->boutonSupprimer()->click();
    FeuilleAlerte *confirmation = fiche->confirmation();
    ASSERT_NE(confirmation, nullptr);
    ASSERT_TRUE(confirmation->presentee());
    // The clock is virtual, so the card's second passes without any real waiting.
    temps.avancer(1s);
    ASSERT_NE(confirmation->carte(), nullptr);
    confirmation->carte()->boutonAnnuler()->click();
    tournerEditeur();
    EXPECT_FALSE(confirmation->presentee());
    EXPECT_FALSE(fiche->modele().aSupprimer());
    EXPECT_EQ(m.carnet().textes.size(), 2);

    fiche->boutonSupprimer()->click();
    // `montree()` is optional and is dereferenced just below, so it must hold a value first.
    ASSERT_TRUE(confirmation->montree().has_value());
    EXPECT_EQ(confirmation->montree()->titre, u"Supprimer ce texte rapide ?"_s);
    EXPECT_EQ(confirmation->montree()->message, u"« /rdv » ne sera plus remplacé."_s);
    EXPECT_EQ(confirmation->montree()->action.titre, u"Supprimer"_s);
    EXPECT_TRUE(confirmation->montree()->action.destructive);
    temps.avancer(1s);
    confirmation->carte()->boutonAgir()->click();
    tournerEditeur();
    EXPECT_EQ(m.carnet().textes, QList<TexteRapide>{sig});
    // Once the shown text is deleted, the editor moves on to the remaining one.
    EXPECT_EQ(m.fiche(), sig);
    // Reading the file again proves the deletion reached the disk, not only the list in memory.
    EXPECT_EQ(CarnetTextesRapides::lire(chemin()).textes, QList<TexteRapide>{sig});
    EXPECT_FALSE(fiche->modele().aSupprimer());
}

TEST_F(EditeurTexte, EnLectureSeuleToutEstEteint)
{
    // `QFile::open` creates a file but not its parent folder.
    QDir().mkpath(maison.filePath(u"Pimlet"_s));
    QFile fichier(chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"version": 99, "textes": []})");
    fichier.close();
    // Called without texts, so the file just written is kept; its version 99 is what puts the
    // store in read-only mode.
    TextesRapides &m = creer();
    ASSERT_TRUE(m.lectureSeule());
    // The stored list is empty, so the draft is set directly to give the editor something to show.
    m.definirFiche(texteEditeur(u"/rdv"_s, u"Rendez-vous"_s));
    FicheTexteRapide *fiche = editeur();
    EXPECT_FALSE(fiche->isEnabled());
    EXPECT_FALSE(fiche->champMot()->ligne()->isEnabled());
    EXPECT_FALSE(fiche->zoneTexte()->edition()->isEnabled());
}
