/*
 * Feeds simulated key presses, clicks and system notices to the typing watch and records what it
 * triggers. A completed word doesn't call back at once: the call waits for the next turn of the
 * loop, which the tests run by advancing the virtual clock by zero. In between, more keys, a
 * gesture or the destruction of the watch can occur, and the tests check what each does to the
 * pending word. Others check that starting, changing and stopping the list keeps the keyboard
 * registrations, the log and the paster's key code in step.
 */
#include <gtest/gtest.h>

#include "Corvane/TextesRapides/SurveillanceFrappe.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::AvisSysteme;
using plateforme::ClavierSimule;
using plateforme::EvenementEntree;

namespace {

struct Declenchement
{
    TexteRapide texte;
    qsizetype effacer = 0;
    plateforme::Duree depuis{};
};

class Surveillance : public testing::Test
{
protected:
    plateforme::TempsVirtuel temps;
    ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    // The paster refers to the keyboard, clipboard and clock above, so it has to be declared after
    // them. The watch refers to the paster in turn, and reverse destruction order takes it down
    // first.
    ColleurTexte colleur{clavier, presse, temps, temps};
    QList<Declenchement> declenchements;
    // Held by pointer so that a test can destroy the watch while a trigger is still queued.
    std::unique_ptr<SurveillanceFrappe> surveillance = std::make_unique<SurveillanceFrappe>(
        clavier, colleur, temps, [this](const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis) {
            declenchements.append({texte, effacer, depuis});
        });
    const TexteRapide rdv{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous {curseur}"_s, true};
    Journal::Capture journal;

    // Chaque caractère comme une touche, une milliseconde après la précédente, sans faire tourner la
    // boucle ; « \n » est Retour.
    void taper(const QString &texte, quint32 marque = 0)
    {
        for (const QChar c : texte) {
            instant += 1ms;
            EvenementEntree touche;
            touche.code = c == u'\n' ? 36 : 0;
            touche.caracteres = QString(c);
            touche.marque = marque;
            touche.horodatage = instant;
            clavier.presser(touche);
        }
    }
    // Time of the last key sent by taper. It runs ahead of the virtual clock, which stays still
    // while typing, so keys get distinct times without any queued work being run.
    plateforme::Duree instant{};
    void touche(quint16 code, quint64 drapeaux = 0, std::optional<QString> caracteres = std::nullopt)
    {
        clavier.presser(
            {EvenementEntree::Genre::toucheEnfoncee, code, caracteres, drapeaux, 0, temps.depuisDemarrage()});
    }
    void clic(EvenementEntree::Genre genre)
    {
        clavier.presser({genre, 0, std::nullopt, 0, 0, temps.depuisDemarrage()});
    }
    // Le tour suivant de la boucle.
    void tour() { temps.avancer(0ms); }
};

} // namespace

TEST_F(Surveillance, LeMotTapeDeclencheAuTourSuivantAvecSaLongueurEtSonMoment)
{
    surveillance->ecouter({rdv});
    ASSERT_TRUE(surveillance->ecoute());
    taper(u"Bonjour /rdv"_s);
    // Taken before the extra keys: the trigger must carry the time of the key that ended the word,
    // here 12 ms for twelve characters, not that of the later "x".
    const plateforme::Duree moment = instant;
    EXPECT_TRUE(declenchements.isEmpty());
    // Les touches qui arrivent avant le tour suivant nourrissent encore le détecteur.
    taper(u" x"_s);
    tour();
    ASSERT_EQ(declenchements.size(), 1);
    EXPECT_EQ(declenchements.first().texte, rdv);
    EXPECT_EQ(declenchements.first().effacer, 4);
    EXPECT_EQ(declenchements.first().depuis, moment);
    // The four characters of the matched word have left the buffer, and the two keys typed
    // afterwards are in it.
    EXPECT_EQ(surveillance->detecteur().tampon(), (QStringList{u" "_s, u"x"_s}));
}

TEST_F(Surveillance, CeQuiFaitOublierLeDebutDuMot)
{
    struct Cas
    {
        const char *nom;
        std::function<void()> geste;
        bool declenche;
    };
    // Each gesture falls between "/rd" and "v". The word completes only if the gesture left the
    // buffer alone, so the flag tells whether the start of the word survives.
    const QList<Cas> cas{
        {"clic gauche", [this] { clic(EvenementEntree::Genre::clicGauche); }, false},
        {"clic droit", [this] { clic(EvenementEntree::Genre::clicDroit); }, false},
        {"autre clic", [this] { clic(EvenementEntree::Genre::autreClic); }, false},
        {"application activée", [this] { clavier.annoncer(AvisSysteme::applicationActivee); }, false},
        {"réveil", [this] { clavier.annoncer(AvisSysteme::reveil); }, false},
        {"session inactive", [this] { clavier.annoncer(AvisSysteme::sessionInactive); }, false},
        {"écrans en veille", [this] { clavier.annoncer(AvisSysteme::ecransEnVeille); }, false},
        {"flèche", [this] { touche(123, 0, QString(QChar(0xF702))); }, false},
        {"Contrôle", [this] { touche(8, 0x40000, u"c"_s); }, false},
        // Nos propres touches qui reviennent : ni oubli, ni ajout.
        {"notre touche", [this] { taper(u"x"_s, ColleurTexte::marqueSynthetique); }, true},
        {"touche morte", [this] { touche(33, 0, u""_s); }, true},
    };
    surveillance->ecouter({rdv});
    for (const Cas &un : cas) {
        SCOPED_TRACE(un.nom);
        declenchements.clear();
        taper(u" /rd"_s);
        un.geste();
        taper(u"v"_s);
        tour();
        EXPECT_EQ(declenchements.size(), un.declenche ? 1 : 0);
        // Clears what the case left in the buffer, such as a lone "v", so that the next one starts
        // afresh.
        surveillance->oublier();
    }
}

TEST_F(Surveillance, EcouterUnAutreCarnetNeChangeQueLeDetecteur)
{
    surveillance->ecouter({rdv});
    EXPECT_EQ(clavier.surveillances(), 1);
    EXPECT_EQ(clavier.observateurs(), 5);
    EXPECT_EQ(colleur.codeV(), 9);
    taper(u"/r"_s);
    // Drops the lines logged by the first start, so the check below sees only what the second call
    // writes.
    journal.vider();

    const TexteRapide adr{QUuid::createUuid(), u";adr"_s, u"1 rue de la Paix"_s, true};
    surveillance->ecouter({rdv, adr});
    EXPECT_EQ(clavier.surveillances(), 1);
    EXPECT_EQ(clavier.observateurs(), 5);
    EXPECT_TRUE(journal.lignes().isEmpty());
    // The "/r" typed under the old list is lost, because the new detector starts with an empty
    // buffer.
    EXPECT_TRUE(surveillance->detecteur().tampon().isEmpty());
    taper(u";adr"_s);
    tour();
    ASSERT_EQ(declenchements.size(), 1);
    EXPECT_EQ(declenchements.first().texte, adr);
}

TEST_F(Surveillance, LaSourceDeSaisieChangeeRafraichitLaToucheDuV)
{
    surveillance->ecouter({rdv});
    QList<QString> ailleurs = ClavierSimule::dispositionUS();
    ailleurs[9] = u"k"_s;
    ailleurs[47] = u"v"_s;
    clavier.table = ailleurs;
    // The key code is remembered, not looked up at each use: changing the layout has no effect
    // until the notice arrives, then "v" is found at 47 instead of 9.
    EXPECT_EQ(colleur.codeV(), 9);
    clavier.annoncer(AvisSysteme::sourceDeSaisieChangee);
    EXPECT_EQ(colleur.codeV(), 47);
}

TEST_F(Surveillance, SansTexteUtilisableElleSArrete)
{
    // Stopping a watch that never started must leave no line in the log.
    surveillance->arreter();
    EXPECT_TRUE(journal.lignes().isEmpty());
    surveillance->ecouter({rdv});
    EXPECT_TRUE(journal.mentionne(u"surveillance de la frappe : démarrée"));
    TexteRapide inactif = rdv;
    inactif.actif = false;
    const TexteRapide malForme{QUuid::createUuid(), u"@ab"_s, u"x"_s, true};
    // Neither text can trigger, one being switched off and the other having a malformed word, so a
    // list of two entries stops the watch just as an empty one would.
    surveillance->ecouter({inactif, malForme});
    EXPECT_FALSE(surveillance->ecoute());
    EXPECT_EQ(clavier.surveillances(), 0);
    EXPECT_EQ(clavier.observateurs(), 0);
    EXPECT_FALSE(colleur.codeV());
    EXPECT_TRUE(journal.mentionne(u"surveillance de la frappe : arrêtée"));
}

TEST_F(Surveillance, SurveillanceRefuseeParLeSysteme)
{
    clavier.refuserSurveillance = true;
    surveillance->ecouter({rdv});
    EXPECT_FALSE(surveillance->ecoute());
    // A refused watch must not leave its notice observers registered behind it.
    EXPECT_EQ(clavier.observateurs(), 0);
}

TEST_F(Surveillance, UnDeclenchementEnAttenteNeFaitRienApresLeDepart)
{
    surveillance->ecouter({rdv});
    taper(u"/rdv"_s);
    // The word is complete and its call already queued when the watch goes away; the call must
    // notice this and do nothing.
    surveillance.reset();
    EXPECT_EQ(clavier.surveillances(), 0);
    EXPECT_EQ(clavier.observateurs(), 0);
    tour();
    EXPECT_TRUE(declenchements.isEmpty());
}
