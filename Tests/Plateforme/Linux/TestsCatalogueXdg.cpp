/*
 * Checks how CatalogueXdg turns folders of desktop entries into applications, identifiers, paths
 * and versions. The usual pattern is to write entries below an applications folder in a temporary
 * directory, build a catalogue over an ordered list of data folders, then compare its answers. The
 * order of that list matters, since an entry in an earlier folder hides one with the same
 * identifier in a later folder. The last test works on environment variables instead of files and
 * puts them back before it ends.
 */
#include "Plateforme/Linux/CatalogueXdg.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using plateforme::CatalogueApplications;
using plateforme::CatalogueXdg;

namespace {

class Xdg : public testing::Test
{
protected:
    // Must stay declared before the two paths below: members are initialised in declaration order,
    // and both initialisers call filePath on it.
    QTemporaryDir racine;
    QString maison = racine.filePath(u"maison"_s);
    QString systeme = racine.filePath(u"systeme"_s);

    // The relative path may hold subfolders, which are created on the way. A failed ASSERT leaves
    // this helper but not the calling test, which goes on without the entry. The file is flushed
    // and closed when the QFile goes out of scope, so a catalogue built afterwards reads the full
    // content.
    void entree(const QString &dossier, const QString &relatif, const QByteArray &contenu) const
    {
        const QString chemin = dossier + u"/applications/"_s + relatif;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    }

    // The given lines land inside the main group. The action group that follows has its own Name,
    // so a reader that ignored group limits would report "Action" instead of the application's
    // name.
    static QByteArray application(const QByteArray &lignes)
    {
        return "[Desktop Entry]\nType=Application\nExec=true\n" + lignes + "\n[Desktop Action neuve]\nName=Action\n";
    }
};

TEST_F(Xdg, ListeLesApplicationsVisiblesAvecLeursNomsDansLaLangue)
{
    entree(maison, u"org.mozilla.firefox.desktop"_s,
           application("Name=Firefox\nName[fr]=Navigateur Firefox\nName[en]=Firefox Web Browser"));
    // Une entrée de la maison masque celle du système qui a le même identifiant, même cachée.
    entree(systeme, u"org.mozilla.firefox.desktop"_s, application("Name=Firefox système"));
    // Hidden in the first folder removes the identifier altogether: the visible system entry of
    // the same name must not come back in its place.
    entree(maison, u"retiree.desktop"_s, application("Name=Retirée\nHidden=true"));
    entree(systeme, u"retiree.desktop"_s, application("Name=Retirée"));
    // Covers three things at once: the subfolder becomes a prefix of the identifier
    // (kde-kate.desktop), blanks around the key and the value are dropped, and a regional
    // translation competes with a plain language one.
    entree(systeme, u"kde/kate.desktop"_s, application("Name = Kate \nName[pt_BR]=Kate BR\nName[pt]=Kate PT"));
    entree(systeme, u"bloc.desktop"_s, application("Name=Bloc\\snotes\\\\"));
    entree(systeme, u"invisible.desktop"_s, application("Name=Invisible\nNoDisplay=true"));
    entree(systeme, u"lien.desktop"_s, "[Desktop Entry]\nType=Link\nName=Lien\nURL=https://exemple.fr\n");
    entree(systeme, u"sansnom.desktop"_s, application("Comment=rien"));
    // The main group has to come first: this entry has a valid one, but after another group, and
    // is expected to be left out.
    entree(systeme, u"autregroupe.desktop"_s, "[Autre]\nName=X\n[Desktop Entry]\nType=Application\nName=X\n");
    entree(systeme, u"pasuneentree.txt"_s, application("Name=Texte"));

    const CatalogueXdg catalogue({maison, systeme});

    QStringList identifiants;
    for (const auto &application : catalogue.lister(u"fr"_s))
        identifiants.append(application.identifiant);
    // Sorted so that the comparison does not depend on the order in which the catalogue walks its
    // folders.
    identifiants.sort();
    EXPECT_EQ(identifiants, (QStringList{u"bloc.desktop"_s, u"kde-kate.desktop"_s, u"org.mozilla.firefox.desktop"_s}));

    // On a missing identifier this records a failure and returns an empty application, so the
    // checks that follow still run and report their own differences.
    auto trouver = [](const QList<CatalogueApplications::Application> &liste, const QString &identifiant) {
        for (const auto &application : liste) {
            if (application.identifiant == identifiant)
                return application;
        }
        ADD_FAILURE() << identifiant.toStdString();
        return CatalogueApplications::Application{};
    };
    const auto applisFr = catalogue.lister(u"fr"_s);
    const auto firefox = trouver(applisFr, u"org.mozilla.firefox.desktop"_s);
    EXPECT_EQ(firefox.chemin, maison + u"/applications/org.mozilla.firefox.desktop"_s);
    // In order: the name translated for the requested language, the plain Name, the file name
    // without its .desktop suffix, and the English name.
    EXPECT_EQ(firefox.noms, (corvane::NomsAppli{u"Navigateur Firefox"_s, u"Firefox"_s, u"org.mozilla.firefox"_s,
                                                u"Firefox Web Browser"_s}));
    EXPECT_EQ(trouver(applisFr, u"bloc.desktop"_s).noms.affiche, u"Bloc notes\\"_s);

    // The hyphen in pt-BR has to match the underscore in Name[pt_BR], and that exact match wins
    // over Name[pt]. The third name is "kate", from the file name, not "kde-kate" from the
    // identifier. With no Name[en], the last one stays empty.
    const auto kate = trouver(catalogue.lister(u"pt-BR"_s), u"kde-kate.desktop"_s);
    EXPECT_EQ(kate.noms, (corvane::NomsAppli{u"Kate BR"_s, u"Kate"_s, u"kate"_s, std::nullopt}));
    // A language without a translation gives no translated name; the plain Name is not copied into
    // its place.
    EXPECT_EQ(trouver(catalogue.lister(u"de"_s), u"kde-kate.desktop"_s).noms.traduit, std::nullopt);
}

// Les noms d'une entrée écrite par un autre programme arrivent nettoyés ; un nom fait seulement de contrôles
// ne nomme rien.
TEST_F(Xdg, LesNomsArriventNettoyes)
{
    // Escape sequences have to go as a whole, not just their first byte: otherwise "[2J" would
    // stay in front of EVIL and "0;t" in front of Piège. The invisible direction marks at the end
    // of both names go too, while the accented letter is kept.
    entree(systeme, u"piege.desktop"_s,
           application("Name=\x1b[2JEVIL\xe2\x80\xae\x07\nName[fr]=\x1b]0;t\x07Pi\xc3\xa8ge\xe2\x81\xa6"));
    entree(systeme, u"vide.desktop"_s, application("Name=\x1b[0m\x07\nName[fr]=\x1b[1m"));
    const CatalogueXdg catalogue({maison, systeme});
    const auto applis = catalogue.lister(u"fr"_s);
    // Only piege.desktop is left, as both names of vide.desktop are empty once cleaned. Being an
    // ASSERT, this also protects the calls to first() below from an empty list.
    ASSERT_EQ(applis.size(), 1);
    EXPECT_EQ(applis.first().noms.affiche, u"EVIL"_s);
    EXPECT_EQ(applis.first().noms.traduit, u"Piège"_s);
}

// Une entrée pour d'autres bureaux que ceux de XDG_CURRENT_DESKTOP (OnlyShowIn, NotShowIn), ou dont le programme
// témoin (TryExec) n'est pas installé, n'est pas offerte ; son identifiant la désigne toujours.
TEST_F(Xdg, LesEntreesPourDAutresBureauxOuSansLeurProgrammeNeSontPasOffertes)
{
    entree(systeme, u"partout.desktop"_s, application("Name=Partout"));
    // Les économiseurs d'écran de xscreensaver, sous Debian.
    entree(systeme, u"scooter.desktop"_s, application("Name=Scooter\nOnlyShowIn=MATE;"));
    entree(systeme, u"gnome-ou-xfce.desktop"_s, application("Name=GX\nOnlyShowIn=GNOME;XFCE;"));
    entree(systeme, u"sauf-kde.desktop"_s, application("Name=Sauf KDE\nNotShowIn=KDE;"));
    // A bare program name is looked up among the installed commands, so this entry relies on the
    // test machine having sh.
    entree(systeme, u"temoin-nom.desktop"_s, application("Name=Témoin nommé\nTryExec=sh"));
    entree(systeme, u"temoin-chemin.desktop"_s, application("Name=Témoin au chemin\nTryExec=/bin/sh"));
    entree(systeme, u"temoin-absent.desktop"_s, application("Name=Témoin absent\nTryExec=zz-pimlet-absent"));
    entree(systeme, u"temoin-chemin-absent.desktop"_s, application("Name=Ailleurs\nTryExec=/nulle/part/app"));
    // A relative path containing a slash is neither a bare name nor an absolute path, and the
    // entry is expected to be withheld.
    entree(systeme, u"temoin-relatif.desktop"_s, application("Name=Relatif\nTryExec=bin/sh"));
    // An existing file created without execute permission: being present is not enough for TryExec
    // to accept it.
    QFile texte(racine.filePath(u"texte"_s));
    ASSERT_TRUE(texte.open(QIODevice::WriteOnly));
    texte.close();
    entree(systeme, u"temoin-pas-executable.desktop"_s,
           application("Name=Texte\nTryExec=" + texte.fileName().toUtf8()));

    // These three are expected whatever the desktop. The four other TryExec entries appear in no
    // expected list, so offering one of them fails every case.
    const QStringList toujours{u"partout.desktop"_s, u"temoin-chemin.desktop"_s, u"temoin-nom.desktop"_s};
    // Each case pairs a colon-separated list of desktops with the entries expected on top of the
    // constant three.
    const struct
    {
        QString bureaux;
        QStringList aussi;
    } cas[] = {
        // Aucun bureau (openbox seul) : une entrée qui dit OnlyShowIn n'est pour aucun.
        {QString(), {u"sauf-kde.desktop"_s}},
        {u"MATE"_s, {u"sauf-kde.desktop"_s, u"scooter.desktop"_s}},
        {u"ubuntu:GNOME"_s, {u"gnome-ou-xfce.desktop"_s, u"sauf-kde.desktop"_s}},
        {u"KDE"_s, {}},
        // Le premier bureau de la liste nommé par l'une ou l'autre clé décide.
        {u"XFCE:KDE"_s, {u"gnome-ou-xfce.desktop"_s}},
        {u"KDE:MATE"_s, {u"scooter.desktop"_s}},
        // Les noms de bureaux se comparent tels quels.
        {u"mate"_s, {u"sauf-kde.desktop"_s}},
    };
    // Take XFCE:KDE. For gnome-ou-xfce, XFCE is named by OnlyShowIn, so it is offered. For
    // sauf-kde, XFCE is not named, KDE comes next and NotShowIn names it, so it is withheld. With
    // KDE:MATE, scooter passes over KDE, which it does not name, and is accepted on MATE.
    for (const auto &c : cas) {
        const CatalogueXdg catalogue({maison, systeme}, c.bureaux);
        QStringList identifiants;
        for (const auto &application : catalogue.lister(u"fr"_s))
            identifiants.append(application.identifiant);
        identifiants.sort();
        QStringList attendues = toujours + c.aussi;
        attendues.sort();
        // Joined into one string so that a failure shows both lists in full, followed by the
        // desktops of the failing case.
        EXPECT_EQ(identifiants.join(u' '), attendues.join(u' ')) << c.bureaux.toStdString();
    }
    const CatalogueXdg catalogue({maison, systeme}, QString());
    // The path is still found for entries that the listing withholds under the same settings, here
    // for the desktop and below for the missing program.
    EXPECT_EQ(catalogue.chemin(u"scooter.desktop"_s), systeme + u"/applications/scooter.desktop"_s);
    EXPECT_EQ(catalogue.chemin(u"temoin-absent.desktop"_s), systeme + u"/applications/temoin-absent.desktop"_s);
}

TEST_F(Xdg, LIdentifiantDUneEntreeEstSonCheminDansApplicationsJointParDesTirets)
{
    // No file is written in this test, so the identifier has to come from the path alone. A path
    // outside the catalogue's folders, or without the .desktop suffix, has none.
    const CatalogueXdg catalogue({maison, systeme});
    EXPECT_EQ(catalogue.identifiant(systeme + u"/applications/kde/kate.desktop"_s), u"kde-kate.desktop"_s);
    EXPECT_EQ(catalogue.identifiant(maison + u"/applications/a.desktop"_s), u"a.desktop"_s);
    EXPECT_EQ(catalogue.identifiant(maison + u"/applications/a.txt"_s), std::nullopt);
    EXPECT_EQ(catalogue.identifiant(u"/ailleurs/a.desktop"_s), std::nullopt);
}

TEST_F(Xdg, LeCheminDUnIdentifiantEstLaPremiereEntreeQuiLeDeclare)
{
    entree(maison, u"org.mozilla.firefox.desktop"_s, application("Name=Firefox"));
    entree(systeme, u"org.mozilla.firefox.desktop"_s, application("Name=Firefox système"));
    entree(systeme, u"kde/kate.desktop"_s, application("Name=Kate"));
    // Unlike Hidden, NoDisplay keeps an entry out of the listing but leaves its path available.
    entree(systeme, u"invisible.desktop"_s, application("Name=Invisible\nNoDisplay=true"));
    entree(maison, u"retiree.desktop"_s, application("Name=Retirée\nHidden=true"));
    entree(systeme, u"retiree.desktop"_s, application("Name=Retirée"));
    entree(systeme, u"lien.desktop"_s, "[Desktop Entry]\nType=Link\nName=Lien\nURL=https://exemple.fr\n");
    const CatalogueXdg catalogue({maison, systeme});

    EXPECT_EQ(catalogue.chemin(u"org.mozilla.firefox.desktop"_s),
              maison + u"/applications/org.mozilla.firefox.desktop"_s);
    EXPECT_EQ(catalogue.chemin(u"kde-kate.desktop"_s), systeme + u"/applications/kde/kate.desktop"_s);
    EXPECT_EQ(catalogue.chemin(u"invisible.desktop"_s), systeme + u"/applications/invisible.desktop"_s);
    // For retiree.desktop the search must stop at the hidden entry of the first folder rather than
    // go on to the system one. A link entry, an unknown identifier and a null one give nothing
    // either.
    for (const QString &absent : {u"retiree.desktop"_s, u"lien.desktop"_s, u"inconnue.desktop"_s, QString()})
        EXPECT_EQ(catalogue.chemin(absent), std::nullopt) << absent.toStdString();
}

// La version qu'une application déclare : celle de son entrée d'AppImage, sinon la première des métadonnées
// AppStream de son paquet, à côté de l'entrée ou, pour une entrée exportée par un Flatpak, dans ses fichiers.
TEST_F(Xdg, LaVersionVientDeLEntreeOuDesMetadonneesDuPaquet)
{
    // Does the same as the fixture's helper but takes a full path, since metadata and Flatpak
    // files lie outside the applications folder.
    const auto ecrire = [](const QString &chemin, const QByteArray &contenu) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin).path()));
        QFile fichier(chemin);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write(contenu);
    };
    entree(maison, u"image.desktop"_s, application("Name=Image\nX-AppImage-Version=2.1.0"));
    // Just one .desktop suffix is removed to find the metadata, so this identifier leads to
    // org.telegram.desktop.metainfo.xml.
    entree(systeme, u"org.telegram.desktop.desktop"_s, application("Name=Telegram Desktop\nVersion=1.5"));
    ecrire(systeme + u"/metainfo/org.telegram.desktop.metainfo.xml"_s,
           "<?xml version=\"1.0\"?><component><id>org.telegram.desktop</id><releases>"
           "<release version=\"4.6.5\" date=\"2023-02-01\"/><release version=\"4.6.3\"/></releases></component>");
    entree(systeme, u"ancienne.desktop"_s, application("Name=Ancienne"));
    // The other accepted location, with its own folder and suffix. The blanks around the number
    // must be trimmed.
    ecrire(systeme + u"/appdata/ancienne.appdata.xml"_s,
           "<component><releases><release version=\" 7.2.9 \"/></releases></component>");
    // Sans liste de versions, ou illisible : rien.
    entree(systeme, u"muette.desktop"_s, application("Name=Muette\nVersion=1.0"));
    // Well-formed, but the release is not inside a releases element, so its 9 must not be taken
    // for a version.
    ecrire(systeme + u"/metainfo/muette.metainfo.xml"_s, "<component><release version=\"9\"/></component>");
    entree(systeme, u"cassee.desktop"_s, application("Name=Cassée"));
    // Cut off in the middle of a tag: the parsing error has to end in no version, not in a partial
    // answer.
    ecrire(systeme + u"/metainfo/cassee.metainfo.xml"_s, "<component><releases><release");
    // Un Flatpak exporte son entrée et garde ses métadonnées dans ses fichiers.
    const QString flatpak = racine.filePath(u"flatpak/app/org.exemple.Plat/actif"_s);
    ecrire(flatpak + u"/export/share/applications/org.exemple.Plat.desktop"_s, application("Name=Plat"));
    ecrire(flatpak + u"/files/share/metainfo/org.exemple.Plat.metainfo.xml"_s,
           "<component><releases><release version=\"3.0\"/></releases></component>");
    const QString exports = racine.filePath(u"exports"_s);
    ASSERT_TRUE(QDir().mkpath(exports + u"/applications"_s));
    // The catalogue sees just this link, and there is no metadata beside it. The version can be
    // found only by resolving the link and going from the package's export folder to its files
    // folder.
    ASSERT_TRUE(QFile::link(flatpak + u"/export/share/applications/org.exemple.Plat.desktop"_s,
                            exports + u"/applications/org.exemple.Plat.desktop"_s));
    const CatalogueXdg catalogue({maison, systeme, exports});

    EXPECT_EQ(catalogue.version(u"image.desktop"_s), u"2.1.0"_s);
    // La clé « Version » d'une entrée dit la version de son format, pas celle de l'application.
    EXPECT_EQ(catalogue.version(u"org.telegram.desktop.desktop"_s), u"4.6.5"_s);
    EXPECT_EQ(catalogue.version(u"ancienne.desktop"_s), u"7.2.9"_s);
    EXPECT_EQ(catalogue.version(u"org.exemple.Plat.desktop"_s), u"3.0"_s);
    for (const QString &sans : {u"muette.desktop"_s, u"cassee.desktop"_s, u"inconnue.desktop"_s})
        EXPECT_EQ(catalogue.version(sans), std::nullopt) << sans.toStdString();
}

// Des liens qui ramènent à un dossier déjà vu ne multiplient pas le catalogue ; un lien vers un dossier
// d'ailleurs se parcourt une fois.
TEST_F(Xdg, ChaqueDossierReelNEstVisiteQuUneFois)
{
    entree(maison, u"a.desktop"_s, application("Name=A"));
    entree(maison, u"kde/kate.desktop"_s, application("Name=Kate"));
    entree(systeme, u"b.desktop"_s, application("Name=B"));
    const QString applications = maison + u"/applications/"_s;
    // Each link leads back to its own folder. Without a record of the real folders already
    // visited, the five would multiply at each level: 5 paths to a.desktop, then 25, then 125.
    for (const QString &lien : {u"boucle1"_s, u"boucle2"_s, u"boucle3"_s, u"boucle4"_s, u"boucle5"_s})
        ASSERT_TRUE(QFile::link(u"."_s, applications + lien));
    ASSERT_TRUE(QFile::link(u".."_s, applications + u"kde/haut"_s));
    // The system folder is not given to the catalogue below, so b.desktop is reachable through
    // this link alone and takes the link's name as prefix: ailleurs-b.desktop.
    ASSERT_TRUE(QFile::link(systeme + u"/applications"_s, applications + u"ailleurs"_s));

    QStringList identifiants;
    for (const auto &application : CatalogueXdg({maison}).lister(u"fr"_s))
        identifiants.append(application.identifiant);
    identifiants.sort();
    EXPECT_EQ(identifiants, (QStringList{u"a.desktop"_s, u"ailleurs-b.desktop"_s, u"kde-kate.desktop"_s}));
}

TEST_F(Xdg, UnDossierAbsentNeDonneRien)
{
    EXPECT_TRUE(CatalogueXdg({racine.filePath(u"absent"_s)}).lister(u"fr"_s).isEmpty());
}

// Une entrée se lit aussi quand on la lance : un tube nommé à sa place ne bloque pas.
TEST_F(Xdg, UnTubeNommeALaPlaceDUneEntreeEstIllisibleSansBloquer)
{
    const QString tube = racine.filePath(u"tube.desktop"_s);
    ASSERT_TRUE(essais::creerTube(tube));
    // Starts out holding an empty table, its first alternative, so the check for a message below
    // fails if the reading never stored a result.
    std::variant<QHash<QString, QString>, QString> lue;
    // Opening a pipe for reading normally waits for a writer, and there is none here. The reading
    // therefore runs under a helper that reports whether it finished.
    EXPECT_TRUE(essais::finitSansBloquer({tube}, [&] { lue = CatalogueXdg::lireFichierEntree(tube); }));
    ASSERT_TRUE(std::holds_alternative<QString>(lue));
    EXPECT_TRUE(std::get<QString>(lue).startsWith(u"entrée de bureau illisible : "_s))
        << std::get<QString>(lue).toStdString();
}

TEST(XdgDossiers, LesDossiersDeDonneesViennentDeLEnvironnement)
{
    // qgetenv gives an empty value both for an unset variable and for an empty one, so whether
    // each was set is kept separately for the restoration.
    const QByteArray maisonAvant = qgetenv("XDG_DATA_HOME");
    const QByteArray dossiersAvant = qgetenv("XDG_DATA_DIRS");
    const bool maisonPosee = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const bool dossiersPoses = qEnvironmentVariableIsSet("XDG_DATA_DIRS");

    qputenv("XDG_DATA_HOME", "/donnees/maison/");
    // Of the four folders two remain: the relative one is ignored, and the last equals the first
    // once its trailing slash is removed.
    qputenv("XDG_DATA_DIRS", "/usr/share:relatif:/opt/partage/:/usr/share/");
    EXPECT_EQ(CatalogueXdg::dossiersParDefaut(),
              (QStringList{u"/donnees/maison"_s, u"/usr/share"_s, u"/opt/partage"_s}));

    // A relative home folder counts as unset and gives way to .local/share in the user's home. The
    // unset list falls back to its two standard folders.
    qputenv("XDG_DATA_HOME", "relatif");
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(CatalogueXdg::dossiersParDefaut(),
              (QStringList{QDir::homePath() + u"/.local/share"_s, u"/usr/local/share"_s, u"/usr/share"_s}));

    // The environment belongs to the whole process, so later tests would see these values. The
    // checks above are EXPECT, not ASSERT, so that a failure does not skip this step.
    maisonPosee ? qputenv("XDG_DATA_HOME", maisonAvant) : qunsetenv("XDG_DATA_HOME");
    dossiersPoses ? qputenv("XDG_DATA_DIRS", dossiersAvant) : qunsetenv("XDG_DATA_DIRS");
}

} // namespace
