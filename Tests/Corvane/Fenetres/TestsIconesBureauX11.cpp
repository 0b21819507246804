// Les icônes du bureau par le vrai système Linux, sur un serveur X à l'essai : le bureau n'y répond pas, et chaque
// action le dit par son refus ; les préférences de l'autre système n'y existent pas.

#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/BureauLinux.h"
#include "Plateforme/Systeme.h"
#include "commun/MaisonJetable.h"
#include "commun/ServeurX.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<bool> actionIconesSurX(corvane::RangeurFenetres &rangeur, int action)
{
    QCoro::Task<> tache = action == 0   ? rangeur.enregistrerIcones()
                          : action == 1 ? rangeur.remettreIconesSeules()
                                        : rangeur.rangerBureau(corvane::TriBureau::type);
    co_await std::move(tache);
    co_return true;
}

class BureauLinuxSurX : public SurServeurX
{};

TEST_F(BureauLinuxSurX, LeSystemeLinuxRefuseLesIconesEtNaPasLesPreferencesDeLAutreSysteme)
{
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    MaisonJetable maison;
    ASSERT_TRUE(maison.dossier.isValid());
    plateforme::Systeme systeme = plateforme::systemeLinux({}, QCoreApplication::applicationFilePath());
    ASSERT_TRUE(systeme.bureau);

    // Un fichier au nom du domaine dans le dossier du programme n'y change rien : le pas est celui par défaut.
    const QString dossierProgramme = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_TRUE(dossierProgramme.startsWith(maison.dossier.path())) << dossierProgramme.toStdString();
    ASSERT_TRUE(QDir().mkpath(dossierProgramme));
    QFile domaine(QDir(dossierProgramme).filePath(u"com.apple.finder.json"_s));
    ASSERT_TRUE(domaine.open(QIODevice::WriteOnly));
    domaine.write(
        R"({"DesktopViewSettings": {"IconViewSettings": {"iconSize": 48, "gridSpacing": 30, "textSize": 11}}})");
    domaine.close();
    corvane::FinderBureau finder(*systeme.bureau);
    EXPECT_EQ(finder.pasParDefaut(), (corvane::PasGrille{124, 112, -4, -16}));

    int montres = 0;
    corvane::RangeurFenetres rangeur(maison.dossier.filePath(u"fenetres.json"_s),
                                     {*systeme.serveurFenetres, *systeme.defauts, *systeme.horloge,
                                      *systeme.planificateur, *systeme.inactivite, *systeme.activation,
                                      *systeme.catalogue, *systeme.bureau},
                                     {.montrer = [&montres] { ++montres; }, .demanderEnregistrement = [] {}});
    // Une place enregistrée pour les écrans du serveur, que la remise tente de rendre.
    rangeur.modifier([&rangeur](corvane::ReglagesFenetres &reglages) {
        reglages.iconesSeules = {corvane::PlaceIcones{
            rangeur.ecrans(), QDateTime::currentDateTimeUtc(), {corvane::PlaceIcone{u"A"_s, QPointF(100, 100)}}}};
    });
    // Aucun bureau n'offre de ranger ses icônes : le rapport le dit, sans promettre qu'un nouvel essai marchera.
    const QString refus = u"Ce bureau n'offre aucun moyen de ranger ses icônes."_s;
    const QStringList titres{u"Place des icônes non enregistrée"_s, u"Icônes non remises en place"_s,
                             u"Bureau non rangé"_s};
    for (int action = 0; action < 3; ++action) {
        const auto issue = terminer(actionIconesSurX(rangeur, action));
        ASSERT_TRUE(issue.finie) << action;
        ASSERT_TRUE(rangeur.rapport()) << action;
        EXPECT_EQ(*rangeur.rapport(), (corvane::RangeurFenetres::Rapport{titres[action], {}, {refus}, false, true}))
            << action;
        EXPECT_EQ(montres, action + 1);
    }
    EXPECT_EQ(rangeur.reglages().iconesSeules.size(), 1);
}

} // namespace
