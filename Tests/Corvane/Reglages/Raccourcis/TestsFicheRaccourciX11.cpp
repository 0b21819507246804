// Le programme assemblé sur un bureau X avec un gestionnaire de fenêtres : « Nouveau raccourci » choisi dans la
// barre ouvre la fiche en feuille sur la fenêtre des réglages ; un mot et une adresse de recherche tapés au
// clavier, puis Entrée, l'enregistrent, et la barre l'ouvre aussitôt.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Application/Delegue.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

class FicheRaccourciSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        systeme.defauts->ecrire(Preferences::Cles::accueilVu, true);
        Delegue::Parametres parametres;
        parametres.serviceCle = u"fr.pimlet.Pimlet"_s;
        parametres.dossierRaccourcis = dossier.path();
        parametres.fichierFenetres = dossier.filePath(u"fenetres.json"_s);
        delegue = std::make_unique<Delegue>(systeme, preferences, parametres);
        ServeurX::rattraper();
    }

    void TearDown() override
    {
        if (delegue) {
            borne::attendreQue(
                [this] { return !delegue->applis().lectureEnCours() && !delegue->pagesWeb().lectureEnCours(); });
        }
        delegue.reset();
        ServeurX::rattraper();
    }

    // La fiche ouverte en feuille, nulle tant qu'il n'y en a pas.
    static FicheRaccourci *ficheOuverte()
    {
        for (QWidget *fenetre : QApplication::topLevelWidgets()) {
            auto *feuille = qobject_cast<QDialog *>(fenetre);
            if (feuille && feuille->isVisible()) {
                if (auto *fiche = feuille->findChild<FicheRaccourci *>())
                    return fiche;
            }
        }
        return nullptr;
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::Systeme systeme = plateforme::systemeSimule();
    Preferences preferences{*systeme.defauts};
    std::unique_ptr<Delegue> delegue;
};

} // namespace

TEST_F(FicheRaccourciSurX, NouveauRaccourciDepuisLaBarreSEnregistreAuClavierEtMarcheAussitot)
{
    ModeleBarre &barre = delegue->modele();
    barre.modifierSaisie(u"nouveau raccourci"_s);
    ASSERT_TRUE(attendreQue([&] {
        const std::optional<Resultat> choisi = barre.resultatSelectionne();
        const auto *commande = choisi ? choisi->si<Resultat::CasCommande>() : nullptr;
        return commande && commande->commande.identifiant == u"raccourcis.nouveau"_s;
    })) << "la barre ne propose pas « Nouveau raccourci… » en premier";
    barre.valider(false);

    // La fenêtre des réglages, sur l'onglet des raccourcis, et la fiche par-dessus, qui a le clavier.
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() != nullptr; })) << "la fiche ne s'ouvre pas";
    FicheRaccourci *fiche = ficheOuverte();
    FenetreSimple *reglages = delegue->fenetreReglages();
    ASSERT_NE(reglages, nullptr);
    EXPECT_TRUE(reglages->isVisible());
    auto *feuille = qobject_cast<QDialog *>(fiche->window());
    ASSERT_NE(feuille, nullptr);
    EXPECT_EQ(feuille->parentWidget(), reglages);
    EXPECT_EQ(feuille->windowModality(), Qt::WindowModal);
    QLineEdit *mot = fiche->champ(FicheRaccourci::Champ::mot)->ligne();
    QLineEdit *adresse = fiche->champ(FicheRaccourci::Champ::adresse)->ligne();
    ASSERT_TRUE(attendreQue([&] { return feuille->isActiveWindow() && mot->hasFocus(); }))
        << "la fiche n'a pas le clavier";

    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"ddg"_s});
    ASSERT_TRUE(attendreQue([&] { return mot->text() == u"ddg"_s; })) << mot->text().toStdString();
    // Le nom, puis l'adresse.
    xdotool({u"key"_s, u"Tab"_s});
    xdotool({u"key"_s, u"Tab"_s});
    ASSERT_TRUE(attendreQue([&] { return adresse->hasFocus(); })) << "l'adresse n'a pas le clavier";
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"https://duckduckgo.com/?q={query}"_s});
    ASSERT_TRUE(attendreQue([&] { return adresse->text() == u"https://duckduckgo.com/?q={query}"_s; }))
        << adresse->text().toStdString();
    xdotool({u"key"_s, u"Return"_s});

    // Enregistré dans le carnet, la feuille fermée.
    ASSERT_TRUE(attendreQue([&] { return ficheOuverte() == nullptr; })) << "la fiche reste ouverte";
    Raccourcis &magasin = delegue->raccourcis();
    const RaccourciPerso *ajoute = magasin.carnet().proprietaire(u"ddg");
    ASSERT_NE(ajoute, nullptr);
    EXPECT_EQ(ajoute->cible, u"https://duckduckgo.com/?q={query}"_s);
    EXPECT_EQ(CarnetRaccourcis::lire(dossier.filePath(u"raccourcis.json"_s)).parId(ajoute->id)->mot, u"ddg"_s);

    // La barre le trouve tout de suite et l'ouvre avec la recherche tapée.
    barre.modifierSaisie(u"ddg chats"_s);
    ASSERT_TRUE(attendreQue([&] {
        const std::optional<Resultat> choisi = barre.resultatSelectionne();
        const auto *cas = choisi ? choisi->si<Resultat::CasRaccourci>() : nullptr;
        return cas && cas->raccourci.mot == u"ddg"_s;
    })) << "la barre ne propose pas le nouveau mot";
    barre.valider(false);
    auto &espace = static_cast<plateforme::EspaceTravailSimule &>(*systeme.espaceTravail);
    ASSERT_TRUE(attendreQue([&] { return !espace.ouvertures.isEmpty(); }));
    EXPECT_EQ(espace.ouvertures.last().texte(), u"https://duckduckgo.com/?q=chats"_s);
}
