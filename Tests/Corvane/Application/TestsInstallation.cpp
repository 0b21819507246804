#include "Plateforme/Linux/InstallationSurPlace.h"
#include "commun/BusPrive.h"
#include "commun/SecretServiceFactice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Les lignes « clé=valeur » du groupe [Desktop Entry] ; QSettings lirait les listes à sa façon.
QMap<QString, QString> entreeBureau(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> cles;
    bool dansLeGroupe = false;
    while (!fichier.atEnd()) {
        const QString ligne = QString::fromUtf8(fichier.readLine()).trimmed();
        if (ligne.startsWith(u'['))
            dansLeGroupe = ligne == u"[Desktop Entry]"_s;
        else if (dansLeGroupe && ligne.contains(u'='))
            cles.insert(ligne.section(u'=', 0, 0), ligne.section(u'=', 1));
    }
    return cles;
}

TEST(Installation, LeProgrammeSonEntreeDeBureauEtSonIconeSontEnPlace)
{
    const QString cmake = QStandardPaths::findExecutable(u"cmake"_s);
    if (cmake.isEmpty())
        GTEST_SKIP() << "cmake n'est pas installé";
    QTemporaryDir prefixe;
    ASSERT_TRUE(prefixe.isValid());
    QProcess installation;
    installation.start(cmake,
                       {u"--install"_s, QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION), u"--prefix"_s, prefixe.path()});
    ASSERT_TRUE(installation.waitForFinished(120000));
    ASSERT_EQ(installation.exitCode(), 0) << installation.readAllStandardError().constData();

    const QFileInfo programme(prefixe.filePath(u"bin/pimlet"_s));
    EXPECT_TRUE(programme.isFile() && programme.isExecutable());

    // Le mode d'emploi installé, que l'aide du programme installé nomme.
    const QFileInfo lisezMoi(prefixe.filePath(u"share/doc/Pimlet/README.md"_s));
    EXPECT_TRUE(lisezMoi.isFile());
    QProcess aide;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(u"LANGUAGE"_s, u"fr"_s);
    // Sans langue choisie dans des préférences.
    environnement.insert(u"XDG_CONFIG_HOME"_s, prefixe.filePath(u"config"_s));
    aide.setProcessEnvironment(environnement);
    aide.start(programme.filePath(), {u"--help"_s});
    ASSERT_TRUE(aide.waitForFinished(60000));
    EXPECT_EQ(aide.exitCode(), 0);
    const QStringList lignes = QString::fromUtf8(aide.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes.at(lignes.size() - 2), u"Mode d'emploi : "_s + lisezMoi.canonicalFilePath());

    const QString entree = prefixe.filePath(u"share/applications/fr.pimlet.Pimlet.desktop"_s);
    const auto cles = entreeBureau(entree);
    ASSERT_FALSE(cles.isEmpty()) << "entrée de bureau absente";
    EXPECT_EQ(cles.value(u"Type"_s), u"Application"_s);
    EXPECT_EQ(cles.value(u"Exec"_s), u"pimlet %u"_s);
    EXPECT_EQ(cles.value(u"MimeType"_s), u"x-scheme-handler/pimlet;"_s);
    EXPECT_TRUE(cles.value(u"Categories"_s).split(u';').contains(u"Utility"_s));
    EXPECT_FALSE(cles.contains(u"NoDisplay"_s));
    EXPECT_FALSE(cles.contains(u"Hidden"_s));

    // L'icône nommée par l'entrée est là où le thème hicolor la cherche, et c'est bien un SVG.
    QFile icone(prefixe.filePath(u"share/icons/hicolor/scalable/apps/"_s + cles.value(u"Icon"_s) + u".svg"_s));
    ASSERT_TRUE(icone.open(QIODevice::ReadOnly)) << "icône absente";
    QXmlStreamReader svg(&icone);
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), u"svg"_s);
    while (!svg.atEnd())
        svg.readNext();
    EXPECT_FALSE(svg.hasError()) << qPrintable(svg.errorString());

    const QString validateur = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validateur.isEmpty())
        GTEST_SKIP() << "desktop-file-validate n'est pas installé";
    QProcess validation;
    validation.start(validateur, {entree});
    ASSERT_TRUE(validation.waitForFinished(30000));
    EXPECT_EQ(validation.exitCode(), 0);
    EXPECT_EQ(validation.readAll(), QByteArray()) << "avertissements de desktop-file-validate";
}

// Une maison à part, hors de tout bureau connu, sans bus de session : rien n'y touche le vrai trousseau.
QProcessEnvironment environnementDans(const QString &maison)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const char *variable :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
          "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
        environnement.remove(QString::fromLatin1(variable));
    environnement.insert(u"HOME"_s, maison);
    environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + maison + u"/aucun-bus"_s);
    environnement.insert(u"PIMLET_BUILD"_s, QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION));
    environnement.insert(u"LANGUAGE"_s, u"fr"_s);
    return environnement;
}

// Lancé jusqu'au bout et réussi ; rend sa sortie standard.
QString lancerDans(const QProcessEnvironment &environnement, const QString &programme, const QStringList &arguments)
{
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.start(programme, arguments);
    EXPECT_TRUE(processus.waitForFinished(120000)) << programme.toStdString();
    EXPECT_EQ(processus.exitStatus(), QProcess::NormalExit) << programme.toStdString();
    EXPECT_EQ(processus.exitCode(), 0) << programme.toStdString() << "\n"
                                       << processus.readAllStandardError().toStdString();
    return QString::fromUtf8(processus.readAllStandardOutput());
}

bool outilsPresents(std::initializer_list<const char *> outils, std::string &manquant)
{
    for (const char *outil : outils) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty()) {
            manquant = outil;
            return false;
        }
    }
    return true;
}

// L'installation pour l'utilisateur, d'une commande, dans une maison à part : le programme dans un dossier à lui que
// les mises à jour acceptent de remplacer, « pimlet » sur le PATH, l'entrée de bureau et l'icône là où le bureau les
// cherche, l'entrée choisie pour les liens « pimlet: », et le mode d'emploi dont chaque lien mène quelque part.
TEST(Installation, LInstallateurPoseUnDossierQueLesMisesAJourRemplacentEtLeMetAPortee)
{
    if (std::string manquant; !outilsPresents({"cmake", "xdg-mime"}, manquant))
        GTEST_SKIP() << manquant << " n'est pas installé";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString maison = QDir(dossier.path()).canonicalPath();
    const QProcessEnvironment environnement = environnementDans(maison);
    const auto lancer = [&environnement](const QString &programme, const QStringList &arguments) {
        return lancerDans(environnement, programme, arguments);
    };
    const QString installateur = QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/installer");
    lancer(installateur, {});
    // Un fichier d'une ancienne installation ne reste pas : il ferait refuser les mises à jour.
    const QString prefixe = maison + u"/.local/opt/pimlet"_s;
    QFile ancien(prefixe + u"/ancien"_s);
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.close();
    lancer(installateur, {});
    EXPECT_FALSE(QFileInfo::exists(ancien.fileName()));

    // « pimlet » sur le PATH mène au programme installé, et les mises à jour prennent ce dossier pour le leur.
    const QFileInfo lien(maison + u"/.local/bin/pimlet"_s);
    ASSERT_TRUE(lien.isSymLink());
    EXPECT_EQ(lien.canonicalFilePath(), prefixe + u"/bin/pimlet"_s);
    const auto emplacement = plateforme::InstallationSurPlace::emplacement(lien.filePath());
    ASSERT_TRUE(emplacement.has_value());
    EXPECT_EQ(*emplacement, (plateforme::InstallationSurPlace::Emplacement{prefixe, u"bin/pimlet"_s}));
    QTemporaryDir version;
    ASSERT_TRUE(version.isValid());
    lancer(QStandardPaths::findExecutable(u"cmake"_s),
           {u"--install"_s, QStringLiteral(PIMLET_DOSSIER_CONSTRUCTION), u"--prefix"_s, version.path()});
    const auto objection = plateforme::InstallationSurPlace::verifierPreparation(*emplacement, version.path());
    EXPECT_FALSE(objection.has_value()) << (objection ? objection->detail.toStdString() : std::string());

    // L'entrée de bureau lance le programme par son chemin, sans guillemets qu'xdg-open hors d'un bureau connu ne
    // saurait lire ; l'icône qu'elle nomme est là.
    const QString entree = maison + u"/.local/share/applications/fr.pimlet.Pimlet.desktop"_s;
    const auto cles = entreeBureau(entree);
    ASSERT_FALSE(cles.isEmpty()) << "entrée de bureau absente";
    EXPECT_EQ(cles.value(u"Exec"_s), prefixe + u"/bin/pimlet %u"_s);
    EXPECT_EQ(cles.value(u"MimeType"_s), u"x-scheme-handler/pimlet;"_s);
    const QFileInfo icone(maison + u"/.local/share/icons/hicolor/scalable/apps/"_s + cles.value(u"Icon"_s) + u".svg"_s);
    EXPECT_TRUE(icone.isSymLink() && QFileInfo(icone.canonicalFilePath()).isFile()) << icone.filePath().toStdString();
    if (const QString validateur = QStandardPaths::findExecutable(u"desktop-file-validate"_s); !validateur.isEmpty()) {
        EXPECT_EQ(lancer(validateur, {entree}), QString());
    }
    // Les liens « pimlet: » vont à cette entrée, par qui xdg-open les passe au programme.
    EXPECT_EQ(
        lancer(QStandardPaths::findExecutable(u"xdg-mime"_s), {u"query"_s, u"default"_s, u"x-scheme-handler/pimlet"_s}),
        u"fr.pimlet.Pimlet.desktop\n"_s);

    // Le programme installé nomme son mode d'emploi, dont chaque lien relatif mène à un fichier installé.
    const QString lisezMoi = prefixe + u"/share/doc/Pimlet/README.md"_s;
    const QStringList lignes = lancer(lien.filePath(), {u"--help"_s}).split(u'\n');
    ASSERT_GE(lignes.size(), 2);
    EXPECT_EQ(lignes.at(lignes.size() - 2), u"Mode d'emploi : "_s + lisezMoi);
    QFile texte(lisezMoi);
    ASSERT_TRUE(texte.open(QIODevice::ReadOnly));
    const QString contenu = QString::fromUtf8(texte.readAll());
    QStringList cibles;
    for (const QRegularExpressionMatch &lu : QRegularExpression(u"\\]\\(([^)\\s]+)\\)"_s).globalMatch(contenu)) {
        const QString cible = lu.captured(1);
        if (!cible.contains(u"://"_s) && !cible.startsWith(u'#'))
            cibles.append(cible);
    }
    EXPECT_TRUE(cibles.contains(u"docs/ARCHITECTURE.md"_s)) << cibles.join(u' ').toStdString();
    EXPECT_TRUE(cibles.contains(u"docs/barre.png"_s)) << cibles.join(u' ').toStdString();
    for (const QString &cible : cibles)
        EXPECT_TRUE(QFileInfo(QFileInfo(lisezMoi).dir().filePath(cible)).isFile()) << cible.toStdString();
}

// Un chemin qui a un caractère réservé des entrées de bureau s'écrit entre guillemets, protégé selon leurs règles,
// et l'entrée reste valide.
TEST(Installation, UnCheminAuxCaracteresReservesSEcritEntreGuillemets)
{
    if (std::string manquant; !outilsPresents({"cmake", "xdg-mime", "desktop-file-validate"}, manquant))
        GTEST_SKIP() << manquant << " n'est pas installé";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString maison = QDir(dossier.path()).canonicalPath() + u"/Ana $x \"q\""_s;
    ASSERT_TRUE(QDir().mkpath(maison));
    const QProcessEnvironment environnement = environnementDans(maison);
    lancerDans(environnement, QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/installer"), {});
    const QString entree = maison + u"/.local/share/applications/fr.pimlet.Pimlet.desktop"_s;
    const QString attendu =
        QDir(dossier.path()).canonicalPath() + u"/Ana \\\\$x \\\\\"q\\\\\"/.local/opt/pimlet/bin/pimlet"_s;
    EXPECT_EQ(entreeBureau(entree).value(u"Exec"_s), u"\""_s + attendu + u"\" %u"_s);
    EXPECT_EQ(lancerDans(environnement, QStandardPaths::findExecutable(u"desktop-file-validate"_s), {entree}),
              QString());
}

// Un chemin que l'entrée de bureau ne peut pas porter (sa ligne Exec coupée, un « % » que GLib ne retrouve pas, une
// barre oblique inverse que cmake refuse) est refusé d'une ligne qui nomme le caractère, avant que rien ne s'écrive.
TEST(Installation, UnCheminQueLEntreeNePeutPasPorterEstRefuseSansRienEcrire)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const struct
    {
        QString nom;
        QString caractere;
    } cas[] = {
        {u"Ana\nB"_s, u"un saut de ligne"_s},  {u"Ana\tB"_s, u"une tabulation"_s},
        {u"Ana\rB"_s, u"un retour chariot"_s}, {u"Ana\x01"_s, u"un caractère de contrôle"_s},
        {u"Ana 100%"_s, u"un « % »"_s},        {u"Ana\\B"_s, u"une barre oblique inverse (« \\ »)"_s},
    };
    for (const auto &c : cas) {
        const QString maison = QDir(dossier.path()).canonicalPath() + u'/' + c.nom;
        ASSERT_TRUE(QDir().mkpath(maison));
        QProcess installation;
        installation.setProcessEnvironment(environnementDans(maison));
        installation.start(QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/installer"), {});
        ASSERT_TRUE(installation.waitForFinished(120000));
        const QString erreurs = QString::fromUtf8(installation.readAllStandardError());
        EXPECT_EQ(installation.exitCode(), 2) << erreurs.toStdString();
        EXPECT_EQ(installation.readAllStandardOutput(), QByteArray());
        EXPECT_EQ(erreurs.count(u'\n'), 1) << erreurs.toStdString();
        EXPECT_TRUE(erreurs.startsWith(u"installer : le chemin d'installation "_s)) << erreurs.toStdString();
        EXPECT_TRUE(erreurs.endsWith(u" porte "_s + c.caractere +
                                     u", qu'une entrée de bureau ne peut pas porter : rien n'est installé\n"_s))
            << erreurs.toStdString();
        EXPECT_EQ(QDir(maison).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList())
            << erreurs.toStdString();
    }
}

// La désinstallation ôte ce que l'installateur a posé et l'entrée d'ouverture à la connexion ; les données de la
// personne restent, sauf quand elle le demande, et ce qui est à d'autres programmes reste toujours.
TEST(Installation, LeDesinstallateurOteCeQueLInstallateurAPoseEtGardeLesDonnees)
{
    if (std::string manquant; !outilsPresents({"cmake", "xdg-mime"}, manquant))
        GTEST_SKIP() << manquant << " n'est pas installé";
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString maison = QDir(dossier.path()).canonicalPath();
    const QProcessEnvironment environnement = environnementDans(maison);
    const auto ecrire = [](const QString &chemin, const QByteArray &contenu) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    };
    const auto lire = [](const QString &chemin) {
        QFile fichier(chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    };
    lancerDans(environnement, QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/installer"), {});
    // Ce que le programme écrit : ses réglages, ses données, l'entrée qui l'ouvre à la connexion.
    const QString reglages = maison + u"/.config/fr.pimlet.Pimlet/defauts.json"_s;
    const QString raccourcis = maison + u"/.local/share/fr.pimlet.Pimlet/raccourcis.json"_s;
    const QString demarrage = maison + u"/.config/autostart/fr.pimlet.Pimlet.desktop"_s;
    ecrire(reglages, "{\"accueilVu\": true}\n");
    ecrire(raccourcis, "[]\n");
    ecrire(demarrage,
           "[Desktop Entry]\nType=Application\nName=Pimlet\nExec=/ailleurs/build/pimlet --element-de-session\n");
    // Ce qui est à d'autres : une autre association et l'entrée d'un autre programme au démarrage.
    const QString associations = maison + u"/.config/mimeapps.list"_s;
    ecrire(associations, lire(associations) + "x-scheme-handler/https=firefox-esr.desktop\n");
    const QString autreDemarrage = maison + u"/.config/autostart/autre.desktop"_s;
    ecrire(autreDemarrage, "[Desktop Entry]\nType=Application\nName=Autre\nExec=autre\n");
    ASSERT_TRUE(lire(associations).contains("x-scheme-handler/pimlet=fr.pimlet.Pimlet.desktop"));

    const QString desinstallateur = QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/desinstaller");
    lancerDans(environnement, desinstallateur, {});
    for (const QString &pose :
         {u"/.local/opt/pimlet"_s, u"/.local/bin/pimlet"_s, u"/.local/share/applications/fr.pimlet.Pimlet.desktop"_s,
          u"/.local/share/icons/hicolor/scalable/apps/fr.pimlet.Pimlet.svg"_s,
          u"/.config/autostart/fr.pimlet.Pimlet.desktop"_s}) {
        const QFileInfo reste(maison + pose);
        EXPECT_FALSE(reste.exists() || reste.isSymLink()) << pose.toStdString();
    }
    const QByteArray listeApres = lire(associations);
    EXPECT_FALSE(listeApres.contains("pimlet")) << listeApres.toStdString();
    EXPECT_TRUE(listeApres.contains("[Default Applications]")) << listeApres.toStdString();
    EXPECT_TRUE(listeApres.contains("x-scheme-handler/https=firefox-esr.desktop\n")) << listeApres.toStdString();
    EXPECT_EQ(lancerDans(environnement, QStandardPaths::findExecutable(u"xdg-mime"_s),
                         {u"query"_s, u"default"_s, u"x-scheme-handler/pimlet"_s}),
              QString());
    EXPECT_TRUE(QFileInfo::exists(autreDemarrage));
    EXPECT_EQ(lire(reglages), "{\"accueilVu\": true}\n");
    EXPECT_EQ(lire(raccourcis), "[]\n");

    // Un « pimlet » à soi sur le PATH n'est pas celui de l'installateur : il reste.
    ecrire(maison + u"/.local/bin/pimlet"_s, "#!/bin/sh\n");
    lancerDans(environnement, desinstallateur, {u"--avec-donnees"_s});
    EXPECT_TRUE(QFileInfo::exists(maison + u"/.local/bin/pimlet"_s));
    EXPECT_FALSE(QFileInfo::exists(maison + u"/.config/fr.pimlet.Pimlet"_s));
    EXPECT_FALSE(QFileInfo::exists(maison + u"/.local/share/fr.pimlet.Pimlet"_s));
    EXPECT_TRUE(QFileInfo::exists(autreDemarrage));
    EXPECT_TRUE(lire(associations).contains("x-scheme-handler/https=firefox-esr.desktop\n"));
}

// Sur une machine que scripts/install-deps a préparée (secret-tool y est), « --avec-donnees » ôte du trousseau de
// la session les secrets du programme, rangés par lui-même, et seulement eux.
TEST(Installation, LeDesinstallateurAvecLesDonneesOteLesSecretsDuTrousseau)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"secret-tool"_s).isEmpty())
        << "secret-tool manque (libsecret-tools, scripts/install-deps)";
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    secretServiceFactice::SurLeBus surLeBus(bus);
    ASSERT_TRUE(surLeBus.inscrit());
    auto &fournisseur = surLeBus.fournisseur;
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    QProcessEnvironment environnement = environnementDans(QDir(dossier.path()).canonicalPath());
    environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.adresse());

    // La clé de l'assistant, rangée par le programme comme le mode d'emploi le dit ; la session du compte sous le
    // même service ; le secret d'un autre programme.
    QProcess import;
    import.setProcessEnvironment(environnement);
    import.start(QStringLiteral(PIMLET_EXECUTABLE), {u"--importer-cle"_s});
    ASSERT_TRUE(import.waitForStarted(60000));
    import.write("cle-abc\n");
    import.closeWriteChannel();
    ASSERT_TRUE(import.waitForFinished(120000));
    ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    ASSERT_EQ(fournisseur.elements().size(), 1u) << import.readAllStandardOutput().toStdString();
    fournisseur.deposer(u"session"_s, {u"Pimlet : session du compte"_s,
                                       {{u"server"_s, u"fr.pimlet.Pimlet"_s}, {u"user"_s, u"session-pimlet"_s}},
                                       "jeton",
                                       u"text/plain"_s});
    const secretServiceFactice::Element autre{
        u"Autre"_s, {{u"server"_s, u"org.exemple.Autre"_s}, {u"user"_s, u"moi"_s}}, "x", u"text/plain"_s};
    fournisseur.deposer(u"autre"_s, autre);

    const QString sortie =
        lancerDans(environnement, QStringLiteral(PIMLET_DOSSIER_SCRIPTS "/desinstaller"), {u"--avec-donnees"_s});
    EXPECT_EQ(sortie, u"pimlet désinstallé, ses données ôtées\n"_s);
    const auto restes = fournisseur.elements();
    ASSERT_EQ(restes.size(), 1u);
    EXPECT_EQ(restes.begin()->second, autre);
}

} // namespace
