// L'état des réglages des vérifications : toute touche est « enregistrée » sans que le système n'en sache rien.

#include <gtest/gtest.h>

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"
#include "Plateforme/Systeme.h"

using namespace corvane;
using namespace Qt::StringLiterals;

TEST(EtatReglagesEssai, ToucheAppliqueeSansLeSystemeEtEtatDeDepart)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    // The downcasts are unchecked: they hold because systemeSimule() supplies the simulated
    // services. Both references point into systeme, which must stay alive.
    auto &touches = static_cast<plateforme::TouchesGlobalesSimulees &>(*systeme.touchesGlobales);
    auto &session = static_cast<plateforme::SessionSimulee &>(*systeme.session);
    // Set before the state is built; this is what ouvertureSession() must report further down.
    session.inscrit = true;
    const Raccourci controleK{40, Raccourci::Modificateurs::controle, u"k"_s};
    // Même une touche qu'une autre application tient passe pour enregistrée.
    touches.occuper(controleK.codeTouche, RaccourciGlobal::modificateursSysteme(controleK.modificateurs),
                    plateforme::TouchesGlobalesSimulees::Occupation::priseSeule, -9878);

    // Built once the key is already taken, so a real registration would run into the refusal
    // prepared above and leave a message or a pending retry.
    const std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme, controleK);
    EXPECT_EQ(etat->raccourci(), controleK);
    EXPECT_EQ(etat->onglet(), OngletReglages::general);
    EXPECT_FALSE(etat->enregistrement());
    EXPECT_EQ(etat->messageRaccourci(), std::nullopt);
    EXPECT_EQ(etat->raccourciPris(), std::nullopt);
    EXPECT_FALSE(etat->raccourciPartage());
    EXPECT_EQ(etat->messageOuverture(), std::nullopt);
    EXPECT_TRUE(etat->ouvertureSession());
    EXPECT_FALSE(etat->ouvertureAApprouver());
    EXPECT_FALSE(etat->reessai().enAttente);

    // Resuming is a second chance to register the key. It must say that the key opens the bar,
    // still without a conflict or a retry.
    EXPECT_TRUE(etat->reprendre().ouvreLaBarre());
    EXPECT_EQ(etat->raccourciPris(), std::nullopt);
    EXPECT_FALSE(etat->reessai().enAttente);
    // Rien n'a été saisi auprès du système.
    EXPECT_TRUE(touches.demandes().isEmpty());
    // Both lists are checked: no registration was requested, and none is held.
    EXPECT_TRUE(touches.enregistrements().isEmpty());
}

TEST(EtatReglagesEssai, SansToucheCelleDesPreferences)
{
    plateforme::Systeme systeme = plateforme::systemeSimule();
    const Raccourci f5{96, {}, std::nullopt};
    // Written through a temporary Preferences into the simulated defaults. With no key given as
    // second argument, the state must find f5 in that same store.
    Preferences(*systeme.defauts).definirRaccourci(f5);
    EXPECT_EQ(ModeEssai::etatReglagesEssai(systeme)->raccourci(), f5);
}
