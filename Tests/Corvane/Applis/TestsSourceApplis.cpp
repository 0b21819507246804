/*
 * Exercises a list of applications that is read in the background and kept for a minute. The
 * fixture links three pieces: a virtual clock that decides the age of the list, a held reading
 * that answers only when the test says so, and a counter raised at each listeRangee signal. A
 * typical test asks for a refresh, releases the reading, waits for the signal and then looks at
 * what was stored. The last two tests do without the fixture, one to destroy a source during its
 * reading, the other to run the real reading function on a simulated catalogue.
 */
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Retenue.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::attendre;

namespace {

// Builds an entry whose only search name is its title, enough to compare lists by equality.
ElementAppli appli(const QString &nom)
{
    return ElementAppli{Adresse::depuisChemin(u"/Applications/"_s + nom + u".app"_s), nom, {nom}};
}

class SourceDesApplis : public testing::Test
{
protected:
    plateforme::TempsVirtuel temps;
    // Stands in for the reading function: it records the language of each call and holds the
    // result until repondre or echouer.
    essais::Retenue<QList<ElementAppli>, LangueInterface> lecture;
    SourceApplis source{temps, lecture.fonction()};
    int misesAJour = 0;

    SourceDesApplis()
    {
        QObject::connect(&source, &SourceApplis::listeRangee, [this] { ++misesAJour; });
    }

    // Laisse finir la lecture en cours avec cette liste.
    void finirLecture(QList<ElementAppli> applis)
    {
        // Counting before the answer makes the wait end on a new notification, not on one from an
        // earlier reading.
        const int avant = misesAJour;
        lecture.repondre(std::move(applis));
        ASSERT_TRUE(attendre([&] { return misesAJour > avant; }));
    }

    QList<LangueInterface> languesLues() const
    {
        QList<LangueInterface> langues;
        // Each recorded call is a group of arguments, here the language alone.
        for (const auto &[langue] : lecture.appels())
            langues.append(langue);
        return langues;
    }
};

TEST_F(SourceDesApplis, RangeLaListeLueEtPrevientLaBarre)
{
    EXPECT_TRUE(source.applis().isEmpty());
    source.rafraichirSiBesoin(LangueInterface::fr);
    EXPECT_TRUE(source.lectureEnCours());
    ASSERT_TRUE(lecture.attendreAppels(1));
    // Time passes while the reading is held, so the date checked below is that of storage, not
    // that of the request.
    temps.avancer(2s);
    finirLecture({appli(u"Notes"_s)});

    EXPECT_EQ(source.applis(), QList<ElementAppli>{appli(u"Notes"_s)});
    EXPECT_EQ(source.derniereLecture(), temps.maintenant());
    EXPECT_EQ(source.langueLue(), LangueInterface::fr);
    EXPECT_FALSE(source.lectureEnCours());
    EXPECT_EQ(misesAJour, 1);
}

TEST_F(SourceDesApplis, LeCatalogueSeRelitAUneMinuteDeLaDerniereLectureRangee)
{
    source.rafraichirSiBesoin(LangueInterface::fr);
    temps.avancer(10s); // la lecture dure : l'âge part du moment où elle est rangée
    finirLecture({appli(u"Notes"_s)});

    // The age is 59 s since storage. Counted from the request it would be 69 s, and a new reading
    // would start here.
    temps.avancer(59s);
    source.rafraichirSiBesoin(LangueInterface::fr);
    EXPECT_FALSE(source.lectureEnCours());
    // Exactly 60 s: the limit itself already triggers a reading.
    temps.avancer(1s);
    source.rafraichirSiBesoin(LangueInterface::fr);
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture({});
    EXPECT_EQ(lecture.nombreAppels(), 2);
    EXPECT_TRUE(source.applis().isEmpty());
}

TEST_F(SourceDesApplis, LaVeilleCompteDansLAgeDeLaListe)
{
    source.rafraichirSiBesoin(LangueInterface::fr);
    finirLecture({});
    // The clock is not advanced by hand; the five minutes of sleep alone must push the age past
    // one minute.
    temps.mettreEnVeille(5min);
    source.rafraichirSiBesoin(LangueInterface::fr);
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture({});
}

TEST_F(SourceDesApplis, UneAutreLangueRelitToutDeSuite)
{
    source.rafraichirSiBesoin(LangueInterface::fr);
    finirLecture({});
    // Five seconds is far below the minute, so only the change of language can explain the new
    // reading.
    temps.avancer(5s);
    source.rafraichirSiBesoin(LangueInterface::de);
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture({appli(u"Notizen"_s)});
    EXPECT_EQ(source.langueLue(), LangueInterface::de);
    EXPECT_EQ(languesLues(), (QList<LangueInterface>{LangueInterface::fr, LangueInterface::de}));
}

TEST_F(SourceDesApplis, PendantUneLectureLesDemandesSontIgnoreesEtLaLangueChangeeAttendLaSuivante)
{
    source.rafraichirSiBesoin(LangueInterface::fr);
    ASSERT_TRUE(lecture.attendreAppels(1));
    // Both requests fall during the reading and are dropped rather than queued: a single call is
    // counted and the stored language remains fr.
    source.rafraichirSiBesoin(LangueInterface::fr);
    source.rafraichirSiBesoin(LangueInterface::en);
    finirLecture({appli(u"Notes"_s)});
    EXPECT_EQ(lecture.nombreAppels(), 1);
    EXPECT_EQ(source.langueLue(), LangueInterface::fr);
    EXPECT_FALSE(source.lectureEnCours());

    // La demande suivante voit la nouvelle langue, même dans la minute.
    source.rafraichirSiBesoin(LangueInterface::en);
    EXPECT_TRUE(source.lectureEnCours());
    finirLecture({appli(u"Notes"_s)});
    EXPECT_EQ(languesLues(), (QList<LangueInterface>{LangueInterface::fr, LangueInterface::en}));
}

TEST_F(SourceDesApplis, UneLectureQuiEchoueRangeUneListeVideEtNeLaissePasLaSourceEnLecture)
{
    source.rafraichirSiBesoin(LangueInterface::fr);
    finirLecture({appli(u"Notes"_s)});
    // Makes the list old enough for the next request to start the reading that will fail.
    temps.avancer(1min);

    Journal::Capture journal;
    source.rafraichirSiBesoin(LangueInterface::fr);
    lecture.echouer("disque arraché");
    // A failure also emits listeRangee, which brings the counter to 2; the earlier Notes list is
    // replaced by an empty one.
    ASSERT_TRUE(attendre([&] { return misesAJour == 2; }));
    EXPECT_FALSE(source.lectureEnCours());
    EXPECT_TRUE(source.applis().isEmpty());
    EXPECT_TRUE(journal.mentionne(u"disque arraché"));

    // Et la source relit normalement ensuite.
    temps.avancer(1min);
    source.rafraichirSiBesoin(LangueInterface::fr);
    finirLecture({appli(u"Notes"_s)});
    EXPECT_EQ(source.applis().size(), 1);
}

// The source is destroyed while its reading is held, then the reading answers. The counter lives
// outside the inner block because the connected lambda keeps a reference to it.
TEST(SourceApplisDetruite, UneLectureQuiRevientApresLaFinDuDetenteurEstPerdue)
{
    plateforme::TempsVirtuel temps;
    essais::Retenue<QList<ElementAppli>, LangueInterface> lecture;
    int misesAJour = 0;
    {
        SourceApplis source(temps, lecture.fonction());
        QObject::connect(&source, &SourceApplis::listeRangee, [&] { ++misesAJour; });
        source.rafraichirSiBesoin(LangueInterface::fr);
        // The reading must really have begun before the source goes away, otherwise the test would
        // prove nothing.
        ASSERT_TRUE(lecture.attendreAppels(1));
    }
    lecture.repondre({appli(u"Notes"_s)});
    // Un second détenteur sert de témoin : quand sa lecture est revenue, la première l'est aussi.
    SourceApplis temoin(temps, lecture.fonction());
    bool temoinServi = false;
    QObject::connect(&temoin, &SourceApplis::listeRangee, [&] { temoinServi = true; });
    temoin.rafraichirSiBesoin(LangueInterface::fr);
    lecture.repondre({});
    ASSERT_TRUE(attendre([&] { return temoinServi; }));
    // Checked only once the witness has been served; checking right after the answer could pass
    // merely because the result had not come back yet.
    EXPECT_EQ(misesAJour, 0);
}

TEST(SourceApplisSysteme, SeulesLesApplicationsDuBureauSontLuesAvecLesReglesDuCatalogue)
{
    // Un paquet d'application à la manière de l'autre système dans la maison : il n'est pas lu ici.
    QTemporaryDir maison;
    ASSERT_TRUE(QDir(maison.path()).mkpath(u"Applications/Notes.app/Contents"_s));
    const QByteArray ancienneMaison = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(maison.path()));
    // HOME belongs to the whole process, so it is put back on every way out, including an early
    // return from a failed ASSERT.
    const auto remettre = qScopeGuard([&] { qputenv("HOME", ancienneMaison); });

    plateforme::CatalogueApplicationsSimule bureau;
    bureau.definir({{u"/usr/share/applications/org.gnome.Calculator.desktop"_s,
                     u"org.gnome.Calculator.desktop"_s,
                     u"Calculator"_s,
                     {{u"fr"_s, u"Calculatrice"_s}, {u"en"_s, u"Calculator"_s}}},
                    {u"/usr/share/applications/gimp.desktop"_s, u"gimp.desktop"_s, u"GIMP"_s, {}}});
    const auto lire = SourceApplis::lectureDuSysteme(bureau);
    const QList<ElementAppli> duBureau = lire(LangueInterface::fr);

    // Exactly the two catalogue entries: Notes.app in the temporary home adds nothing.
    ASSERT_EQ(duBureau.size(), 2);
    EXPECT_EQ(duBureau[0].titre, u"Calculatrice"_s);
    // The title in the requested language comes first, then the other name, then the identifier
    // without .desktop. Calculator is both the default name and the English one, but appears once.
    EXPECT_EQ(duBureau[0].noms, (QStringList{u"Calculatrice"_s, u"Calculator"_s, u"org.gnome.Calculator"_s}));
    EXPECT_EQ(duBureau[1].titre, u"GIMP"_s);
    // Without translations the default name serves as title. GIMP and gimp both stay, so names
    // differing in case are not merged.
    EXPECT_EQ(duBureau[1].noms, (QStringList{u"GIMP"_s, u"gimp"_s}));
    EXPECT_EQ(bureau.demandes(), QStringList{u"fr"_s});
}

} // namespace
