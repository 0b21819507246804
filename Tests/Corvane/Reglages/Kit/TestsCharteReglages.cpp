/*
 * Checks the settings colours and the follower that passes the desktop's light or dark choice to
 * them. Colours are read either for an explicit appearance through pour, or through the current
 * one, which is state shared by the whole program. suivre records what the desktop wants, imposer
 * overrides it until called with nullopt, and AvisApparence::changee announces a change in the
 * resulting appearance. Tests that alter this state use the ApparenceCharte fixture. The last two
 * run a SuiviApparence against a simulated desktop and put the application palette back at the
 * end.
 */
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Reglages/Kit/SuiviApparence.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Plateforme/Simule/ApparenceBureauSimulee.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

using namespace corvane;
using PreferenceSuivie = plateforme::ApparenceBureau::Preference;

namespace {

// La couleur attendue : rouge, vert, bleu en octets et l'opacité, à 1/65535 près (Qt garde 16 bits).
void verifierTeinteCharte(const QColor &couleur, quint32 rvb, double opacite, const char *nom)
{
    // Each shift brings one byte down and the mask drops what lies above it: 0x5D6282 gives 93, 98
    // and 130.
    EXPECT_EQ(couleur.red(), int((rvb >> 16) & 0xFF)) << nom;
    EXPECT_EQ(couleur.green(), int((rvb >> 8) & 0xFF)) << nom;
    EXPECT_EQ(couleur.blue(), int(rvb & 0xFF)) << nom;
    // The tolerance admits 16-bit rounding but not 8-bit: 0.10 stored as 26/255 would read 0.102
    // and fail.
    EXPECT_NEAR(couleur.alphaF(), opacite, 1e-4) << nom;
}

// L'apparence des réglages est partagée par tout le programme : chaque essai la rend claire et libre.
class ApparenceCharte : public testing::Test
{
protected:
    // Resetting before as well as after protects the test from state left by one that does not use
    // this fixture.
    void SetUp() override { remettre(); }
    void TearDown() override { remettre(); }
    static void remettre()
    {
        // Both calls are needed: lifting the override alone would reveal the last followed
        // appearance, and following alone would stay hidden behind an override.
        CharteReglages::imposer(std::nullopt);
        CharteReglages::suivre(Apparence::claire);
    }
};

} // namespace

TEST(CharteReglages, ChaqueCouleurDansChaqueApparence)
{
    const struct
    {
        const char *nom;
        const CouleurCharte &couleur;
        Teinte claire;
        Teinte sombre;
    } cas[] = {
        {"fenetre", CharteReglages::fenetre, {0xF5F5F7, 1}, {0x161A30, 1}},
        {"trait", CharteReglages::trait, {0x0B1240, 0.10}, {0xFFFFFF, 0.08}},
        {"carte", CharteReglages::carte, {0xFFFFFF, 1}, {0x20253F, 1}},
        {"texte2", CharteReglages::texte2, {0x5D6282, 1}, {0xA3A8C4, 1}},
        {"choisi", CharteReglages::choisi, {0x1F2FB8, 1}, {0x3247D9, 1}},
        // Les fonds des pastilles et des mots : pleins en clair, voilés en sombre.
        {"vertFond", CharteReglages::vertFond, {0xE2F3E8, 1}, {0x46BE6E, 0.16}},
        {"ambreFond", CharteReglages::ambreFond, {0xFCEFD2, 1}, {0xD9A441, 0.16}},
        {"motFond", CharteReglages::motFond, {0xFFF5DC, 1}, {0xD9A441, 0.14}},
        {"survol", CharteReglages::survol, {0x1F2FB8, 0.07}, {0xFFFFFF, 0.05}},
        // Les fixes : les mêmes partout.
        {"nuit", CharteReglages::nuit, {0x0B1240, 1}, {0x0B1240, 1}},
        {"ombreCarte", CharteReglages::ombreCarte, {0x0B1240, 0.04}, {0x0B1240, 0.04}},
        {"bordIcone", CharteReglages::bordIcone, {0x000000, 0.12}, {0x000000, 0.12}},
        {"legendeSurNuit", CharteReglages::legendeSurNuit, {0xFFFFFF, 0.78}, {0xFFFFFF, 0.78}},
    };
    // pour receives the appearance explicitly, so this loop does not depend on the shared state
    // and needs no fixture.
    for (const auto &un : cas) {
        verifierTeinteCharte(un.couleur.pour(Apparence::claire), un.claire.rvb, un.claire.opacite, un.nom);
        verifierTeinteCharte(un.couleur.pour(Apparence::sombre), un.sombre.rvb, un.sombre.opacite, un.nom);
    }
}

TEST(CharteReglages, UneApparenceInconnueEstClaire)
{
    // A value outside the two known appearances must give the light shade: trait is expected at
    // 0x0B1240 and 0.10, not white at 0.08.
    const auto inconnue = static_cast<Apparence>(7);
    verifierTeinteCharte(CharteReglages::fenetre.pour(inconnue), 0xF5F5F7, 1, "fenetre");
    verifierTeinteCharte(CharteReglages::trait.pour(inconnue), 0x0B1240, 0.10, "trait");
}

TEST(CharteReglages, LOctetDeTeteNeComptePas)
{
    // Opacity comes from the second field alone, so the leading 0xFF is not read as alpha, and
    // 0x12345678 keeps only 0x34, 0x56 and 0x78.
    const CouleurCharte couleur = CharteReglages::dynamique({0xFF0B1240, 0.5}, {0x12345678, 1});
    verifierTeinteCharte(couleur.pour(Apparence::claire), 0x0B1240, 0.5, "clair");
    verifierTeinteCharte(couleur.pour(Apparence::sombre), 0x345678, 1, "sombre");
}

TEST(CharteReglages, NuitEtEncreSontDeuxCouleurs)
{
    // Comparing addresses shows that neither name is an alias of the other, even though their
    // values match.
    EXPECT_NE(&CharteReglages::nuit, &CharteReglages::encre);
    EXPECT_EQ(CharteReglages::nuit.clair(), CharteReglages::encre.clair());
    EXPECT_EQ(CharteReglages::nuit.sombre(), CharteReglages::encre.sombre());
}

TEST_F(ApparenceCharte, ChaqueLectureRepondPourLApparenceCourante)
{
    int avis = 0;
    // garde is the connection's context and is destroyed before avis, so the change made later by
    // TearDown cannot call a lambda that refers to a dead counter.
    QObject garde;
    QObject::connect(&CharteReglages::avis(), &AvisApparence::changee, &garde, [&] { ++avis; });

    // The colour is converted to QColor at the moment of the call, so the same object answers
    // differently after suivre.
    verifierTeinteCharte(CharteReglages::texte1, 0x14183A, 1, "clair");
    CharteReglages::suivre(Apparence::sombre);
    verifierTeinteCharte(CharteReglages::texte1, 0xEEF0F8, 1, "suivie sombre");
    EXPECT_EQ(avis, 1);
    // La même apparence ne prévient pas deux fois.
    CharteReglages::suivre(Apparence::sombre);
    EXPECT_EQ(avis, 1);

    // Imposée, elle l'emporte sur le bureau jusqu'à ce qu'on la lève.
    CharteReglages::imposer(Apparence::claire);
    CharteReglages::suivre(Apparence::sombre);
    EXPECT_EQ(CharteReglages::apparence(), Apparence::claire);
    CharteReglages::suivre(Apparence::claire);
    CharteReglages::suivre(Apparence::sombre);
    EXPECT_EQ(CharteReglages::apparence(), Apparence::claire);
    // Only imposer added a notice, by going from dark to light; the desktop's changes underneath
    // it stayed silent.
    EXPECT_EQ(avis, 2);
    CharteReglages::imposer(std::nullopt);
    // The desktop kept being recorded during the override, so lifting it lands on its last value,
    // dark, and gives the third notice.
    EXPECT_EQ(CharteReglages::apparence(), Apparence::sombre);
    EXPECT_EQ(avis, 3);
}

TEST(SuiviApparence, LaPreferenceDuBureauPuisLaPalette)
{
    QPalette claire;
    claire.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    QPalette sombre;
    sombre.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    // The first two rows set the preference against the palette to show that it wins; the last two
    // leave the palette to decide.
    const struct
    {
        PreferenceSuivie preference;
        const QPalette &palette;
        Apparence attendue;
    } cas[] = {
        {PreferenceSuivie::sombre, claire, Apparence::sombre},
        {PreferenceSuivie::claire, sombre, Apparence::claire},
        {PreferenceSuivie::aucune, sombre, Apparence::sombre},
        {PreferenceSuivie::aucune, claire, Apparence::claire},
    };
    for (const auto &un : cas)
        EXPECT_EQ(SuiviApparence::retenue(un.preference, un.palette), un.attendue) << int(un.preference);
}

TEST_F(ApparenceCharte, LeSuiviDonneALaCharteLeBureauEtLaPalette)
{
    const QPalette avant = QApplication::palette();
    // Starts from the style's own palette, so a palette set earlier does not decide the light
    // results expected below.
    QApplication::setPalette(QApplication::style()->standardPalette());
    plateforme::ApparenceBureauSimulee bureau;
    {
        // The inner block destroys the follower while the desktop is still alive, which the check
        // after it relies on.
        SuiviApparence suivi(bureau);
        EXPECT_EQ(CharteReglages::apparence(), Apparence::claire);
        bureau.changer(PreferenceSuivie::sombre);
        EXPECT_EQ(CharteReglages::apparence(), Apparence::sombre);

        // Sans préférence, un thème sombre se suit par la palette.
        bureau.changer(PreferenceSuivie::aucune);
        EXPECT_EQ(CharteReglages::apparence(), Apparence::claire);
        QPalette nocturne = QApplication::palette();
        nocturne.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
        QApplication::setPalette(nocturne);
        // Read without running the event loop, so the follower must react during setPalette
        // itself.
        EXPECT_EQ(CharteReglages::apparence(), Apparence::sombre);
    }
    // Parti, le suivi n'écoute plus le bureau.
    bureau.changer(PreferenceSuivie::claire);
    EXPECT_EQ(CharteReglages::apparence(), Apparence::sombre);
    QApplication::setPalette(avant);
}

TEST_F(ApparenceCharte, LeModeDeVerificationLImposeAussi)
{
    const QPalette avant = QApplication::palette();
    plateforme::ApparenceBureauSimulee bureau;
    bureau.changer(PreferenceSuivie::claire);
    SuiviApparence suivi(bureau);
    ModeEssai::imposer(ModeEssai::Apparence::sombre, std::nullopt);
    EXPECT_EQ(CharteReglages::apparence(), Apparence::sombre);
    ModeEssai::imposer(ModeEssai::Apparence::claire, std::nullopt);
    // The desktop now asks for the opposite of the forced appearance, which must hold.
    bureau.changer(PreferenceSuivie::sombre);
    EXPECT_EQ(CharteReglages::apparence(), Apparence::claire);
    QApplication::setPalette(avant);
}
