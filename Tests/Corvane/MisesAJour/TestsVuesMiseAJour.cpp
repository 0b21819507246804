// Les vues-modèles des cartes des mises à jour, sans affichage : textes, éléments présents, boutons, signaux.
#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;
using Etape = EtatPilote::Etape;
using Information = EtatPilote::Information;
using InstallationAutomatique::Attente;

// Les gestes des cartes se donnent tous : ni la vue du pilote ni un bouton ne se bâtissent avec un geste oublié.
static_assert(!std::is_default_constructible_v<VuePiloteMisesAJour::Actions>);
static_assert(!std::is_constructible_v<CarteMiseAJour::Bouton, QString>);

namespace {

// Les gestes des boutons, chacun compté sous son nom.
struct GestesComptes
{
    // Names in the order the gestures were made. They pile up until bouton() clears them.
    QStringList faits;

    // The actions are matched by position, so their order here must follow the fields of Actions;
    // two swapped entries would record a gesture under the wrong name. Each one captures this, so
    // the counter must outlive the cards built from it.
    VuePiloteMisesAJour::Actions actions()
    {
        return {[this] { faits.append(u"installer"_s); }, [this] { faits.append(u"plusTard"_s); },
                [this] { faits.append(u"ignorer"_s); },   [this] { faits.append(u"enSavoirPlus"_s); },
                [this] { faits.append(u"annuler"_s); },   [this] { faits.append(u"fermer"_s); }};
    }
};

// Le titre d'un bouton et le geste qu'il fait ; rien sans bouton.
std::optional<std::pair<QString, QString>> bouton(const std::optional<CarteMiseAJour::Bouton> &b, GestesComptes &g)
{
    if (!b)
        return std::nullopt;
    // Cleared before the press so that only this button's effect is returned. The names are then
    // joined with commas: a button that did two things would give "installer,fermer" and match no
    // expected pair, and one that did nothing would give an empty string.
    g.faits.clear();
    b->action();
    return std::pair{b->titre, g.faits.join(u',')};
}

} // namespace

// Two signals are told apart: modifie follows the stored values, while changements is kept for
// what the name of the test lists. The five setters at the start raise the first five times and
// the second not once.
TEST(EtatPilote, SeulsEtapeNotesAttenteEtInstallationLongueSignalentUnChangement)
{
    EtatPilote etat;
    QSignalSpy changements(&etat, &SourceChangements::changements);
    QSignalSpy modifie(&etat, &EtatPilote::modifie);

    etat.definirRecu(10);
    etat.definirAttendu(100);
    etat.definirExtraction(0.5);
    etat.definirVersion(u"2.0"_s);
    etat.definirAutomatique(true);
    EXPECT_EQ(changements.count(), 0);
    EXPECT_EQ(modifie.count(), 5);

    // Of these six calls only four count: the repeated step and the repeated wait text equal what
    // is already stored. That leaves the step, the notes, the wait and the long installation.
    etat.definirEtape(Etape::recherche());
    etat.definirEtape(Etape::recherche());
    etat.definirNotes(QStringList{u"Un point"_s});
    etat.definirAttente(u"La barre de Pimlet est ouverte."_s);
    etat.definirAttente(u"La barre de Pimlet est ouverte."_s);
    etat.definirInstallationLongue(true);
    EXPECT_EQ(changements.count(), 4);

    // Une autre charge est une autre étape.
    etat.definirEtape(Etape::trouvee(false, false));
    // Only the first argument differs from the step before, yet it is a new value and signals
    // again, which brings the count from 4 to 6.
    etat.definirEtape(Etape::trouvee(true, false));
    EXPECT_EQ(changements.count(), 6);
}

// The empty list is stored as an absent value. A new state has no notes either, so nothing changes
// and nothing is signalled.
TEST(EtatPilote, UneListeDeNotesVideVautRien)
{
    EtatPilote etat;
    QSignalSpy changements(&etat, &SourceChangements::changements);
    etat.definirNotes(QStringList{});
    EXPECT_EQ(etat.notes(), std::nullopt);
    EXPECT_EQ(changements.count(), 0);
}

// Follows the share through its three cases: 500 received with no expected size gives nothing, so
// there is no division by zero; 500 of 1000 gives 0.5; 5000 of 1000 would be 5 and is brought down
// to 1.
TEST(EtatPilote, LaPartTelechargeeEstBorneeA1EtAbsenteSansTailleAttendue)
{
    EtatPilote etat;
    etat.definirRecu(500);
    EXPECT_EQ(etat.fraction(), std::nullopt);
    etat.definirAttendu(1000);
    EXPECT_DOUBLE_EQ(etat.fraction().value(), 0.5);
    etat.definirRecu(5000);
    EXPECT_DOUBLE_EQ(etat.fraction().value(), 1.0);
}

// The step is passed to the card separately from the state, so a test can draw any step without
// going through the ones before it. Values set on etat stay from one card to the next within the
// same test.
class CartesDuPilote : public testing::Test
{
protected:
    CarteMiseAJour::Modele carte(const Etape &etape)
    {
        return VuePiloteMisesAJour::carte(etat, etape, gestes.actions());
    }

    // The expected texts are French, so the language is set for the whole test instead of
    // depending on the machine. It is also the handle through which a test can change language
    // midway.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    EtatPilote etat;
    GestesComptes gestes;
};

TEST_F(CartesDuPilote, Recherche)
{
    const auto m = carte(Etape::recherche());
    EXPECT_EQ(m.titre, u"Recherche des mises à jour…"_s);
    EXPECT_EQ(m.texte,
              u"Pimlet regarde s'il existe une version plus récente que la "_s + MisesAJour::version() + u"."_s);
    // A bar without a fraction: the search has no known length, so there is progress to show but
    // no amount.
    EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(std::nullopt));
    EXPECT_EQ(bouton(m.secondaire, gestes), std::pair(u"Annuler"_s, u"annuler"_s));
    // Each optional must be empty; the first one filled would make the whole expression true.
    EXPECT_FALSE(m.principal || m.tertiaire || m.note || m.attente);
}

TEST_F(CartesDuPilote, VersionTrouvee)
{
    etat.definirVersion(u"2.1"_s);
    const QString vous = u"Vous avez la version "_s + MisesAJour::version();
    const QString note =
        u"Pour ne plus avoir à le faire : Réglages, Général, « Installer les mises à jour automatiquement »."_s;

    // The first argument marks a critical version, the second one that is only announced. With
    // neither, all three buttons are there.
    auto m = carte(Etape::trouvee(false, false));
    EXPECT_EQ(m.titre, u"Pimlet 2.1 est disponible"_s);
    EXPECT_EQ(m.texte, vous + u". Elle s'installe en quelques secondes, puis Pimlet se relance tel que vous l'avez "
                              u"laissé."_s);
    EXPECT_EQ(m.supplement, std::nullopt);
    EXPECT_EQ(bouton(m.tertiaire, gestes), std::pair(u"Ignorer cette version"_s, u"ignorer"_s));
    EXPECT_EQ(bouton(m.secondaire, gestes), std::pair(u"Plus tard"_s, u"plusTard"_s));
    EXPECT_EQ(bouton(m.principal, gestes), std::pair(u"Installer et relancer"_s, u"installer"_s));
    EXPECT_EQ(m.note, note);

    // Critique : rien pour la sauter.
    EXPECT_FALSE(carte(Etape::trouvee(true, false)).tertiaire);

    // Information seulement : le site, et pas de note même sans le choix automatique.
    m = carte(Etape::trouvee(false, true));
    EXPECT_EQ(m.texte, vous + u". Cette version s'obtient depuis le site de Pimlet."_s);
    EXPECT_EQ(bouton(m.principal, gestes), std::pair(u"En savoir plus"_s, u"enSavoirPlus"_s));
    EXPECT_EQ(m.note, std::nullopt);

    // The note suggests turning on automatic installation, so it disappears once that choice is
    // made, even for a version that can be installed from here.
    etat.definirAutomatique(true);
    EXPECT_EQ(carte(Etape::trouvee(false, false)).note, std::nullopt);

    // The second note holds markup on purpose: it must reach the card character for character,
    // neither interpreted nor escaped.
    etat.definirNotes(QStringList{u"Plus rapide"_s, u"<b>tel quel</b>"_s});
    EXPECT_EQ(carte(Etape::trouvee(false, false)).supplement,
              CarteMiseAJour::Supplement::nouveautes({u"Plus rapide"_s, u"<b>tel quel</b>"_s}));
}

TEST_F(CartesDuPilote, TelechargementEtPreparation)
{
    etat.definirVersion(u"2.1"_s);
    // The requested installation and the download share one card, so the display does not jump
    // when the first turns into the second.
    for (const Etape &etape : {Etape::installationDemandee(), Etape::telechargement()}) {
        // The state outlives each turn of the loop. Without this reset the second step would
        // inherit the 500 of 1000 set by the first and would not show the starting text.
        etat.definirAttendu(0);
        etat.definirRecu(0);
        auto m = carte(etape);
        EXPECT_EQ(m.titre, u"Téléchargement de Pimlet 2.1…"_s);
        EXPECT_EQ(m.texte, u"Le téléchargement commence."_s);
        EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(std::nullopt));
        EXPECT_EQ(bouton(m.secondaire, gestes), std::pair(u"Annuler"_s, u"annuler"_s));
        EXPECT_FALSE(m.principal);

        etat.definirAttendu(1000);
        etat.definirRecu(500);
        m = carte(etape);
        EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(0.5));
        const QLocale fr(u"fr_FR"_s);
        // The sizes come from the same function as the card's, so this checks how they are put
        // together; their format has its own test.
        EXPECT_EQ(m.texte, VuePiloteMisesAJour::taille(500, fr) + u" sur "_s + VuePiloteMisesAJour::taille(1000, fr));
    }

    auto m = carte(Etape::preparation());
    EXPECT_EQ(m.titre, u"Préparation de Pimlet 2.1…"_s);
    EXPECT_EQ(m.texte, u"La version est téléchargée et vérifiée. Pimlet se relancera tel que vous l'avez laissé."_s);
    // The download values are still 500 of 1000 here, yet the bar has no fraction: preparation
    // ignores them and follows only the extraction, set to 0.25 further down.
    EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(std::nullopt));
    // No button at all: at this step the card offers neither a cancel nor a way to hide it.
    EXPECT_FALSE(m.secondaire || m.principal || m.tertiaire);
    etat.definirExtraction(0.25);
    EXPECT_EQ(carte(Etape::preparation()).supplement, CarteMiseAJour::Supplement::barre(0.25));
}

// Goes through the three faces of the same step: a short installation without a button, a long one
// that can be hidden, and one that waits. Each builds on the state left by the one before.
TEST_F(CartesDuPilote, InstallationSelonLAttenteEtLaDuree)
{
    etat.definirVersion(u"2.1"_s);
    auto m = carte(Etape::installation());
    EXPECT_EQ(m.titre, u"Installation de Pimlet 2.1"_s);
    EXPECT_EQ(m.texte, u"Pimlet se relance dans quelques secondes, tel que vous l'avez laissé."_s);
    EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(std::nullopt));
    EXPECT_FALSE(m.secondaire);

    etat.definirInstallationLongue(true);
    m = carte(Etape::installation());
    EXPECT_TRUE(m.texte.startsWith(u"L'installation prend plus de temps que prévu."_s));
    EXPECT_EQ(m.supplement, CarteMiseAJour::Supplement::barre(std::nullopt));
    EXPECT_EQ(bouton(m.secondaire, gestes), std::pair(u"Masquer"_s, u"fermer"_s));

    // The long installation is still set, and the wait wins over it: the text changes, the reason
    // appears and the bar goes, since nothing is advancing. The button to hide the card stays.
    etat.definirAttente(u"La barre de Pimlet est ouverte."_s);
    m = carte(Etape::installation());
    EXPECT_EQ(m.texte, u"Elle s'installe dès la fin de ce qui est en cours dans Pimlet, puis il se relance tel que "
                       u"vous l'avez laissé."_s);
    EXPECT_EQ(m.attente, u"La barre de Pimlet est ouverte."_s);
    EXPECT_EQ(m.supplement, std::nullopt);
    EXPECT_EQ(bouton(m.secondaire, gestes), std::pair(u"Masquer"_s, u"fermer"_s));
}

TEST_F(CartesDuPilote, Informations)
{
    etat.definirVersion(u"3.0"_s);
    // One row for each information the card can give, with systemeTropAncien twice because its
    // text depends on whether the required version is known.
    struct Cas
    {
        Information information;
        QString titre;
        QString texte;
    };
    // En français, les textes qui nommaient le système d'origine le disent autrement.
    const Cas cas[] = {
        {Information::systemeTropAncien(u"15.0"_s), u"Pimlet 3.0 demande un système plus récent"_s,
         u"Mettez votre système à jour vers la version 15.0 ou plus récente pour l'installer. Votre version actuelle "
         u"de Pimlet continue de marcher."_s},
        {Information::systemeTropAncien(std::nullopt), u"Pimlet 3.0 demande un système plus récent"_s,
         u"Mettez votre système à jour pour l'installer. Votre version actuelle de Pimlet continue de marcher."_s},
        {Information::macNonPrisEnCharge(), u"Pas de nouvelle version pour cet ordinateur"_s,
         u"Votre version actuelle de Pimlet continue de marcher. Pimlet vous préviendra dès qu'une version sera prête "
         u"pour cet ordinateur."_s},
        {Information::erreur(), u"La mise à jour n'a pas abouti"_s,
         u"Rien n'a changé : votre version de Pimlet continue de marcher. Vérifiez votre connexion à Internet, puis "
         u"réessayez avec « Rechercher les mises à jour… »."_s},
        {Information::verificationEchouee(), u"Cette version n'a pas pu être vérifiée"_s,
         u"Par sécurité, Pimlet ne l'a pas installée : sa signature ne correspond pas. Votre version actuelle continue "
         u"de marcher. Réessayez plus tard avec « Rechercher les mises à jour… »."_s},
        // Rien n'a été tenté : ni le réseau ni un nouvel essai n'y changeront rien.
        {Information::sansMiseAJour(), u"Cette version de Pimlet ne se met pas à jour d'elle-même"_s,
         u"Rien n'a été cherché : votre version de Pimlet continue de marcher, et les nouvelles versions s'installent "
         u"comme celle-ci l'a été."_s},
    };
    for (const Cas &c : cas) {
        const auto m = carte(Etape::information(c.information));
        EXPECT_EQ(m.titre, c.titre);
        EXPECT_EQ(m.texte, c.texte);
        EXPECT_EQ(bouton(m.principal, gestes), std::pair(u"OK"_s, u"fermer"_s));
        EXPECT_FALSE(m.secondaire || m.tertiaire || m.supplement || m.note);
        // Son seul bouton la ferme : le clavier aussi.
        EXPECT_TRUE(m.fermeAuClavier);
    }
    // Les cartes qui confirment une action, ou l'annulent, ne répondent jamais au clavier.
    for (const Etape &etape : {Etape::recherche(), Etape::trouvee(false, false), Etape::trouvee(true, true),
                               Etape::telechargement(), Etape::preparation(), Etape::installation()})
        EXPECT_FALSE(carte(etape).fermeAuClavier);
    // Sans dernière version connue, le titre n'en nomme aucune.
    etat.definirVersion({});
    EXPECT_EQ(carte(Etape::information(Information::systemeTropAncien(std::nullopt))).titre,
              u"Pimlet  demande un système plus récent"_s);
    // Dans une autre langue, la version demandée garde sa place.
    enFrancais.localisation().appliquer(LangueInterface::en);
    EXPECT_EQ(carte(Etape::information(Information::systemeTropAncien(u"15.0"_s))).texte,
              u"Update your system to version 15.0 or later to install it. Your current version of Pimlet keeps "
              u"working."_s);
}

// The units are powers of 1000: 1,500,000 bytes give 1.5 MB, where units of 1024 would give about
// 1.43. Rounding can also move a value up a unit: 999,999 bytes are 999.999 kB, which would round
// to 1000 kB and is written 1 MB.
TEST(TailleOctets, ZeroEnLettresPlafondEtUnitesDecimales)
{
    RemplacementLocalisation enAnglais{LangueInterface::en};
    const QLocale en(u"en_US"_s);
    EXPECT_EQ(VuePiloteMisesAJour::taille(0, en), u"Zero bytes"_s);
    EXPECT_EQ(VuePiloteMisesAJour::taille(1'500'000, en), u"1.5 MB"_s);
    EXPECT_EQ(VuePiloteMisesAJour::taille(2'000, en), u"2 kB"_s);
    // Arrondie à 1000 de son unité, la valeur passe à la suivante.
    EXPECT_EQ(VuePiloteMisesAJour::taille(999'999, en), u"1 MB"_s);
    // The largest signed 64-bit value, 2^63 - 1. Any larger size must read like this one;
    // converted to signed without the cap, the largest unsigned value would become -1.
    const quint64 plafond = quint64(std::numeric_limits<qint64>::max());
    EXPECT_EQ(VuePiloteMisesAJour::taille(std::numeric_limits<quint64>::max(), en),
              VuePiloteMisesAJour::taille(plafond, en));
    // The French form uses a decimal comma, the unit Mo and a narrow no-break space (U+202F),
    // which looks like an ordinary space but does not compare equal to one.
    EXPECT_EQ(VuePiloteMisesAJour::taille(1'500'000, QLocale(u"fr_FR"_s)), u"1,5\u202FMo"_s);
}

TEST(VueVersionPrete, ExplicationDeChaqueRaison)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    // A reason paired with nothing is one the card leaves unexplained. Those rows are written out
    // all the same, so that the silence is checked too.
    const std::pair<Attente, std::optional<QString>> cas[] = {
        {Attente::barreOuverte, u"La barre de Pimlet est ouverte."_s},
        {Attente::fenetreOuverte, std::nullopt},
        {Attente::actionEnCours, u"Pimlet range des fenêtres ou s'occupe d'un espace de travail."_s},
        {Attente::collageEnCours, u"Un texte rapide est en train d'être collé."_s},
        {Attente::conversationEnCours,
         u"Une réponse de votre assistant n'a pas encore été lue : ouvrez la barre pour la voir."_s},
        {Attente::saisieEnCours, u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la."_s},
        {Attente::texteRapideModifie, u"Un texte rapide modifié n'est pas enregistré : enregistrez-le ou annulez vos "
                                      u"changements dans les Réglages."_s},
        {Attente::editionEnCours, u"Un texte tapé dans les Réglages n'est pas encore validé."_s},
        {Attente::interactionRecente, std::nullopt},
        {Attente::frappeRecente, std::nullopt},
    };
    // A reason added to the enumeration without a row here stops the test at this line, instead of
    // going unchecked.
    ASSERT_EQ(std::size(cas), InstallationAutomatique::toutesLesAttentes.size());
    // The raw name of the reason is printed on failure, since the phrases alone would not say
    // which row is wrong.
    for (const auto &[raison, phrase] : cas)
        EXPECT_EQ(VueVersionPrete::explication(raison), phrase) << InstallationAutomatique::brut(raison).toStdString();
}

TEST(VueVersionPrete, CarteSelonLaRaisonEtLeChoix)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    int installe = 0;
    int remis = 0;
    EtatVersionPrete etat(std::nullopt, std::nullopt);
    // Builds a new card from the state as it is at the time of the call. A card already obtained
    // does not follow later changes, so each check below calls it again.
    const auto modele = [&] {
        return VueVersionPrete::modele(
            u"2.1"_s, etat, [&] { ++installe; }, [&] { ++remis; });
    };
    auto m = modele();
    EXPECT_EQ(m.titre, u"La version 2.1 est prête"_s);
    EXPECT_EQ(m.attente, std::nullopt);
    const QString aLaFermeture = u"Plus tard : elle s'installera à la prochaine fermeture de Pimlet."_s;
    EXPECT_EQ(m.note, aLaFermeture);
    // Stops the test if a button is absent, because the lines that follow dereference both.
    ASSERT_TRUE(m.secondaire && m.principal);
    EXPECT_EQ(m.secondaire->titre, u"Plus tard"_s);
    EXPECT_EQ(m.principal->titre, u"Installer maintenant"_s);
    // Each press moves its own counter, so two actions passed in the wrong order would be caught
    // here.
    m.secondaire->action();
    EXPECT_EQ(remis, 1);
    m.principal->action();
    EXPECT_EQ(installe, 1);
    EXPECT_FALSE(m.tertiaire || m.supplement);

    etat.definirRaison(Attente::saisieEnCours);
    EXPECT_EQ(modele().attente, u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la."_s);
    // A reason without a phrase looks the same on the card as no reason at all: the previous
    // explanation must go, not linger.
    etat.definirRaison(Attente::fenetreOuverte);
    EXPECT_EQ(modele().attente, std::nullopt);

    // Asking each time gives the same note as having made no choice yet. Only the automatic choice
    // promises an installation while the application is not in use.
    etat.definirChoix(ChoixMiseAJour::demander);
    EXPECT_EQ(modele().note, aLaFermeture);
    etat.definirChoix(ChoixMiseAJour::automatique);
    EXPECT_EQ(modele().note, u"Plus tard : elle s'installera quand vous ne vous servirez pas de Pimlet."_s);
}

TEST(EtatsDesCartes, UneValeurRemiseALIdentiqueNeSignaleRien)
{
    // The values given to the constructor count as the current ones, so setting them again is
    // silent. Each of the two real changes then signals once.
    EtatVersionPrete prete(Attente::barreOuverte, ChoixMiseAJour::demander);
    QSignalSpy changementsPrete(&prete, &SourceChangements::changements);
    prete.definirRaison(Attente::barreOuverte);
    prete.definirChoix(ChoixMiseAJour::demander);
    EXPECT_EQ(changementsPrete.count(), 0);
    prete.definirRaison(std::nullopt);
    prete.definirChoix(ChoixMiseAJour::automatique);
    EXPECT_EQ(changementsPrete.count(), 2);

    // Starts at ten seconds with no reason. Setting exactly these values must be silent, which
    // shows that the defaults are compared like any other value.
    EtatMessageInstallation message;
    EXPECT_EQ(message.duree(), DureeInstallation::Arrondi::secondes(10));
    EXPECT_EQ(message.raison(), std::nullopt);
    QSignalSpy changementsMessage(&message, &SourceChangements::changements);
    message.definirDuree(DureeInstallation::Arrondi::secondes(10));
    message.definirRaison(std::nullopt);
    EXPECT_EQ(changementsMessage.count(), 0);
    message.definirDuree(DureeInstallation::Arrondi::minutes(2));
    message.definirRaison(u"La barre de Pimlet est ouverte."_s);
    EXPECT_EQ(changementsMessage.count(), 2);
}

TEST(VueMessageInstallation, DureeOuRaison)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    using DureeInstallation::Arrondi;
    EXPECT_EQ(VueMessageInstallation::texte(Arrondi::secondes(10)), u"Environ 10 secondes."_s);
    // One minute is tested apart from two because the unit takes no plural there.
    EXPECT_EQ(VueMessageInstallation::texte(Arrondi::minutes(1)), u"Environ 1 minute."_s);
    EXPECT_EQ(VueMessageInstallation::texte(Arrondi::minutes(2)), u"Environ 2 minutes."_s);

    EtatMessageInstallation etat;
    etat.definirDuree(Arrondi::secondes(40));
    auto m = VueMessageInstallation::modele(etat);
    EXPECT_EQ(m.titre, u"Mise à jour en cours : nouvelle version d'Pimlet."_s);
    // The title, already checked above, is reused so that this comparison bears on the rest: the
    // duration as text and an empty third field.
    EXPECT_EQ(m, (CarteAvis::Modele{m.titre, u"Environ 40 secondes."_s, std::nullopt}));
    // A reason takes the place of the duration in the text and is shown on its own line as well.
    etat.definirRaison(u"La barre de Pimlet est ouverte."_s);
    m = VueMessageInstallation::modele(etat);
    EXPECT_EQ(m.texte, u"Elle s'installe dès la fin de ce qui est en cours dans Pimlet, puis il se relance tel que "
                       u"vous l'avez laissé."_s);
    EXPECT_EQ(m.attente, u"La barre de Pimlet est ouverte."_s);
    // Clearing the reason brings the 40 seconds back without setting them again: the duration was
    // kept in the state while it was hidden.
    etat.definirRaison(std::nullopt);
    EXPECT_EQ(VueMessageInstallation::modele(etat).texte, u"Environ 40 secondes."_s);
}

// Both notices are compared whole, so an extra value in the third field would fail as surely as a
// wrong text.
TEST(VueAvisMiseAJour, LesDeuxAvis)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    using Avis = VueAvisMiseAJour::Avis;
    EXPECT_EQ(
        VueAvisMiseAJour::modele(Avis::rechercheEnCours()),
        (CarteAvis::Modele{u"Recherche en cours…"_s, u"Pimlet vous prévient dès qu'elle est finie."_s, std::nullopt}));
    EXPECT_EQ(VueAvisMiseAJour::modele(Avis::aJour(u"1.4.2"_s)),
              (CarteAvis::Modele{u"Pimlet est à jour"_s, u"Version 1.4.2"_s, std::nullopt}));
}

TEST(VueQuestionMiseAJour, DeuxReponses)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    // Keeps the answers in the order they are given, which lets a single comparison check both
    // buttons.
    QList<ChoixMiseAJour> reponses;
    const auto m = VueQuestionMiseAJour::modele([&](ChoixMiseAJour choix) { reponses.append(choix); });
    EXPECT_EQ(m.titre, u"Mettre Pimlet à jour automatiquement ?"_s);
    EXPECT_EQ(m.note, u"Vous pourrez changer d'avis dans les Réglages."_s);
    ASSERT_TRUE(m.secondaire && m.principal);
    EXPECT_EQ(m.secondaire->titre, u"Non, me demander"_s);
    EXPECT_EQ(m.principal->titre, u"Oui, automatiquement"_s);
    // The secondary button is pressed first, so the expected list begins with demander: the
    // refusal means being asked each time, not turning updates off.
    m.secondaire->action();
    m.principal->action();
    EXPECT_EQ(reponses, (QList<ChoixMiseAJour>{ChoixMiseAJour::demander, ChoixMiseAJour::automatique}));
    EXPECT_FALSE(m.attente || m.supplement || m.tertiaire);
}
