// Les étapes de la barre et de l'alerte sur le système simulé, au temps virtuel : ce qu'elles écrivent, ce
// qu'elles attendent, le presse-papiers rendu tel qu'il était et le vrai panneau répondu au clavier.

#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Trousseau.h"
#include "Plateforme/Simule/AlimentationSimulee.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TransportSimule.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

using ReponseRelais = plateforme::TransportSimule::Issue;

// Puts the program name in front, because depuis gets the arguments as a full command line. If it
// refuses them, the failure is recorded and a default ModeEssai comes back, so the caller goes on
// without reading an empty optional.
ModeEssai modeBarre(const QStringList &arguments)
{
    const std::optional<ModeEssai> mode = ModeEssai::depuis(QStringList{u"pimlet"_s} + arguments);
    EXPECT_TRUE(mode) << arguments.join(u' ').toStdString();
    return mode.value_or(ModeEssai{});
}

// Cuts the line at spaces and drops empty pieces. An empty argument, or a path holding a space,
// can't be written this way: those cases must pass the list.
ModeEssai modeBarre(const QString &ligne)
{
    return modeBarre(ligne.split(u' ', Qt::SkipEmptyParts));
}

// Le banc du mode de vérification, avec deux applications au catalogue.
struct BancBarre : essais::BancEssai
{
    // The catalogue is filled at construction, hence before the first call to jouer. These two
    // entries are the « 2 applis » expected in the first line of several steps.
    BancBarre()
    {
        static_cast<plateforme::CatalogueApplicationsSimule &>(*systeme.catalogue)
            .definir({{u"/a/terminal.desktop"_s, u"terminal.desktop"_s, u"Terminal"_s, {}},
                      {u"/a/tetris.desktop"_s, u"tetris.desktop"_s, u"Tetris"_s, {}}});
    }

    // Hands the step to mener as a lambda, so *programme is read when the bench runs it, not when
    // jouer is called. The Issue returned carries the lines written, the error if there was one,
    // and the duration.
    Issue jouer(const ModeEssai &mode)
    {
        return mener([&] { return mode.executer(*programme); });
    }

    plateforme::PressePapiersSimule &presse()
    {
        return static_cast<plateforme::PressePapiersSimule &>(*systeme.pressePapiers);
    }
};

// The pattern must cover the whole line. The anchors are simply glued to both ends, so a pattern
// made of alternatives has to be wrapped in parentheses: without them, ^ would bind to the first
// one and $ to the last.
bool correspond(const QString &ligne, const QString &motif)
{
    return QRegularExpression(u'^' + motif + u'$').match(ligne).hasMatch();
}

} // namespace

TEST(EtapesBarre, RechercheDecritLaBarrePuisDitCeQueLEntreeOuLeClicOntFait)
{
    // Each case gives the command line, the lines expected at the end of the output, and the
    // number of launches the simulated workspace must have recorded.
    const struct
    {
        QStringList ligne;
        QStringList fin;
        qsizetype lancements;
    } cas[] = {
        // Sans « --ouvrir », la description seule.
        {{u"--essai"_s, u"recherche"_s, u"term"_s}, {}, 0},
        {{u"--essai"_s, u"recherche"_s, u"term"_s, u"--ouvrir"_s},
         {u"Entrée sur « appli : Terminal » ; barre encore affichée : false"_s,
          u"Réglages affichés : false, devant : false, onglet : general"_s},
         1},
        {{u"--essai"_s, u"recherche"_s, u"term"_s, u"--ouvrir"_s, u"--clic"_s},
         {u"Clic sur « appli : Terminal » ; barre encore affichée : false"_s,
          u"Réglages affichés : false, devant : false, onglet : general"_s},
         1},
        // Un clic sans résultat devient Entrée, mais la ligne dit ce qui était demandé.
        {{u"--essai"_s, u"recherche"_s, u""_s, u"--ouvrir"_s, u"--clic"_s},
         {u"Clic sur « rien » ; barre encore affichée : true"_s,
          u"Réglages affichés : false, devant : false, onglet : general"_s},
         0},
    };
    for (const auto &c : cas) {
        BancBarre banc;
        // The list form is needed here: the last case searches for an empty text, which the form
        // taking a single line would drop.
        const ModeEssai mode = modeBarre(c.ligne);
        const auto issue = banc.jouer(mode);
        const std::string nom = c.ligne.join(u' ').toStdString();
        ASSERT_FALSE(issue.erreur) << nom;
        const QStringList &lignes = issue.lignes;
        // Stops the case before at(0), at(1) and at(2) are read from a list that is too short.
        ASSERT_GE(lignes.size(), 3) << lignes.join(u'\n').toStdString();
        EXPECT_EQ(lignes.at(0), u"catalogue : 2 applis, 0 pages web"_s);
        EXPECT_TRUE(correspond(lignes.at(1), u"barre -?\\d+,-?\\d+ 680×\\d+, contenu 0,0 680×\\d+, écran .*"_s))
            << lignes.at(1).toStdString();
        // The text is taken from the command as parsed, not from the case. The empty search
        // therefore expects a line starting with « saisie «  » : », with nothing between the two
        // inner spaces.
        EXPECT_TRUE(lignes.at(2).startsWith(u"saisie « "_s + mode.commande.si<ModeEssai::Commande::Recherche>()->texte +
                                            u" » : "_s))
            << lignes.at(2).toStdString();
        // Compares the tail of the output with fin. For two expected lines out of ten, mid starts
        // at index 8; when fin is empty, it starts at the end and gives an empty list.
        EXPECT_EQ(lignes.mid(lignes.size() - c.fin.size()), c.fin) << lignes.join(u'\n').toStdString();
        // 3 s après la frappe, 2 s de plus après Entrée ou le clic.
        EXPECT_GE(issue.duree, c.fin.isEmpty() ? 3s : 5s);
        // Counted on the simulated workspace, not read from the output: one launch when the
        // application is opened by Entrée or by the click, none for the description alone or for
        // an empty search.
        EXPECT_EQ(static_cast<plateforme::EspaceTravailSimule &>(*banc.systeme.espaceTravail).lancements.size(),
                  c.lancements)
            << nom;
    }
}

TEST(EtapesBarre, PagesBarreDitLesSectionsEtDessineLaBarreHorsEcran)
{
    // The folder outlives both rounds, which write their capture to the same path, and is removed
    // with its content when the test ends.
    QTemporaryDir dossier;
    const QString image = dossier.filePath(u"pages.png"_s);
    // Sans texte, aucune section.
    for (const QString &texte : {u"tetris"_s, QString()}) {
        BancBarre banc;
        // Passed as a list so that the empty text of the second round stays an argument and the
        // image path stays in one piece.
        const auto issue = banc.jouer(modeBarre({u"--essai"_s, u"pages-barre"_s, texte, u"--capture"_s, image}));
        ASSERT_FALSE(issue.erreur);
        const QStringList &lignes = issue.lignes;
        ASSERT_GE(lignes.size(), 3) << lignes.join(u'\n').toStdString();
        EXPECT_EQ(lignes.first(), u"catalogue : 2 applis, 0 pages web"_s);
        // What lies between the catalogue line and the two closing lines, the view and the
        // capture. With 3 lines in all, the length is 0 and there are no sections.
        const QStringList sections = lignes.mid(1, lignes.size() - 3);
        if (texte == u"tetris") {
            EXPECT_TRUE(sections.contains(u"    appli : Tetris"_s)) << lignes.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(sections, QStringList()) << lignes.join(u'\n').toStdString();
        }
        // A section line is either a heading, two spaces and a word in brackets, or an entry
        // indented by four spaces.
        for (const QString &ligne : sections)
            EXPECT_TRUE(correspond(ligne, u"(  \\[\\w+\\]|    .+)"_s)) << ligne.toStdString();
        EXPECT_TRUE(correspond(lignes.at(lignes.size() - 2),
                               u"vue 0,0 680×\\d+ dessinée hors écran, fenêtre visible : false"_s))
            << lignes.at(lignes.size() - 2).toStdString();
        // The path is escaped because it goes into a pattern: the dot of « pages.png » would
        // otherwise match any character.
        EXPECT_TRUE(
            correspond(lignes.last(), u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s))
            << lignes.last().toStdString();
        // Reads the file back as PNG: QImage stays null if it is absent or can't be decoded, so
        // the capture line isn't taken at its word.
        EXPECT_FALSE(QImage(image, "PNG").isNull());
        // La barre n'a pas été ouverte pour cela.
        ASSERT_NE(banc.demarre(), nullptr);
        EXPECT_FALSE(banc.demarre()->controleur().estAffichee());
        EXPECT_GE(issue.duree, 3s);
    }
}

TEST(EtapesBarre, LeMajordomeSEclaireEtSonClicOuvreLesReglages)
{
    BancBarre banc;
    const auto issue = banc.jouer(modeBarre(u"--essai majordome"_s));
    ASSERT_FALSE(issue.erreur);
    const QStringList &lignes = issue.lignes;
    ASSERT_EQ(lignes.size(), 3) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes.at(1), u"survol : majordome éclairé true"_s);
    // Whether the bar is shown and whether the window has the keyboard may go either way here;
    // that the settings are shown is the part held fixed.
    EXPECT_TRUE(correspond(lignes.at(2), u"clic : barre affichée (true|false), Réglages affichés true, au clavier "
                                         u"(true|false)"_s))
        << lignes.at(2).toStdString();
    ASSERT_NE(banc.demarre(), nullptr);
    // Checked before the window is used: a null pointer ends the test here instead of crashing on
    // isVisible.
    ASSERT_NE(banc.demarre()->fenetreReglages(), nullptr);
    EXPECT_TRUE(banc.demarre()->fenetreReglages()->isVisible());
    EXPECT_GE(issue.duree, 1600ms);
}

namespace {

// Un relais joué d'avance : la demande est prise en une demi-seconde, attend deux lectures, puis reçoit sa
// réponse.
void scripterRelais(essais::BancEssai &banc, const QByteArray &dernier)
{
    auto &transport = static_cast<plateforme::TransportSimule &>(*banc.systeme.transport);
    // The counter is shared because the script is called long after this function has returned; a
    // local captured by reference would be gone by then.
    auto lectures = std::make_shared<int>(0);
    transport.scripter([lectures, dernier](const plateforme::RequeteHttp &requete) {
        // The POST is answered after 500 ms with the identifier of the request. Any other method
        // counts as a reading of its state.
        if (requete.methode == "POST")
            return ReponseRelais::reponse(201, R"({"id":"d-1"})", {}, 500ms);
        // Incremented before the comparison: readings 1 and 2 answer « en_attente », the third and
        // those after it get the final reply.
        if (++*lectures <= 2)
            return ReponseRelais::reponse(200, R"({"etat":"en_attente"})");
        return ReponseRelais::reponse(200, dernier);
    });
    // The key is stored under the relay's account in the simulated password store, so this has to
    // be called before the step is played.
    Trousseau(*banc.systeme.motsDePasse)
        .ecrire(u"cle-essai"_s, Trousseau::service(), Trousseau::compteRelais.toString(), Trousseau::libelleRelais());
}

// Les lignes d'état d'une demande : « … s : … ».
QStringList lignesEtat(const QStringList &lignes)
{
    QStringList etats;
    for (const QString &ligne : lignes) {
        // Cuts after the first « s : » and keeps all that follows, even if the message holds the
        // same separator again. « 0 s : envoi » gives « envoi »: the seconds are dropped so that
        // the comparison bears on the order of the states.
        if (correspond(ligne, u"\\d+ s : .*"_s))
            etats.append(ligne.section(u" s : "_s, 1));
    }
    return etats;
}

} // namespace

TEST(EtapesBarre, LaDemandeSuitLaConversationEtRendLePressePapiersEntier)
{
    // One element carrying the same content in two formats. Both must come back, in this order,
    // since elements are compared as lists.
    const plateforme::ElementPresse texte{{u"public.utf8-plain-text"_s, "du texte à moi"},
                                          {u"public.html"_s, "<b>du texte à moi</b>"}};
    // Raw bytes that are not valid UTF-8: passing them through a string on the way would alter
    // them and the comparison would fail.
    const plateforme::ElementPresse image{{u"public.png"_s, QByteArray("\x89PNG\r\n\x1a\n", 8)}};
    const struct
    {
        QList<plateforme::ElementPresse> avant;
    } cas[] = {{{texte, image}}, {{image}}, {{}}};
    for (const auto &c : cas) {
        // A new bench for each content, so that neither the clipboard nor the reading counter of
        // the relay carries over.
        BancBarre banc;
        scripterRelais(banc, R"({"etat":"repondu","reponse":"Bonjour à vous"})");
        banc.presse().ecrireCommeAutreAppli(c.avant);
        const auto issue = banc.jouer(modeBarre(u"--essai demande bonjour"_s));
        ASSERT_FALSE(issue.erreur);
        // The reply « Bonjour à vous » counts 14 characters, though its « à » takes two bytes in
        // UTF-8: 15 would mean that bytes were counted.
        const QStringList &lignes = issue.lignes;
        // Une ligne par changement seulement, malgré les passages toutes les 0,25 s.
        EXPECT_EQ(lignesEtat(lignes), (QStringList{u"envoi"_s, u"attente"_s, u"réponse (14 caractères)"_s}))
            << lignes.join(u'\n').toStdString();
        EXPECT_TRUE(lignes.contains(u"« Copier » met la réponse dans le presse-papiers : true"_s))
            << lignes.join(u'\n').toStdString();
        // L'inventaire de la barre, profondeur 0 d'abord.
        EXPECT_TRUE(std::any_of(lignes.begin(), lignes.end(), [](const QString &ligne) {
            return correspond(ligne, u"\\S+ 0,0 680×\\d+.*"_s);
        })) << lignes.join(u'\n').toStdString();
        // Chaque format de chaque élément est revenu, une image seule comprise ; vide, il reste vide.
        QList<plateforme::ElementPresse> apres;
        // Rebuilds the clipboard element by element, in its own order of types, to compare it with
        // what was there before the step.
        const QList<QStringList> types = banc.presse().typesDesElements();
        for (qsizetype i = 0; i < types.size(); ++i) {
            plateforme::ElementPresse element;
            // A type that is listed but has no data gives an empty array, which shows up as a
            // difference in the comparison rather than as a crash.
            for (const QString &type : types.at(i))
                element.append({type, banc.presse().donnees(i, type).value_or(QByteArray())});
            apres.append(element);
        }
        QList<plateforme::ElementPresse> attendu;
        // Elements without a format are left out of what is expected; an empty clipboard thus
        // expects an empty list.
        for (const plateforme::ElementPresse &element : c.avant) {
            if (!element.isEmpty())
                attendu.append(element);
        }
        EXPECT_EQ(apres, attendu);
    }
}

TEST(EtapesBarre, LaDemandeEnErreurNeFaitPasLEssaiDeCopieEtRendLePressePapiers)
{
    BancBarre banc;
    // The relay accepts the request and makes it wait as in the successful case; the error comes
    // with the third reading, so the states before it are the usual ones and the last alone is
    // checked.
    scripterRelais(banc, R"({"etat":"erreur","reponse":"trop de demandes"})");
    banc.presse().ecrireCommeAutreAppli({{{u"public.utf8-plain-text"_s, "à garder"}}});
    const auto issue = banc.jouer(modeBarre(u"--essai demande bonjour"_s));
    ASSERT_FALSE(issue.erreur);
    const QStringList etats = lignesEtat(issue.lignes);
    ASSERT_FALSE(etats.isEmpty());
    EXPECT_TRUE(etats.last().startsWith(u"erreur : "_s)) << issue.lignes.join(u'\n').toStdString();
    for (const QString &ligne : issue.lignes)
        EXPECT_FALSE(ligne.startsWith(u"« Copier »"_s)) << ligne.toStdString();
    EXPECT_EQ(banc.presse().lireCommeAutreAppli(), QByteArray("à garder"));
}

TEST(EtapesBarre, UnRelaisMuetNeDitLAttenteQuUneFoisJusquAuRenoncementDeLaBarre)
{
    BancBarre banc;
    auto &transport = static_cast<plateforme::TransportSimule &>(*banc.systeme.transport);
    // Not scripterRelais, which ends by giving a final reply: here each reading says « en_cours »,
    // however many there are, so the end can't come from the relay.
    transport.scripter([](const plateforme::RequeteHttp &requete) {
        if (requete.methode == "POST")
            return ReponseRelais::reponse(201, R"({"id":"d-1"})", {}, 500ms);
        return ReponseRelais::reponse(200, R"({"etat":"en_cours"})");
    });
    // The script is set by hand in this test, so the key has to be stored by hand too.
    Trousseau(*banc.systeme.motsDePasse)
        .ecrire(u"cle-essai"_s, Trousseau::service(), Trousseau::compteRelais.toString(), Trousseau::libelleRelais());
    const auto issue = banc.jouer(modeBarre(u"--essai demande bonjour"_s));
    ASSERT_FALSE(issue.erreur);
    // L'attente n'est dite qu'une fois, à son début, malgré des centaines de passages ; la barre renonce
    // d'elle-même avant la limite de l'étape.
    QStringList etats;
    // Keeps whole lines, unlike lignesEtat, because the seconds are checked here.
    for (const QString &ligne : issue.lignes) {
        if (correspond(ligne, u"\\d+ s : .*"_s))
            etats.append(ligne);
    }
    ASSERT_EQ(etats.size(), 3) << issue.lignes.join(u'\n').toStdString();
    // The POST takes half a second, yet both states carry « 0 s »: the time is written in whole
    // seconds.
    EXPECT_EQ(etats.at(0), u"0 s : envoi"_s);
    EXPECT_EQ(etats.at(1), u"0 s : attente"_s);
    // The bar gives up between 180 and 189 s. The wording of the error is left free, but it can't
    // be empty.
    EXPECT_TRUE(correspond(etats.at(2), u"18\\d s : erreur : .+"_s)) << etats.at(2).toStdString();
    for (const QString &ligne : issue.lignes)
        EXPECT_FALSE(ligne.startsWith(u"« Copier »"_s)) << ligne.toStdString();
    EXPECT_LT(issue.duree, 200s);
}

TEST(EtapesAlerte, LaCarteEstDessineeSansLigneAElle)
{
    QTemporaryDir dossier;
    const QString image = dossier.filePath(u"alerte.png"_s);
    BancBarre banc;
    // The path joins a line that is cut at spaces, so this holds as long as the temporary folder
    // has none in its name.
    const auto issue = banc.jouer(modeBarre(u"--essai alerte --capture "_s + image));
    ASSERT_FALSE(issue.erreur);
    // Exactly the view and the capture: a third line would mean that the step writes one of its
    // own.
    ASSERT_EQ(issue.lignes.size(), 2) << issue.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(correspond(issue.lignes.at(0), u"vue 0,0 440×\\d+ dessinée hors écran, fenêtre visible : false"_s))
        << issue.lignes.at(0).toStdString();
    EXPECT_TRUE(
        correspond(issue.lignes.at(1), u"capture : "_s + QRegularExpression::escape(image) + u" \\(\\d+×\\d+\\)"_s));
    EXPECT_FALSE(QImage(image, "PNG").isNull());
}

namespace {

// Répond au panneau de confirmation quand il paraît. Avec un délai, attend d'abord que le panneau ait le
// clavier et laisse passer ce temps (le guet l'y voit) ; puis tape la touche ou clique le bouton qui agit.
class RepondeurClavier
{
public:
    // Must be built before the step is played, since the panel appears during it. The time is kept
    // by reference and has to outlive this object; the delay and the key are copied.
    RepondeurClavier(plateforme::TempsVirtuel &temps, plateforme::Duree avant, std::optional<Qt::Key> touche)
    {
        // An interval of zero looks for the panel at each turn of the event loop, without waiting
        // for virtual time to move.
        veille_.setInterval(0);
        QObject::connect(&veille_, &QTimer::timeout, [this, &temps, avant, touche] {
            // No modal window, or one of another type, both give null: the next turn tries again.
            auto *panneau = qobject_cast<FenetreAlerte *>(QApplication::activeModalWidget());
            if (!panneau || !panneau->isVisible())
                return;
            // With a delay, the answer waits for the panel to be the active window. With a zero
            // delay this test is skipped and the panel is answered as soon as it is visible.
            if (avant > plateforme::Duree::zero() && !panneau->isActiveWindow())
                return;
            // Stopped before time moves and before the answer, so that a turn of the event loop
            // during what follows can't answer a second time.
            veille_.stop();
            temps.avancer(avant);
            if (touche) {
                QTest::keyClick(panneau->carte(), *touche);
            } else {
                // Les boutons ne répondent qu'après leur seconde.
                temps.avancer(1s);
                QTest::mouseClick(panneau->carte()->boutonAgir(), Qt::LeftButton);
            }
        });
        veille_.start();
    }

private:
    // The connection captures this and ends with the timer that sends it; as a member, the timer
    // can't call back into a destroyed object.
    QTimer veille_;
};

} // namespace

TEST(EtapesAlerte, LePanneauAuClavierDitSaReponseSansRienExecuter)
{
    // The title is taken from the command itself, so the expected line follows its wording.
    const std::optional<CommandesSysteme::Confirmation> eteindre =
        CommandesSysteme::confirmation(CommandesSysteme::Geste::eteindre);
    ASSERT_TRUE(eteindre);
    const QString affichee = u"confirmation affichée : « "_s + eteindre->titre + u" »"_s;
    const QString auClavier = u"confirmation au clavier : niveau 9, cadre -?\\d+,-?\\d+ 440×\\d+ sur l'écran "
                              u"-?\\d+,-?\\d+ \\d+×\\d+"_s;
    // Return cancels, just as Escape does; an absent key stands for a click on the acting button,
    // the one way to obtain « confirmée » here. lignePanneau says whether the line about the
    // keyboard is expected.
    const struct
    {
        plateforme::Duree avant;
        std::optional<Qt::Key> touche;
        bool lignePanneau;
        QString reponse;
    } cas[] = {
        {300ms, Qt::Key_Escape, true, u"annulée"_s},
        {300ms, Qt::Key_Return, true, u"annulée"_s},
        {300ms, std::nullopt, true, u"confirmée"_s},
        // Répondu avant que le guet ne repasse : il est annulé sans rien dire.
        {0ms, Qt::Key_Escape, false, u"annulée"_s},
    };
    for (const auto &c : cas) {
        BancBarre banc;
        // Declared after the bench, hence destroyed before it: it holds a reference to the bench's
        // time.
        RepondeurClavier repondeur(banc.temps(), c.avant, c.touche);
        const auto issue = banc.jouer(modeBarre(u"--essai alerte-clavier"_s));
        ASSERT_FALSE(issue.erreur);
        const QStringList &lignes = issue.lignes;
        // Three lines when the watch has seen the panel with the keyboard, two when the answer
        // came first.
        ASSERT_EQ(lignes.size(), c.lignePanneau ? 3 : 2) << lignes.join(u'\n').toStdString();
        EXPECT_EQ(lignes.first(), affichee);
        if (c.lignePanneau) {
            EXPECT_TRUE(correspond(lignes.at(1), auClavier)) << lignes.at(1).toStdString();
        }
        EXPECT_EQ(lignes.last(), u"confirmation : "_s + c.reponse + u" (aucune commande exécutée)"_s);
        // Holds for the « confirmée » case as well: the step reports the answer without passing
        // any request to the simulated power supply.
        EXPECT_TRUE(static_cast<plateforme::AlimentationSimulee &>(*banc.systeme.alimentation).demandes.isEmpty());
        EXPECT_FALSE(FenetreAlerte::ouverte());
    }
}
