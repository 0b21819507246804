/*
 * Builds small tar archives in memory, writes them to a temporary folder and checks what
 * ArchiveTar::extraire puts on disk or refuses. ExtractionEssai holds the archive and, beside it,
 * the target folder, so that a file landing next to the target can be seen. A nullopt result means
 * success; otherwise the dangereuse flag of the failure separates an archive whose content is
 * refused or too large from one that cannot be read as a tar.
 */
#include "Plateforme/Linux/ArchiveTar.h"
#include "Plateforme/Linux/EcritureTar.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

struct ExtractionEssai
{
    QTemporaryDir parent;
    QString dossier;
    QString archive;

    explicit ExtractionEssai(const QByteArray &tar)
    {
        dossier = parent.filePath(u"cible"_s);
        QDir().mkpath(dossier);
        archive = parent.filePath(u"a.tar"_s);
        // f is closed, and so flushed, when the constructor ends, before extraire opens the same
        // path.
        QFile f(archive);
        f.open(QIODevice::WriteOnly);
        f.write(tar);
    }

    std::optional<ArchiveTar::Echec> extraire(ArchiveTar::Limites limites = {})
    {
        return ArchiveTar::extraire(archive, dossier, limites);
    }

    // Tout ce que porte le dossier parent, hors l'archive : rien ne doit sortir de la cible.
    QStringList horsCible() const
    {
        QStringList noms;
        // The listing stays at the first level but includes hidden and system entries, so a dot
        // file, a pipe or a dangling link dropped beside the target is seen too.
        QDirIterator it(parent.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QString nom = QFileInfo(it.next()).fileName();
            if (nom != u"cible"_s && nom != u"a.tar"_s)
                noms << nom;
        }
        return noms;
    }
};

} // namespace

TEST(ArchiveTar, ExtraitDossiersFichiersEtLiensInternes)
{
    // share/doc has no entry of its own, so extraction must create missing parents. The 1300 bytes
    // fill two 512-byte blocks and 276 bytes of a third, which checks that padding is not taken
    // for content. Mode 04644 is setuid plus rw-r--r--, with no execute bit.
    ExtractionEssai essai(archiveTar({
        {"./", '5', {}, {}, 0755},
        {"./bin/", '5', {}, {}, 0755},
        {"./bin/pimlet", '0', "programme", {}, 0755},
        {"./share/doc/lisezmoi", '0', QByteArray(1300, 'x'), {}, 04644},
        {"./share/lien", '2', {}, "doc/lisezmoi"},
    }));
    QList<double> parts;
    ASSERT_EQ(ArchiveTar::extraire(essai.archive, essai.dossier, {}, [&](double p) { parts << p; }), std::nullopt);

    QFile programme(essai.dossier + u"/bin/pimlet"_s);
    ASSERT_TRUE(programme.open(QIODevice::ReadOnly));
    EXPECT_EQ(programme.readAll(), "programme");
    EXPECT_TRUE(QFileInfo(programme).isExecutable());
    // Seul le droit d'exécution passe : ni setuid, ni exécution pour un fichier qui ne l'a pas.
    const QFileInfo lisezmoi(essai.dossier + u"/share/doc/lisezmoi"_s);
    EXPECT_EQ(lisezmoi.size(), 1300);
    EXPECT_FALSE(lisezmoi.isExecutable());
    EXPECT_FALSE(lisezmoi.permissions() & QFileDevice::ExeOther);
    // symLinkTarget gives an absolute path: doc/lisezmoi is resolved from share, the folder of the
    // link.
    EXPECT_EQ(QFileInfo(essai.dossier + u"/share/lien"_s).symLinkTarget(), lisezmoi.absoluteFilePath());
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_DOUBLE_EQ(parts.last(), 1.0);
    EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
}

TEST(ArchiveTar, RefuseCeQuiSortiraitDuDossier)
{
    const struct
    {
        const char *cas;
        QList<EntreeTar> entrees;
    } cas[] = {
        {"chemin absolu", {{"/tmp/evade", '0', "x"}}},
        {"remontée", {{"bin/../../evade", '0', "x"}}},
        {"lien absolu", {{"lien", '2', {}, "/etc/passwd"}}},
        {"lien qui remonte", {{"lien", '2', {}, "../evade"}}},
        {"lien qui remonte plus bas", {{"a/lien", '2', {}, "b/../../x"}}},
        {"écriture à travers un lien", {{"d/", '5'}, {"l", '2', {}, "d"}, {"l/x", '0', "x"}}},
        {"lien physique", {{"x", '0', "x"}, {"y", '1', {}, "x"}}},
        {"périphérique", {{"tty", '3'}}},
        {"tube", {{"fifo", '6'}}},
        {"en-tête étendu", {{"pax", 'x', "30 path=../../evade\n"}}},
        {"fichier en double", {{"x", '0', "a"}, {"x", '0', "b"}}},
        {"fichier sur un lien", {{"x", '2', {}, "y"}, {"x", '0', "b"}}},
    };
    for (const auto &[nom, entrees] : cas) {
        ExtractionEssai essai(archiveTar(entrees));
        const auto echec = essai.extraire();
        ASSERT_TRUE(echec) << nom;
        EXPECT_TRUE(echec->dangereuse) << nom << " : " << echec->detail.toStdString();
        EXPECT_TRUE(essai.horsCible().isEmpty()) << nom;
    }
}

TEST(ArchiveTar, BorneTaillesEtNombreDEntrees)
{
    ArchiveTar::Limites limites;
    limites.tailleMax = 1000;
    limites.entreesMax = 3;
    // Each file of 600 bytes fits under 1000 alone; their sum, 1200, does not, so the limit must
    // hold over the whole archive.
    ExtractionEssai grande(archiveTar({{"a", '0', QByteArray(600, 'a')}, {"b", '0', QByteArray(600, 'b')}}));
    const auto trop = grande.extraire(limites);
    ASSERT_TRUE(trop);
    EXPECT_TRUE(trop->dangereuse);

    // Empty files keep the total size at 0, so the refusal can come only from the fourth entry,
    // one above entreesMax.
    ExtractionEssai nombreuse(archiveTar({{"a", '0'}, {"b", '0'}, {"c", '0'}, {"d", '0'}}));
    const auto nombreux = nombreuse.extraire(limites);
    ASSERT_TRUE(nombreux);
    EXPECT_TRUE(nombreux->dangereuse);
}

TEST(ArchiveTar, UneArchiveAbimeeEstIllisible)
{
    const QByteArray bonne = archiveTar({{"bin/pimlet", '0', QByteArray(2000, 'p'), {}, 0755}});
    QByteArray sommeFausse = bonne;
    // Turning b into c adds 1 to the sum of the header bytes, while the recorded checksum stays as
    // it was.
    sommeFausse[0] = 'c';
    QByteArray pasTar = bonne;
    pasTar.replace(257, 5, "ustor");
    // 1024 bytes keep the 512-byte header and 512 of the 2000 bytes of content.
    for (const auto &[nom, tar] : {std::pair{"tronquée", bonne.left(1024)}, std::pair{"somme fausse", sommeFausse},
                                   std::pair{"sans marque ustar", pasTar}, std::pair{"vide", QByteArray()}}) {
        ExtractionEssai essai(tar);
        const auto echec = essai.extraire();
        ASSERT_TRUE(echec) << nom;
        EXPECT_FALSE(echec->dangereuse) << nom;
    }
}

TEST(ArchiveTar, UnArretDemandeInterromptLExtraction)
{
    ExtractionEssai essai(archiveTar({{"a", '0', "a"}, {"b", '0', "b"}}));
    // The flag is already raised when extraction begins, so not even the first file may appear.
    const std::atomic_bool arret{true};
    const auto echec = ArchiveTar::extraire(essai.archive, essai.dossier, {}, {}, &arret);
    ASSERT_TRUE(echec);
    EXPECT_FALSE(QFileInfo::exists(essai.dossier + u"/a"_s));
}
