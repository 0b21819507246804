/*
 * Drives the bar's model through a PiloteBarre, whose clock, desktop, file search, clipboard and
 * source lists are fields that the tests fill in and read back. Typed text becomes ranked lines, a
 * key or a direct call launches one of them, and the harness records closings, openings, launches,
 * beeps and learned choices. Time is virtual, so file searches start when a test advances the
 * clock and answer when it calls finir. Some refusals by the desktop surface after posted events
 * are delivered, which is why several tests check the same list before and after that step.
 */
#include "Corvane/Barre/PiloteBarre.h"
#include "Version.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;
using Mode = ModeleBarre::Mode;

namespace {

// The path is derived from the name, so a second call with the same name gives the same address.
// Tests rely on this to rebuild line identifiers, such as
// appli:/usr/share/applications/Notes.desktop for Notes.
ElementAppli appli(const QString &nom)
{
    return ElementAppli{Adresse::depuisChemin(u"/usr/share/applications/"_s + nom + u".desktop"_s), nom, {nom}};
}

// Builds a shortcut that opens an address, with a fresh identifier on each call. Where the target
// holds {query}, the words after the keyword replace it; tests that need a file shortcut or a
// fixed title overwrite those fields afterwards.
RaccourciPerso recherche(const QString &mot, const QString &cible)
{
    RaccourciPerso r;
    r.id = QUuid::createUuid();
    r.mot = mot;
    r.titre = u"Chercher {query}"_s;
    r.genre = RaccourciPerso::Genre::adresse;
    r.cible = cible;
    return r;
}

// The identifier given here comes back in the results behind the prefix commande:, which is how
// tests recognise the line.
ElementCommande commande(const QString &id, const QString &titre)
{
    return ElementCommande{id, titre, u"sous-titre"_s, u"gear"_s, {titre}};
}

// Le modèle reçoit chacun de ses fils : un entourage ou un affichage vide, un affichage où manque un fil, un fil
// nul ne compilent pas.
template <typename T>
concept SeBatitSansRien = requires
{
    T{};
};
using FilReglages = Branchement<void(std::optional<OngletReglages>)>;
// Leaves fermer out of the designated initialisers, so the concept is false as long as that field
// cannot be default-built. The type has to be a template parameter: the invalid initialisation
// then makes the concept false instead of stopping the compilation.
template <typename A>
concept AffichageSansFermer = requires(Branchement<bool()> affichee, FilReglages reglages)
{
    A{.estAffichee = affichee, .ouvrirReglages = reglages};
};
// Positive counterpart of the concept above. Without it, a renamed or reordered field would also
// make the negative check pass, for the wrong reason.
template <typename A>
concept AffichageEntier = requires(Branchement<void()> fermer, Branchement<bool()> affichee, FilReglages reglages)
{
    A{.fermer = fermer, .estAffichee = affichee, .ouvrirReglages = reglages};
};
static_assert(!SeBatitSansRien<ModeleBarre::Entourage>);
static_assert(!SeBatitSansRien<ModeleBarre::Affichage>);
static_assert(AffichageEntier<ModeleBarre::Affichage>);
static_assert(!AffichageSansFermer<ModeleBarre::Affichage>);
// A literal nullptr is turned away by its type, at compile time. The next assertion shows that an
// ordinary function pointer type is still accepted, so the refusal is not a general one.
static_assert(!std::is_constructible_v<Branchement<void()>, std::nullptr_t>);
static_assert(std::is_constructible_v<Branchement<void()>, void (*)()>);

// Shared starting point: French interface, and three applications whose names overlap on purpose.
// "n" begins all three, "no" leaves Notes and Notion, and "naut" singles out Nautilus.
class ModeleDeLaBarre : public testing::Test
{
protected:
    // Members are built in declaration order, so the language is already French when the harness
    // below is constructed. Tests that read the decimal comma depend on it.
    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;

    ModeleDeLaBarre() { barre.chargerApplis({appli(u"Notes"_s), appli(u"Notion"_s), appli(u"Nautilus"_s)}); }

    // Les fichiers de la maison simulée que la recherche trouvera.
    void poserFichier(const QString &nom)
    {
        // The file does not become a line by itself: a test still has to type, let the pause
        // elapse and end the search with finir.
        barre.recherche.fichiers.append(
            {barre.recherche.dossierMaison + u"/Documents/"_s + nom, nom, u"text/plain"_s, barre.temps.maintenant()});
    }
};

// La fenêtre de la barre se branche une fois : une seconde fenêtre sur le même modèle est refusée, et la première
// reste celle que le modèle ferme.
TEST_F(ModeleDeLaBarre, UneSecondeFenetreSurLeMemeModeleEstRefusee)
{
    int fermeturesSeconde = 0;
    // The refusal must leave the first connection intact. The throw alone does not prove that, so
    // the lines below close the bar and check which window's callback ran.
    EXPECT_THROW(barre.modele.brancherAffichage({
                     .fermer = [&] { ++fermeturesSeconde; },
                     .estAffichee = [] { return true; },
                     .ouvrirReglages = [](std::optional<OngletReglages>) {},
                 }),
                 std::logic_error);
    EXPECT_TRUE(barre.modele.estAffichee());
    // A calculation is validated because it closes the bar: the harness then counts one closing
    // while the second window's counter stays at 0.
    barre.taper(u"2+3"_s);
    barre.modele.valider(false);
    EXPECT_EQ(barre.fermetures, 1);
    EXPECT_EQ(fermeturesSeconde, 0);
}

TEST_F(ModeleDeLaBarre, LaFrappeClasseLesSourcesEtUnTexteInchangeNeCouteRien)
{
    // Chaque composition lit la liste des commandes, donc cette condition.
    int lectures = 0;
    // This entry contributes no command, since its condition returns false; it serves as a counter
    // of how often the command list is composed.
    barre.table.ajouterSous(
        [&](QStringView) {
            ++lectures;
            return false;
        },
        [] { return QList<ElementCommande>{}; });
    barre.taper(u"no"_s);
    // Just the first two lines are compared, because other sources may add lines between the
    // applications and the web search that ends the list.
    EXPECT_EQ(barre.lignes().mid(0, 2), (QStringList{u"appli:"_s + appli(u"Notes"_s).url.cheminFichier(),
                                                     u"appli:"_s + appli(u"Notion"_s).url.cheminFichier()}));
    EXPECT_EQ(barre.lignes().last(), u"web"_s);
    const int avant = lectures;
    // Submitting the same text again must return before any composition, so the counter does not
    // move.
    barre.modele.modifierSaisie(u"no"_s);
    EXPECT_EQ(lectures, avant);
    barre.temps.avancer(1s);
    // The text was submitted twice, yet one second later a single request has gone out: the
    // unchanged submission did not schedule another search.
    EXPECT_EQ(barre.recherche.requetes.size(), 1);
}

TEST_F(ModeleDeLaBarre, LesCommandesNeSeRefontPasALaFrappeMaisQuandElleSontPubliees)
{
    barre.publierCommandes({commande(u"fenetres.ranger"_s, u"Ranger mes fenêtres"_s)});
    // Both counters are sampled after the publication, so the checks below measure typing alone.
    const int lues = barre.commandesLues;
    const int compositions = barre.table.compositions();
    // The sequence grows, shrinks, empties, matches applications and holds a calculation, then
    // ends on "ranger" so that the published command is the chosen line again.
    for (const QString &texte : {u"r"_s, u"ra"_s, u"ran"_s, u"rang"_s, u"range"_s, u"ranger"_s, u"rang"_s, u""_s,
                                 u"n"_s, u"no"_s, u"not"_s, u"1+1"_s, u"ranger"_s})
        barre.modele.modifierSaisie(texte);
    EXPECT_EQ(barre.commandesLues, lues);
    EXPECT_EQ(barre.table.compositions(), compositions);
    EXPECT_EQ(barre.choisie(), u"commande:fenetres.ranger"_s);

    // Publiées, elles sont lues une fois et la barre les montre sans attendre la frappe suivante.
    barre.publierCommandes({commande(u"bureau.ranger"_s, u"Ranger le bureau"_s)});
    // Exactly one more reading and one more composition: publishing refreshes the lines at once,
    // with "ranger" still in the field, and the former command is gone from them.
    EXPECT_EQ(barre.commandesLues, lues + 1);
    EXPECT_EQ(barre.table.compositions(), compositions + 1);
    EXPECT_EQ(barre.choisie(), u"commande:bureau.ranger"_s);
    EXPECT_FALSE(barre.lignes().contains(u"commande:fenetres.ranger"_s));
}

TEST_F(ModeleDeLaBarre, LaRechercheDeFichiersAttendUnePauseDe120ms)
{
    barre.taper(u"rap"_s);
    barre.temps.avancer(119ms);
    EXPECT_TRUE(barre.recherche.requetes.isEmpty());
    // The second letter comes at 119 ms and restarts the wait. At 238 ms in total nothing has been
    // asked yet; one more millisecond makes 120 since the last letter, and the single request
    // carries "rapp", not "rap".
    barre.taper(u"p"_s); // la frappe repousse la recherche
    barre.temps.avancer(119ms);
    EXPECT_TRUE(barre.recherche.requetes.isEmpty());
    barre.temps.avancer(1ms);
    EXPECT_EQ(barre.recherche.requetes, QList<QStringList>{QStringList{u"rapp"_s}});
}

TEST_F(ModeleDeLaBarre, UnTexteVideOuAdresseALAssistantNeChercheAucunFichier)
{
    for (const QString &texte : {u"@assistant bonjour"_s, u"   "_s}) {
        barre.effacerTout();
        barre.modele.modifierSaisie(texte);
        // One second is far beyond the 120 ms pause, so an empty list here means that no search
        // was scheduled, not that it is still waiting.
        barre.temps.avancer(1s);
        EXPECT_TRUE(barre.recherche.requetes.isEmpty()) << qPrintable(texte);
    }
}

TEST_F(ModeleDeLaBarre, LesFichiersDUnTexteAncienSontIgnores)
{
    poserFichier(u"rapport.txt"_s);
    barre.taper(u"rapport"_s);
    // Sends the request for "rapport". Its answer is held until finir, which leaves room to change
    // the text first.
    barre.temps.avancer(120ms);
    barre.taper(u"s"_s); // la recherche de « rapport » répond après la lettre suivante
    // The late answer belongs to a text that is no longer in the field, so it must add no file
    // line even though rapport.txt exists.
    barre.recherche.finir();
    EXPECT_FALSE(barre.lignes().join(u' ').contains(u"fichier:"_s));
    barre.temps.avancer(120ms);
    poserFichier(u"rapports.txt"_s);
    barre.recherche.finir();
    EXPECT_TRUE(barre.lignes().join(u' ').contains(u"rapports.txt"_s));
}

TEST_F(ModeleDeLaBarre, LaSelectionNeBoucleJamais)
{
    // With an empty field the key may be ignored or handled; the one outcome refused is a
    // selection that moves away from 0.
    EXPECT_FALSE(barre.touche(ToucheSpeciale::bas) && barre.modele.selection() != 0);
    barre.taper(u"n"_s);
    const int n = int(barre.modele.resultats().size());
    ASSERT_GE(n, 3);
    barre.touche(ToucheSpeciale::haut);
    EXPECT_EQ(barre.modele.selection(), 0);
    // Two presses more than there are lines. With n = 4, for instance, six presses must stop at
    // index 3 instead of coming back to the top.
    for (int i = 0; i < n + 2; ++i)
        barre.touche(ToucheSpeciale::bas);
    EXPECT_EQ(barre.modele.selection(), n - 1);
}

TEST_F(ModeleDeLaBarre, LaLigneChoisieResteChoisieQuandLesFichiersArrivent)
{
    poserFichier(u"Notes de réunion.txt"_s);
    barre.taper(u"notes"_s);
    barre.touche(ToucheSpeciale::bas);
    // The choice is remembered by identifier, not by index, because arriving files may shift the
    // lines around it.
    const QString choisie = barre.choisie();
    barre.temps.avancer(120ms);
    barre.recherche.finir();
    // Makes sure the file really joined the list; without it, the unchanged choice would prove
    // nothing.
    ASSERT_TRUE(barre.lignes().join(u' ').contains(u"réunion"_s));
    EXPECT_EQ(barre.choisie(), choisie);
    // Une retouche du texte ramène le choix en tête.
    barre.taper(u" "_s);
    EXPECT_EQ(barre.modele.selection(), 0);
}

TEST_F(ModeleDeLaBarre, UneLigneDisparueRameneLeChoixEnTete)
{
    barre.publierCommandes({commande(u"fenetres.ranger"_s, u"Ranger mes fenêtres"_s),
                            commande(u"bureau.ranger"_s, u"Ranger le bureau"_s)});
    barre.taper(u"ranger"_s);
    barre.touche(ToucheSpeciale::bas);
    const QString choisie = barre.choisie();
    ASSERT_TRUE(choisie.startsWith(u"commande:"_s));
    QList<ElementCommande> restantes = barre.commandes;
    // Removes precisely the chosen command and publishes what remains. The model can no longer
    // find the chosen identifier, so the selection goes back to the first line rather than staying
    // on the same index.
    restantes.removeIf([&](const ElementCommande &c) { return u"commande:"_s + c.identifiant == choisie; });
    barre.publierCommandes(restantes);
    EXPECT_EQ(barre.modele.selection(), 0);
    EXPECT_NE(barre.choisie(), choisie);
}

TEST_F(ModeleDeLaBarre, PagesCoupeesNiPageNiAdresseTapee)
{
    barre.chargerPages({ElementPage(*Adresse::analyser(u"https://exemple.fr/notes"_s), u"Exemple notes"_s, 3, 1,
                                    barre.temps.maintenant(), false)});
    barre.taper(u"exemple.fr"_s);
    // A strong match may be promoted to the best results, so either section is accepted; the next
    // line checks the page itself.
    EXPECT_TRUE(barre.genres().contains(GenreSection::pages) || barre.genres().contains(GenreSection::meilleurs));
    EXPECT_TRUE(barre.lignes().join(u' ').contains(u"page:"_s));
    // Pages are switched off while typed addresses stay allowed. The text becomes "exemple.fr/",
    // and that second setting must not bring a page: line back.
    barre.defauts.ecrire(Preferences::Cles::pagesWebCoupees, true);
    barre.defauts.ecrire(Preferences::Cles::adressesTapeesCoupees, false);
    barre.taper(u"/"_s);
    EXPECT_FALSE(barre.lignes().join(u' ').contains(u"page:"_s));
}

// Ce que chaque sorte de résultat fait quand on le lance, et ce qui est appris.
TEST_F(ModeleDeLaBarre, ChaqueSorteSeLanceEtSApprendSelonSaRegle)
{
    barre.raccourcis = {recherche(u"ex"_s, u"https://exemple.fr/?q={query}"_s)};
    // Replacing the list in the harness is not enough: the model has to be told that a source
    // changed before it offers the shortcut.
    barre.modele.sourceChangee();
    barre.taper(u"ex chat"_s);
    // Looked up by kind, because the rank of the shortcut is not what this test is about.
    const auto raccourci = std::find_if(barre.modele.resultats().cbegin(), barre.modele.resultats().cend(),
                                        [](const Resultat &r) { return r.genre() == Resultat::Genre::raccourci; });
    ASSERT_NE(raccourci, barre.modele.resultats().cend());
    barre.modele.executer(*raccourci);
    ASSERT_EQ(barre.retenus.size(), 1);
    // The whole typed text is learned, keyword included, together with the line's identifier. The
    // address below receives just what follows the keyword: "chat" takes the place of {query}.
    EXPECT_EQ(barre.retenus[0], std::pair(u"ex chat"_s, raccourci->id()));
    EXPECT_EQ(barre.espace.ouvertures.last().texte(), u"https://exemple.fr/?q=chat"_s);
    EXPECT_FALSE(barre.affichee);

    // La recherche sur le web s'ouvre et ne s'apprend pas.
    barre.ouvrir();
    barre.effacerTout();
    // Letters that match none of the sources, so the web search stays as the last line. The
    // learned count must remain at 1 while the openings go to 2.
    barre.taper(u"zzqx"_s);
    const auto web = barre.modele.resultats().last();
    ASSERT_EQ(web.genre(), Resultat::Genre::web);
    barre.modele.executer(web);
    EXPECT_EQ(barre.retenus.size(), 1);
    EXPECT_EQ(barre.espace.ouvertures.size(), 2);
    EXPECT_FALSE(barre.affichee);

    // Un calcul se copie, dans l'écriture de la langue.
    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"1/4"_s);
    ASSERT_EQ(barre.modele.resultatSelectionne()->genre(), Resultat::Genre::calcul);
    barre.touche(ToucheSpeciale::retour);
    // 1/4 is copied as text with the French decimal comma, 0,25. Nothing is learned from it, as
    // the count below shows.
    EXPECT_EQ(barre.pressePapiers.donnees(0, plateforme::PressePapiersSysteme::typeTexte.toString()), "0,25");
    EXPECT_EQ(barre.retenus.size(), 1);

    // Une application : apprise, barre fermée avant le lancement.
    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"naut"_s);
    barre.touche(ToucheSpeciale::retour);
    EXPECT_EQ(barre.retenus.last().second, u"appli:"_s + appli(u"Nautilus"_s).url.cheminFichier());
    EXPECT_EQ(barre.espace.lancements, QList<Adresse>{appli(u"Nautilus"_s).url});
    EXPECT_FALSE(barre.affichee);
    // A failed launch would be reported through posted events, so they are delivered before
    // concluding that there was none.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(barre.lancementsImpossibles.isEmpty());

    // Le bureau ne la lance pas (aucun terminal, par exemple) : la barre, fermée, le fait dire à l'utilisateur.
    barre.espace.lancementsRefuses.insert(appli(u"Nautilus"_s).url.cheminFichier(), u"aucun terminal"_s);
    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"naut"_s);
    barre.touche(ToucheSpeciale::retour);
    // Still empty right after the key: the failure is announced on a later turn, once the bar has
    // closed. The report carries the application's name, not its path.
    EXPECT_TRUE(barre.lancementsImpossibles.isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(barre.lancementsImpossibles, QStringList{u"Nautilus"_s});
    EXPECT_TRUE(barre.ouverturesImpossibles.isEmpty());
}

TEST_F(ModeleDeLaBarre, UnTexteRapideSeCollerApresLaFermetureSansSApprendre)
{
    barre.textes = {TexteRapide{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous à 10 h"_s, true}};
    barre.taper(u"/rdv"_s);
    ASSERT_EQ(barre.modele.resultatSelectionne()->genre(), Resultat::Genre::texteRapide);
    barre.touche(ToucheSpeciale::retour);
    // Each paste records how many closings had happened by then. A single entry equal to 1 means
    // one paste, made after the bar closed.
    EXPECT_EQ(barre.fermeturesAuxCollages, QList<int>{1});
    EXPECT_TRUE(barre.retenus.isEmpty());
}

TEST_F(ModeleDeLaBarre, UneCommandeSApprendQuandElleEstFaite)
{
    barre.publierCommandes({commande(u"fenetres.ranger"_s, u"Ranger mes fenêtres"_s)});
    barre.taper(u"ranger"_s);
    ASSERT_EQ(barre.choisie(), u"commande:fenetres.ranger"_s);
    barre.touche(ToucheSpeciale::retour);
    // Launching a command hands over its identifier and a callback for its end. The bar is already
    // closed at this point, but nothing is learned until that callback runs.
    EXPECT_EQ(barre.commandesLancees, QStringList{u"fenetres.ranger"_s});
    EXPECT_FALSE(barre.affichee);
    EXPECT_TRUE(barre.retenus.isEmpty()); // une confirmation refusée ne l'appelle jamais
    // The first pair of parentheses fetches the latest stored callback, the second calls it, as a
    // command does once carried out.
    barre.finsCommandes.last()();
    EXPECT_EQ(barre.retenus, (QList<std::pair<QString, QString>>{{u"ranger"_s, u"commande:fenetres.ranger"_s}}));
}

TEST_F(ModeleDeLaBarre, QuitterUneAppliAttendUnChoixExpliciteEtNeSApprendJamais)
{
    barre.publierCommandes({commande(u"systeme.quitter.4242"_s, u"Quitter Notes"_s)});
    barre.taper(u"quitter"_s);
    ASSERT_EQ(barre.choisie(), u"commande:systeme.quitter.4242"_s);
    // The line is in front because it ranks first, not because the user picked it. Return
    // therefore beeps and launches nothing.
    barre.touche(ToucheSpeciale::retour);
    EXPECT_EQ(barre.avertisseur.bips, 1);
    EXPECT_TRUE(barre.commandesLancees.isEmpty());
    // Choisie à la main (même aller-retour), elle part ; sa fin n'apprend rien.
    barre.touche(ToucheSpeciale::bas);
    barre.touche(ToucheSpeciale::haut);
    barre.touche(ToucheSpeciale::retour);
    ASSERT_EQ(barre.commandesLancees, QStringList{u"systeme.quitter.4242"_s});
    // Unlike an ordinary command, the end of this one leaves the learned list empty.
    barre.finsCommandes.last()();
    EXPECT_TRUE(barre.retenus.isEmpty());
}

TEST_F(ModeleDeLaBarre, LeChoixApprisPasseDevantLaFoisSuivante)
{
    barre.taper(u"no"_s);
    ASSERT_EQ(barre.choisie(), u"appli:"_s + appli(u"Notes"_s).url.cheminFichier());
    barre.touche(ToucheSpeciale::bas);
    const QString notion = u"appli:"_s + appli(u"Notion"_s).url.cheminFichier();
    ASSERT_EQ(barre.choisie(), notion);
    // Launching Notion after typing "no" ties the two together. Typing "no" again after reopening
    // must then put it ahead of Notes, which came first before.
    barre.touche(ToucheSpeciale::retour);
    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"no"_s);
    EXPECT_EQ(barre.choisie(), notion);
}

TEST_F(ModeleDeLaBarre, LeProgrammeLuiMemeOuvreSesReglagesSansSeLancer)
{
    const ElementAppli soi = appli(u"Pimlet"_s);
    // Links this application's path to the program's own desktop identifier, so the line stands
    // for the running program and not merely for a namesake.
    barre.catalogue.definir(
        {{soi.url.cheminFichier(), QString::fromLatin1(version::identifiant) + u".desktop"_s, u"Pimlet"_s, {}}});
    barre.chargerApplis({soi});
    barre.taper(u"pimlet"_s);
    ASSERT_EQ(barre.choisie(), u"appli:"_s + soi.url.cheminFichier());
    barre.touche(ToucheSpeciale::retour);
    // Return asks for the general settings tab in place of a launch, and the choice is still
    // learned once.
    EXPECT_EQ(barre.reglages, QList<std::optional<OngletReglages>>{OngletReglages::general});
    EXPECT_TRUE(barre.espace.lancements.isEmpty());
    EXPECT_EQ(barre.retenus.size(), 1);
}

TEST_F(ModeleDeLaBarre, UnRaccourciQuiNeSOuvrePasBipeFermeEtResteAppris)
{
    // The target does not exist, so opening it fails at once. The choice is learned all the same,
    // and the bar closes after the beep.
    RaccourciPerso fichier = recherche(u"doc"_s, u"/nulle/part/absent.txt"_s);
    fichier.genre = RaccourciPerso::Genre::fichier;
    fichier.titre = u"Document"_s;
    barre.raccourcis = {fichier};
    barre.modele.sourceChangee();
    barre.taper(u"doc"_s);
    ASSERT_EQ(barre.modele.resultatSelectionne()->genre(), Resultat::Genre::raccourci);
    barre.touche(ToucheSpeciale::retour);
    EXPECT_EQ(barre.avertisseur.bips, 1);
    EXPECT_FALSE(barre.affichee);
    EXPECT_EQ(barre.retenus.size(), 1);
}

// Une ligne qui ouvre une adresse ou un fichier que le bureau refuse, tout de suite ou après coup (son ouvreur
// n'a rien trouvé, la barre déjà fermée) : l'utilisateur l'apprend, avec le titre de la ligne. Ce qui s'ouvre ne
// dit rien.
TEST_F(ModeleDeLaBarre, UneOuvertureRefuseeParLeBureauSeDit)
{
    RaccourciPerso wiki = recherche(u"wiki"_s, u"https://fr.wikipedia.org"_s);
    wiki.titre = u"Wikipédia"_s;
    RaccourciPerso fichier = recherche(u"doc"_s, u"/nulle/part/absent.txt"_s);
    fichier.genre = RaccourciPerso::Genre::fichier;
    fichier.titre = u"Document"_s;
    barre.raccourcis = {wiki, fichier};
    barre.modele.sourceChangee();
    // Types a text, then moves down to the first line of the wanted kind, with 20 steps at most so
    // that a missing line ends in a failed assertion and not in an endless loop. ASSERT leaves
    // just this lambda, not the whole test, and requires it to return nothing.
    const auto valider = [&](const QString &saisie, Resultat::Genre genre) {
        barre.affichee = true;
        barre.effacerTout();
        barre.taper(saisie);
        for (int i = 0; i < 20 && barre.modele.resultatSelectionne()->genre() != genre; ++i)
            barre.touche(ToucheSpeciale::bas);
        ASSERT_EQ(barre.modele.resultatSelectionne()->genre(), genre) << saisie.toStdString();
        barre.touche(ToucheSpeciale::retour);
        EXPECT_FALSE(barre.affichee) << saisie.toStdString();
    };
    // Plays the next turn of the event loop, where refusals discovered after the opening are
    // reported.
    const auto tourSuivant = [] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };

    valider(u"wiki"_s, Resultat::Genre::raccourci);
    tourSuivant();
    EXPECT_TRUE(barre.ouverturesImpossibles.isEmpty());

    // The opening is accepted first and fails later: nothing is reported before the turn, one
    // title after it.
    barre.espace.schemasSansProgramme = {u"https"_s};
    valider(u"wiki"_s, Resultat::Genre::raccourci);
    EXPECT_TRUE(barre.ouverturesImpossibles.isEmpty());
    tourSuivant();
    EXPECT_EQ(barre.ouverturesImpossibles, QStringList{u"Wikipédia"_s});

    barre.espace.schemasSansProgramme.clear();
    // Here the desktop refuses on the spot, so the three titles are there, in launch order,
    // without any turn of the event loop.
    barre.espace.schemasRefuses = {u"https"_s};
    barre.ouverturesImpossibles.clear();
    valider(u"wiki"_s, Resultat::Genre::raccourci);
    valider(u"zqxw"_s, Resultat::Genre::web);
    valider(u"doc"_s, Resultat::Genre::raccourci);
    ASSERT_EQ(barre.ouverturesImpossibles.size(), 3);
    EXPECT_EQ(barre.ouverturesImpossibles[0], u"Wikipédia"_s);
    // The web line's title may hold more than the typed text, hence a search inside it instead of
    // an equality.
    EXPECT_TRUE(barre.ouverturesImpossibles[1].contains(u"zqxw"_s)) << barre.ouverturesImpossibles[1].toStdString();
    EXPECT_EQ(barre.ouverturesImpossibles[2], u"Document"_s);
    tourSuivant();
    // One more turn must not report the immediate refusals a second time.
    EXPECT_EQ(barre.ouverturesImpossibles.size(), 3);
}

// Les quatre sortes de lignes que le bureau ouvre suivent le même chemin : la barre se ferme ; un refus, tout de
// suite ou après coup, dit une fois le titre de la ligne ; seul un raccourci refusé sur-le-champ bipe.
TEST_F(ModeleDeLaBarre, ChaqueSorteQueLeBureauOuvreDitSonRefus)
{
    RaccourciPerso wiki = recherche(u"wiki"_s, u"https://fr.wikipedia.org"_s);
    wiki.titre = u"Wikipédia"_s;
    barre.raccourcis = {wiki};
    barre.modele.sourceChangee();
    barre.chargerPages({ElementPage(*Adresse::analyser(u"https://exemple.fr/carnet"_s), u"Carnet de voyage"_s, 3, 1,
                                    barre.temps.maintenant(), false)});
    poserFichier(u"rapport.txt"_s);

    // The three behaviours of the desktop: it opens, it refuses during the call, or it accepts and
    // then finds no program. The last two must end in the same single report, at different
    // moments.
    enum class Bureau
    {
        ouvre,
        refuseTout,
        refuseApres,
    };
    struct Cas
    {
        QString saisie;
        Resultat::Genre genre;
        // The scheme to refuse for this line: a file line needs file, the others https.
        QString schema;
        // Ce que le titre dit de la ligne.
        QString titre;
        bool bipe;
    };
    const QList<Cas> cas{
        {u"wiki"_s, Resultat::Genre::raccourci, u"https"_s, u"Wikipédia"_s, true},
        {u"rapport"_s, Resultat::Genre::fichier, u"file"_s, u"rapport.txt"_s, false},
        {u"carnet de voyage"_s, Resultat::Genre::page, u"https"_s, u"Carnet de voyage"_s, false},
        {u"zqxw"_s, Resultat::Genre::web, u"https"_s, u"zqxw"_s, false},
    };
    // Four kinds times three behaviours make twelve rounds on the same harness, so refusals,
    // reports and beeps are reset at the start of each round.
    for (const Cas &c : cas) {
        for (const Bureau bureau : {Bureau::ouvre, Bureau::refuseTout, Bureau::refuseApres}) {
            const std::string nom = c.saisie.toStdString() + " / " + std::to_string(int(bureau));
            barre.espace.schemasRefuses.clear();
            barre.espace.schemasSansProgramme.clear();
            if (bureau == Bureau::refuseTout)
                barre.espace.schemasRefuses = {c.schema};
            if (bureau == Bureau::refuseApres)
                barre.espace.schemasSansProgramme = {c.schema};
            barre.ouverturesImpossibles.clear();
            barre.avertisseur.bips = 0;
            barre.ouvrir();
            barre.effacerTout();
            barre.taper(c.saisie);
            // File lines exist once the pause has elapsed and the search has answered, so both
            // steps come before the lookup.
            barre.temps.avancer(ModeleBarre::pauseRechercheFichiers);
            barre.recherche.finir();
            const auto ligne = std::find_if(barre.modele.resultats().cbegin(), barre.modele.resultats().cend(),
                                            [&](const Resultat &r) { return r.genre() == c.genre; });
            ASSERT_NE(ligne, barre.modele.resultats().cend()) << nom;
            // Openings accumulate over the rounds, so the check is on a difference of one. A
            // refused opening counts too, since the desktop was asked.
            const qsizetype demandes = barre.espace.ouvertures.size();

            barre.modele.executer(*ligne);
            EXPECT_EQ(barre.espace.ouvertures.size(), demandes + 1) << nom;
            EXPECT_FALSE(barre.affichee) << nom;
            // An immediate refusal of the shortcut gives 1 beep; the same refusal of the file
            // line, or a late refusal of the shortcut, gives 0.
            EXPECT_EQ(barre.avertisseur.bips, bureau == Bureau::refuseTout && c.bipe ? 1 : 0) << nom;
            EXPECT_EQ(barre.ouverturesImpossibles.size(), bureau == Bureau::refuseTout ? 1 : 0) << nom;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            // An immediate refusal was already counted above and stays at 1, whereas a late one
            // goes from 0 to 1 here. The assertion also protects the access to the first element
            // below.
            ASSERT_EQ(barre.ouverturesImpossibles.size(), bureau == Bureau::ouvre ? 0 : 1) << nom;
            if (bureau != Bureau::ouvre) {
                EXPECT_TRUE(barre.ouverturesImpossibles[0].contains(c.titre))
                    << nom << " : " << barre.ouverturesImpossibles[0].toStdString();
            }
        }
    }
}

TEST_F(ModeleDeLaBarre, EntreeSansLigneOuEnConversationNeFaitRien)
{
    barre.touche(ToucheSpeciale::retour);
    barre.modele.valider(true); // texte vide : aucune question
    EXPECT_EQ(barre.modele.mode(), Mode::recherche);
    EXPECT_TRUE(barre.connecteur.questions.isEmpty());
    EXPECT_EQ(barre.fermetures, 0);
}

TEST_F(ModeleDeLaBarre, MontrerEtCreerUnRaccourciSelonLaSorte)
{
    barre.taper(u"notes"_s);
    // With its last flag set, Return shows the application's file instead of launching it, and
    // closes the bar as well.
    barre.touche(ToucheSpeciale::retour, false, true);
    EXPECT_EQ(barre.montreur.montres, QList<Adresse>{appli(u"Notes"_s).url});
    EXPECT_FALSE(barre.affichee);

    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"2+2"_s);
    barre.touche(ToucheSpeciale::retour, false, true);
    // A calculation has no file to show, so the same key just beeps.
    EXPECT_EQ(barre.avertisseur.bips, 1);

    // Built by hand because the shortcut is a letter held with the command modifier, not one of
    // the special keys that touche takes.
    ReglesPanneau::Touche s;
    s.code = 1;
    s.commande = true;
    s.caracteres = s.caracteresSansModificateurs = u"s"_s;
    EXPECT_TRUE(barre.appuyer(s)); // un calcul : une fiche vierge
    barre.ouvrir();
    barre.effacerTout();
    barre.taper(u"notion"_s);
    EXPECT_TRUE(barre.appuyer(s));
    // Both presses ask for a creation. The calculation gives an empty starting point, while the
    // application line is passed along so that the new shortcut can start from it.
    ASSERT_EQ(barre.creations.size(), 2);
    EXPECT_FALSE(barre.creations[0].has_value());
    EXPECT_EQ(barre.creations[1]->id(), u"appli:"_s + appli(u"Notion"_s).url.cheminFichier());
}

TEST_F(ModeleDeLaBarre, LOuvertureDitSaVenueEtRelitLesSources)
{
    barre.taper(u"no"_s);
    const int avant = barre.modele.ouvertures();
    // Set beforehand so that the check after reopening shows a reset, not merely an initial value.
    barre.modele.definirOptionEnfoncee(true);
    barre.applisLues.append(appli(u"Nouveau"_s));
    barre.temps.avancer(2min);
    bool rangee = false;
    // Connected before reopening; otherwise the signal could be emitted before anyone listens.
    QObject::connect(&barre.applis, &SourceApplis::listeRangee, [&] { rangee = true; });
    barre.ouvrir();
    EXPECT_EQ(barre.ouverturesDites, 1);
    EXPECT_EQ(barre.modele.ouvertures(), avant + 1);
    EXPECT_FALSE(barre.modele.optionEnfoncee());
    EXPECT_EQ(barre.modele.saisie(), u"no"_s); // la barre rouvre sur le dernier texte
    // The list of applications is arranged asynchronously, so the new one can be looked for once
    // the signal has come.
    ASSERT_TRUE(essais::attendre([&] { return rangee; }));
    EXPECT_TRUE(barre.lignes().join(u' ').contains(u"Nouveau"_s));
}

TEST_F(ModeleDeLaBarre, LeSurvolNAnnonceQueLesChangements)
{
    int changements = 0;
    QObject::connect(&barre.modele, &ModeleBarre::change, [&] { ++changements; });
    barre.modele.survolerMajordome(true);
    // The same value again: the model must emit nothing, which keeps the count at 1.
    barre.modele.survolerMajordome(true);
    EXPECT_EQ(changements, 1);
    barre.modele.ouvrirReglagesDepuisLaBarre();
    // An empty option means that the settings open without asking for a particular tab.
    EXPECT_EQ(barre.reglages, QList<std::optional<OngletReglages>>{std::nullopt});
}

} // namespace
