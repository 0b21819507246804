#include "CorvaneCore/Fondations/Fichiers.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <limits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
// Pas tout l'espace corvane : son espace Fichiers rendrait ambigu le nom de l'installation des essais pour clang.
using corvane::ErreurEncodage;
using corvane::ErreurFichier;
using corvane::JSONEncoder;
namespace LecteurFichiers = corvane::LecteurFichiers;

namespace {

class Fichiers : public testing::Test
{
protected:
    QTemporaryDir dossier;

    QString chemin(const QString &nom) const { return dossier.filePath(nom); }

    void poser(const QString &nom, const QByteArray &octets) const
    {
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }

    QByteArray contenu(const QString &nom) const
    {
        QFile fichier(chemin(nom));
        if (!fichier.open(QIODevice::ReadOnly))
            return "<absent>";
        return fichier.readAll();
    }

    mode_t mode(const QString &nom) const
    {
        struct stat etat;
        if (::lstat(QFile::encodeName(chemin(nom)).constData(), &etat) != 0)
            return 0;
        return etat.st_mode & 07777;
    }

    // Tout ce que contient le dossier, fichiers cachés compris (les temporaires le sont).
    QStringList entrees() const
    {
        return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Lance `action` dans un processus fils et rend son code de sortie.
    template <typename Action>
    static int dansUnFils(Action action)
    {
        const pid_t fils = ::fork();
        if (fils == 0)
            ::_exit(action());
        int statut = 0;
        ::waitpid(fils, &statut, 0);
        return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
    }
};

int codeDe(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ErreurFichier &erreur) {
        return erreur.code;
    }
    return 0;
}

} // namespace

TEST_F(Fichiers, EcritureAtomiqueCreeEtRemplace)
{
    corvane::Fichiers::ecrireAtomique(chemin(u"f.json"_s), "premier");
    EXPECT_EQ(contenu(u"f.json"_s), "premier");

    corvane::Fichiers::ecrireAtomique(chemin(u"f.json"_s), QByteArray("second\0fin", 10));
    EXPECT_EQ(contenu(u"f.json"_s), QByteArray("second\0fin", 10));
    // Aucun temporaire ne traîne.
    EXPECT_EQ(entrees(), QStringList{u"f.json"_s});

    corvane::Fichiers::ecrireAtomique(chemin(u"f.json"_s), {});
    EXPECT_EQ(contenu(u"f.json"_s), "");
}

TEST_F(Fichiers, ExceptionAvantValidationGardeLAncienFichier)
{
    poser(u"f.json"_s, "ancien");
    try {
        corvane::Fichiers::EcritureAtomique ecriture(chemin(u"f.json"_s));
        ecriture.preparer("nouveau");
        const QString temporaire = ecriture.cheminTemporaire();
        EXPECT_TRUE(temporaire.startsWith(chemin(u".f.json."_s))) << temporaire.toStdString();
        EXPECT_TRUE(QFile::exists(temporaire));
        EXPECT_EQ(contenu(u"f.json"_s), "ancien");
        throw std::runtime_error("panne entre l'écriture et le renommage");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(contenu(u"f.json"_s), "ancien");
    EXPECT_EQ(entrees(), QStringList{u"f.json"_s});
}

TEST_F(Fichiers, ArretBrutalAvantValidationGardeLAncienFichier)
{
    poser(u"f.json"_s, "ancien");
    const QByteArray nouveau(100000, 'n');
    // Le fils meurt sans rien défaire, comme un programme tué ou une coupure de courant.
    const int sortie = dansUnFils([&] {
        corvane::Fichiers::EcritureAtomique ecriture(chemin(u"f.json"_s));
        ecriture.preparer(nouveau);
        ::_exit(42);
        return 0;
    });
    ASSERT_EQ(sortie, 42);
    EXPECT_EQ(contenu(u"f.json"_s), "ancien");
    // Le temporaire abandonné est complet, mais la destination n'a jamais été touchée.
    const QStringList restes = entrees();
    ASSERT_EQ(restes.size(), 2) << restes.join(u' ').toStdString();
    EXPECT_TRUE(restes[0].startsWith(u".f.json."_s));
    EXPECT_EQ(contenu(restes[0]), nouveau);
}

TEST_F(Fichiers, EcritureQuiEchoueGardeLAncienFichier)
{
    poser(u"f.json"_s, "ancien");
    // Une limite de taille fait échouer l'écriture en plein milieu (écriture partielle puis EFBIG).
    const int sortie = dansUnFils([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limite);
        return codeDe([&] { corvane::Fichiers::ecrireAtomique(chemin(u"f.json"_s), QByteArray(100000, 'n')); });
    });
    EXPECT_EQ(sortie, EFBIG);
    EXPECT_EQ(contenu(u"f.json"_s), "ancien");
    EXPECT_EQ(entrees(), QStringList{u"f.json"_s});
}

TEST_F(Fichiers, EchecsDEcritureSignales)
{
    // Dossier absent : rien n'est créé.
    EXPECT_EQ(codeDe([&] { corvane::Fichiers::ecrireAtomique(chemin(u"absent/f.json"_s), "x"); }), ENOENT);
    EXPECT_TRUE(entrees().isEmpty());

    // Renommage impossible sur un dossier non vide : le temporaire disparaît, le dossier reste.
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"d/e"_s));
    const int code = codeDe([&] { corvane::Fichiers::ecrireAtomique(chemin(u"d"_s), "x"); });
    EXPECT_TRUE(code == EISDIR || code == ENOTEMPTY) << code;
    EXPECT_EQ(entrees(), QStringList{u"d"_s});
    EXPECT_TRUE(QFileInfo(chemin(u"d/e"_s)).isDir());

    try {
        corvane::Fichiers::ecrireAtomique(chemin(u"absent/f.json"_s), "x");
    } catch (const ErreurFichier &erreur) {
        EXPECT_EQ(erreur.chemin.left(chemin(u"absent/"_s).size()), chemin(u"absent/"_s));
        EXPECT_NE(QString::fromUtf8(erreur.what()).indexOf(chemin(u"absent/"_s)), -1) << erreur.what();
    }
}

TEST_F(Fichiers, DeplacerSansRemplacer)
{
    poser(u"a"_s, "A");
    poser(u"b"_s, "B");
    // Une destination existante n'est jamais écrasée : les deux fichiers restent.
    EXPECT_EQ(codeDe([&] { corvane::Fichiers::deplacerSansRemplacer(chemin(u"a"_s), chemin(u"b"_s)); }), EEXIST);
    EXPECT_EQ(contenu(u"a"_s), "A");
    EXPECT_EQ(contenu(u"b"_s), "B");

    corvane::Fichiers::deplacerSansRemplacer(chemin(u"a"_s), chemin(u"c"_s));
    EXPECT_EQ(entrees(), (QStringList{u"b"_s, u"c"_s}));
    EXPECT_EQ(contenu(u"c"_s), "A");

    EXPECT_EQ(codeDe([&] { corvane::Fichiers::deplacerSansRemplacer(chemin(u"a"_s), chemin(u"d"_s)); }), ENOENT);
}

TEST_F(Fichiers, CopierSansRemplacer)
{
    poser(u"a"_s, "A");
    poser(u"b"_s, "B");
    EXPECT_EQ(codeDe([&] { corvane::Fichiers::copierSansRemplacer(chemin(u"a"_s), chemin(u"b"_s)); }), EEXIST);
    EXPECT_EQ(contenu(u"b"_s), "B");
    EXPECT_EQ(entrees(), (QStringList{u"a"_s, u"b"_s}));

    corvane::Fichiers::copierSansRemplacer(chemin(u"a"_s), chemin(u"a.v2"_s));
    EXPECT_EQ(contenu(u"a"_s), "A");
    EXPECT_EQ(contenu(u"a.v2"_s), "A");
    EXPECT_EQ(entrees(), (QStringList{u"a"_s, u"a.v2"_s, u"b"_s}));

    EXPECT_EQ(codeDe([&] { corvane::Fichiers::copierSansRemplacer(chemin(u"z"_s), chemin(u"z2"_s)); }), ENOENT);
    EXPECT_FALSE(QFile::exists(chemin(u"z2"_s)));
}

TEST_F(Fichiers, LireSiPresent)
{
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(chemin(u"absent"_s)), std::nullopt);
    poser(u"f"_s, QByteArray("a\0b", 3));
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(chemin(u"f"_s)), QByteArray("a\0b", 3));
    const QByteArray gros(200000, 'g');
    poser(u"gros"_s, gros);
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(chemin(u"gros"_s)), gros);
    // Sous un fichier, il n'y a pas de fichier : absent aussi.
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(chemin(u"f/g"_s)), std::nullopt);
    // Présent mais illisible : une erreur, pas une absence.
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"d"_s));
    EXPECT_EQ(codeDe([&] { (void)corvane::Fichiers::lireSiPresent(chemin(u"d"_s)); }), EISDIR);
}

TEST_F(Fichiers, CreerDossiers)
{
    corvane::Fichiers::creerDossiers(chemin(u"x/y/z"_s));
    EXPECT_TRUE(QFileInfo(chemin(u"x/y/z"_s)).isDir());
    corvane::Fichiers::creerDossiers(chemin(u"x/y/z"_s));
    corvane::Fichiers::creerDossiers(chemin(u"x/y/"_s));
    poser(u"f"_s, "");
    EXPECT_NE(codeDe([&] { corvane::Fichiers::creerDossiers(chemin(u"f/g"_s)); }), 0);
    EXPECT_NE(codeDe([&] { corvane::Fichiers::creerDossiers(chemin(u"f"_s)); }), 0);
}

TEST_F(Fichiers, EcrireDonnees)
{
    const QString cible = chemin(u"Pimlet/sous/fenetres.json"_s);
    const QJsonObject valeur{{u"b"_s, 1}, {u"a"_s, u"x/y"_s}};
    corvane::Fichiers::ecrireDonnees(cible, valeur);
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(cible), JSONEncoder::reglages().encoder(valeur));
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(cible), QByteArray("{\n  \"a\" : \"x\\/y\",\n  \"b\" : 1\n}"));

    corvane::Fichiers::ecrireDonnees(cible, valeur, JSONEncoder::depot());
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(cible), QByteArray("{\"a\":\"x/y\",\"b\":1}"));

    // Une valeur impossible à écrire laisse le fichier précédent entier et aucun temporaire.
    const QJsonObject fautive{
        {u"cadre"_s, JSONEncoder::rectangle(QRectF(0, 0, std::numeric_limits<double>::infinity(), 1))}};
    EXPECT_THROW(corvane::Fichiers::ecrireDonnees(cible, fautive), ErreurEncodage);
    EXPECT_EQ(corvane::Fichiers::lireSiPresent(cible), QByteArray("{\"a\":\"x/y\",\"b\":1}"));
    EXPECT_EQ(QDir(chemin(u"Pimlet/sous"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"fenetres.json"_s});

    // Un dossier impossible à créer : l'erreur remonte, rien n'est écrit.
    poser(u"bloque"_s, "");
    EXPECT_NE(codeDe([&] { corvane::Fichiers::ecrireDonnees(chemin(u"bloque/f.json"_s), valeur); }), 0);
}

TEST_F(Fichiers, PoserSousNomLibreNeRemplaceRien)
{
    poser(u"a"_s, "premier");
    poser(u"a.copie"_s, "copie 1");
    poser(u"a.copie-2"_s, "copie 2");
    const auto copier = [&](const QString &vers) { corvane::Fichiers::copierSansRemplacer(chemin(u"a"_s), vers); };
    EXPECT_EQ(corvane::Fichiers::poserSousNomLibre(chemin(u"a.copie"_s), copier), chemin(u"a.copie-3"_s));
    EXPECT_EQ(contenu(u"a.copie"_s), "copie 1");
    EXPECT_EQ(contenu(u"a.copie-2"_s), "copie 2");
    EXPECT_EQ(contenu(u"a.copie-3"_s), "premier");

    // Une autre erreur que « nom pris » arrête tout et se dit.
    std::optional<ErreurFichier> echec;
    const auto absent = [&](const QString &vers) { corvane::Fichiers::deplacerSansRemplacer(chemin(u"z"_s), vers); };
    EXPECT_EQ(corvane::Fichiers::poserSousNomLibre(chemin(u"z.cote"_s), absent, &echec), std::nullopt);
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->code, ENOENT);

    // Cent noms pris : rien ne bouge.
    for (int rang = 2; rang <= 100; ++rang)
        poser(u"a.copie-"_s + QString::number(rang), "pris");
    echec.reset();
    EXPECT_EQ(corvane::Fichiers::poserSousNomLibre(chemin(u"a.copie"_s), copier, &echec), std::nullopt);
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->code, EEXIST);
    EXPECT_EQ(contenu(u"a.copie-100"_s), "pris");
}

// Le nom de la copie vient de l'appelant ; pris, il reçoit un suffixe, et la copie déjà là reste.
TEST_F(Fichiers, MettreDeCoteSousLeNomDonne)
{
    poser(u"f.json"_s, "illisible");
    poser(u"f.json.cote"_s, "deja la");
    EXPECT_EQ(corvane::Fichiers::mettreDeCote(chemin(u"f.json"_s), chemin(u"f.json.cote"_s)),
              chemin(u"f.json.cote-2"_s));
    EXPECT_EQ(contenu(u"f.json.cote"_s), "deja la");
    EXPECT_EQ(contenu(u"f.json.cote-2"_s), "illisible");
    EXPECT_FALSE(QFile::exists(chemin(u"f.json"_s)));

    std::optional<ErreurFichier> echec;
    EXPECT_EQ(corvane::Fichiers::mettreDeCote(chemin(u"f.json"_s), chemin(u"f.json.cote"_s), &echec), std::nullopt);
    ASSERT_TRUE(echec);
    EXPECT_EQ(echec->code, ENOENT);
}

// Ce que l'utilisateur tape et règle ne regarde que lui, même avec le masque le plus ouvert.
TEST_F(Fichiers, UnDossierNeufEtSesFichiersSontPrives)
{
    const mode_t masque = ::umask(0);
    corvane::Fichiers::ecrireDonnees(chemin(u"Pimlet/sous/f.json"_s), QJsonObject{{u"a"_s, 1}});
    corvane::Fichiers::EcritureAtomique ecriture(chemin(u"Pimlet/g.json"_s));
    ecriture.preparer("g");
    const QString temporaire = QFileInfo(ecriture.cheminTemporaire()).fileName();
    EXPECT_EQ(mode(u"Pimlet/"_s + temporaire), 0600u);
    ecriture.valider();
    corvane::Fichiers::copierSansRemplacer(chemin(u"Pimlet/g.json"_s), chemin(u"Pimlet/copie.json"_s));
    ::umask(masque);

    EXPECT_EQ(mode(u"Pimlet"_s), 0700u);
    EXPECT_EQ(mode(u"Pimlet/sous"_s), 0700u);
    EXPECT_EQ(mode(u"Pimlet/sous/f.json"_s), 0600u);
    EXPECT_EQ(mode(u"Pimlet/g.json"_s), 0600u);
    EXPECT_EQ(mode(u"Pimlet/copie.json"_s), 0600u);
}

// Un fichier laissé lisible de tous par une version plus ancienne redevient privé quand il est récrit ;
// celui qu'un lien de l'utilisateur désigne garde les droits qu'il lui a donnés.
TEST_F(Fichiers, UnFichierRecritRedevientPriveSaufAuBoutDUnLien)
{
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"ailleurs"_s));
    ASSERT_EQ(::symlink("ailleurs/lie.json", QFile::encodeName(chemin(u"lie.json"_s)).constData()), 0);
    const struct
    {
        QString ecrit;
        QString mesure;
        mode_t avant;
        mode_t apres;
    } cas[] = {
        {u"ouvert.json"_s, u"ouvert.json"_s, 0644, 0600},
        {u"groupe.json"_s, u"groupe.json"_s, 0640, 0600},
        {u"prive.json"_s, u"prive.json"_s, 0600, 0600},
        {u"lie.json"_s, u"ailleurs/lie.json"_s, 0644, 0644},
    };
    for (const auto &c : cas) {
        poser(c.mesure, "ancien");
        ASSERT_EQ(::chmod(QFile::encodeName(chemin(c.mesure)).constData(), c.avant), 0);
        corvane::Fichiers::ecrireAtomique(chemin(c.ecrit), "nouveau");
        EXPECT_EQ(contenu(c.mesure), "nouveau") << c.ecrit.toStdString();
        EXPECT_EQ(mode(c.mesure), c.apres) << c.ecrit.toStdString();
    }
    EXPECT_TRUE(QFileInfo(chemin(u"lie.json"_s)).isSymLink());
}

// Les temporaires laissés par une session tuée entre l'écriture et le renommage partent à l'écriture
// suivante ; rien d'autre n'est touché.
TEST_F(Fichiers, LesTemporairesPerimesDuFichierSontRetires)
{
    const QStringList perimes = {u".f.json.aB3xZ9"_s, u".f.json.000000"_s};
    const QStringList gardes = {
        u".f.json.abc12"_s,   // pas notre suffixe
        u".f.json.abc1234"_s, // non plus
        u".f.json.ab-123"_s,  // non plus
        u".g.json.abcdef"_s,  // le temporaire d'un autre fichier
        u"f.json.abcdef"_s,   // pas caché
        u".f.json.frais1"_s,  // de cette session : une écriture en cours peut-être
        u".f.json.lien01"_s,  // un lien n'est pas un de nos temporaires
    };
    for (const QString &nom : perimes + gardes) {
        if (nom == u".f.json.lien01"_s) {
            ASSERT_EQ(::symlink("f.json", QFile::encodeName(chemin(nom)).constData()), 0);
        } else {
            poser(nom, "reste");
        }
    }
    const timespec jadis[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const QString &nom : perimes + gardes) {
        if (nom != u".f.json.frais1"_s) {
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(chemin(nom)).constData(), jadis, AT_SYMLINK_NOFOLLOW), 0);
        }
    }

    corvane::Fichiers::ecrireAtomique(chemin(u"f.json"_s), "neuf");

    QStringList attendues = gardes + QStringList{u"f.json"_s};
    attendues.sort();
    EXPECT_EQ(entrees(), attendues);
    EXPECT_EQ(contenu(u"f.json"_s), "neuf");
}

// Un carnet rangé ailleurs et désigné par un lien : le lien reste, le fichier au bout est mis à jour.
TEST_F(Fichiers, UnLienSymboliqueResteUnLien)
{
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"reel"_s));
    poser(u"reel/carnet.json"_s, "ancien");
    ASSERT_EQ(::symlink("reel/carnet.json", QFile::encodeName(chemin(u"carnet.json"_s)).constData()), 0);
    // Un lien vers un lien, et un lien qui ne mène encore nulle part.
    ASSERT_EQ(::symlink("carnet.json", QFile::encodeName(chemin(u"second.json"_s)).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(chemin(u"reel/neuf.json"_s)).constData(),
                        QFile::encodeName(chemin(u"pendant.json"_s)).constData()),
              0);

    corvane::Fichiers::ecrireAtomique(chemin(u"carnet.json"_s), "nouveau");
    EXPECT_TRUE(QFileInfo(chemin(u"carnet.json"_s)).isSymLink());
    EXPECT_EQ(contenu(u"reel/carnet.json"_s), "nouveau");

    corvane::Fichiers::ecrireAtomique(chemin(u"second.json"_s), "troisieme");
    EXPECT_TRUE(QFileInfo(chemin(u"second.json"_s)).isSymLink());
    EXPECT_TRUE(QFileInfo(chemin(u"carnet.json"_s)).isSymLink());
    EXPECT_EQ(contenu(u"reel/carnet.json"_s), "troisieme");

    corvane::Fichiers::ecrireAtomique(chemin(u"pendant.json"_s), "cree");
    EXPECT_TRUE(QFileInfo(chemin(u"pendant.json"_s)).isSymLink());
    EXPECT_EQ(contenu(u"reel/neuf.json"_s), "cree");

    // Aucun temporaire ne traîne, ni à côté des liens ni à côté des fichiers.
    EXPECT_EQ(entrees(), (QStringList{u"carnet.json"_s, u"pendant.json"_s, u"reel"_s, u"second.json"_s}));
    EXPECT_EQ(QDir(chemin(u"reel"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"carnet.json"_s, u"neuf.json"_s}));
}

// Sans suivre les liens : un lien (le sien, un autre, ou qui ne mène nulle part) est remplacé lui-même et rien
// n'est écrit ni changé au bout.
TEST_F(Fichiers, SansSuivreLesLiensLeLienEstRemplaceLuiMeme)
{
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"reel"_s));
    poser(u"reel/cible"_s, "intouchable");
    ASSERT_EQ(::chmod(QFile::encodeName(chemin(u"reel/cible"_s)).constData(), 0644), 0);
    ASSERT_EQ(::symlink("reel/cible", QFile::encodeName(chemin(u"etat.json"_s)).constData()), 0);
    ASSERT_EQ(::symlink("reel/absent", QFile::encodeName(chemin(u"pendant.json"_s)).constData()), 0);
    for (const QString &nom : {u"etat.json"_s, u"pendant.json"_s}) {
        corvane::Fichiers::EcritureAtomique ecriture(chemin(nom));
        ecriture.droits = 0600;
        ecriture.suivreLesLiens = false;
        ecriture.preparer("nouveau");
        ecriture.valider();
        EXPECT_FALSE(QFileInfo(chemin(nom)).isSymLink()) << nom.toStdString();
        EXPECT_EQ(contenu(nom), "nouveau") << nom.toStdString();
        EXPECT_EQ(mode(nom), 0600u) << nom.toStdString();
    }
    EXPECT_EQ(contenu(u"reel/cible"_s), "intouchable");
    EXPECT_EQ(mode(u"reel/cible"_s), 0644u);
    EXPECT_EQ(QDir(chemin(u"reel"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"cible"_s});

    // Un dossier à la place : l'écriture échoue et le dit, le dossier reste.
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"dossier.json/dedans"_s));
    corvane::Fichiers::EcritureAtomique ecriture(chemin(u"dossier.json"_s));
    ecriture.suivreLesLiens = false;
    ecriture.preparer("nouveau");
    EXPECT_THROW(ecriture.valider(), ErreurFichier);
    EXPECT_TRUE(QFileInfo::exists(chemin(u"dossier.json/dedans"_s)));
}

// Un dossier du programme laissé ouvert redevient privé ; ni un lien, ni ce qui n'est pas un dossier, ni ce qui
// n'existe pas ne changent.
TEST_F(Fichiers, ResserrerUnDossierDuProgramme)
{
    struct Cas
    {
        const char *nom;
        mode_t avant;
        mode_t apres;
    } const cas[] = {
        {"ouvert", 0755, 0700},    {"groupe", 0770, 0700}, {"lecture seule ouverte", 0555, 0500},
        {"collant", 01777, 01700}, {"privé", 0700, 0700},
    };
    for (const Cas &c : cas) {
        const QString nom = QString::fromUtf8(c.nom);
        ASSERT_TRUE(QDir(dossier.path()).mkpath(nom));
        ASSERT_EQ(::chmod(QFile::encodeName(chemin(nom)).constData(), c.avant), 0);
        corvane::Fichiers::resserrerDossier(chemin(nom));
        EXPECT_EQ(mode(nom), c.apres) << c.nom;
    }

    // Un lien vers un dossier ouvert : ni lui ni le dossier au bout ne changent.
    ASSERT_TRUE(QDir(dossier.path()).mkpath(u"partage"_s));
    ASSERT_EQ(::chmod(QFile::encodeName(chemin(u"partage"_s)).constData(), 0755), 0);
    ASSERT_EQ(::symlink("partage", QFile::encodeName(chemin(u"lien"_s)).constData()), 0);
    corvane::Fichiers::resserrerDossier(chemin(u"lien"_s));
    EXPECT_EQ(mode(u"partage"_s), 0755u);
    // Un fichier, un chemin absent ou sous un fichier : rien à faire, pas d'erreur.
    poser(u"fichier"_s, "x");
    ASSERT_EQ(::chmod(QFile::encodeName(chemin(u"fichier"_s)).constData(), 0644), 0);
    EXPECT_NO_THROW(corvane::Fichiers::resserrerDossier(chemin(u"fichier"_s)));
    EXPECT_EQ(mode(u"fichier"_s), 0644u);
    EXPECT_NO_THROW(corvane::Fichiers::resserrerDossier(chemin(u"absent"_s)));
    EXPECT_NO_THROW(corvane::Fichiers::resserrerDossier(chemin(u"fichier/sous"_s)));
}

// Nos propres fichiers se lisent comme ceux des autres : ordinaires, sans blocage, d'une taille bornée.
TEST_F(Fichiers, LireSiPresentRefuseCeQuiNEstPasUnFichierOrdinaireOuTropGros)
{
    ASSERT_TRUE(essais::creerTube(chemin(u"tube"_s)));
    int code = 0;
    EXPECT_TRUE(essais::finitSansBloquer({chemin(u"tube"_s)}, [&] {
        code = codeDe([&] { (void)corvane::Fichiers::lireSiPresent(chemin(u"tube"_s)); });
    }));
    EXPECT_EQ(code, EINVAL);

    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(chemin(u"zero"_s)).constData()), 0);
    EXPECT_EQ(codeDe([&] { (void)corvane::Fichiers::lireSiPresent(chemin(u"zero"_s)); }), EINVAL);

    // Un fichier creux, qui ne coûte rien au disque, juste au-delà de la borne.
    poser(u"gros"_s, "");
    ASSERT_EQ(::truncate(QFile::encodeName(chemin(u"gros"_s)).constData(), corvane::Fichiers::tailleMaxDonnees + 1), 0);
    EXPECT_EQ(codeDe([&] { (void)corvane::Fichiers::lireSiPresent(chemin(u"gros"_s)); }), EFBIG);
}

// L'ouverture partagée par les lecteurs : un fichier ordinaire et sa taille, sinon la raison, sans bloquer.
TEST_F(Fichiers, LOuvertureNePrendQuUnFichierOrdinaireSansBloquer)
{
    poser(u"f"_s, "abc");
    ASSERT_TRUE(QDir(dossier.path()).mkdir(u"d"_s));
    ASSERT_TRUE(essais::creerTube(chemin(u"tube"_s)));
    struct Cas
    {
        const char *nom;
        QString fichier;
        int code;
        qint64 taille;
    };
    const Cas cas[] = {
        {"ordinaire", u"f"_s, 0, 3},    {"absent", u"absent"_s, ENOENT, 0},   {"sous un fichier", u"f/g"_s, ENOTDIR, 0},
        {"dossier", u"d"_s, EISDIR, 0}, {"tube nommé", u"tube"_s, EINVAL, 0},
    };
    for (const Cas &c : cas) {
        LecteurFichiers::Ouverture ouverture;
        EXPECT_TRUE(essais::finitSansBloquer({chemin(u"tube"_s)}, [&] {
            ouverture = LecteurFichiers::ouvrir(chemin(c.fichier));
        })) << c.nom;
        EXPECT_EQ(ouverture.code, c.code) << c.nom;
        EXPECT_EQ(ouverture.taille, c.taille) << c.nom;
        // Un échec ne garde rien d'ouvert.
        EXPECT_EQ(ouverture.descripteur.fd() >= 0, c.code == 0) << c.nom;
    }
}
