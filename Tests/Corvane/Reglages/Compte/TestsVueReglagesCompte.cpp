// La page du compte, à l'écran hors écran, sur le vrai transport HTTP face au serveur des comptes joué en
// boucle locale : on tape, on clique, on attend ce que le serveur a répondu.
#include "Corvane/Compte/MachineEssai.h"
#include "Corvane/Compte/ServeurCompte.h"
#include "Corvane/Reglages/Compte/VueReglagesCompte.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/Simule/TransportSimule.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace corvane;
using PartieCompte = ModeleReglagesCompte::Partie;

namespace {

// Les titres des lignes de la page, dans l'ordre.
QStringList titresDesLignesCompte(const QWidget &page)
{
    QStringList titres;
    const QList<LigneReglage *> lignes = page.findChildren<LigneReglage *>();
    for (const LigneReglage *ligne : lignes) {
        if (ligne->isVisibleTo(&page))
            titres.append(ligne->titre()->texte());
    }
    return titres;
}

// Les explications des lignes de la page, dans l'ordre.
QStringList explicationsDesLignesCompte(const QWidget &page)
{
    QStringList explications;
    const QList<LigneReglage *> lignes = page.findChildren<LigneReglage *>();
    for (const LigneReglage *ligne : lignes) {
        if (ligne->isVisibleTo(&page) && ligne->explication())
            explications.append(ligne->explication()->texte());
    }
    return explications;
}

} // namespace

// « Il y a 3 h » se compte à l'heure de l'horloge du programme, pas à celle du mur : le compte d'essai date ses
// ordinateurs d'après une horloge arrêtée en 2024.
TEST(VueReglagesCompte, LesDatesDesOrdinateursSeLisentALHeureDuProgramme)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    const QDateTime depart = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    plateforme::TempsVirtuel temps(depart);
    plateforme::TransportSimule transport(temps);
    plateforme::MotsDePasseMemoire trousseau;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::IdentiteMachineSimulee machine;
    QTemporaryDir dossier;
    const Compte::Services services{temps, temps, trousseau, catalogue, machine};
    const auto compte =
        Compte::essai(Compte::Etape::connecte(u"lea@exemple.fr"_s), depart, transport, services, dossier.path());

    VueReglagesCompte page(*compte);
    page.resize(640, 400);
    page.show();
    const QStringList explications = explicationsDesLignesCompte(page);
    EXPECT_TRUE(explications.contains(u"Dernière synchro : "_s + Compte::depuis(depart.addSecs(-10'800), depart)))
        << explications.join(u" | ").toStdString();
    EXPECT_FALSE(explications.contains(u"Dernière synchro : "_s +
                                       Compte::depuis(depart.addSecs(-10'800), QDateTime::currentDateTimeUtc())));
}

TEST(VueReglagesCompte, ConnexionParLaPageSurLeServeurEnBoucleLocale)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    plateforme::TempsVirtuel temps(QDateTime::currentDateTimeUtc());
    ServeurCompte serveur;
    serveur.appareils.insert(u"poste-bureau"_s, {u"Poste du bureau"_s, QDateTime::currentDateTimeUtc()});
    plateforme::TransportQt transport;
    MachineEssai machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s, u"Poste de Léa"_s);
    Compte &compte = *machine.compte;

    VueReglagesCompte page(compte);
    page.resize(640, 400);
    page.show();
    // La page paraît : le clavier est dans le champ de l'adresse, le bouton attend une adresse.
    ASSERT_TRUE(page.champAdresse());
    EXPECT_EQ(page.modele().champ(), ModeleReglagesCompte::Champ::adresse);
    BoutonReglages *recevoir = page.bouton(u"Recevoir un code"_s);
    ASSERT_TRUE(recevoir);
    EXPECT_FALSE(recevoir->isEnabled());

    QTest::keyClicks(page.champAdresse()->ligne(), u"  Lea@Exemple.fr "_s);
    EXPECT_EQ(compte.adresseSaisie(), u"  Lea@Exemple.fr "_s);
    EXPECT_TRUE(recevoir->isEnabled());
    recevoir->click();
    // Tout attend la réponse du serveur.
    EXPECT_FALSE(page.champAdresse()->isEnabled());
    ASSERT_TRUE(borne::attendreQue([&] { return page.modele().partie() == PartieCompte::code && !compte.occupe(); }));
    EXPECT_EQ(serveur.email, u"lea@exemple.fr"_s);
    ASSERT_TRUE(page.champCode());
    EXPECT_EQ(page.modele().champ(), ModeleReglagesCompte::Champ::code);

    // Le code tapé en deux groupes ; Entrée dans le champ se connecte.
    BoutonReglages *seConnecter = page.bouton(u"Se connecter"_s);
    ASSERT_TRUE(seConnecter);
    QTest::keyClicks(page.champCode()->ligne(), u"123 45"_s);
    EXPECT_FALSE(seConnecter->isEnabled());
    QTest::keyClicks(page.champCode()->ligne(), u"6"_s);
    EXPECT_TRUE(seConnecter->isEnabled());
    QTest::keyClick(page.champCode()->ligne(), Qt::Key_Return);
    ASSERT_TRUE(borne::attendreQue([&] {
        return page.modele().partie() == PartieCompte::connecte && !compte.occupe();
    })) << compte.message().value_or(QString()).toStdString();

    // La liste des ordinateurs vient du serveur : celui-ci, et l'autre avec « Retirer ».
    ASSERT_TRUE(borne::attendreQue([&] { return page.boutonsRetirer().size() == 1; }));
    // Le nom de cet ordinateur arrive au serveur avec son premier dépôt : on revient sur l'onglet pour le lire.
    ASSERT_TRUE(borne::attendreQue([&] { return compte.derniereSynchro().has_value(); }));
    page.hide();
    page.show();
    ASSERT_TRUE(
        borne::attendreQue([&] { return titresDesLignesCompte(page).contains(u"Poste de Léa (cet ordinateur)"_s); }));
    const QStringList titres = titresDesLignesCompte(page);
    EXPECT_TRUE(titres.contains(u"Poste de Léa (cet ordinateur)"_s)) << titres.join(u" | ").toStdString();
    EXPECT_TRUE(titres.contains(u"Poste du bureau"_s));
    EXPECT_TRUE(titres.contains(u"Compte"_s));
    ASSERT_TRUE(page.bouton(u"Se déconnecter"_s));

    page.boutonsRetirer().constFirst()->click();
    EXPECT_FALSE(page.bouton(u"Se déconnecter"_s)->isEnabled());
    ASSERT_TRUE(borne::attendreQue([&] { return page.boutonsRetirer().isEmpty() && !compte.occupe(); }));
    EXPECT_FALSE(serveur.appareils.contains(u"poste-bureau"_s));
    EXPECT_FALSE(titresDesLignesCompte(page).contains(u"Poste du bureau"_s));
    EXPECT_TRUE(page.bouton(u"Se déconnecter"_s)->isEnabled());
    EXPECT_FALSE(page.ligneMessage()->isVisibleTo(&page));

    // Se déconnecter ramène le formulaire, l'adresse encore là.
    page.bouton(u"Se déconnecter"_s)->click();
    ASSERT_TRUE(page.champAdresse());
    EXPECT_EQ(page.champAdresse()->texte(), u"  Lea@Exemple.fr "_s);
    // La session part aussi du serveur ; puis quelques tours de boucle pour que sa réponse revienne avant la fin.
    ASSERT_TRUE(borne::attendreQue([&] { return serveur.sessions.isEmpty(); }));
    int tours = 0;
    ASSERT_TRUE(borne::attendreQue([&] { return ++tours > 20; }));
}

// Une erreur du serveur se lit sous la page ; le texte tapé reste.
TEST(VueReglagesCompte, LeMauvaisCodeSAfficheSousLaPage)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    plateforme::TempsVirtuel temps(QDateTime::currentDateTimeUtc());
    ServeurCompte serveur;
    plateforme::TransportQt transport;
    MachineEssai machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s, u"Poste de Léa"_s);
    Compte &compte = *machine.compte;
    VueReglagesCompte page(compte);
    page.show();
    compte.definirAdresseSaisie(u"lea@exemple.fr"_s);
    QTest::keyClick(page.champAdresse()->ligne(), Qt::Key_Return);
    ASSERT_TRUE(borne::attendreQue([&] { return page.modele().partie() == PartieCompte::code && !compte.occupe(); }));
    QTest::keyClicks(page.champCode()->ligne(), u"654321"_s);
    page.bouton(u"Se connecter"_s)->click();
    ASSERT_TRUE(borne::attendreQue([&] { return !compte.occupe(); }));
    EXPECT_TRUE(page.ligneMessage()->isVisibleTo(&page));
    EXPECT_EQ(page.ligneMessage()->texte(), u"Ce code n'est pas le bon. Vérifiez le dernier mail reçu."_s);
    EXPECT_EQ(page.ligneMessage()->ton(), DetailLigne::Ton::erreur);
    EXPECT_EQ(page.champCode()->texte(), u"654321"_s);
}

// Pendant que le trousseau tarde, la page le dit sous elle, d'un ton neutre ; sa réponse venue, le texte part.
TEST(VueReglagesCompte, LAttenteDuTrousseauSeLitSousLaPage)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    plateforme::TempsVirtuel temps(QDateTime::currentDateTimeUtc());
    ServeurCompte serveur;
    plateforme::TransportSimule transport(temps);
    MachineEssai machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s, u"Poste de Léa"_s);
    Compte &compte = *machine.compte;
    VueReglagesCompte page(compte);
    page.show();
    EXPECT_FALSE(page.ligneMessage()->isVisibleTo(&page));

    machine.trousseau.retenirAppels();
    compte.reprendre();
    temps.avancer(Compte::delaiAnnonceTrousseau);
    EXPECT_TRUE(page.ligneMessage()->isVisibleTo(&page));
    EXPECT_EQ(page.ligneMessage()->texte(), u"Pimlet attend la réponse du trousseau…"_s);
    EXPECT_EQ(page.ligneMessage()->ton(), DetailLigne::Ton::neutre);

    machine.trousseau.repondre();
    ASSERT_TRUE(borne::attendreQue([&] { return !compte.attendTrousseau(); }));
    EXPECT_FALSE(page.ligneMessage()->isVisibleTo(&page));
}

// L'invite du champ de l'adresse est un exemple de la langue de l'interface, jamais l'adresse française.
TEST(VueReglagesCompte, LInviteDeLAdresseEstCelleDeLaLangue)
{
    const std::pair<LangueInterface, QString> cas[] = {{LangueInterface::fr, u"prenom@exemple.fr"_s},
                                                       {LangueInterface::en, u"name@example.com"_s},
                                                       {LangueInterface::de, u"vorname@example.com"_s}};
    for (const auto &[langue, attendue] : cas) {
        const RemplacementLocalisation dansLaLangue(langue);
        plateforme::TempsVirtuel temps(QDateTime::currentDateTimeUtc());
        ServeurCompte serveur;
        plateforme::TransportQt transport;
        MachineEssai machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s,
                             u"Poste de Léa"_s);
        const VueReglagesCompte page(*machine.compte);
        ASSERT_TRUE(page.champAdresse());
        EXPECT_EQ(page.champAdresse()->ligne()->placeholderText(), attendue) << code(langue).toStdString();
    }
}
