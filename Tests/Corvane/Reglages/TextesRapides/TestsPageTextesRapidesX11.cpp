// La page des textes rapides sur un vrai bureau X avec openbox : un texte rapide fait dans l'éditeur de la page
// (un mot, un texte avec la marque du curseur) et enregistré se développe quand on tape son mot dans le champ
// d'une autre application.

#include "commun/ClientChampX11.h"
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/VueReglagesTextesRapides.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Le vrai clavier et le vrai presse-papiers du serveur ; les délais du magasin et de la page passent en temps
// virtuel. L'autre application dit son texte et son curseur à chaque changement.
class PageTextesSurX : public SurServeurXEtXdotool
{
protected:
    corvane::RemplacementLocalisation enFrancais{corvane::LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::HorlogeSysteme horloge;
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresX11 fenetres;
    std::unique_ptr<plateforme::ClavierX11> clavier;
    std::unique_ptr<plateforme::PressePapiersX11> presse;
    std::shared_ptr<corvane::ColleurTexte> colleur;
    std::unique_ptr<corvane::TextesRapides> magasin;
    ClientChampX11 autre;

    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        clavier = std::make_unique<plateforme::ClavierX11>(horloge);
        ASSERT_TRUE(clavier->estDeConfiance());
        presse = std::make_unique<plateforme::PressePapiersX11>();
        colleur = std::make_shared<corvane::ColleurTexte>(*clavier, *presse, temps, horloge);
        magasin = std::make_unique<corvane::TextesRapides>(dossier.path(), true, *clavier, colleur, temps, horloge);
    }

    void TearDown() override
    {
        autre.arreter();
        magasin.reset();
        ServeurX::rattraper();
    }
};

} // namespace

TEST_F(PageTextesSurX, UnTexteFaitDansLaPageSeDeveloppeDansUneAutreApplication)
{
    // La page, dans une vraie fenêtre, avec le bouton d'en-tête de l'onglet.
    QWidget fenetre;
    auto *page = new corvane::VueReglagesTextesRapides(*magasin, temps, fenetres, std::nullopt, &fenetre);
    auto *nouveau = new corvane::BoutonNouveauTexteRapide(*magasin, &fenetre);
    auto *disposition = new QVBoxLayout(&fenetre);
    disposition->addWidget(nouveau, 0, Qt::AlignRight);
    disposition->addWidget(page);
    fenetre.resize(900, 760);
    fenetre.show();
    ASSERT_TRUE(attendreQue([&] { return fenetre.windowHandle() && fenetre.windowHandle()->isExposed(); }));

    nouveau->click();
    corvane::FicheTexteRapide *fiche = nullptr;
    ASSERT_TRUE(attendreQue([&] {
        fiche = qobject_cast<corvane::FicheTexteRapide *>(page->listeEtFiche()->colonneFiche());
        return fiche && fiche->isVisible();
    }));
    QTest::keyClicks(fiche->champMot()->ligne(), u"/sig"_s);
    QTest::keyClicks(fiche->zoneTexte()->edition(), u"Cordialement, {curseur}Élise"_s);
    ASSERT_TRUE(fiche->boutonEnregistrer()->isEnabled());
    fiche->boutonEnregistrer()->click();
    ASSERT_EQ(magasin->carnet().textes.size(), 1);
    EXPECT_EQ(magasin->carnet().textes.first().mot, u"/sig"_s);
    EXPECT_EQ(magasin->carnet().textes.first().texte, u"Cordialement, {curseur}Élise"_s);
    ASSERT_TRUE(magasin->ecoute());
    // La liste le montre, choisi.
    ASSERT_TRUE(attendreQue([&] { return page->listeEtFiche()->liste()->lignes()->rowCount() == 1; }));

    // L'autre application prend le clavier.
    ASSERT_TRUE(autre.lancer());
    const ServeurX::Issue recherche =
        serveur().executer(u"xdotool"_s, {u"search"_s, u"--sync"_s, u"--name"_s, u"Champ d'essai"_s});
    ASSERT_TRUE(recherche.fini && recherche.code == 0) << recherche.erreurs.toStdString();
    const QString idFenetre = QString::fromUtf8(recherche.sortie).split(u'\n', Qt::SkipEmptyParts).value(0);
    ASSERT_FALSE(idFenetre.isEmpty());
    const ServeurX::Issue activation = serveur().executer(u"xdotool"_s, {u"windowactivate"_s, u"--sync"_s, idFenetre});
    ASSERT_TRUE(activation.fini && activation.code == 0) << activation.erreurs.toStdString();
    ASSERT_TRUE(autre.attendre([&] { return autre.actif; })) << "l'autre application n'a pas le clavier";

    // Le mot tapé là-bas devient le texte, le curseur à sa marque.
    const ServeurX::Issue frappe =
        serveur().executer(u"xdotool"_s, {u"type"_s, u"--delay"_s, u"15"_s, u"Merci /sig"_s});
    ASSERT_TRUE(frappe.fini && frappe.code == 0) << frappe.erreurs.toStdString();
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == u"Merci /sig"_s; })) << autre.texte.toStdString();
    clavier->synchroniser();
    temps.avancer(0ms);
    const QString attendu = u"Merci Cordialement, Élise"_s;
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == attendu; })) << autre.texte.toStdString();
    ASSERT_TRUE(autre.attendre([&] { return autre.curseur == int(u"Merci Cordialement, "_s.size()); }))
        << autre.curseur;
    // Le presse-papiers de l'utilisateur revient ensuite.
    temps.avancer(250ms);
}
