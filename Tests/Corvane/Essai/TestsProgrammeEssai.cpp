// Le programme que joue une vérification : rien d'assemblé tant qu'aucune étape ne le demande, puis un seul
// programme, démarré avec les paramètres de la première demande.

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/TextesRapides/TextesRapides.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

TEST(ProgrammeEssai, AssembleALaPremiereDemandeSeulementEtUneFois)
{
    ::essais::BancEssai banc;
    EXPECT_EQ(banc.demarre(), nullptr);
    EXPECT_EQ(&banc.programme->systeme(), &banc.systeme);

    const QString premier = banc.dossier.filePath(u"premier"_s);
    PortApplication &application = banc.programme->demarrer(
        {.essai = true, .serviceCle = u"fr.pimlet.Pimlet.essai"_s, .dossierRaccourcis = premier});
    EXPECT_EQ(banc.demarre(), &application);
    EXPECT_EQ(application.textesRapides().dossier(), premier);

    // Une seconde demande rend le même programme, sans relire ses paramètres.
    PortApplication &encore = banc.programme->demarrer({.essai = true,
                                                        .serviceCle = u"fr.pimlet.Pimlet.essai"_s,
                                                        .dossierRaccourcis = banc.dossier.filePath(u"second"_s)});
    EXPECT_EQ(&encore, &application);
    EXPECT_EQ(application.textesRapides().dossier(), premier);
}
