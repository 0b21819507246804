// Les images des vues et les relevés en lignes : le chemin dérivé, l'image posée sur un fond opaque, la fenêtre
// jamais montrée, l'arbre de vues, le menu, et la barre démarrée pour une vérification.

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Retenue.h"
#include "Corvane/Socle/ElementMenu.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

// The suffix goes in before the last extension of the file name, joined by a dash. When the name
// has no extension, ".png" is added after the suffix. Only the extension is kept apart from the
// suffix: the directory part must come back unchanged, and so must a relative path.
TEST(CheminCapture, LeSuffixePrecedeLExtensionGardeeOuPng)
{
    // Two cases decide where the cut falls. "archive.tar.gz" is cut at its last dot, giving
    // "archive.tar" + "-occupe" + ".gz". In "/tmp/v1.2/espaces" the only dot belongs to a
    // directory, so the file counts as having no extension and gains ".png"; a search for the last
    // dot in the whole path would cut the directory name instead.
    const struct
    {
        QString capture;
        QString attendu;
    } cas[] = {
        {u"/tmp/espaces.png"_s, u"/tmp/espaces-occupe.png"_s},
        {u"/tmp/espaces"_s, u"/tmp/espaces-occupe.png"_s},
        {u"/tmp/espaces.tiff"_s, u"/tmp/espaces-occupe.tiff"_s},
        {u"/tmp/archive.tar.gz"_s, u"/tmp/archive.tar-occupe.gz"_s},
        {u"/tmp/v1.2/espaces"_s, u"/tmp/v1.2/espaces-occupe.png"_s},
        {u"images/espaces.png"_s, u"images/espaces-occupe.png"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::chemin(c.capture, u"occupe"_s), c.attendu) << c.capture.toStdString();
}

namespace {

// Une vue de taille fixe, transparente sauf un carré rouge en haut à gauche.
QWidget *vueTransparente(QSize taille)
{
    // Created without a parent, so nothing in this function will free it; the tests that capture
    // it directly hold it in a unique_ptr.
    auto *vue = new QWidget;
    // The fixed size is what the tests later expect, to the pixel, in both the report line and the
    // image read back.
    vue->setFixedSize(taille);
    auto *carre = new QLabel(vue);
    carre->setGeometry(0, 0, 10, 10);
    // Without this the label would leave its Window colour unpainted, and the square would be as
    // transparent as the rest of the view.
    carre->setAutoFillBackground(true);
    QPalette rouge = carre->palette();
    rouge.setColor(QPalette::Window, Qt::red);
    carre->setPalette(rouge);
    return vue;
}

// Changes the Window role alone, which is enough for the capture to pick its dark backdrop.
QPalette paletteSombre()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(30, 30, 30));
    return palette;
}

} // namespace

// Captures the same transparent view twice, once per palette, and reads the file back. The report
// line and the image are checked separately, since a correct line would not prove that the pixels
// were written.
TEST(CaptureEssai, LImageEstEcriteSurUnFondOpaqueSelonLApparence)
{
    QTemporaryDir dossier;
    const struct
    {
        bool sombre;
        // Expected level of red, green and blue in the backdrop. The dark value is 36 while
        // paletteSombre sets 30, so a backdrop simply filled with the view's own Window colour
        // would fail.
        int gris;
    } cas[] = {{false, 245}, {true, 36}};
    for (const auto &c : cas) {
        std::unique_ptr<QWidget> vue(vueTransparente(QSize(120, 48)));
        if (c.sombre)
            vue->setPalette(paletteSombre());
        const QString chemin = dossier.filePath(c.sombre ? u"sombre.png"_s : u"clair.png"_s);
        essais::SortieDetournee sortie;
        ModeEssai::capturer(vue.get(), chemin);
        // Must come before lignes(): it flushes stdout while descriptor 1 still points at the
        // temporary file, so buffered text is not missed. It also gives gtest its normal output
        // back for the checks that follow.
        sortie.rendre();
        EXPECT_EQ(sortie.lignes(), QStringList{u"capture : "_s + chemin + u" (120×48)"_s});
        const QImage image(chemin, "PNG");
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(120, 48));
        // The point (60, 30) lies outside the 10×10 square, so it shows the backdrop alone; (2, 2)
        // lies inside it, and shows that the backdrop was painted beneath the view and not over
        // it.
        EXPECT_EQ(image.pixelColor(60, 30), QColor(c.gris, c.gris, c.gris)) << c.sombre;
        EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::red));
    }
}

// A failed write is reported as a line of output, and the missing directory stays missing: a
// mistyped path must not leave new directories behind.
TEST(CaptureEssai, UnDossierAbsentNEstPasCreeEtLeDit)
{
    QTemporaryDir dossier;
    std::unique_ptr<QWidget> vue(vueTransparente(QSize(40, 20)));
    const QString chemin = dossier.filePath(u"absent/image.png"_s);
    essais::SortieDetournee sortie;
    ModeEssai::capturer(vue.get(), chemin);
    // A call without a path, then one without a view: both must return without a word.
    ModeEssai::capturer(vue.get(), std::nullopt);
    ModeEssai::capturer(nullptr, chemin);
    sortie.rendre();
    // Three calls but a single line, the one from the call that had both a view and a path. The
    // assertion also guards first() below against an empty list.
    ASSERT_EQ(sortie.lignes().size(), 1);
    EXPECT_TRUE(sortie.lignes().first().startsWith(u"capture non écrite : "_s));
    EXPECT_FALSE(QFile::exists(dossier.filePath(u"absent"_s)));
}

namespace {

// Mène une tâche qui n'attend que le temps virtuel, en le faisant passer pas à pas.
template <typename Tache>
plateforme::Duree finir(plateforme::TempsVirtuel &temps, Tache tache)
{
    // Written by the coroutine through a reference, and polled below to learn that the task is
    // over.
    bool fini = false;
    const plateforme::Duree debut = temps.depuisDemarrage();
    // The lambda captures nothing because its closure is a temporary that dies with this
    // statement, while the coroutine may still be suspended. The task is therefore passed by value
    // and lives in the coroutine frame. QCoro starts the body at once and lets it run on after the
    // returned Task is dropped.
    [](Tache tache, bool &fini) -> QCoro::Task<> {
        co_await std::move(tache);
        fini = true;
    }(std::move(tache), fini);
    // Time moves only while the task is unfinished, by 100 ms per poll, so the measured duration
    // is a multiple of 100 ms: an 800 ms wait takes eight steps. A wait that is not such a
    // multiple would be measured rounded up.
    EXPECT_TRUE(essais::attendre([&] {
        if (!fini)
            temps.avancer(std::chrono::milliseconds(100));
        return fini;
    }));
    // Virtual time elapsed, not real time: the test itself does not last that long.
    return temps.depuisDemarrage() - debut;
}

} // namespace

// Runs two captures through one redirection, so their lines add up in call order: two for the
// first, which has a path, and one for the second. The "fenêtre visible : false" part is what
// proves that the window was never shown.
TEST(CaptureEssai, LaVueEstDessineeDansUneFenetreJamaisMontree)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"vue.png"_s);
    plateforme::TempsVirtuel temps;
    essais::SortieDetournee sortie;
    // L'attente se compte sur le temps du système.
    EXPECT_EQ(finir(temps, ModeEssai::capturerHorsEcran(temps, vueTransparente(QSize(420, 188)), chemin, 800ms, false)),
              800ms);
    // Sans chemin, la ligne de la vue seule.
    finir(temps, ModeEssai::capturerHorsEcran(temps, vueTransparente(QSize(64, 32)), std::nullopt, 0ms, true));
    sortie.rendre();
    EXPECT_EQ(sortie.lignes(), (QStringList{u"vue 0,0 420×188 dessinée hors écran, fenêtre visible : false"_s,
                                            u"capture : "_s + chemin + u" (420×188)"_s,
                                            u"vue 0,0 64×32 dessinée hors écran, fenêtre visible : false"_s}));
    EXPECT_EQ(QImage(chemin, "PNG").size(), QSize(420, 188));
}

// Checks the text form of a menu: a tick before a checked entry, "[inactif]" after a disabled one,
// brackets around a section title, a dash for a separator, and four more spaces for the entries of
// a submenu.
TEST(InventaireEssai, LeMenuDonneUneLigneParEntreeEtSesSousMenusEnRetrait)
{
    QMenu menu;
    QAction *coche = menu.addAction(u"Ouvrir au démarrage"_s);
    coche->setCheckable(true);
    coche->setChecked(true);
    menu.addAction(u"Rien à remettre"_s)->setEnabled(false);
    // Qt makes a section from a separator that carries text, so the inventory has to look at the
    // text to print "[Espaces]" here and a plain dash for the separators below.
    menu.addSection(u"Espaces"_s);
    QMenu *sous = menu.addMenu(u"Remettre mes fenêtres"_s);
    sous->addAction(u"Mon bureau"_s);
    sous->addSeparator();
    sous->addAction(u"Montage"_s)->setEnabled(false);
    menu.addSeparator();
    menu.addAction(u"Quitter"_s);
    EXPECT_EQ(ModeEssai::inventaire(menu), (QStringList{u"✓ Ouvrir au démarrage"_s, u"Rien à remettre [inactif]"_s,
                                                        u"[Espaces]"_s, u"Remettre mes fenêtres"_s, u"    Mon bureau"_s,
                                                        u"    —"_s, u"    Montage [inactif]"_s, u"—"_s, u"Quitter"_s}));
    // The given prefix comes before the tick, not between the tick and the title.
    EXPECT_EQ(ModeEssai::inventaire(menu, u"> "_s).first(), u"> ✓ Ouvrir au démarrage"_s);
}

TEST(InventaireEssai, UnMenuGarniMontreSesSectionsEtLeSousTitreDeSesEntrees)
{
    // Le menu d'état passe par `garnir` : ses titres de section sont des entrées grisées, ses sous-titres des
    // bulles d'aide.
    ElementMenu enregistrer;
    enregistrer.titre = u"Enregistrer mes fenêtres…"_s;
    enregistrer.sousTitre = u"Leur place sur vos écrans"_s;
    enregistrer.action = [] {};
    ElementMenu remettre;
    remettre.titre = u"Remettre mes fenêtres"_s;
    remettre.sousTitre = u"Deux espaces"_s;
    ElementMenu espace;
    espace.titre = u"Mon bureau"_s;
    espace.action = [] {};
    remettre.sousMenu = {espace};
    // Once in the menu, this entry and the section title are both greyed, yet they must read
    // differently: "Rien [inactif]" for one, "[Mes fenêtres]" for the other.
    ElementMenu inactif;
    inactif.titre = u"Rien"_s;
    inactif.actif = false;
    QMenu menu;
    garnir(menu, {ElementMenu::section(u"Mes fenêtres"_s), enregistrer, remettre, ElementMenu::separateur(), inactif});
    EXPECT_EQ(
        ModeEssai::inventaire(menu),
        (QStringList{u"[Mes fenêtres]"_s, u"Enregistrer mes fenêtres… (Leur place sur vos écrans)"_s,
                     u"Remettre mes fenêtres (Deux espaces)"_s, u"    Mon bureau"_s, u"—"_s, u"Rien [inactif]"_s}));
}

// Builds a chain deeper than the limit, plus two direct children of the root, to check the cut,
// the indentation, the shortening of long texts and the mark of a hidden view.
TEST(InventaireEssai, LArbreDesVuesSArreteALaProfondeurDouze)
{
    QWidget racine;
    racine.setGeometry(0, 0, 300, 200);
    QWidget *parent = &racine;
    // Fourteen nested levels, two more than the inventory prints. Each widget becomes the parent
    // of the next.
    for (int i = 0; i < 14; ++i) {
        auto *enfant = new QWidget(parent);
        enfant->setGeometry(1, 2, 100, 50);
        parent = enfant;
    }
    // Created after the chain, so it follows the chain among the root's children and its line
    // comes at index 13. Its text is longer than the inventory prints.
    auto *champ = new QLineEdit(u"une très longue recherche tapée dans la barre du programme"_s, &racine);
    champ->setGeometry(5, 6, 200, 30);
    auto *cachee = new QLabel(u"là"_s, &racine);
    cachee->setGeometry(0, 40, 20, 10);
    // None of these widgets is ever shown, yet only this one is listed as "cachée": the mark
    // reflects the call to hide(), not plain visibility.
    cachee->hide();

    essais::SortieDetournee sortie;
    ModeEssai::inventorier(racine);
    sortie.rendre();
    const QStringList lignes = sortie.lignes();
    // The root at depth 0 and levels 1 to 12 make 13 lines; the field and the hidden label add 2.
    // Levels 13 and 14 of the chain do not appear.
    ASSERT_EQ(lignes.size(), 13 + 2) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.at(0), u"QWidget 0,0 300×200"_s);
    EXPECT_EQ(lignes.at(1), u"  QWidget 1,2 100×50"_s);
    // Two spaces per level: depth 12 gives 24.
    EXPECT_EQ(lignes.at(12), QString(24, u' ') + u"QWidget 1,2 100×50"_s);
    // The text is cut after 40 characters. The fortieth is the space after "la", hence the two
    // spaces before the closing mark.
    EXPECT_EQ(lignes.at(13), u"  QLineEdit 5,6 200×30 « une très longue recherche tapée dans la  »"_s);
    EXPECT_EQ(lignes.at(14), u"  QLabel 0,40 20×10 cachée « là »"_s);
}

// The inventory has to follow the label's own format: tags and Markdown signs vanish when the
// label would render them, and stay when it would show them as typed.
TEST(InventaireEssai, UneEtiquetteDitLeTexteQuOnLitSansSesBalises)
{
    const struct
    {
        QString texte;
        Qt::TextFormat format;
        QString lu;
    } cas[] = {
        // Le texte riche que donne un document Qt, tel quel dans l'étiquette.
        {u"<span style=\"white-space: pre-wrap\">Bonjour <b>Camille</b></span>"_s, Qt::AutoText, u"Bonjour Camille"_s},
        {u"<p>Fin&nbsp;du <i>texte</i> &amp; suite</p>"_s, Qt::RichText, u"Fin du texte & suite"_s},
        {u"**Gras** et _penché_"_s, Qt::MarkdownText, u"Gras et penché"_s},
        // Un texte simple garde ses signes, même ceux d'une balise.
        {u"a <b> c"_s, Qt::PlainText, u"a <b> c"_s},
        {u"2 < 3"_s, Qt::AutoText, u"2 < 3"_s},
    };
    for (const auto &c : cas) {
        QLabel etiquette(c.texte);
        // Set after the text, so the inventory must consult the format the label has when it is
        // read.
        etiquette.setTextFormat(c.format);
        etiquette.setGeometry(0, 0, 300, 20);
        essais::SortieDetournee sortie;
        ModeEssai::inventorier(etiquette);
        sortie.rendre();
        EXPECT_EQ(sortie.lignes(), QStringList{u"QLabel 0,0 300×20 « "_s + c.lu + u" »"_s}) << c.texte.toStdString();
    }
}

TEST(HarnaisBarre, LaBarrePreteDitSesSourcesEtSeDecrit)
{
    essais::BancEssai banc;
    // Filled before the bar starts, so that its first reading finds these two applications; they
    // account for the "2 applis" in the first line.
    static_cast<plateforme::CatalogueApplicationsSimule &>(*banc.systeme.catalogue)
        .definir({{u"/a/terminal.desktop"_s, u"terminal.desktop"_s, u"Terminal"_s, {}},
                  {u"/a/tetris.desktop"_s, u"tetris.desktop"_s, u"Tetris"_s, {}}});
    // The list has the shape of a command line, with the program name first.
    const ModeEssai mode = *ModeEssai::depuis({u"pimlet"_s, u"--essai"_s, u"majordome"_s});
    ControleurBarre *barre = nullptr;
    const auto issue = banc.mener([&] {
        // The mode, the programme and the pointer travel as parameters, not captures, because the
        // inner closure is gone once the coroutine first suspends. The pointer is taken by
        // reference so that the test can look at the bar after the run.
        return [](ModeEssai mode, ProgrammeEssai &programme, ControleurBarre *&barre) -> QCoro::Task<> {
            barre = &(co_await mode.barrePrete(programme, u"fr.pimlet.Pimlet.essai"_s))->controleur();
            ModeEssai::decrire(*barre);
        }(mode, *banc.programme, barre);
    });
    // Checked first: had the coroutine thrown, the pointer could still be null and lines could be
    // missing.
    ASSERT_FALSE(issue.erreur);
    ASSERT_NE(barre, nullptr);
    // Les lectures finies tôt : bien avant la limite de 10 s.
    EXPECT_LT(issue.duree, 10s);
    const QStringList &lignes = issue.lignes;
    ASSERT_EQ(lignes.size(), 3) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.at(0), u"catalogue : 2 applis, 0 pages web"_s);
    // The width of 680 is fixed; position and height are left open, and the screen may be a
    // question mark when none is known.
    EXPECT_TRUE(
        QRegularExpression(u"^barre -?\\d+,-?\\d+ 680×\\d+, contenu 0,0 680×\\d+, écran (\\?|\\d+,\\d+ \\d+×\\d+)$"_s)
            .match(lignes.at(1))
            .hasMatch())
        << lignes.at(1).toStdString();
    // The chosen number is 1 even with an empty list, so it does not imply that a result exists.
    EXPECT_EQ(lignes.at(2), u"saisie «  » : 0 résultats, choisi n° 1"_s);
    // La barre démarrée montre sa liste de résultats, pas une place vide.
    EXPECT_NE(dynamic_cast<vues::VueResultats *>(barre->vue().emplacement(VueBarre::Emplacement::resultats)), nullptr);
    // The cast gives null both for an empty slot and for a view of another type, so one check
    // covers the two.
    EXPECT_NE(dynamic_cast<vues::PiedBarre *>(barre->vue().emplacement(VueBarre::Emplacement::piedBarre)), nullptr);
}
