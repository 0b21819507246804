#include <gtest/gtest.h>

#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QList>

using namespace plateforme;
using Occupation = TouchesGlobalesSimulees::Occupation;

namespace {

constexpr quint16 espace = 49;
constexpr quint32 option = TouchesGlobales::option;

} // namespace

TEST(TouchesGlobalesSimulees, JoueLesQuatreIssuesSelonCeQueFontLesAutres)
{
    struct Cas
    {
        const char *nom;
        Occupation occupation;
        qint32 exclusif;
        qint32 partage;
    };
    const Cas cas[] = {
        {"libre", Occupation::libre, 0, 0},
        {"tenue seule", Occupation::priseSeule, -9878, -9878},
        {"écoutée en partage", Occupation::partagee, -9878, 0},
        {"refusée", Occupation::refusee, -9870, -9870},
    };
    for (const Cas &c : cas) {
        for (const bool exclusif : {true, false}) {
            TouchesGlobalesSimulees touches;
            touches.occuper(espace, option, c.occupation, -9870);
            const auto essai = touches.enregistrer(espace, option, 1, exclusif);
            EXPECT_EQ(essai.statut, exclusif ? c.exclusif : c.partage) << c.nom << " " << exclusif;
            EXPECT_EQ(essai.reference.has_value(), essai.statut == 0) << c.nom;
            EXPECT_EQ(touches.enregistrements().size(), essai.statut == 0 ? 1 : 0) << c.nom;
            ASSERT_EQ(touches.demandes().size(), 1);
            EXPECT_EQ(touches.demandes().front(),
                      (TouchesGlobalesSimulees::Demande{espace, option, 1, exclusif, essai.statut}));
        }
    }
    // Une autre combinaison n'est pas concernée.
    TouchesGlobalesSimulees touches;
    touches.occuper(espace, option, Occupation::priseSeule);
    EXPECT_EQ(touches.enregistrer(espace, TouchesGlobales::commande, 1, true).statut, 0);
}

TEST(TouchesGlobalesSimulees, NosPropresEnregistrementsOccupentLaCombinaison)
{
    TouchesGlobalesSimulees touches;
    const auto seul = touches.enregistrer(espace, option, 1, true);
    ASSERT_TRUE(seul.reference);
    EXPECT_EQ(touches.enregistrer(espace, option, 2, true).statut, TouchesGlobales::statutDejaPris);
    EXPECT_EQ(touches.enregistrer(espace, option, 2, false).statut, TouchesGlobales::statutDejaPris);
    touches.retirer(*seul.reference);
    EXPECT_TRUE(touches.enregistrements().isEmpty());

    const auto partage = touches.enregistrer(espace, option, 1, false);
    EXPECT_EQ(partage.statut, 0);
    EXPECT_EQ(touches.enregistrer(espace, option, 2, true).statut, TouchesGlobales::statutDejaPris);
    EXPECT_EQ(touches.enregistrer(espace, option, 2, false).statut, 0);
}

TEST(TouchesGlobalesSimulees, RemetUnePressionAuNumeroDeSonEnregistrement)
{
    TouchesGlobalesSimulees touches;
    QList<quint32> recus;
    const auto jeton = touches.installer([&](quint32 numero) { recus.append(numero); });
    EXPECT_EQ(touches.appuyer(espace, option), 0);

    const auto essai = touches.enregistrer(espace, option, 7, true);
    EXPECT_EQ(touches.appuyer(espace, option), 1);
    EXPECT_EQ(touches.appuyer(espace, TouchesGlobales::commande), 0);
    EXPECT_EQ(recus, QList<quint32>{7});

    touches.retirer(*essai.reference);
    EXPECT_EQ(touches.appuyer(espace, option), 0);
    touches.enregistrer(espace, option, 1, true);
    touches.desinstaller(jeton);
    EXPECT_EQ(touches.appuyer(espace, option), 0);
    EXPECT_EQ(recus, QList<quint32>{7});
}

TEST(TouchesGlobalesSimulees, UnGestionnaireQuiSeRetirePendantLaRemiseNEstPlusAppele)
{
    TouchesGlobalesSimulees touches;
    int seconds = 0;
    TouchesGlobales::Jeton second = 0;
    touches.installer([&](quint32) { touches.desinstaller(second); });
    second = touches.installer([&](quint32) { ++seconds; });
    touches.enregistrer(espace, option, 1, true);
    EXPECT_EQ(touches.appuyer(espace, option), 1);
    EXPECT_EQ(seconds, 0);
}
