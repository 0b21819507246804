/*
 * Checks the logging categories of Journal and the capture object that records messages during a
 * test. Categories let only warnings and errors through by default; a live Capture opens all four
 * levels and takes over Qt's message handler, then puts both back when destroyed. Filter rules and
 * the handler are shared by the whole process, so each test that changes them has to restore them.
 */
#include "CorvaneCore/Fondations/Journal.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

struct CasCategorie
{
    const QLoggingCategory &(*categorie)();
    const char *nom;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasCategorie; failures then show the category name.
void PrintTo(const CasCategorie &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class CategorieJournal : public testing::TestWithParam<CasCategorie>
{};

TEST_P(CategorieJournal, PorteLIdentifiantDeLApplication)
{
    const auto &cas = GetParam();
    const QLoggingCategory &categorie = cas.categorie();
    EXPECT_STREQ(categorie.categoryName(), cas.nom);
    // Repeated calls must return the same object, or a level changed on one would not be seen by
    // the next log call.
    EXPECT_EQ(&categorie, &cas.categorie());
}

// Par défaut, les avertissements et les erreurs seulement ; les règles de Qt montrent le reste, une capture
// reçoit tout le temps de sa vie.
TEST_P(CategorieJournal, TaitLesInfosSaufDemandeOuCapture)
{
    const QLoggingCategory &categorie = GetParam().categorie();
    // Reads the flags anew at each call, in the order debug, info, warning, critical.
    const auto niveaux = [&categorie] {
        return std::array{categorie.isDebugEnabled(), categorie.isInfoEnabled(), categorie.isWarningEnabled(),
                          categorie.isCriticalEnabled()};
    };
    EXPECT_EQ(niveaux(), (std::array{false, false, true, true}));
    {
        const Journal::Capture capture;
        EXPECT_EQ(niveaux(), (std::array{true, true, true, true}));
    }
    EXPECT_EQ(niveaux(), (std::array{false, false, true, true}));

    // The rule touches info only, so debug stays off. The empty rules set afterwards undo it;
    // otherwise later tests would start with info enabled.
    QLoggingCategory::setFilterRules(u"fr.pimlet.Pimlet.*.info=true"_s);
    EXPECT_EQ(niveaux(), (std::array{false, true, true, true}));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(niveaux(), (std::array{false, false, true, true}));
}

INSTANTIATE_TEST_SUITE_P(Cas, CategorieJournal,
                         testing::Values(CasCategorie{&Journal::general, "fr.pimlet.Pimlet.general"},
                                         CasCategorie{&Journal::barre, "fr.pimlet.Pimlet.barre"},
                                         CasCategorie{&Journal::agent, "fr.pimlet.Pimlet.agent"},
                                         CasCategorie{&Journal::fenetres, "fr.pimlet.Pimlet.fenetres"},
                                         CasCategorie{&Journal::majs, "fr.pimlet.Pimlet.majs"}));

TEST(Journal, LeSousSystemeEstLIdentifiantDeLApplication)
{
    EXPECT_EQ(Journal::sousSysteme(), u"fr.pimlet.Pimlet"_s);
}

TEST(Journal, LaCaptureGardeChaqueLigneAvecSonNiveauEtSaCategorie)
{
    Journal::Capture capture;
    qCInfo(Journal::barre, "Barre ouverte : %s", "/Applications/Notes.app");
    qCCritical(Journal::general, "Réglages Système : panneau %s refusé, accueil ouvert", "x-apple.systempreferences:");
    // A capture also records other threads. Joining first ensures the line is there before
    // reading, and in third place.
    std::thread([] { qCInfo(Journal::agent, "Demande %d envoyée", 42); }).join();

    const QList<Journal::Ligne> attendues{
        {QtInfoMsg, u"fr.pimlet.Pimlet.barre"_s, u"Barre ouverte : /Applications/Notes.app"_s},
        {QtCriticalMsg, u"fr.pimlet.Pimlet.general"_s,
         u"Réglages Système : panneau x-apple.systempreferences: refusé, accueil ouvert"_s},
        {QtInfoMsg, u"fr.pimlet.Pimlet.agent"_s, u"Demande 42 envoyée"_s}};
    EXPECT_EQ(capture.lignes(), attendues);
    // The filter takes the short name agent, not the full category name.
    EXPECT_EQ(capture.lignes(u"agent"), QList<Journal::Ligne>{attendues[2]});
    EXPECT_TRUE(capture.lignes(u"majs").isEmpty());
    EXPECT_TRUE(capture.mentionne(u"Notes.app"));
    EXPECT_FALSE(capture.mentionne(u"Safari"));

    capture.vider();
    EXPECT_TRUE(capture.lignes().isEmpty());
}

// Global because a Qt message handler is a plain function pointer and cannot carry state.
QStringList recuesAilleurs;

void aiguillageEssai(QtMsgType, const QMessageLogContext &, const QString &message)
{
    recuesAilleurs.append(message);
}

TEST(Journal, LesCapturesSEmboitentEtRendentLAiguillagePrecedent)
{
    recuesAilleurs.clear();
    const QtMessageHandler avant = qInstallMessageHandler(aiguillageEssai);
    {
        Journal::Capture exterieure;
        qCInfo(Journal::fenetres, "un");
        {
            // The innermost capture keeps its lines to itself: deux never reaches exterieure,
            // which resumes with trois.
            Journal::Capture interieure;
            qCInfo(Journal::fenetres, "deux");
            EXPECT_EQ(interieure.lignes().size(), 1);
            EXPECT_TRUE(interieure.mentionne(u"deux"));
        }
        qCInfo(Journal::fenetres, "trois");
        // ASSERT stops here on a wrong size, since the next lines index both elements.
        ASSERT_EQ(exterieure.lignes().size(), 2);
        EXPECT_EQ(exterieure.lignes()[0].message, u"un"_s);
        EXPECT_EQ(exterieure.lignes()[1].message, u"trois"_s);
    }
    // Info is off again, so this line is dropped before any handler; only the warning arrives.
    // Finding quatre alone also shows that captured lines were not forwarded.
    qCInfo(Journal::fenetres, "tu hors capture");
    qCWarning(Journal::fenetres, "quatre");
    qInstallMessageHandler(avant);
    EXPECT_EQ(recuesAilleurs, QStringList{u"quatre"_s});
}

} // namespace
