/*
 * Puts the simulated update framework between a recording pilot and a recording delegate, and
 * checks what each side hears and what the framework notes. A test calls the framework, which
 * passes the event on with a closure; the test then answers through the recorder, and the answer
 * comes back as a gesture, or as a fault when that closure was already used. The recorders are
 * built before the framework, which takes both at construction.
 */
#include "Plateforme/CadreEnregistre.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Systeme.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Sets the displayed and build versions alone; the other fields stay as VersionFlux initialises
// them.
VersionFlux versionSimulee(const QString &affichee, const QString &compilation)
{
    VersionFlux v;
    v.versionAffichee = affichee;
    v.versionCompilation = compilation;
    return v;
}

} // namespace

TEST(CadreMisesAJourSimule, ChaqueFermetureNoteSonPremierAppelEtSignaleLesSuivants)
{
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    CadreMisesAJourSimule cadre(pilote, delegue);

    cadre.trouverVersion(versionSimulee(u"1.2"_s, u"12"_s), {1, true});
    cadre.proposerInstallation();
    cadre.signalerErreur(ErreursCadre::erreur(ErreursCadre::signatureInvalide, u"signature"_s));
    cadre.demanderPermission();
    // An assertion that stops the test: the answers below go through the closures that came with
    // these four calls. The pilot notes the displayed version, 1.2, not the build, 12.
    ASSERT_EQ(pilote.appels, (QStringList{u"versionTrouvee 1.2 etape=1"_s, u"pretAInstaller"_s, u"erreur 3001"_s,
                                          u"permissionDemandee"_s}));

    // The four closures are pending together, and each answer must land under the name of its own
    // event.
    pilote.repondreVersion(ChoixVersion::ecarter);
    pilote.repondrePret(ChoixVersion::installer);
    pilote.accuser();
    pilote.repondrePermission({true, false});
    EXPECT_TRUE(cadre.fautes().isEmpty());
    EXPECT_EQ(cadre.gestes(), (QList<GesteCadre>{{u"versionTrouvee"_s, u"ecarter"_s},
                                                 {u"pretAInstaller"_s, u"installer"_s},
                                                 {u"erreur"_s, u"accuse"_s},
                                                 {u"permissionDemandee"_s, u"automatiques=1 profil=0"_s}}));

    // Une seconde réponse ne change rien de ce qui est noté : elle laisse une faute.
    pilote.repondreVersion(ChoixVersion::installer);
    pilote.accuser();
    // Two closures were used a second time, so there are two faults, while the gestures stay at
    // the four first answers.
    EXPECT_EQ(cadre.gestes().size(), 4);
    EXPECT_EQ(cadre.fautes(), (QStringList{u"versionTrouvee : fermeture appelée deux fois"_s,
                                           u"erreur : fermeture appelée deux fois"_s}));
}

TEST(CadreMisesAJourSimule, LesFermeturesDuDelegueSontNoteesUneFois)
{
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    // With both flags set, the delegate accepts the installation and the delay, hence the two true
    // results below, and it answers only when the test tells it to.
    delegue.prendreInstallation = true;
    delegue.retarder = true;
    CadreMisesAJourSimule cadre(pilote, delegue);

    EXPECT_TRUE(cadre.confierInstallation(versionSimulee(u"2.0"_s, u"20"_s)));
    EXPECT_TRUE(cadre.proposerRetardDeRelance(versionSimulee(u"2.0"_s, u"20"_s)));
    delegue.installer();
    delegue.reprendre();
    // This repeat is the single fault expected; reprendre is called once and leaves none.
    delegue.installer();
    EXPECT_EQ(cadre.gestes(), (QList<GesteCadre>{{u"installerALaFermeture"_s, u"installer"_s},
                                                 {u"retarderRelance"_s, u"reprendre"_s}}));
    EXPECT_EQ(cadre.fautes().size(), 1);
}

TEST(CadreMisesAJourSimule, LesObservationsNeDisentQueLesChangements)
{
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    CadreMisesAJourSimule cadre(pilote, delegue);
    EXPECT_FALSE(cadre.peutVerifier());
    cadre.erreurDemarrage = u"pas de flux"_s;
    EXPECT_EQ(cadre.demarrer(), u"pas de flux"_s);
    EXPECT_FALSE(cadre.peutVerifier());
    cadre.erreurDemarrage.reset();
    EXPECT_EQ(cadre.demarrer(), std::nullopt);
    // The failed start counts as well as the successful one.
    EXPECT_EQ(cadre.demarrages, 2);

    // The setting starts at false, so of false, true, true only the second call is a change, and
    // the delegate hears a single true.
    cadre.definirTelechargementAutomatique(false);
    cadre.definirTelechargementAutomatique(true);
    cadre.definirTelechargementAutomatique(true);

    // Une vérification de l'utilisateur occupe le cadre jusqu'à la fin du cycle, et le pilote l'apprend.
    cadre.verifier();
    EXPECT_FALSE(cadre.peutVerifier());
    EXPECT_EQ(pilote.appels, QStringList{u"verificationUtilisateurCommencee"_s});
    pilote.annuler();
    cadre.terminerCycle();
    cadre.verifierEnFond();
    cadre.reinitialiserCycle();

    EXPECT_EQ(delegue.automatiques, QList<bool>{true});
    // Traced: true at the successful start, false when the user's check begins, true at the end of
    // the cycle, false for the background check. The failed start and the reset add nothing.
    EXPECT_EQ(delegue.peutVerifier, (QList<bool>{true, false, true, false}));
    EXPECT_EQ(delegue.appels, QStringList{u"cycleTermine"_s});
    EXPECT_EQ(cadre.gestes(), (QList<GesteCadre>{{u"verificationUtilisateurCommencee"_s, u"annule"_s}}));
    EXPECT_EQ(cadre.verifications, 1);
    EXPECT_EQ(cadre.verificationsEnFond, 1);
    EXPECT_EQ(cadre.reinitialisations, 1);
}

TEST(CadreMisesAJourSimule, AucuneVersionPorteRaisonEtDerniereVersion)
{
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    CadreMisesAJourSimule cadre(pilote, delegue);
    VersionFlux derniere = versionSimulee(u"3.0"_s, u"30"_s);
    derniere.systemeMinimum = u"15.0"_s;

    cadre.signalerAucuneVersion(ErreursCadre::systemeTropAncien, derniere);
    ASSERT_TRUE(pilote.derniereErreur);
    EXPECT_EQ(pilote.derniereErreur->domaine, ErreursCadre::domaine);
    // The code stays the general "no update" one; why there is none travels beside it in infos.
    // The literal 3 pins the number behind systemeTropAncien.
    EXPECT_EQ(pilote.derniereErreur->code, ErreursCadre::aucuneMiseAJour);
    EXPECT_EQ(pilote.derniereErreur->infos.value(ErreursCadre::raison).toInt(), 3);
    EXPECT_EQ(pilote.derniereErreur->infos.value(ErreursCadre::derniereVersion).value<VersionFlux>(), derniere);

    cadre.signalerAucuneVersion();
    // Without arguments the two keys are absent, not present with an empty value, and nothing
    // remains from the previous error.
    EXPECT_FALSE(pilote.derniereErreur->infos.contains(ErreursCadre::raison));
    EXPECT_FALSE(pilote.derniereErreur->infos.contains(ErreursCadre::derniereVersion));
}

TEST(CadreMisesAJourSimule, AdresseDesPreferencesEffaceeUneFois)
{
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    CadreMisesAJourSimule cadre(pilote, delegue);
    cadre.adresseFluxPreferences = u"https://ailleurs.example/flux.json"_s;
    EXPECT_EQ(cadre.effacerAdresseFluxDesPreferences(), u"https://ailleurs.example/flux.json"_s);
    // The first call handed back the address and erased it, so the second finds nothing to report.
    EXPECT_EQ(cadre.effacerAdresseFluxDesPreferences(), std::nullopt);
}

TEST(CadreMisesAJourSimule, LeSystemeSimuleLeFabrique)
{
    auto systeme = systemeSimule();
    ASSERT_TRUE(systeme.fabriqueMisesAJour);
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    const auto cadre = systeme.fabriqueMisesAJour(pilote, delegue);
    // The factory returns a base type, so the cast checks the concrete class; an empty pointer
    // would fail here too, since casting null gives null.
    EXPECT_NE(dynamic_cast<CadreMisesAJourSimule *>(cadre.get()), nullptr);
}
