/*
 * Checks when bookmarks and history are read again, what is stored after a reading, and how the
 * source behaves when it is cut off, fails or is frozen. The fixture hands the source a reading
 * function that the test holds back: a test asks for a refresh, inspects the state while the
 * reading is pending, then answers or makes it fail. Signals are counted, so helpers can wait for
 * a result to be stored. The last two tests use the real reading function on temporary browser
 * folders.
 */
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Retenue.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Pages/NavigateursEssai.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/DossiersNavigateursSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::attendre;
using Cas = EtatNavigateur::Cas;

namespace {

// Also what fresh preferences give: the first test sets nothing and expects this set.
const QSet<SourcePages> toutes{SourcePages::favorisChrome, SourcePages::historiqueChrome, SourcePages::favorisSafari,
                               SourcePages::historiqueSafari};
const QSet<SourcePages> chromeSeul{SourcePages::favorisChrome, SourcePages::historiqueChrome};

// All fields but the address are fixed, so two pages are equal when their addresses are. The
// address must be one that parses.
ElementPage page(const QString &adresse)
{
    return ElementPage(*Adresse::analyser(adresse), u"Titre"_s, 3, 0, std::nullopt, false);
}

// Chrome's state takes its page count from adresses, so one address and two profiles give lu(1,
// 2). Safari is always absent here.
LecturePages lecturePages(const QStringList &adresses, qint64 profilsChrome = 1)
{
    LecturePages lecture;
    for (const QString &adresse : adresses)
        lecture.pages.append(page(adresse));
    lecture.etats = {{Navigateur::chrome, EtatNavigateur::lu(adresses.size(), profilsChrome)},
                     {Navigateur::safari, EtatNavigateur::de(Cas::absent)}};
    return lecture;
}

class SourceDesPages : public testing::Test
{
protected:
    plateforme::TempsVirtuel temps;
    plateforme::DefautsMemoire defauts;
    Preferences preferences{defauts};
    // Records the arguments of each reading and keeps it pending until repondre or echouer.
    // Declared before source, which receives its function on construction.
    essais::Retenue<LecturePages, QSet<SourcePages>, QDateTime> lecture;
    SourcePagesWeb source{preferences, temps, lecture.fonction()};
    // misesAJour counts readings stored, annonces counts announced changes of state.
    int misesAJour = 0;
    int annonces = 0;

    SourceDesPages()
    {
        QObject::connect(&source, &SourcePagesWeb::lectureRangee, [this] { ++misesAJour; });
        QObject::connect(&source, &SourcePagesWeb::etatsChanges, [this] { ++annonces; });
    }

    void finirLecture(LecturePages pages)
    {
        // Noted before answering, so the wait needs a new signal and is not met by an earlier
        // reading. A failed ASSERT leaves this helper but not the calling test.
        const int avant = misesAJour;
        lecture.repondre(std::move(pages));
        ASSERT_TRUE(attendre([&] { return misesAJour > avant; }));
    }

    // Keeps the requested sources of each call, in call order, and drops the time passed with
    // them.
    QList<QSet<SourcePages>> sourcesDemandees() const
    {
        QList<QSet<SourcePages>> sources;
        for (const auto &[voulues, maintenant] : lecture.appels())
            sources.append(voulues);
        return sources;
    }
};

TEST_F(SourceDesPages, RangeLesPagesEtLesEtatsDeLaLecture)
{
    EXPECT_FALSE(source.estPrete());
    temps.avancer(3s);
    source.rafraichirSiBesoin();
    EXPECT_TRUE(source.lectureEnCours());
    ASSERT_TRUE(lecture.attendreAppels(1));
    // The reading receives the virtual time; the clock was moved by 3 s first so that this differs
    // from the start time.
    EXPECT_EQ(std::get<1>(lecture.appels()[0]), temps.maintenant());
    finirLecture(lecturePages({u"https://exemple.fr/"_s}, 2));

    EXPECT_TRUE(source.estPrete());
    EXPECT_FALSE(source.lectureEnCours());
    EXPECT_EQ(source.pages(), QList<ElementPage>{page(u"https://exemple.fr/"_s)});
    EXPECT_EQ(source.etats().at(Navigateur::chrome), EtatNavigateur::lu(1, 2));
    EXPECT_EQ(source.sourcesLues(), toutes);
    EXPECT_EQ(source.derniereLecture(), temps.maintenant());
    EXPECT_EQ(annonces, 1);
    EXPECT_EQ(sourcesDemandees(), QList<QSet<SourcePages>>{toutes});
}

// The limit is inclusive: 299 s after a reading nothing happens, 300 s after it a new one starts.
// The forced request at 299 s ignores the age, which makes three readings in all.
TEST_F(SourceDesPages, LesPagesSeRelisentACinqMinutesOuSurDemandeForcee)
{
    source.rafraichirSiBesoin();
    finirLecture(lecturePages({}));
    temps.avancer(299s);
    source.rafraichirSiBesoin();
    EXPECT_FALSE(source.lectureEnCours());

    source.rafraichirSiBesoin(true);
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture(lecturePages({}));

    temps.avancer(300s);
    source.rafraichirSiBesoin();
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture(lecturePages({}));
    EXPECT_EQ(lecture.nombreAppels(), 3);
}

TEST_F(SourceDesPages, DAutresSourcesRelisentToutDeSuite)
{
    source.rafraichirSiBesoin();
    finirLecture(lecturePages({}));
    // The clock does not move in this test, so the change of sources is the sole reason for the
    // second reading.
    preferences.definirSourcesPages(chromeSeul);
    source.rafraichirSiBesoin();
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture(lecturePages({}));
    EXPECT_EQ(sourcesDemandees(), (QList<QSet<SourcePages>>{toutes, chromeSeul}));
    EXPECT_EQ(source.sourcesLues(), chromeSeul);
}

TEST_F(SourceDesPages, SansSourceRienNEstLuEtLesDeuxNavigateursSontCoupes)
{
    struct Reglage
    {
        const char *nom;
        bool pagesCoupees;
        QSet<SourcePages> sources;
    };
    // Two ways to cut everything: the general switch with all sources still chosen, or the switch
    // left on with no source chosen. Both must give the same state.
    for (const Reglage &reglage : {Reglage{"pages web coupées", true, toutes}, Reglage{"sources coupées", false, {}}}) {
        plateforme::DefautsMemoire defautsCas;
        Preferences preferencesCas(defautsCas);
        defautsCas.ecrire(Preferences::Cles::pagesWebCoupees, reglage.pagesCoupees);
        preferencesCas.definirSourcesPages(reglage.sources);
        // Each case builds its own source on its own preferences, so nothing carries over, but
        // they share the fixture's reading function: the final count of 0 covers both.
        SourcePagesWeb sourceCas(preferencesCas, temps, lecture.fonction());
        int misesAJourCas = 0;
        QObject::connect(&sourceCas, &SourcePagesWeb::lectureRangee, [&] { ++misesAJourCas; });

        sourceCas.rafraichirSiBesoin();
        // Checked without waiting: with nothing to read, the result is stored before
        // rafraichirSiBesoin returns.
        EXPECT_TRUE(sourceCas.estPrete()) << reglage.nom;
        EXPECT_FALSE(sourceCas.lectureEnCours()) << reglage.nom;
        EXPECT_EQ(misesAJourCas, 1) << reglage.nom;
        EXPECT_TRUE(sourceCas.pages().isEmpty()) << reglage.nom;
        EXPECT_EQ(sourceCas.sourcesLues(), QSet<SourcePages>()) << reglage.nom;
        EXPECT_EQ(sourceCas.etats(),
                  (std::map<Navigateur, EtatNavigateur>{{Navigateur::chrome, EtatNavigateur::de(Cas::coupe)},
                                                        {Navigateur::safari, EtatNavigateur::de(Cas::coupe)}}))
            << reglage.nom;
    }
    EXPECT_EQ(lecture.nombreAppels(), 0);
}

TEST_F(SourceDesPages, UneSourceCoupeePendantLaLectureFaitSuivreUneSecondeLecture)
{
    source.rafraichirSiBesoin();
    ASSERT_TRUE(lecture.attendreAppels(1));
    preferences.definirSourcesPages(chromeSeul);
    source.rafraichirSiBesoin();
    // The request cannot start a second reading beside the first, so it is remembered in this flag
    // until the current one is stored.
    EXPECT_TRUE(source.relireEnsuite());
    finirLecture(lecturePages({u"https://exemple.fr/"_s}));

    // La lecture rangée, la suivante part aussitôt avec les nouvelles sources.
    EXPECT_TRUE(source.lectureEnCours());
    EXPECT_FALSE(source.relireEnsuite());
    finirLecture(lecturePages({}));
    EXPECT_EQ(sourcesDemandees(), (QList<QSet<SourcePages>>{toutes, chromeSeul}));
    EXPECT_EQ(source.sourcesLues(), chromeSeul);
}

// Even a forced request starts nothing when the pending reading already covers the same sources,
// so the count stays at 1.
TEST_F(SourceDesPages, UneDemandeForceePendantLaLectureNeRelitPasLesMemesSources)
{
    source.rafraichirSiBesoin();
    ASSERT_TRUE(lecture.attendreAppels(1));
    source.rafraichirSiBesoin(true);
    EXPECT_FALSE(source.relireEnsuite());
    finirLecture(lecturePages({}));
    EXPECT_FALSE(source.lectureEnCours());
    EXPECT_EQ(lecture.nombreAppels(), 1);
}

TEST_F(SourceDesPages, LaDemandePendantUneLectureSeCompareAuxSourcesDeCetteLecture)
{
    // Une lecture de tout est rangée ; on coupe Safari, ce qui lance une lecture de Chrome seul.
    source.rafraichirSiBesoin();
    finirLecture(lecturePages({}));
    preferences.definirSourcesPages(chromeSeul);
    source.rafraichirSiBesoin();
    ASSERT_TRUE(lecture.attendreAppels(2));
    // Safari revient pendant qu'elle tourne : ce sont les sources de la dernière lecture rangée, mais pas
    // celles de la lecture qui va l'être. Il faut relire ensuite.
    preferences.definirSourcesPages(toutes);
    source.rafraichirSiBesoin();
    EXPECT_TRUE(source.relireEnsuite());
    finirLecture(lecturePages({}));
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture(lecturePages({}));
    // The third entry would be missing if the request were compared with the last stored reading,
    // which also covered toutes.
    EXPECT_EQ(sourcesDemandees(), (QList<QSet<SourcePages>>{toutes, chromeSeul, toutes}));
    EXPECT_EQ(source.sourcesLues(), toutes);
}

TEST_F(SourceDesPages, UneLectureQuiEchoueRangeDesEtatsIllisiblesEtNeLaissePasLaSourceEnLecture)
{
    // With Safari switched off, the failure must mark Chrome alone as unreadable and leave Safari
    // as cut.
    preferences.definirSourcesPages(chromeSeul);
    Journal::Capture journal;
    source.rafraichirSiBesoin();
    lecture.echouer("base verrouillée");
    ASSERT_TRUE(attendre([&] { return misesAJour == 1; }));
    EXPECT_FALSE(source.lectureEnCours());
    // A failed reading still makes the source ready: there is a state to show, even with no pages.
    EXPECT_TRUE(source.estPrete());
    EXPECT_TRUE(source.pages().isEmpty());
    EXPECT_EQ(source.etats(),
              (std::map<Navigateur, EtatNavigateur>{{Navigateur::chrome, EtatNavigateur::de(Cas::illisible)},
                                                    {Navigateur::safari, EtatNavigateur::de(Cas::coupe)}}));
    EXPECT_TRUE(journal.mentionne(u"base verrouillée"));

    // Une demande forcée relit bien.
    source.rafraichirSiBesoin(true);
    finirLecture(lecturePages({u"https://exemple.fr/"_s}));
    EXPECT_EQ(source.pages().size(), 1);
}

TEST_F(SourceDesPages, FigeeElleGardeSesEtatsEtNeLitPlusRien)
{
    const std::map<Navigateur, EtatNavigateur> etats{{Navigateur::chrome, EtatNavigateur::lu(12, 2)},
                                                     {Navigateur::safari, EtatNavigateur::de(Cas::accesRefuse)}};
    // Freezing announces the given states once. After it, even a forced request must not call the
    // reading function.
    source.figer(etats);
    EXPECT_EQ(annonces, 1);
    source.rafraichirSiBesoin();
    source.rafraichirSiBesoin(true);
    EXPECT_FALSE(source.lectureEnCours());
    EXPECT_EQ(lecture.nombreAppels(), 0);
    EXPECT_EQ(source.etats(), etats);
    EXPECT_TRUE(source.figee());
}

TEST_F(SourceDesPages, FigeePendantUneLectureElleGardeSesEtats)
{
    source.rafraichirSiBesoin();
    ASSERT_TRUE(lecture.attendreAppels(1));
    const std::map<Navigateur, EtatNavigateur> etats{{Navigateur::chrome, EtatNavigateur::lu(12, 2)},
                                                     {Navigateur::safari, EtatNavigateur::de(Cas::absent)}};
    source.figer(etats);
    lecture.repondre(lecturePages({u"https://exemple.fr/"_s}));
    // The late answer is dropped without the stored signal, so finirLecture would wait in vain;
    // the end of the reading is what can be observed.
    ASSERT_TRUE(attendre([&] { return !source.lectureEnCours(); }));
    EXPECT_EQ(source.etats(), etats);
    EXPECT_EQ(misesAJour, 0);
}

// Les dossiers des navigateurs viennent du système : Chrome lu là où il les donne, Safari absent
// faute de dossier.
TEST(SourcePagesWebSysteme, LesNavigateursSeLisentDansLesDossiersDuSysteme)
{
    QTemporaryDir chrome;
    ASSERT_TRUE(QDir(chrome.path()).mkpath(u"Default"_s));
    // The profile has bookmarks but no history file. Although toutes asks for both, Chrome still
    // counts as read, with one page and one profile.
    QFile favoris(chrome.filePath(u"Default/Bookmarks"_s));
    ASSERT_TRUE(favoris.open(QIODevice::WriteOnly));
    favoris.write(R"({"roots": {"bookmark_bar": {"type": "folder", "children": [)"
                  R"({"type": "url", "url": "https://exemple.fr/", "name": "Exemple"}]}}})");
    // Closing writes the buffered text to disk before the reader opens the file.
    favoris.close();
    plateforme::DossiersNavigateursSimules dossiers;
    dossiers.definir(Navigateur::chrome, chrome.path());

    const LecturePages lue = SourcePagesWeb::lectureDesNavigateurs(dossiers)(toutes, QDateTime::currentDateTimeUtc());
    ASSERT_EQ(lue.pages.size(), 1);
    EXPECT_EQ(lue.pages.first().url.texte(), u"https://exemple.fr/"_s);
    EXPECT_EQ(lue.etats.at(Navigateur::chrome), EtatNavigateur::lu(1, 1));
    EXPECT_EQ(lue.etats.at(Navigateur::safari), EtatNavigateur::de(Cas::absent));
}

// La lecture du programme garde ce que chaque historique a donné : d'une lecture à l'autre, un historique dont la
// taille et la date n'ont pas bougé n'est pas recopié, un historique qui a changé l'est.
TEST(SourcePagesWebSysteme, UnHistoriqueInchangeNEstPasRecopieDUneLectureALAutre)
{
    QTemporaryDir chrome;
    ASSERT_TRUE(QDir(chrome.path()).mkpath(u"Default"_s));
    const QString historique = chrome.filePath(u"Default/History"_s);
    essais::historiqueChrome(historique,
                             {{u"https://avant.fr/"_s, u"Avant"_s, 1, 0, essais::tempsChrome(essais::maintenant)}});
    plateforme::DossiersNavigateursSimules dossiers;
    dossiers.definir(Navigateur::chrome, chrome.path());
    // One function is kept for every call because it holds what earlier readings gave; a new one
    // each time would have nothing to compare with.
    const SourcePagesWeb::Lecture lecture = SourcePagesWeb::lectureDesNavigateurs(dossiers);
    const auto adresses = [&] { return essais::adresses(lecture(toutes, essais::maintenant).pages); };
    ASSERT_EQ(adresses(), QStringList{u"https://avant.fr/"_s});

    // Même taille, date remise : la copie d'avant vaut encore.
    struct stat avant
    {};
    // Size and date are taken before the database changes, since both must be matched afterwards.
    ASSERT_EQ(::stat(QFile::encodeName(historique).constData(), &avant), 0);
    // avant and apres have the same length, so the row changes without the file growing; the next
    // assertion makes sure of it.
    essais::Base(historique).executer("UPDATE urls SET url = 'https://apres.fr/' WHERE url = 'https://avant.fr/'");
    ASSERT_EQ(QFileInfo(historique).size(), avant.st_size);
    // Puts the old modification date back to the nanosecond and leaves the access date alone.
    const timespec dates[2] = {{0, UTIME_OMIT}, avant.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(historique).constData(), dates, 0), 0);
    // The file now says apres.fr, so getting avant.fr proves that the earlier copy was used.
    EXPECT_EQ(adresses(), QStringList{u"https://avant.fr/"_s});

    // Touché, il est relu.
    const timespec touche[2] = {{0, UTIME_OMIT}, {avant.st_mtim.tv_sec + 1, avant.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(historique).constData(), touche, 0), 0);
    EXPECT_EQ(adresses(), QStringList{u"https://apres.fr/"_s});
}

} // namespace
