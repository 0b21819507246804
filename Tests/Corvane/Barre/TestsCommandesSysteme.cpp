/*
 * Checks how typed text becomes system command rows, and how quitting, forcing and ejecting act on
 * a simulated desktop. The first tests call static functions with tables of cases. The fixture
 * then gives one CommandesSysteme simulated applications, disks and a virtual clock; tests edit
 * those lists between calls and use the read counters to see whether a list was read again. Rows
 * for applications or disks come before the fixed gestures, and text after the trigger word does
 * not filter them. Two tests send texts through a TableCommandes, which must give the same rows
 * with fewer rebuilds.
 */
#include "Corvane/Barre/CommandesSysteme.h"
#include "commun/ActionsSimulees.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using Geste = CommandesSysteme::Geste;

TEST(CommandesSysteme, UnGesteSeRetrouveParSonNomExact)
{
    for (const auto geste : CommandesSysteme::gestes)
        EXPECT_EQ(CommandesSysteme::geste(CommandesSysteme::brut(geste)), geste);
    // The round trip would still pass if a raw name changed on both sides, so one is pinned
    // literally; row identifiers such as systeme.toutEjecter are built from it.
    EXPECT_EQ(CommandesSysteme::brut(Geste::toutEjecter), u"toutEjecter"_s);
    EXPECT_EQ(CommandesSysteme::geste(u"Veille"), std::nullopt);
    EXPECT_EQ(CommandesSysteme::geste(u"veille "), std::nullopt);
    EXPECT_EQ(CommandesSysteme::geste(u""), std::nullopt);
}

struct CasRetenable
{
    const char *nom;
    QString identifiant;
    bool attendu;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing case would be printed as raw bytes, not as its short name.
void PrintTo(const CasRetenable &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class Retenable : public testing::TestWithParam<CasRetenable>
{};

TEST_P(Retenable, SeulesLesLignesParApplicationOuDisqueNeSApprennentPas)
{
    EXPECT_EQ(CommandesSysteme::estRetenable(GetParam().identifiant), GetParam().attendu);
}

// The prefix up to its final dot decides: systeme.quitter. is refused even with no number behind
// it, while systeme.toutEjecter passes because it does not start with systeme.ejecter. The refused
// identifiers end in a process number or a mount path, which may mean something else another day.
INSTANTIATE_TEST_SUITE_P(Cas, Retenable,
                         testing::Values(CasRetenable{"quitter", u"systeme.quitter.4242"_s, false},
                                         CasRetenable{"forcer", u"systeme.forcer.17"_s, false},
                                         CasRetenable{"ejecter", u"systeme.ejecter./media/bob/CLE USB"_s, false},
                                         CasRetenable{"quitterSansNumero", u"systeme.quitter."_s, false},
                                         CasRetenable{"veille", u"systeme.veille"_s, true},
                                         CasRetenable{"toutEjecter", u"systeme.toutEjecter"_s, true},
                                         CasRetenable{"autreFamille", u"fenetres.enregistrer"_s, true},
                                         // Sans le point, ce n'est pas la famille d'une application.
                                         CasRetenable{"prefixeIncomplet", u"systeme.quitter"_s, true},
                                         CasRetenable{"vide", u""_s, true}));

struct CasChoix
{
    const char *nom;
    QString identifiant;
    QString saisie;
    bool attendu;
};

void PrintTo(const CasChoix &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class AttendUnChoix : public testing::TestWithParam<CasChoix>
{};

TEST_P(AttendUnChoix, EntreeNeLancePasUneLigneTropVague)
{
    const auto &cas = GetParam();
    EXPECT_EQ(CommandesSysteme::attendUnChoix(cas.identifiant, cas.saisie), cas.attendu);
}

// For a row tied to an application or a disk, the number of words decides: none or one is too
// vague, a second word is enough, and blanks around the text do not count. For
// systeme.toutEjecter, Enter waits while the text is a single word that begins ejecter, accents
// and case aside: e and ÉJECT wait, ejectall, tout and an empty text do not.
INSTANTIATE_TEST_SUITE_P(
    Cas, AttendUnChoix,
    testing::Values(CasChoix{"quitterUnMot", u"systeme.quitter.42"_s, u"quit"_s, true},
                    CasChoix{"quitterAvecLeNom", u"systeme.quitter.42"_s, u"quit safari"_s, false},
                    CasChoix{"forcerSansSaisie", u"systeme.forcer.42"_s, u""_s, true},
                    CasChoix{"ejecterUnMotEtBlancs", u"systeme.ejecter./media/cle"_s, u"  eject  "_s, true},
                    CasChoix{"ejecterDeuxMots", u"systeme.ejecter./media/cle"_s, u"eject cle"_s, false},
                    CasChoix{"geste", u"systeme.veille"_s, u"veille"_s, false},
                    CasChoix{"autreFamille", u"fenetres.enregistrer"_s, u"fen"_s, false},
                    CasChoix{"toutEjecterUneLettre", u"systeme.toutEjecter"_s, u"e"_s, true},
                    CasChoix{"toutEjecterDebut", u"systeme.toutEjecter"_s, u"ej"_s, true},
                    CasChoix{"toutEjecterAccentsEtCasse", u"systeme.toutEjecter"_s, u"ÉJECT"_s, true},
                    CasChoix{"toutEjecterMotEntier", u"systeme.toutEjecter"_s, u"ejecter"_s, true},
                    CasChoix{"toutEjecterAutreMot", u"systeme.toutEjecter"_s, u"tout"_s, false},
                    CasChoix{"toutEjecterMotClePlusLong", u"systeme.toutEjecter"_s, u"ejectall"_s, false},
                    CasChoix{"toutEjecterSansSaisie", u"systeme.toutEjecter"_s, u""_s, false},
                    CasChoix{"toutEjecterDeuxMots", u"systeme.toutEjecter"_s, u"ej tout"_s, false}));

using plateforme::AppliOuverte;
using plateforme::VolumeMonte;
using namespace std::chrono_literals;

AppliOuverte appli(qint64 pid, const QString &nom, const QString &identifiant = {}, bool reguliere = true)
{
    return {pid, nom, identifiant, {}, reguliere};
}

// Three booleans follow one another, so a swapped argument still compiles: the order is ejectable,
// removable, root.
VolumeMonte volume(const QString &chemin, const QString &nom, bool ejectable, bool amovible = false,
                   bool racine = false)
{
    return {chemin, nom, ejectable, amovible, racine};
}

QStringList identifiants(const QList<ElementCommande> &lignes)
{
    QStringList liste;
    for (const auto &ligne : lignes)
        liste.append(ligne.identifiant);
    return liste;
}

// Builds the expected tail of a row list in the order of the gestes array: 13 identifiers, or 12
// without toutEjecter, which is offered only while an ejectable disk is known.
QStringList identifiantsGestes(bool avecToutEjecter)
{
    QStringList liste;
    for (const auto geste : CommandesSysteme::gestes) {
        if (geste != Geste::toutEjecter || avecToutEjecter)
            liste.append(u"systeme."_s + CommandesSysteme::brut(geste));
    }
    return liste;
}

// Les commandes sur un bureau simulé : des applications, des volumes, le temps virtuel.
class CommandesSurBureau : public testing::Test
{
protected:
    // commandes is already constructed when this body runs. Filling the lists here still works
    // because they are read on demand, not at construction.
    CommandesSurBureau()
    {
        // Of the five applications two can be proposed, 301 and 304. Entry 1000 has the number of
        // this program, 302 the identifier of the file manager, and 303 is not regular.
        applis.pid = 1000;
        applis.gestionnaire = u"org.gnome.Nautilus.desktop"_s;
        applis.applis = {appli(301, u"Safari"_s, u"com.apple.Safari"_s), appli(1000, u"Pimlet"_s),
                         appli(302, u"Fichiers"_s, u"org.gnome.Nautilus.desktop"_s), appli(303, u"Aide"_s, {}, false),
                         appli(304, u"Calculette"_s)};
        // Two of these four volumes can be ejected, CLE and image. The second has no name, which
        // forces a title taken from its path, and it is not removable: being ejectable is enough.
        disques.volumes = {
            volume(u"/"_s, u"Système"_s, false, false, true), volume(u"/media/bob/CLE"_s, u"Clé de Bob"_s, true, true),
            volume(u"/mnt/interne"_s, u"Interne"_s, false, false), volume(u"/media/bob/image"_s, {}, true, false)};
    }

    // Members are constructed in this order and destroyed in reverse. commandes must stay last
    // because it is built from the simulated objects above it and keeps working with them.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    plateforme::ApplisOuvertesSimulees applis;
    plateforme::DisquesSimules disques;
    plateforme::TempsVirtuel temps;
    ActionsSimulees actions;
    CommandesSysteme commandes{applis, disques, temps, actions.pour(temps), ActionsSimulees::sansReponse};
};

TEST_F(CommandesSurBureau, SansMotDeclencheurSeulsLesGestes)
{
    // None of these first words is a trigger: qui is one letter short of quit, quitterx runs past
    // quitter, and safari only names an open application. toutEjecter stays in the list because
    // the fixture has ejectable disks.
    for (const auto &saisie : {u""_s, u"safari"_s, u"qui safari"_s, u"quitterx"_s, u"ejectall"_s}) {
        EXPECT_EQ(identifiants(commandes.elements(saisie)), identifiantsGestes(true)) << saisie.toStdString();
    }
    // La liste des applications n'est pas lue pour rien.
    EXPECT_EQ(applis.lectures, 0);
}

TEST_F(CommandesSurBureau, UneLigneDeGesteReprendSesTextesEtSesMotsCles)
{
    const auto lignes = commandes.elements(u""_s);
    ASSERT_EQ(lignes.size(), 13);
    // The search names start with the displayed title and continue with fixed words in both
    // languages, so a French interface still answers to Shut Down.
    const ElementCommande attendue{
        u"systeme.eteindre"_s, u"Éteindre l'ordinateur"_s, u"Après confirmation"_s, u"power"_s,
        QStringList{u"Éteindre l'ordinateur"_s, u"Éteindre le Mac"_s, u"Éteindre"_s, u"Shut Down"_s, u"shutdown"_s}};
    EXPECT_EQ(lignes[4], attendue);
    // En français le titre figure deux fois : traduit, puis parmi les mots-clés fixes.
    EXPECT_EQ(lignes[0].noms, (QStringList{u"Verrouiller l'écran"_s, u"Verrouiller l'écran"_s, u"Verrouiller"_s,
                                           u"Lock Screen"_s, u"lock"_s}));
    // Éteindre le Mac is kept as a search name, but no gesture may show Mac in its title or
    // subtitle.
    for (const auto &ligne : lignes) {
        EXPECT_FALSE(ligne.titre.contains(u"Mac"_s)) << ligne.titre.toStdString();
        EXPECT_FALSE(ligne.sousTitre.contains(u"Mac"_s)) << ligne.sousTitre.toStdString();
    }
}

TEST_F(CommandesSurBureau, LesTextesSuiventLaLangueDeLInterface)
{
    // This override sits on top of the French one of the fixture until the end of the test.
    // commandes was built before it, so English rows prove that the language is looked up when the
    // texts are asked for.
    const RemplacementLocalisation enAnglais(LangueInterface::en);
    EXPECT_EQ(CommandesSysteme::titre(Geste::muet), u"Mute or Unmute"_s);
    const auto confirmation = CommandesSysteme::confirmation(Geste::viderCorbeille);
    ASSERT_TRUE(confirmation.has_value());
    EXPECT_EQ(confirmation->bouton, u"Empty Trash"_s);
    const auto lignes = commandes.elements(u"quit"_s);
    EXPECT_EQ(lignes[0].titre, u"Quit Calculette"_s);
    EXPECT_EQ(lignes[1].titre, u"Force “Calculette” to Quit"_s);
}

TEST_F(CommandesSurBureau, QuatreGestesSeulementSeConfirment)
{
    // The loop covers the whole array, so a new gesture is expected to have no confirmation until
    // it is added to this condition.
    for (const auto geste : CommandesSysteme::gestes) {
        const bool attendue = geste == Geste::eteindre || geste == Geste::redemarrer || geste == Geste::fermerSession ||
                              geste == Geste::viderCorbeille;
        EXPECT_EQ(CommandesSysteme::confirmation(geste).has_value(), attendue)
            << CommandesSysteme::brut(geste).toStdString();
    }
    EXPECT_EQ(CommandesSysteme::confirmation(Geste::fermerSession),
              (CommandesSysteme::Confirmation{u"Fermer la session ?"_s, u"Les applications ouvertes vont se fermer."_s,
                                              u"Fermer la session"_s}));
}

TEST_F(CommandesSurBureau, UnMotDeQuitterProposeQuitterEtForcerChaqueApplication)
{
    const QStringList attendus = QStringList{u"systeme.quitter.304"_s, u"systeme.forcer.304"_s,
                                             u"systeme.quitter.301"_s, u"systeme.forcer.301"_s} +
                                 identifiantsGestes(true);
    // Case and surrounding blanks are ignored, and four letters are enough to trigger. A force
    // word gives the same rows as a quit word, and the name typed after it removes nothing: QUIT
    // safari still lists Calculette first.
    for (const auto &saisie :
         {u"quit"_s, u"QUIT safari"_s, u"quitter safari"_s, u"quitt"_s, u"forc"_s, u"forcer"_s, u"  Force  "_s}) {
        EXPECT_EQ(identifiants(commandes.elements(saisie)), attendus) << saisie.toStdString();
    }
    const auto lignes = commandes.elements(u"quit safari"_s);
    // Index 2 is Safari's first row, after the two rows of Calculette. The title appears twice
    // among the names because in French the translated title equals the fixed French wording.
    EXPECT_EQ(lignes[2], (ElementCommande{u"systeme.quitter.301"_s,
                                          u"Quitter Safari"_s,
                                          u"Application ouverte"_s,
                                          u"xmark.circle"_s,
                                          {u"Quitter Safari"_s, u"Quitter Safari"_s, u"Quit Safari"_s}}));
    EXPECT_EQ(lignes[3], (ElementCommande{u"systeme.forcer.301"_s,
                                          u"Forcer « Safari » à quitter"_s,
                                          u"Après confirmation"_s,
                                          u"exclamationmark.octagon"_s,
                                          {u"Forcer « Safari » à quitter"_s, u"Forcer Safari à quitter"_s,
                                           u"Force Quit Safari"_s}}));
}

TEST_F(CommandesSurBureau, LesApplicationsSeRangentCommeDansLeFinder)
{
    // The expected order shows the rules: 9 comes before 10 because digits compare as numbers, É
    // sorts between a and z, and lower case precedes upper case when the letters are equal. So 14
    // and 17 come before 16, although 16 lies between them in the input.
    applis.applis = {appli(11, u"Éditeur 10"_s), appli(12, u"zèbre"_s), appli(13, u"Éditeur 9"_s),
                     appli(14, u"alpha"_s),      appli(15, {}),         appli(16, u"Alpha"_s),
                     appli(17, u"alpha"_s)};
    QList<qint64> pids;
    for (const auto &ouverte : commandes.applisOuvertes())
        pids.append(ouverte.pid);
    // Sans nom en tête ; deux noms égaux gardent l'ordre du bureau.
    EXPECT_EQ(pids, (QList<qint64>{15, 14, 17, 16, 13, 11, 12}));
    const auto lignes = commandes.elements(u"quit"_s);
    EXPECT_EQ(lignes[0].titre, u"Quitter "_s);
    EXPECT_EQ(lignes[1].titre, u"Forcer «  » à quitter"_s);
}

TEST_F(CommandesSurBureau, NiCeProgrammeNiLeFinderNiLesApplicationsDeFond)
{
    for (const auto &ouverte : commandes.applisOuvertes()) {
        EXPECT_NE(ouverte.pid, 1000);
        EXPECT_NE(ouverte.pid, 302);
        EXPECT_NE(ouverte.pid, 303);
    }
    // The loop would also pass on an empty list; the size shows that the two ordinary applications
    // remain.
    EXPECT_EQ(commandes.applisOuvertes().size(), 2);
}

TEST_F(CommandesSurBureau, UnMotDEjecterProposeChaqueDisque)
{
    const QStringList attendus =
        QStringList{u"systeme.ejecter./media/bob/CLE"_s, u"systeme.ejecter./media/bob/image"_s} +
        identifiantsGestes(true);
    // Here too four letters are enough, whatever the accent or capital. The word cle does not
    // narrow the list: image is still there.
    for (const auto &saisie : {u"éjecter"_s, u"Eject"_s, u"ejec cle"_s})
        EXPECT_EQ(identifiants(commandes.elements(saisie)), attendus) << saisie.toStdString();
    const auto lignes = commandes.elements(u"eject"_s);
    EXPECT_EQ(lignes[0],
              (ElementCommande{u"systeme.ejecter./media/bob/CLE"_s,
                               u"Éjecter « Clé de Bob »"_s,
                               u"/media/bob/CLE"_s,
                               u"eject"_s,
                               {u"Éjecter « Clé de Bob »"_s, u"Éjecter Clé de Bob"_s, u"Eject Clé de Bob"_s}}));
    // Sans nom, le volume prend celui de son dossier.
    EXPECT_EQ(lignes[1].titre, u"Éjecter « image »"_s);
}

TEST_F(CommandesSurBureau, SansDisqueNiLignesDeDisqueNiToutEjecter)
{
    for (const bool illisible : {false, true}) {
        plateforme::DisquesSimules aucun;
        // Neither volume qualifies: the first is the root, even though it is flagged ejectable and
        // removable, and the second is not ejectable.
        aucun.volumes = {volume(u"/"_s, {}, true, true, true), volume(u"/mnt/interne"_s, u"Interne"_s, false)};
        aucun.illisible = illisible;
        CommandesSysteme sansDisque(applis, aucun, temps, actions.pour(temps), ActionsSimulees::sansReponse);
        EXPECT_EQ(identifiants(sansDisque.elements(u"eject"_s)), identifiantsGestes(false));
        EXPECT_TRUE(sansDisque.lireDisques().isEmpty());
    }
}

TEST_F(CommandesSurBureau, LesDisquesLusServentCinqSecondes)
{
    // First reading, at virtual time 0. The five seconds are counted from it: at 4999 ms the two
    // known disks still serve and the new one stays hidden, at 5000 ms a second reading finds
    // three.
    EXPECT_EQ(commandes.disquesEjectables().size(), 2);
    EXPECT_EQ(disques.lectures, 1);
    disques.volumes.append(volume(u"/media/bob/neuf"_s, u"Neuf"_s, true));
    temps.avancer(4999ms);
    EXPECT_EQ(identifiants(commandes.elements(u"eject"_s)).size(), 2 + 13);
    EXPECT_EQ(disques.lectures, 1);
    temps.avancer(1ms);
    EXPECT_EQ(identifiants(commandes.elements(u"eject"_s)).size(), 3 + 13);
    EXPECT_EQ(disques.lectures, 2);

    // Une liste vide se garde aussi : le rang « tout éjecter » ne revient qu'à la lecture suivante.
    disques.volumes.clear();
    // Five seconds after the reading at 5000 ms, the third one finds nothing and toutEjecter goes,
    // leaving 12 gestures. Even an empty text consults the disks, because that row depends on
    // them.
    temps.avancer(5s);
    EXPECT_EQ(commandes.elements(u""_s).size(), 12);
    disques.volumes.append(volume(u"/media/bob/CLE"_s, {}, true));
    temps.avancer(1s);
    EXPECT_EQ(commandes.elements(u""_s).size(), 12);
    EXPECT_EQ(disques.lectures, 3);
    // lireDisques ne passe pas par le cache.
    EXPECT_EQ(commandes.lireDisques().size(), 1);
    EXPECT_EQ(disques.lectures, 4);
}

// Par la table, comme la barre les lit : les mêmes lignes que `elements` pour chaque texte, sans les refaire à
// chaque frappe.
TEST_F(CommandesSurBureau, LaTableMontreLesLignesDElementsSansLesRefaireALaFrappe)
{
    TableCommandes table;
    commandes.inscrire(table);
    const QStringList saisies{u""_s,         u"safari"_s,  u"qui"_s,      u"quit"_s, u"QUIT safari"_s, u"forc"_s,
                              u"ejectall"_s, u"éjecter"_s, u"ejec cle"_s, u"ej"_s,   u"verrou"_s,      u"  Force  "_s};
    for (const QString &saisie : saisies)
        EXPECT_EQ(table.lignes(saisie).lignes, commandes.elements(saisie)) << saisie.toStdString();

    // Tant que le premier mot les demande, les applications sont relues comme par `elements`, mais leurs lignes ne
    // sont refaites que quand elles changent.
    table.lignes(u""_s);
    // The counters are taken after an empty text, which needs no application rows. The next word
    // must therefore bring them in once: six texts cause six readings of the applications, one
    // supply and one composition.
    const int lectures = applis.lectures;
    const int fournitures = table.fournitures();
    const int compositions = table.compositions();
    for (const QString &saisie : {u"quit"_s, u"quitt"_s, u"quitte"_s, u"quitter"_s, u"quitter s"_s, u"quitter sa"_s})
        table.lignes(saisie);
    EXPECT_EQ(applis.lectures, lectures + 6);
    EXPECT_EQ(table.fournitures(), fournitures + 1);
    EXPECT_EQ(table.compositions(), compositions + 1);
    // Safari se ferme pendant qu'on tape : la frappe suivante ne le propose plus.
    applis.applis.removeIf([](const AppliOuverte &ouverte) { return ouverte.pid == 301; });
    // Only Calculette is left, so its two rows are followed at once by the first gesture. The
    // changed list costs one more supply and the next text, quitter safa, costs none, hence the
    // total of two.
    EXPECT_EQ(identifiants(table.lignes(u"quitter saf"_s).lignes).mid(0, 3),
              (QStringList{u"systeme.quitter.304"_s, u"systeme.forcer.304"_s, u"systeme.verrouiller"_s}));
    EXPECT_EQ(table.lignes(u"quitter safa"_s).lignes, commandes.elements(u"quitter safa"_s));
    EXPECT_EQ(table.fournitures(), fournitures + 2);
    // Un autre mot ne les lit pas.
    const int avant = applis.lectures;
    // The count was taken again just before, because the call to elements above reads the
    // applications too.
    table.lignes(u"verrou"_s);
    table.lignes(u"ejec"_s);
    EXPECT_EQ(applis.lectures, avant);
}

TEST_F(CommandesSurBureau, DansLaTableLesDisquesRelusToutesLesCinqSecondesRefontLeursLignes)
{
    TableCommandes table;
    commandes.inscrire(table);
    QSignalSpy changements(&table, &TableCommandes::lignesChangees);
    EXPECT_EQ(identifiants(table.lignes(u"eject"_s).lignes).size(), 2 + 13);
    const int lectures = disques.lectures;
    const int compositions = table.compositions();
    disques.volumes.append(volume(u"/media/bob/neuf"_s, u"Neuf"_s, true));
    // Same limit as without the table: at 4999 ms the old rows serve with no new composition, and
    // one millisecond later a single reading brings a single composition.
    temps.avancer(4999ms);
    EXPECT_EQ(identifiants(table.lignes(u"eject"_s).lignes).size(), 2 + 13);
    EXPECT_EQ(table.compositions(), compositions);
    temps.avancer(1ms);
    EXPECT_EQ(identifiants(table.lignes(u"eject"_s).lignes).size(), 3 + 13);
    EXPECT_EQ(disques.lectures, lectures + 1);
    EXPECT_EQ(table.compositions(), compositions + 1);

    // Plus aucun disque : ni leurs lignes ni « tout éjecter », à la lecture suivante seulement.
    disques.volumes.clear();
    temps.avancer(5s);
    EXPECT_EQ(identifiants(table.lignes(u"eject"_s).lignes), identifiantsGestes(false));
    disques.volumes.append(volume(u"/media/bob/CLE"_s, {}, true));
    // The empty list just read is kept for five seconds as well: after one second the new disk is
    // still unknown and 12 gestures remain, after four more the next reading restores toutEjecter,
    // the thirteenth.
    temps.avancer(1s);
    EXPECT_EQ(table.lignes(u""_s).lignes.size(), 12);
    temps.avancer(4s);
    EXPECT_EQ(table.lignes(u""_s).lignes.size(), 13);
    // Vus pendant la lecture, les changements ne relancent pas la barre.
    EXPECT_TRUE(changements.isEmpty());
}

struct CasArret
{
    const char *nom;
    qint64 pid;
    bool agit;
};

void PrintTo(const CasArret &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// The parameter comes through WithParamInterface because CommandesSurBureau already derives from
// testing::Test; TestWithParam would add a second copy of that base.
class ArretDUneApplication : public CommandesSurBureau, public testing::WithParamInterface<CasArret>
{};

TEST_P(ArretDUneApplication, NAgitQueSurUneApplicationOuverteEncoreLa)
{
    const auto &cas = GetParam();
    EXPECT_EQ(commandes.quitter(cas.pid), cas.agit);
    EXPECT_EQ(commandes.forcer(cas.pid), cas.agit);
    // quitter and forcer follow the same rule. When they refuse, the desktop must receive no call
    // at all, so the lists stay empty as well as the result being false.
    const QList<qint64> attendus = cas.agit ? QList<qint64>{cas.pid} : QList<qint64>{};
    EXPECT_EQ(applis.quittees, attendus);
    EXPECT_EQ(applis.forcees, attendus);
}

// Numbers 1000, 302 and 303 are on the desktop but are left out of the open applications, so being
// present there is not enough; 999, 0 and -1 are not on it.
INSTANTIATE_TEST_SUITE_P(Cas, ArretDUneApplication,
                         testing::Values(CasArret{"ouverte", 301, true}, CasArret{"zero", 0, false},
                                         CasArret{"negatif", -1, false}, CasArret{"ceProgramme", 1000, false},
                                         CasArret{"finder", 302, false}, CasArret{"deFond", 303, false},
                                         CasArret{"inconnue", 999, false}));

TEST_F(CommandesSurBureau, UneApplicationPartieEntreTempsNEstPlusVisee)
{
    const auto lignes = commandes.elements(u"quit"_s);
    ASSERT_EQ(lignes[2].identifiant, u"systeme.quitter.301"_s);
    // Safari s'est fermé ; son numéro n'est plus celui d'une application ouverte.
    applis.applis.removeIf([](const AppliOuverte &ouverte) { return ouverte.pid == 301; });
    EXPECT_FALSE(commandes.forcer(301));
    EXPECT_TRUE(applis.forcees.isEmpty());
    // Le bureau qui refuse : l'échec remonte.
    applis.refuser = true;
    // Here the request did reach the desktop, as quittees shows, and the refusal came from there;
    // for 301 nothing was sent.
    EXPECT_FALSE(commandes.quitter(304));
    EXPECT_EQ(applis.quittees, QList<qint64>{304});
}

TEST_F(CommandesSurBureau, NEjecteQuUnDisqueEjectableEncoreMonte)
{
    // Déjà en cache, puis retiré : la lecture fraîche le voit parti.
    EXPECT_EQ(commandes.disquesEjectables().size(), 2);
    // The cached list still holds image at this point. Ejecting has to read the volumes again, or
    // it would accept a disk that has gone.
    disques.volumes.removeIf([](const VolumeMonte &monte) { return monte.chemin == u"/media/bob/image"_s; });
    // The path must be exactly that of an ejectable volume: /media/bob is only the parent of one.
    for (const auto &chemin : {u"/media/bob/image"_s, u"/"_s, u"/mnt/interne"_s, u""_s, u"/media/bob"_s})
        EXPECT_FALSE(commandes.ejecter(chemin)) << chemin.toStdString();
    EXPECT_TRUE(disques.ejections.isEmpty());
    EXPECT_TRUE(commandes.ejecter(u"/media/bob/CLE"_s));
    EXPECT_EQ(disques.ejections, QList<QString>{u"/media/bob/CLE"_s});
    // La racine n'est jamais éjectée, même quand le système la dit éjectable.
    disques.volumes = {volume(u"/"_s, {}, true, true, false)};
    // The root flag is false here, so the refusal rests on the path itself.
    EXPECT_FALSE(commandes.ejecter(u"/"_s));
    EXPECT_EQ(disques.ejections.size(), 1);
}

} // namespace
