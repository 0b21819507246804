/*
 * Runs the Linux update frame from end to end: a signed feed and its archive are served by a
 * loopback server, fetched over the real transport, checked, extracted and swapped in for a small
 * installation in a temporary folder. The publishing script makes the keys and signatures, while
 * the recording pilot and delegate give prepared answers and log the calls they receive. A test
 * publishes, serves the feed, builds the frame, starts a check and lets the event loop run to the
 * end of the cycle. It then compares the logs, the server's requests and a picture of the disk.
 */
#include "Plateforme/CadreEnregistre.h"
#include "Plateforme/Linux/CadreMisesAJourLinux.h"
#include "Plateforme/Linux/EcritureTar.h"
#include "Plateforme/Linux/ServeurBoucle.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using namespace plateforme;
using Cles = CadreMisesAJourLinux::Cles;

namespace {

using Arbre = QMap<QString, QByteArray>;

// A file that cannot be opened reads as empty, so a missing file shows up as a difference in the
// comparison that follows.
QByteArray lireTout(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// Creates the missing parent folders and replaces any former content. The execute bit is added to
// the permissions the file received at creation, not set in their place.
void ecrireFichier(const QString &chemin, const QByteArray &contenu, bool executable)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile fichier(chemin);
    fichier.open(QIODevice::WriteOnly);
    fichier.write(contenu);
    if (executable)
        fichier.setPermissions(fichier.permissions() | QFileDevice::ExeOwner);
}

// Le script de publication : les clés, l'archive, l'entrée signée du flux.
QByteArray signerVersion(const QStringList &arguments)
{
    // Runs the script to its end and gives back its standard output. The check is an EXPECT
    // because ASSERT cannot be used in a function that returns a value; a failed run is reported
    // with the script's own error text.
    QProcess script;
    script.start(QStringLiteral(PIMLET_SIGNER_VERSION), arguments);
    script.waitForFinished(borne::patienceMs);
    EXPECT_EQ(script.exitCode(), 0) << arguments.join(u' ').toStdString() << " : "
                                    << script.readAllStandardError().toStdString();
    return script.readAllStandardOutput();
}

// Chaque fichier d'un dossier et son contenu (la cible pour un lien) : une image de ce que porte le disque.
Arbre photographier(const QString &dossier)
{
    Arbre arbre;
    // Hidden and system entries are included, so that a leftover dot file or a dangling link
    // counts as a change.
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString nom = QDir(dossier).relativeFilePath(info.filePath());
        // Links are tested first because isFile follows them: a link to a file would otherwise be
        // recorded as a copy of its target.
        if (info.isSymLink())
            arbre.insert(nom, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isFile())
            arbre.insert(nom, lireTout(info.filePath()) + (info.isExecutable() ? " (x)" : ""));
        else
            arbre.insert(nom + u'/', {});
    }
    return arbre;
}

// Gives each test a fresh installation, key pair, server and set of recorders. By default the
// pilot accepts both the version and the installation, so a test changes only the answer it is
// about. Tables of cases share one fixture and must clear the logs themselves between two rounds.
class MiseAJourReelle : public testing::Test
{
protected:
    void SetUp() override
    {
        prefixe = racine.filePath(u"pimlet"_s);
        ecrireFichier(prefixe + u"/bin/pimlet"_s, "ancienne", true);
        ecrireFichier(prefixe + u"/share/applications/fr.pimlet.Pimlet.desktop"_s, "ancienne", false);
        cle = racine.filePath(u"cle.pem"_s);
        signerVersion({u"cle-privee"_s, cle});
        // The script prints the key as base64 text; trimmed removes the line end around it before
        // decoding.
        clePublique = QByteArray::fromBase64(signerVersion({u"cle-publique"_s, cle}).trimmed());
        // The handler looks into fichiers at each request, so a test may publish, alter or remove
        // files after the server has started. An unknown path answers 404.
        serveur = std::make_unique<ServeurBoucle>([this](const ServeurBoucle::Recue &recue) {
            const auto trouve = fichiers.constFind(recue.chemin);
            return trouve == fichiers.cend() ? ServeurBoucle::Reponse{404} : ServeurBoucle::Reponse{200, *trouve};
        });
        delegue.flux = serveur->adresse(u"/majs/flux.json"_s).toString();
        // With this choice already stored, the frame neither asks for permission nor starts
        // background checks that would add requests to those being counted.
        // LesVerificationsDeFondSuiventLeurCalendrier removes the key to get the question back.
        defauts.ecrire(Cles::verificationsAutomatiques, false);
        pilote.reponseVersion = ChoixVersion::installer;
        pilote.reponsePret = ChoixVersion::installer;
        pilote.accuserSeul = true;
        delegue.avantRelance = [this] { journal << u"relevé"_s; };
        // Taken last, once the old installation is complete: it is the reference for the tests
        // where nothing may change.
        avant = photographier(prefixe);
    }

    Arbre nouvelArbre() const
    {
        // The new bin/pimlet is a real program, since the relaunch really runs the installed copy
        // and reads what it prints.
        return {{u"bin/pimlet"_s, lireTout(QStringLiteral(PIMLET_PROGRAMME_RELANCE))},
                {u"share/applications/fr.pimlet.Pimlet.desktop"_s, "nouvelle"}};
    }

    // L'archive de la version, servie à côté du flux ; rend son entrée signée.
    QJsonObject publier(const QString &affichee, const QString &compilation, const Arbre &arbre)
    {
        // The counter gives each publication its own folder; otherwise files of an earlier tree
        // would slip into the next archive.
        const QString dossier = racine.filePath(u"publication-%1"_s.arg(++publications));
        for (auto it = arbre.cbegin(); it != arbre.cend(); ++it)
            ecrireFichier(dossier + u'/' + it.key(), it.value(), it.key().startsWith(u"bin/"_s));
        const QString archive = racine.filePath(u"Pimlet-"_s + affichee + u".tar"_s);
        signerVersion({u"archive"_s, dossier, archive});
        return publierArchive(archive, affichee, compilation);
    }

    // Serves an existing archive and signs its entry. It is separate from publier so that a case
    // can bring a handmade archive, another key or extra fields. The entry names the archive by
    // its bare file name, relative to the feed, which is why both are served under /majs/. An
    // empty cleSignature stands for the fixture's own key.
    QJsonObject publierArchive(const QString &archive, const QString &affichee, const QString &compilation,
                               const QString &cleSignature = {}, const QStringList &options = {})
    {
        const QString nom = QFileInfo(archive).fileName();
        fichiers.insert(u"/majs/"_s + nom, lireTout(archive));
        const QByteArray entree = signerVersion(
            QStringList{u"entree"_s, cleSignature.isEmpty() ? cle : cleSignature, archive, affichee, compilation, nom} +
            options);
        return QJsonDocument::fromJson(entree).object();
    }

    // Replaces the feed served so far. An empty list still gives a well-formed feed, with no
    // version in it.
    void servirFlux(const QList<QJsonObject> &entrees)
    {
        QJsonArray versions;
        for (const QJsonObject &e : entrees)
            versions.append(e);
        fichiers.insert(u"/majs/flux.json"_s, QJsonDocument(QJsonObject{{u"versions"_s, versions}}).toJson());
    }

    // La relance lance la copie installée et note ce qu'elle dit ; quitter ne fait que se noter.
    CadreMisesAJourLinux::Relance relance()
    {
        // The copy runs as a child process and is waited for, so the test survives the relaunch
        // and can read its output. Success requires a normal exit with code 0; a crash or a copy
        // that outlives the wait reports failure to the frame.
        return {[this](const QString &programme, const QStringList &arguments) {
                    journal << u"relance"_s;
                    QProcess relance;
                    relance.start(programme, arguments);
                    relance.waitForFinished(20000);
                    relances << programme + u" : "_s + QString::fromUtf8(relance.readAllStandardOutput()).trimmed();
                    return relance.exitStatus() == QProcess::NormalExit && relance.exitCode() == 0;
                },
                [this] { journal << u"quitter"_s; }};
    }

    // Builds and starts a frame that believes it is version 1.0, compilation 10, the point from
    // which the cases count older and newer. Options read from defauts and the answers of the
    // delegate have to be in place before the call when they matter at startup.
    std::unique_ptr<CadreMisesAJourLinux> cadre()
    {
        CadreMisesAJourLinux::Reglages reglages;
        reglages.clePublique = clePublique;
        reglages.executable = prefixe + u"/bin/pimlet"_s;
        reglages.versionAffichee = u"1.0"_s;
        reglages.versionCompilation = u"10"_s;
        auto cadre = std::make_unique<CadreMisesAJourLinux>(pilote, delegue, defauts, transport, temps, temps,
                                                            std::move(reglages), relance());
        // Rien ne l'empêche, ce qu'il dit avant de démarrer.
        EXPECT_EQ(cadre->empechement(), std::nullopt);
        EXPECT_EQ(cadre->demarrer(), std::nullopt);
        return cadre;
    }

    // Jusqu'à la fin de la session du cadre, sur un vrai serveur : la boucle tourne, bornée par une garde.
    void attendreFinDeCycle()
    {
        QEventLoop boucle;
        // Set after verifier has returned, which works because the server's answer can only come
        // once the loop turns. If the guard fires first, nothing fails here: the test's own
        // expectations show the unfinished cycle.
        delegue.surCycleTermine = [&] { boucle.quit(); };
        QTimer::singleShot(borne::patience, &boucle, &QEventLoop::quit);
        boucle.exec();
        // The former callback holds a reference to the local loop and must not remain once this
        // method returns.
        delegue.surCycleTermine = [] {};
        // Les réponses « plus tard » du pilote et les parts d'extraction encore en route.
        QCoreApplication::processEvents();
    }

    // Ce qui traîne à côté du préfixe : ni dossier de préparation ni ancienne version.
    QStringList voisinsCaches() const
    {
        // The pattern demands a leading dot, so the prefix itself, pimlet, is not counted.
        return QDir(racine.path()).entryList({u".pimlet*"_s}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    QTemporaryDir racine;
    QString prefixe;
    QString cle;
    QByteArray clePublique;
    Arbre avant;
    // Declared before serveur and therefore destroyed after it, since the server's handler reads
    // this map.
    QMap<QString, QByteArray> fichiers;
    std::unique_ptr<ServeurBoucle> serveur;
    PiloteEnregistre pilote;
    DelegueEnregistre delegue;
    DefautsMemoire defauts;
    TempsVirtuel temps;
    TransportQt transport;
    // Keeps the order of the record, the relaunch and the exit; relances holds what the relaunched
    // copies printed.
    QStringList journal;
    QStringList relances;
    int publications = 0;
};

} // namespace

TEST_F(MiseAJourReelle, InstalleLaVersionDuFluxEtRelanceLaCopieInstallee)
{
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    const auto mise = cadre();
    mise->verifier();
    // A session is under way as soon as verifier returns, before any answer from the server, and a
    // second check is refused until it ends.
    EXPECT_FALSE(mise->peutVerifier());
    attendreFinDeCycle();

    EXPECT_EQ(pilote.appels, (QStringList{u"verificationUtilisateurCommencee"_s, u"versionTrouvee 2.0 etape=0"_s,
                                          u"telechargementCommence"_s, u"extractionCommencee"_s, u"pretAInstaller"_s,
                                          u"installation 0"_s, u"installeeEtRelancee 1"_s}));
    EXPECT_EQ(delegue.appels, (QStringList{u"peutContinuer 2.0"_s, u"versionValide 2.0"_s, u"telechargee 2.0"_s,
                                           u"retarderRelance"_s, u"vaRelancer"_s, u"cycleTermine"_s}));
    // The announced size and the bytes counted on arrival must both equal the size of the served
    // archive.
    const quint64 taille = fichiers.value(u"/majs/Pimlet-2.0.tar"_s).size();
    EXPECT_EQ(pilote.attendu, taille);
    EXPECT_EQ(pilote.recu, taille);
    EXPECT_DOUBLE_EQ(pilote.extraction, 1.0);

    // Le relevé de relance est écrit avant que la copie installée ne reparte, sans argument ni interpréteur.
    EXPECT_EQ(journal, (QStringList{u"relevé"_s, u"relance"_s, u"quitter"_s}));
    // The program prints its arguments after the word relancé; nothing follows it here, so none
    // were given.
    EXPECT_EQ(relances, QStringList{prefixe + u"/bin/pimlet : relancé"_s});
    EXPECT_EQ(lireTout(prefixe + u"/share/applications/fr.pimlet.Pimlet.desktop"_s), "nouvelle");
    EXPECT_EQ(lireTout(prefixe + u"/bin/pimlet"_s), lireTout(QStringLiteral(PIMLET_PROGRAMME_RELANCE)));
    // After success, neither the preparation folder nor the replaced version may remain beside the
    // prefix.
    EXPECT_TRUE(voisinsCaches().isEmpty()) << voisinsCaches().join(u' ').toStdString();
    EXPECT_TRUE(mise->peutVerifier());
    EXPECT_TRUE(mise->derniereVerification());
}

TEST_F(MiseAJourReelle, UneArchiveQuiNEstPasLaSigneeNeChangeRien)
{
    const QString autreCle = racine.filePath(u"autre.pem"_s);
    signerVersion({u"cle-privee"_s, autreCle});
    const struct
    {
        const char *cas;
        // A function rather than a ready entry: the loop empties fichiers before each case, and
        // publishing has to happen after that.
        std::function<QJsonObject()> entree;
        qint64 code;
        // Tells where the refusal must fall. A fault visible in the entry stops the check after
        // the feed, while a fault in the archive itself can only be found once it has been
        // downloaded.
        bool archiveDemandee;
    } cas[] = {
        {"archive modifiée après signature",
         [&] {
             const QJsonObject e = publier(u"2.0"_s, u"20"_s, nouvelArbre());
             // Flips one bit after signing. The size and the entry stay the same, so only a check
             // of the downloaded bytes can notice it.
             fichiers[u"/majs/Pimlet-2.0.tar"_s][600] ^= 1;
             return e;
         },
         ErreursCadre::signatureInvalide, true},
        {"signée d'une autre clé",
         [&] {
             // This first entry is dropped; the call serves to build the archive, which is then
             // signed again with a key the frame does not know.
             publier(u"2.0"_s, u"20"_s, nouvelArbre());
             return publierArchive(racine.filePath(u"Pimlet-2.0.tar"_s), u"2.0"_s, u"20"_s, autreCle);
         },
         ErreursCadre::signatureInvalide, false},
        {"sans signature",
         [&] {
             QJsonObject e = publier(u"2.0"_s, u"20"_s, nouvelArbre());
             e.remove(u"signature"_s);
             return e;
         },
         ErreursCadre::signatureInvalide, false},
        // Une ancienne version bien signée, annoncée comme neuve : son bordereau ne correspond plus.
        {"ancienne archive annoncée comme neuve",
         [&] {
             QJsonObject e = publier(u"0.9"_s, u"9"_s, nouvelArbre());
             e[u"versionAffichee"_s] = u"2.0"_s;
             e[u"versionCompilation"_s] = u"20"_s;
             return e;
         },
         ErreursCadre::signatureInvalide, false},
        {"archive sans le programme",
         [&] {
             // Correctly signed but without bin/pimlet, so the refusal has to come from the
             // content and not from the signature.
             return publier(u"2.0"_s, u"20"_s, {{u"share/applications/fr.pimlet.Pimlet.desktop"_s, "nouvelle"}});
         },
         ErreursCadre::archiveInvalide, true},
        {"archive qui sort de son dossier",
         [&] {
             const QString archive = racine.filePath(u"Pimlet-2.0.tar"_s);
             // The preparation folder is a neighbour of the prefix, so ../pimlet/bin/pimlet would
             // land on the installed program. The archive is signed with the right key: a valid
             // signature does not exempt it from the extraction rules.
             ecrireFichier(archive,
                           archiveTar({{"bin/pimlet", '0', "x", {}, 0755}, {"../pimlet/bin/pimlet", '0', "piège"}}),
                           false);
             return publierArchive(archive, u"2.0"_s, u"20"_s);
         },
         ErreursCadre::archiveInvalide, true},
    };
    for (const auto &c : cas) {
        pilote.appels.clear();
        delegue.appels.clear();
        journal.clear();
        fichiers.clear();
        servirFlux({c.entree()});
        // Publishing makes no request to the server; clearing here leaves in recues only what this
        // case's check asks for.
        serveur->recues.clear();
        const auto mise = cadre();
        mise->verifier();
        attendreFinDeCycle();

        EXPECT_TRUE(pilote.appels.contains(u"erreur %1"_s.arg(c.code))) << c.cas;
        ASSERT_TRUE(delegue.interruption) << c.cas;
        EXPECT_EQ(delegue.interruption->domaine, ErreursCadre::domaine) << c.cas;
        EXPECT_EQ(delegue.interruption->code, c.code) << c.cas;
        EXPECT_EQ(delegue.appels.last(), u"cycleTermine"_s) << c.cas;
        // Neither the announcement of a relaunch nor its record may be seen: the refusal comes
        // before anything is prepared for the exit.
        EXPECT_FALSE(delegue.appels.contains(u"vaRelancer"_s)) << c.cas;
        EXPECT_TRUE(journal.isEmpty()) << c.cas;
        EXPECT_EQ(photographier(prefixe), avant) << c.cas;
        EXPECT_TRUE(voisinsCaches().isEmpty()) << c.cas;
        EXPECT_TRUE(QFileInfo::exists(racine.filePath(u"pimlet"_s))) << c.cas;
        // Two requests are the feed and the archive; one is the feed alone.
        EXPECT_EQ(serveur->recues.size(), c.archiveDemandee ? 2 : 1) << c.cas;
        // Une version mal signée n'est pas même montrée.
        EXPECT_EQ(pilote.appels.contains(u"versionTrouvee 2.0 etape=0"_s), c.archiveDemandee) << c.cas;
        EXPECT_TRUE(mise->peutVerifier()) << c.cas;
    }
}

TEST_F(MiseAJourReelle, UneVersionPlusAncienneEstRefusee)
{
    const struct
    {
        const char *cas;
        const char *affichee;
        const char *compilation;
        // The reason passed to the pilot with aucuneVersion. The third case has compilation 11
        // above 10 but displays 0.9 below 1.0, and is still refused: a higher compilation does not
        // make up for a lower displayed version.
        int raison;
        bool fausser = false;
    } cas[] = {
        {"plus ancienne", "0.9", "9", ErreursCadre::plusRecenteQueLeFlux},
        {"la même", "1.0", "10", ErreursCadre::dejaAJour},
        {"compilation plus haute, version affichée plus basse", "0.9", "11", ErreursCadre::plusRecenteQueLeFlux},
        // Rien d'une entrée mal signée n'est montré, pas même sa version.
        {"plus ancienne, mal signée", "0.9", "9", ErreursCadre::raisonInconnue, true},
    };
    for (const auto &c : cas) {
        pilote.appels.clear();
        delegue.appels.clear();
        fichiers.clear();
        QJsonObject entree =
            publier(QString::fromLatin1(c.affichee), QString::fromLatin1(c.compilation), nouvelArbre());
        // Altered after signing, which breaks the signature. The entry then yields no reason and
        // no version, although its numbers are those of the first case.
        if (c.fausser)
            entree[u"description"_s] = u"<p>Faux</p>"_s;
        servirFlux({entree});
        serveur->recues.clear();
        const auto mise = cadre();
        mise->verifier();
        attendreFinDeCycle();

        EXPECT_EQ(pilote.appels,
                  (QStringList{u"verificationUtilisateurCommencee"_s, u"aucuneVersion %1"_s.arg(c.raison)}))
            << c.cas;
        ASSERT_TRUE(pilote.derniereErreur) << c.cas;
        EXPECT_EQ(pilote.derniereErreur->code, ErreursCadre::aucuneMiseAJour) << c.cas;
        // A key absent from infos would convert to a default VersionFlux, whose displayed version
        // is empty; that is also what the badly signed case expects.
        EXPECT_EQ(
            pilote.derniereErreur->infos.value(ErreursCadre::derniereVersion).value<VersionFlux>().versionAffichee,
            c.fausser ? QString() : QString::fromLatin1(c.affichee))
            << c.cas;
        EXPECT_EQ(delegue.appels, (QStringList{u"aucuneVersionTrouvee"_s, u"cycleTermine"_s})) << c.cas;
        EXPECT_EQ(serveur->recues.size(), 1) << c.cas;
        EXPECT_EQ(photographier(prefixe), avant) << c.cas;
    }
}

TEST_F(MiseAJourReelle, ChaqueChampSigneEstVerifieAvantQueLaVersionSoitMontree)
{
    const QString archive = racine.filePath(u"Pimlet-2.0.tar"_s);
    // One archive serves the whole table: no case downloads it, so its content matters only
    // through its size and digest.
    ecrireFichier(archive, archiveTar({{"bin/pimlet", '0', "x", {}, 0755}}), false);
    // Quotes, a line break and an accented letter have to pass unchanged from the script that
    // signs to the frame that checks; a difference in escaping or encoding would make the genuine
    // entry fail.
    const QStringList options{u"--description"_s,     u"<ul><li>Plus \"rapide\"</li>\n<li>Été</li></ul>"_s,
                              u"--page-info"_s,       u"https://pimlet.example/2.0"_s,
                              u"--notes"_s,           u"notes/"_s,
                              u"--systeme-minimum"_s, u"12"_s,
                              u"--critique"_s};
    // Makes a function that overwrites one field. The name is kept as a bare pointer, which suits
    // the string literals passed to it.
    const auto changer = [](const char *champ, QJsonValue valeur) {
        return [champ, valeur](QJsonObject &e) { e[QString::fromLatin1(champ)] = valeur; };
    };
    const struct
    {
        const char *cas;
        bool information;
        // Applied to the entry after signing. Left empty, it marks the two genuine entries that
        // must be accepted.
        std::function<void(QJsonObject &)> fausser;
    } cas[] = {
        {"telle que signée", false, {}},
        {"description", false, changer("description", u"<ul><li>Autre chose</li></ul>"_s)},
        {"description retirée", false, [](QJsonObject &e) { e.remove(u"description"_s); }},
        {"page d'information", false, changer("pageInfo", u"https://ailleurs.example/"_s)},
        {"critique levé", false, changer("critique", false)},
        {"information seulement", false, changer("infoSeulement", true)},
        {"taille", false, changer("taille", 10)},
        {"adresse des notes", false, changer("adresseNotes", u"https://ailleurs.example/notes/"_s)},
        {"système minimum", false, changer("systemeMinimum", u"9"_s)},
        {"version affichée", false, changer("versionAffichee", u"2.1"_s)},
        {"version de compilation", false, changer("versionCompilation", u"21"_s)},
        {"empreinte", false, changer("sha256", QString(64, u'0'))},
        {"adresse de l'archive", false, changer("archive", u"Pimlet-1.0.tar"_s)},
        {"information seulement, telle que signée", true, {}},
        {"information seulement, page d'information", true, changer("pageInfo", u"https://ailleurs.example/"_s)},
        {"information seulement, critique posé", true, changer("critique", true)},
        {"information seulement, devenue installable", true,
         [](QJsonObject &e) {
             e[u"infoSeulement"_s] = false;
             e[u"archive"_s] = u"Pimlet-2.0.tar"_s;
         }},
    };
    // Setting the version aside ends the session once it has been shown, so a valid entry causes
    // no download either.
    pilote.reponseVersion = ChoixVersion::ecarter;
    for (const auto &c : cas) {
        pilote.appels.clear();
        // Without this, a version shown in an earlier case could satisfy the check on
        // pilote.version.
        pilote.version.reset();
        delegue.appels.clear();
        fichiers.clear();
        QJsonObject entree;
        // An information-only entry is signed by its own script command and has no archive, hence
        // no size or digest either.
        if (c.information) {
            entree = QJsonDocument::fromJson(
                         signerVersion({u"information"_s, cle, u"2.0"_s, u"20"_s, u"--page-info"_s,
                                        u"https://pimlet.example/2.0"_s, u"--description"_s, u"<p>Sur le site</p>"_s}))
                         .object();
        } else {
            entree = publierArchive(archive, u"2.0"_s, u"20"_s, {}, options);
        }
        if (c.fausser)
            c.fausser(entree);
        servirFlux({entree});
        serveur->recues.clear();
        const auto mise = cadre();
        mise->verifier();
        attendreFinDeCycle();

        // Rien n'est téléchargé : la version est écartée quand elle est bonne, refusée sinon.
        EXPECT_EQ(serveur->recues.size(), 1) << c.cas;
        EXPECT_EQ(photographier(prefixe), avant) << c.cas;
        // The altered entries still announce something newer than 1.0, compilation 10, so they end
        // in an error and not in aucuneVersion as older ones do. The exact lists also prove that
        // neither the pilot nor peutContinuer saw the version.
        if (c.fausser) {
            EXPECT_EQ(pilote.appels, (QStringList{u"verificationUtilisateurCommencee"_s, u"erreur 3001"_s})) << c.cas;
            EXPECT_EQ(delegue.appels, (QStringList{u"interrompu 3001"_s, u"cycleTermine"_s})) << c.cas;
            continue;
        }
        EXPECT_EQ(pilote.appels, (QStringList{u"verificationUtilisateurCommencee"_s, u"versionTrouvee 2.0 etape=0"_s}))
            << c.cas;
        ASSERT_TRUE(pilote.version) << c.cas;
        // The whole structure is compared, so a field filled in by mistake is noticed as well as a
        // missing one.
        VersionFlux attendue;
        attendue.versionAffichee = u"2.0"_s;
        attendue.versionCompilation = u"20"_s;
        attendue.infoSeulement = c.information;
        attendue.pageInfo = QUrl(u"https://pimlet.example/2.0"_s);
        if (c.information) {
            attendue.description = u"<p>Sur le site</p>"_s;
        } else {
            attendue.critique = true;
            attendue.tailleTelechargement = quint64(lireTout(archive).size());
            attendue.description = u"<ul><li>Plus \"rapide\"</li>\n<li>Été</li></ul>"_s;
            // The signed value is notes/; the frame resolves it against the address of the feed.
            attendue.adresseNotes = serveur->adresse(u"/majs/notes/"_s);
            attendue.systemeMinimum = u"12"_s;
        }
        EXPECT_EQ(*pilote.version, attendue) << c.cas;
    }
}

TEST_F(MiseAJourReelle, LeRefusDuDelegueArreteAvantLeTelechargement)
{
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    // The delegate's own error must reach the pilot and the interruption with its code, 1,
    // unchanged. As versionTrouvee is missing from the pilot's list, the delegate is consulted
    // before the user sees anything.
    delegue.refus = ErreurCadre{u"Pimlet.MisesAJour"_s, 1, {}, u"plus ancienne"_s};
    const auto mise = cadre();
    serveur->recues.clear();
    mise->verifier();
    attendreFinDeCycle();

    EXPECT_EQ(pilote.appels, (QStringList{u"verificationUtilisateurCommencee"_s, u"erreur 1"_s}));
    EXPECT_EQ(delegue.appels, (QStringList{u"peutContinuer 2.0"_s, u"interrompu 1"_s, u"cycleTermine"_s}));
    EXPECT_EQ(serveur->recues.size(), 1);
    EXPECT_EQ(photographier(prefixe), avant);
}

TEST_F(MiseAJourReelle, EnFondLaVersionTelechargeeEstConfieeAuProgrammeQuiLInstallePlusTard)
{
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    // Both settings are needed for this path: the first lets a background check download without
    // asking, the second makes the delegate take charge of the installation.
    defauts.ecrire(Cles::telechargementAutomatique, true);
    delegue.prendreInstallation = true;
    const auto mise = cadre();
    mise->verifierEnFond();
    attendreFinDeCycle();

    // Rien au pilote : la version attend, prête, à côté de l'installée.
    EXPECT_TRUE(pilote.appels.isEmpty()) << pilote.appels.join(u", "_s).toStdString();
    EXPECT_EQ(delegue.appels, (QStringList{u"peutContinuer 2.0"_s, u"versionValide 2.0"_s, u"telechargee 2.0"_s,
                                           u"installerALaFermeture"_s, u"cycleTermine"_s}));
    EXPECT_EQ(photographier(prefixe), avant);
    // The single neighbour is the prepared version, kept after the end of the cycle until
    // installer is called.
    EXPECT_EQ(voisinsCaches().size(), 1);
    ASSERT_TRUE(delegue.installer);

    // The swap and the relaunch finish within this call, with no turn of the loop. Here quitter is
    // not called, unlike in an update led by the user.
    delegue.installer();
    EXPECT_EQ(journal, (QStringList{u"relevé"_s, u"relance"_s}));
    EXPECT_EQ(relances, QStringList{prefixe + u"/bin/pimlet : relancé"_s});
    EXPECT_EQ(lireTout(prefixe + u"/share/applications/fr.pimlet.Pimlet.desktop"_s), "nouvelle");
    EXPECT_TRUE(voisinsCaches().isEmpty());
}

TEST_F(MiseAJourReelle, UneRelanceRetenueAttendQueLeProgrammeLaReprenne)
{
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    delegue.retarder = true;
    const auto mise = cadre();
    mise->verifier();
    // attendreFinDeCycle would not do here: the cycle does not end while the relaunch is held
    // back, so the loop stops on the delay itself.
    QEventLoop boucle;
    delegue.surRetard = [&] { boucle.quit(); };
    QTimer::singleShot(borne::patience, &boucle, &QEventLoop::quit);
    boucle.exec();
    ASSERT_TRUE(delegue.reprendre);
    // While the relaunch is held back, the old version is still in place; the swap belongs to the
    // resumption.
    EXPECT_EQ(photographier(prefixe), avant);
    EXPECT_TRUE(journal.isEmpty());

    // The record and the relaunch happen within the call, while quitter needs a further turn of
    // the loop.
    delegue.reprendre();
    EXPECT_EQ(journal, (QStringList{u"relevé"_s, u"relance"_s}));
    // Le programme ne s'arrête qu'une fois la relance accusée par le pilote.
    QCoreApplication::processEvents();
    EXPECT_EQ(journal, (QStringList{u"relevé"_s, u"relance"_s, u"quitter"_s}));
    EXPECT_EQ(lireTout(prefixe + u"/share/applications/fr.pimlet.Pimlet.desktop"_s), "nouvelle");
}

TEST_F(MiseAJourReelle, UneVersionIgnoreeNeRevientQuADemande)
{
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    pilote.reponseVersion = ChoixVersion::ignorer;
    const auto mise = cadre();
    serveur->recues.clear();
    mise->verifier();
    attendreFinDeCycle();
    // The skipped version is remembered by its compilation number, 20, not by the displayed 2.0.
    EXPECT_EQ(defauts.texte(Cles::versionIgnoree), u"20"_s);
    EXPECT_EQ(serveur->recues.size(), 1);
    EXPECT_EQ(photographier(prefixe), avant);

    // En fond, elle compte comme absente ; demandée par l'utilisateur, elle est proposée de nouveau.
    delegue.appels.clear();
    mise->verifierEnFond();
    attendreFinDeCycle();
    EXPECT_EQ(delegue.appels, (QStringList{u"aucuneVersionTrouvee"_s, u"cycleTermine"_s}));
    pilote.appels.clear();
    // The version is offered again although the stored skip was not removed; setting it aside ends
    // this last session without installing.
    pilote.reponseVersion = ChoixVersion::ecarter;
    mise->verifier();
    attendreFinDeCycle();
    EXPECT_EQ(pilote.appels, (QStringList{u"verificationUtilisateurCommencee"_s, u"versionTrouvee 2.0 etape=0"_s}));
}

TEST_F(MiseAJourReelle, UnDossierPartageNEstPasRemplace)
{
    // Un préfixe commun (~/.local) porte d'autres programmes : l'échanger les ferait disparaître.
    ecrireFichier(prefixe + u"/lib/autre.so"_s, "autre", false);
    // One foreign file lies in a folder the old version does not have, the other right beside its
    // program in bin.
    ecrireFichier(prefixe + u"/bin/autre"_s, "autre", true);
    // The picture from SetUp lacks the two files just added and would no longer match.
    avant = photographier(prefixe);
    servirFlux({publier(u"2.0"_s, u"20"_s, nouvelArbre())});
    const auto mise = cadre();
    mise->verifier();
    attendreFinDeCycle();

    ASSERT_TRUE(delegue.interruption);
    // The version and its archive are valid; the refusal comes at installation, and the prepared
    // folder must be removed as well.
    EXPECT_EQ(delegue.interruption->code, ErreursCadre::installationEchouee);
    EXPECT_EQ(photographier(prefixe), avant);
    EXPECT_TRUE(voisinsCaches().isEmpty());
}

TEST_F(MiseAJourReelle, DemarrageSansCleNiFluxSur)
{
    {
        const auto sansCle = std::make_unique<CadreMisesAJourLinux>(pilote, delegue, defauts, transport, temps, temps,
                                                                    CadreMisesAJourLinux::Reglages{}, relance());
        // Ce qui l'empêche se dit sans démarrer, puis au démarrage.
        EXPECT_EQ(sansCle->empechement(), u"clé publique des mises à jour absente ou invalide"_s);
        EXPECT_FALSE(sansCle->peutVerifier());
        // demarrer returns the reason for not starting, so a filled value means refusal.
        EXPECT_TRUE(sansCle->demarrer());
        EXPECT_FALSE(sansCle->peutVerifier());
        // Une clé d'ordre petit accepterait des signatures faites sans clé privée.
        CadreMisesAJourLinux::Reglages cleNulle;
        cleNulle.clePublique = QByteArray(32, '\0');
        EXPECT_TRUE(
            CadreMisesAJourLinux(pilote, delegue, defauts, transport, temps, temps, cleNulle, relance()).demarrer());
    }
    // A plain http address on an outside host, a local file and a text that is no address must all
    // be refused.
    for (const QString &flux :
         {u"http://pimlet.example/flux.json"_s, u"file:///etc/flux.json"_s, u"pas une adresse"_s}) {
        delegue.flux = flux;
        CadreMisesAJourLinux::Reglages reglages;
        // The key is valid here, so only the address can prevent the start.
        reglages.clePublique = clePublique;
        CadreMisesAJourLinux mise(pilote, delegue, defauts, transport, temps, temps, reglages, relance());
        EXPECT_EQ(mise.empechement(), u"adresse du flux des mises à jour absente ou invalide"_s) << flux.toStdString();
        EXPECT_TRUE(mise.demarrer()) << flux.toStdString();
    }
}

// La relance se donne entière à la construction : sans elle le cadre ne se bâtit pas, une fonction vide est refusée.
static_assert(!std::is_default_constructible_v<CadreMisesAJourLinux::Relance>);

TEST(CadreMisesAJourLinuxRelance, UneFonctionVideEstRefusee)
{
    using Relance = CadreMisesAJourLinux::Relance;
    const auto relancer = [](const QString &, const QStringList &) { return true; };
    // A null function pointer turned into a std::function gives an empty one, so it must be
    // refused just like the default-built function below.
    bool (*relancerNul)(const QString &, const QStringList &) = nullptr;
    EXPECT_THROW(static_cast<void>(Relance{.relancer = relancerNul, .quitter = [] {}}), std::logic_error);
    EXPECT_THROW(static_cast<void>(Relance{.relancer = relancer, .quitter = std::function<void()>()}),
                 std::logic_error);
    // The same lambdas in valid form, to show that the exceptions above come from emptiness and
    // not from the way Relance is built.
    EXPECT_NO_THROW(static_cast<void>(Relance{.relancer = relancer, .quitter = [] {}}));
}

TEST_F(MiseAJourReelle, LesVerificationsDeFondSuiventLeurCalendrier)
{
    servirFlux({});
    // Removes the choice stored by SetUp, so that this frame behaves as on a first start.
    defauts.supprimer(Cles::verificationsAutomatiques);
    const auto mise = cadre();
    // Premier démarrage : la permission est demandée, et la réponse règle les vérifications de fond.
    ASSERT_TRUE(pilote.repondrePermission);
    // The first value allows automatic checks, as the stored preference shows on the next line.
    pilote.repondrePermission({true, false});
    EXPECT_EQ(defauts.booleen(Cles::verificationsAutomatiques), true);
    serveur->recues.clear();

    // Time is virtual and moves only here. Nothing starts at 59 seconds; the first check starts at
    // 60.
    temps.avancer(std::chrono::seconds(59));
    EXPECT_TRUE(mise->peutVerifier());
    temps.avancer(std::chrono::seconds(1));
    EXPECT_FALSE(mise->peutVerifier());
    attendreFinDeCycle();
    EXPECT_EQ(serveur->recues.size(), 1);
    EXPECT_EQ(delegue.appels, (QStringList{u"aucuneVersionTrouvee"_s, u"cycleTermine"_s}));

    // La suivante, un jour plus tard ; une réinitialisation la repousse d'autant.
    temps.avancer(std::chrono::hours(12));
    mise->reinitialiserCycle();
    // 12 hours and 1 second after the reset, it is already 24 hours and 1 second since the last
    // check. Without the reset a check would be running by now.
    temps.avancer(std::chrono::seconds(1));
    temps.avancer(std::chrono::hours(12));
    EXPECT_TRUE(mise->peutVerifier());
    // Now 24 hours and 1 second after the reset, so the postponed check has started.
    temps.avancer(std::chrono::hours(12));
    EXPECT_FALSE(mise->peutVerifier());
    // Lets this last session finish while the frame and the server still exist.
    attendreFinDeCycle();
}

TEST_F(MiseAJourReelle, ReglagesDuCadreDansLesPreferences)
{
    const auto mise = cadre();
    EXPECT_FALSE(mise->telechargementAutomatique());
    mise->definirTelechargementAutomatique(true);
    // The repeated call changes nothing and must not notify the delegate again: automatiques holds
    // a single true.
    mise->definirTelechargementAutomatique(true);
    EXPECT_TRUE(mise->telechargementAutomatique());
    EXPECT_EQ(defauts.booleen(Cles::telechargementAutomatique), true);
    EXPECT_EQ(delegue.automatiques, QList<bool>{true});

    // With no stored address there is nothing to give back; otherwise the erased value is
    // returned, and the key must be gone afterwards.
    EXPECT_EQ(mise->effacerAdresseFluxDesPreferences(), std::nullopt);
    defauts.ecrire(Cles::adresseFlux, u"https://ailleurs.example/flux.json"_s);
    EXPECT_EQ(mise->effacerAdresseFluxDesPreferences(), u"https://ailleurs.example/flux.json"_s);
    EXPECT_FALSE(defauts.valeur(Cles::adresseFlux));
}

TEST(InstallationSurPlaceDeathTest, LaRelanceRemplaceLeProcessusSansInterpreteur)
{
    // This style starts the test binary afresh for the child instead of continuing from a bare
    // fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A successful replacement never returns, so it has to take place in a child process. The
    // arguments arrive separated by a bar: the space in a b splits nothing, and $(false);* stays
    // literal, which a shell would have interpreted. The expected text is a regular expression
    // matched against the error output.
    EXPECT_EXIT(
        InstallationSurPlace::remplacerProcessus(QStringLiteral(PIMLET_PROGRAMME_RELANCE), {u"a b"_s, u"$(false);*"_s}),
        testing::ExitedWithCode(0), "relancé a b\\|\\$\\(false\\);\\*");
}

TEST(InstallationSurPlace, LEmplacementEstLeDossierDuBin)
{
    QTemporaryDir racine;
    ecrireFichier(racine.filePath(u"p/bin/pimlet"_s), "x", true);
    ecrireFichier(racine.filePath(u"ailleurs/pimlet"_s), "x", true);
    // The prefix is the parent of bin, given in canonical form, so the expected path is made
    // canonical too in case the temporary folder is reached through a link.
    EXPECT_EQ(
        InstallationSurPlace::emplacement(racine.filePath(u"p/bin/pimlet"_s)),
        (InstallationSurPlace::Emplacement{QFileInfo(racine.filePath(u"p"_s)).canonicalFilePath(), u"bin/pimlet"_s}));
    // A program whose folder is not named bin has no location that can be replaced.
    EXPECT_EQ(InstallationSurPlace::emplacement(racine.filePath(u"ailleurs/pimlet"_s)), std::nullopt);
    // The folder is right but the program does not exist, and that also gives no location.
    EXPECT_EQ(InstallationSurPlace::emplacement(racine.filePath(u"p/bin/absent"_s)), std::nullopt);
}
