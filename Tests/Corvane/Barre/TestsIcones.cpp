/*
 * Runs the icon cache and its Linux source against controlled surroundings. The cache tests use a
 * simulated source that logs each request, so they can check both which icon comes back and how
 * often the desktop was asked. The Linux tests build a small XDG tree in a temporary folder, give
 * each image its own colour, and tell which file was chosen by reading one pixel of the result.
 * The browser cases reuse that tree and vary the association lists through a parameter table.
 * Because Qt keeps the icon theme for the whole process, the Linux fixture saves it before each
 * test and puts it back afterwards.
 */
#include "Corvane/Socle/Icones.h"
#include "Plateforme/Linux/SourceIconesLinux.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace corvane;
using plateforme::SourceIconesLinux;
using plateforme::SourceIconesSimulee;

namespace {

// A failed EXPECT does not stop the test, so an unreadable address falls back to the root path
// instead of dereferencing an empty optional.
Adresse adresse(const QString &texte)
{
    const auto lue = Adresse::analyser(texte);
    EXPECT_TRUE(lue.has_value()) << texte.toStdString();
    return lue.value_or(Adresse::depuisChemin(u"/"_s));
}

// Nothing is read from disk: the path only supplies the address and the display name, so the tests
// can use files that do not exist. A type of nullopt means that none was determined.
ElementFichier fichierDeType(const QString &chemin, std::optional<QString> type)
{
    return ElementFichier{Adresse::depuisChemin(chemin), QFileInfo(chemin).fileName(), std::move(type), std::nullopt};
}

class IconesSimulees : public testing::Test
{
protected:
    // Must stay declared before icones, which is built from it: members are initialised in
    // declaration order and destroyed in reverse. Tests change this object after that
    // construction, and the cache sees the changes.
    SourceIconesSimulee source;
    Icones icones{source};
};

// Equal cache keys show that both QIcon objects share the same data, which a comparison of names
// would not prove. The request carries the decoded path: Mon%20Appli becomes "Mon Appli".
TEST_F(IconesSimulees, UneApplicationNEstDemandeeQuUneFoisEtGardeLaMemeImage)
{
    const QIcon premiere = icones.appli(adresse(u"file:///usr/share/applications/Mon%20Appli.desktop"_s));
    const QIcon seconde = icones.appli(adresse(u"file:///usr/share/applications/Mon%20Appli.desktop"_s));
    EXPECT_EQ(premiere.name(), u"fichier:/usr/share/applications/Mon Appli.desktop"_s);
    EXPECT_EQ(premiere.cacheKey(), seconde.cacheKey());

    // Même chemin, écrit avec une barre finale : même entrée.
    const QIcon dossier = icones.appli(adresse(u"file:///opt/Notes.app/"_s));
    EXPECT_EQ(dossier.cacheKey(), icones.appli(adresse(u"file:///opt/Notes.app"_s)).cacheKey());
    EXPECT_NE(dossier.cacheKey(), premiere.cacheKey());

    // Four calls to appli were made above, yet only two requests are logged, one for each distinct
    // path.
    EXPECT_EQ(source.demandes,
              (QStringList{u"fichier:/usr/share/applications/Mon Appli.desktop"_s, u"fichier:/opt/Notes.app"_s}));
}

// The entry belongs to the canonical type, neither to the path nor to the type as spelled. Here
// application/x-pdf is mapped to application/pdf, so three files in different folders end up with
// one icon and one request.
TEST_F(IconesSimulees, LesFichiersDUnTypePartagentUneEntree)
{
    source.types.insert(u"application/pdf"_s, u"application/pdf"_s);
    source.types.insert(u"application/x-pdf"_s, u"application/pdf"_s);

    const QIcon a = icones.fichier(fichierDeType(u"/home/moi/a.pdf"_s, u"application/pdf"_s));
    const QIcon b = icones.fichier(fichierDeType(u"/tmp/ailleurs/b.pdf"_s, u"application/pdf"_s));
    const QIcon alias = icones.fichier(fichierDeType(u"/tmp/c.pdf"_s, u"application/x-pdf"_s));
    EXPECT_EQ(a.name(), u"type:application/pdf"_s);
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_EQ(a.cacheKey(), alias.cacheKey());
    EXPECT_EQ(source.demandes.count(u"type:application/pdf"_s), 1);

    // Déjà vus : le bureau n'est plus sollicité du tout.
    const auto demandes = source.demandes;
    // New paths with types already seen, one of them the alias: the whole log must stay unchanged,
    // so resolving the alias is remembered too.
    icones.fichier(fichierDeType(u"/x/d.pdf"_s, u"application/pdf"_s));
    icones.fichier(fichierDeType(u"/x/e.pdf"_s, u"application/x-pdf"_s));
    EXPECT_EQ(source.demandes, demandes);
}

// A missing type and an unknown one both end at the generic type, and they share its single entry
// instead of each asking for the icon again.
TEST_F(IconesSimulees, SansTypeOuTypeInconnuLeFichierPrendLIconeDesDonnees)
{
    const QIcon sansType = icones.fichier(fichierDeType(u"/tmp/sans"_s, std::nullopt));
    const QIcon inconnu = icones.fichier(fichierDeType(u"/tmp/bizarre.zz"_s, u"zz/inconnu"_s));
    const QIcon vide = icones.fichier(fichierDeType(u"/tmp/vide"_s, u""_s));
    EXPECT_EQ(sansType.name(), u"type:application/octet-stream"_s);
    EXPECT_EQ(inconnu.cacheKey(), sansType.cacheKey());
    EXPECT_EQ(vide.cacheKey(), sansType.cacheKey());
    EXPECT_EQ(source.demandes.count(u"type:application/octet-stream"_s), 1);
}

// The source first says which application handles the web, then the icon goes through the ordinary
// file request, hence the order of the log. The second call adds nothing to it.
TEST_F(IconesSimulees, LeNavigateurParDefautPrendLIconeDeSonApplication)
{
    source.navigateur = u"/usr/share/applications/navigateur.desktop"_s;
    const QIcon icone = icones.navigateurParDefaut();
    EXPECT_EQ(icone.name(), u"fichier:/usr/share/applications/navigateur.desktop"_s);
    EXPECT_EQ(icones.navigateurParDefaut().cacheKey(), icone.cacheKey());
    EXPECT_EQ(source.demandes, (QStringList{u"web"_s, u"fichier:/usr/share/applications/navigateur.desktop"_s}));
}

// The first answer holds for the life of the cache: a browser that appears after the globe was
// served is not picked up, and the source is not asked again.
TEST_F(IconesSimulees, SansNavigateurLeGlobeResteJusquALaFin)
{
    const QIcon globe = icones.navigateurParDefaut();
    EXPECT_EQ(globe.name(), u"globe"_s);
    source.navigateur = u"/usr/share/applications/navigateur.desktop"_s;
    EXPECT_EQ(icones.navigateurParDefaut().cacheKey(), globe.cacheKey());
    EXPECT_EQ(source.demandes, (QStringList{u"web"_s, u"globe"_s}));
}

// An empty icon is also a remembered answer. Two calls log one pair of requests, so a null icon
// cannot serve as the mark for "not asked yet".
TEST_F(IconesSimulees, SansGlobeLIconeDuNavigateurEstVide)
{
    source.globe = false;
    EXPECT_TRUE(icones.navigateurParDefaut().isNull());
    EXPECT_TRUE(icones.navigateurParDefaut().isNull());
    EXPECT_EQ(source.demandes, (QStringList{u"web"_s, u"globe"_s}));
}

// Un petit bureau XDG : un thème d'icônes, des entrées d'applications, des listes d'associations.
class IconesLinux : public testing::Test
{
protected:
    QTemporaryDir racine;
    QStringList cheminsThemes;
    QString themeAvant;
    SourceIconesLinux::Dossiers dossiers;

    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        cheminsThemes = QIcon::themeSearchPaths();
        themeAvant = QIcon::themeName();
        // The index must list each image folder under Directories, otherwise the theme lookup
        // ignores what it holds. The size of 16 matches both the images drawn here and the pixmaps
        // that couleur asks for.
        ecrire(u"icones/essai/index.theme"_s, "[Icon Theme]\nName=Essai\nDirectories=16x16/apps,16x16/mimetypes\n"
                                              "[16x16/apps]\nSize=16\nType=Fixed\n"
                                              "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
        image(u"icones/essai/16x16/apps/essai-appli.png"_s, Qt::blue);
        image(u"icones/essai/16x16/apps/web-browser.png"_s, Qt::cyan);
        image(u"icones/essai/16x16/mimetypes/application-pdf.png"_s, Qt::green);
        // Replaces the search paths instead of extending them, so that a theme installed on the
        // machine does not answer in place of the test images.
        QIcon::setThemeSearchPaths({racine.filePath(u"icones"_s)});
        QIcon::setThemeName(u"essai"_s);
        // Each list runs from the highest priority to the lowest: the user's folders come before
        // the system's.
        dossiers.configuration = {racine.filePath(u"config"_s), racine.filePath(u"etc"_s)};
        dossiers.donnees = {racine.filePath(u"local"_s), racine.filePath(u"usr"_s)};
        dossiers.images = {racine.filePath(u"maison/.icons"_s), racine.filePath(u"usr/icons"_s),
                           racine.filePath(u"pixmaps"_s)};
    }

    void TearDown() override
    {
        QIcon::setThemeSearchPaths(cheminsThemes);
        QIcon::setThemeName(themeAvant);
    }

    // Creates the parent folders and replaces any earlier content, which lets a loop rewrite the
    // same entry for each case. The file is closed when the function returns, so the content is on
    // disk before the path is used.
    QString ecrire(const QString &nom, const QByteArray &contenu)
    {
        const QString chemin = racine.filePath(nom);
        QDir().mkpath(QFileInfo(chemin).path());
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
        fichier.write(contenu);
        return chemin;
    }

    // QImage picks the format from the extension of the name, so a name ending in .xpm really
    // produces an XPM file.
    QString image(const QString &nom, const QColor &couleur)
    {
        const QString chemin = racine.filePath(nom);
        QDir().mkpath(QFileInfo(chemin).path());
        QImage dessin(16, 16, QImage::Format_ARGB32);
        dessin.fill(couleur);
        EXPECT_TRUE(dessin.save(chemin)) << chemin.toStdString();
        return chemin;
    }

    // Reads the centre pixel of a 16 by 16 rendering. A null icon gives an invalid QColor, which
    // equals QColor(): that is how the tables express "no image found".
    static QColor couleur(const QIcon &icone)
    {
        return icone.isNull() ? QColor() : icone.pixmap(16, 16).toImage().pixelColor(8, 8);
    }
};

TEST_F(IconesLinux, UneEntreeDeBureauDonneSonIcone)
{
    SourceIconesLinux source(dossiers);
    const QString absolue = image(u"images/rouge.png"_s, Qt::red);
    const QString parChemin =
        ecrire(u"local/applications/chemin.desktop"_s, "[Desktop Entry]\nName=Chemin\nIcon=" + absolue.toUtf8() + "\n");
    // Cyan here would mean that Icon was read from the action group or from the Icon[fr] key. Only
    // the plain key of [Desktop Entry] gives blue, even with spaces around the equals sign.
    const QString parTheme = ecrire(u"local/applications/theme.desktop"_s,
                                    "# essai\n[Desktop Action autre]\nIcon=web-browser\n"
                                    "[Desktop Entry]\nName=Thème\nIcon[fr]=web-browser\nIcon = essai-appli\n");
    // The theme holds essai-appli, without a suffix, so the .png has to be dropped before the
    // lookup.
    const QString ancienne =
        ecrire(u"local/applications/ancienne.desktop"_s, "[Desktop Entry]\nIcon=essai-appli.png\n");

    EXPECT_EQ(couleur(source.iconeFichier(parChemin)), QColor(Qt::red));
    EXPECT_EQ(couleur(source.iconeFichier(parTheme)), QColor(Qt::blue));
    EXPECT_EQ(couleur(source.iconeFichier(ancienne)), QColor(Qt::blue));
}

// Un nom que le thème n'a pas se cherche en image seule dans les dossiers de base, dans leur ordre, en PNG, SVG
// ou XPM : ainsi les icônes posées dans /usr/share/pixmaps.
TEST_F(IconesLinux, UnNomHorsDuThemeSeChercheDansLesDossiersDeBase)
{
    SourceIconesLinux source(dossiers);
    image(u"pixmaps/mini.outil.xpm"_s, Qt::magenta);
    image(u"pixmaps/ancien.png"_s, Qt::yellow);
    image(u"usr/icons/partage.png"_s, Qt::darkGreen);
    image(u"pixmaps/partage.png"_s, Qt::gray);
    image(u"pixmaps/essai-appli.png"_s, Qt::gray);
    // In "mini.outil" the dot belongs to the name and must not be cut off as an extension.
    // "partage" exists twice, and usr/icons comes before pixmaps, so dark green wins over grey.
    // "../pixmaps/ancien" would reach the yellow image from the pixmaps folder: a name that climbs
    // out of its folder must give nothing.
    const struct
    {
        QByteArray icone;
        QColor attendue;
    } cas[] = {
        {"mini.outil", QColor(Qt::magenta)},
        {"ancien.png", QColor(Qt::yellow)},
        {"partage", QColor(Qt::darkGreen)},
        // Le thème passe avant les dossiers de base.
        {"essai-appli", QColor(Qt::blue)},
        {"introuvable", QColor()},
        {"../pixmaps/ancien", QColor()},
    };
    for (const auto &c : cas) {
        // The same path is rewritten on each pass, so the source has to read the entry again at
        // each call. Remembering icons is the job of Icones.
        const QString entree = ecrire(u"local/applications/cas.desktop"_s, "[Desktop Entry]\nIcon=" + c.icone + "\n");
        EXPECT_EQ(couleur(source.iconeFichier(entree)), c.attendue) << c.icone.toStdString();
    }
}

// Chaque application a une icône : celle que son entrée nomme, sinon l'icône générique des applications du thème.
TEST_F(IconesLinux, UneApplicationSansIconeTrouveePrendLIconeGenerique)
{
    // The fixture's theme has no generic application icon. This test adds one, in an orange that
    // no other image uses.
    image(u"icones/essai/16x16/mimetypes/application-x-executable.png"_s, QColor(255, 128, 0).rgb());
    SourceIconesLinux source(dossiers);
    // Four ways of having no usable icon: no key, an empty value, a name found nowhere, an
    // absolute path to a missing file. The last row checks that the fallback does not replace an
    // icon that was found.
    const struct
    {
        QByteArray entree;
        QColor attendue;
    } cas[] = {
        {"[Desktop Entry]\nName=Sans\n", QColor(255, 128, 0)},
        {"[Desktop Entry]\nName=Vide\nIcon=\n", QColor(255, 128, 0)},
        {"[Desktop Entry]\nName=Perdue\nIcon=introuvable\n", QColor(255, 128, 0)},
        {"[Desktop Entry]\nName=Absolue\nIcon=/nulle/part.png\n", QColor(255, 128, 0)},
        {"[Desktop Entry]\nName=Trouvee\nIcon=essai-appli\n", QColor(Qt::blue)},
    };
    for (const auto &c : cas) {
        const QString entree = ecrire(u"local/applications/cas.desktop"_s, c.entree);
        EXPECT_EQ(couleur(source.iconeFichier(entree)), c.attendue) << c.entree.toStdString();
    }
}

// Une entrée de bureau et l'image qu'elle nomme viennent d'autres programmes : un tube nommé à leur place
// ne fige pas la barre.
TEST_F(IconesLinux, UnTubeNommeALaPlaceDUneEntreeOuDeSonImageNeBloquePas)
{
    // Opening a named pipe for reading normally waits until some program opens it for writing,
    // which may never happen.
    SourceIconesLinux source(dossiers);
    // ecrire creates parent folders itself, but the pipes are not made through it, so this folder
    // has to exist first.
    ASSERT_TRUE(QDir().mkpath(racine.filePath(u"local/applications"_s)));
    const QString entreeTube = racine.filePath(u"local/applications/tube.desktop"_s);
    const QString imageTube = racine.filePath(u"tube.png"_s);
    ASSERT_TRUE(essais::creerTube(entreeTube));
    ASSERT_TRUE(essais::creerTube(imageTube));
    // This entry is an ordinary file: the pipe is only met when its Icon value is followed.
    const QString versTube =
        ecrire(u"local/applications/image.desktop"_s, "[Desktop Entry]\nIcon=" + imageTube.toUtf8() + "\n");

    QColor parEntree, parImage;
    EXPECT_TRUE(essais::finitSansBloquer({entreeTube, imageTube}, [&] {
        parEntree = couleur(source.iconeFichier(entreeTube));
        parImage = couleur(source.iconeFichier(versTube));
    }));
    // Ni l'une ni l'autre ne donne d'image, et le thème d'essai n'en a pas pour leur type.
    EXPECT_FALSE(parEntree.isValid());
    EXPECT_FALSE(parImage.isValid());
}

// Relies on the shared MIME database, which knows application/x-pdf as an alias of
// application/pdf. An unknown type gives nullopt, not the generic type, which leaves the fallback
// to the caller.
TEST_F(IconesLinux, LesTypesViennentDeLaBaseMime)
{
    SourceIconesLinux source(dossiers);
    EXPECT_EQ(source.typeConnu(u"application/pdf"_s), u"application/pdf"_s);
    EXPECT_EQ(source.typeConnu(u"application/x-pdf"_s), u"application/pdf"_s);
    EXPECT_EQ(source.typeConnu(u"zz/inconnu"_s), std::nullopt);
    EXPECT_EQ(source.typeGenerique(), u"application/octet-stream"_s);
    EXPECT_EQ(couleur(source.iconeType(u"application/pdf"_s)), QColor(Qt::green));
    // Un fichier sans entrée de bureau prend l'icône de son type.
    EXPECT_EQ(couleur(source.iconeFichier(ecrire(u"docs/rapport.pdf"_s, "%PDF-1.4\n"))), QColor(Qt::green));
    EXPECT_EQ(couleur(source.symboleGlobe()), QColor(Qt::cyan));
}

struct CasNavigateur
{
    const char *nom;
    // Fichiers posés (chemin relatif → contenu) ; les entrées d'applications sont posées à part.
    std::vector<std::pair<QString, QByteArray>> fichiers;
    // Desktop names in order of preference. Each one leads to a list named after it: "essai" to
    // essai-mimeapps.list, while "autre" has no file and is passed over.
    QStringList bureaux;
    // Path relative to the temporary root, or nullopt when no application should be found.
    std::optional<QString> attendue;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// CasNavigateur. Without it, a failure would print the raw bytes of the structure.
void PrintTo(const CasNavigateur &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// IconesLinux already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NavigateurLinux : public IconesLinux, public testing::WithParamInterface<CasNavigateur>
{};

TEST_P(NavigateurLinux, SuitLesAssociationsDesAdressesHttps)
{
    const auto &cas = GetParam();
    for (const auto &[nom, contenu] : cas.fichiers)
        ecrire(nom, contenu);
    // These three entries are installed for each case, so a result depends on the lists alone.
    // absent.desktop is never written, which makes it the application that is named but not
    // installed.
    for (const auto nom :
         {u"local/applications/perso.desktop", u"usr/applications/systeme.desktop", u"usr/applications/bureau.desktop"})
        ecrire(QString::fromUtf16(nom), "[Desktop Entry]\nIcon=essai-appli\n");
    dossiers.bureaux = cas.bureaux;
    SourceIconesLinux source(dossiers);
    const auto trouvee = source.applicationWeb();
    EXPECT_EQ(trouvee.has_value(), cas.attendue.has_value());
    // A difference in presence has already been reported above; this guard only avoids
    // dereferencing an empty optional.
    if (trouvee && cas.attendue) {
        EXPECT_EQ(QDir(racine.path()).relativeFilePath(*trouvee), *cas.attendue);
    }
}

const QByteArray parDefautSysteme = "[Default Applications]\nx-scheme-handler/https=absent.desktop;systeme.desktop;\n";

// The cases fix the order of precedence: a desktop's own list before the plain one, the user's
// configuration before the system's, defaults before added associations, and the MIME cache last.
// Within one value, entries that are not installed are skipped: "absent.desktop;systeme.desktop;"
// gives systeme.desktop. Lines for http must not influence the answer, which follows https.
INSTANTIATE_TEST_SUITE_P(
    Cas, NavigateurLinux,
    testing::Values(
        CasNavigateur{"rien", {}, {}, std::nullopt},
        CasNavigateur{"défaut installé après un absent",
                      {{u"etc/mimeapps.list"_s, parDefautSysteme}},
                      {},
                      u"usr/applications/systeme.desktop"_s},
        CasNavigateur{"la configuration de l'utilisateur passe devant",
                      {{u"etc/mimeapps.list"_s, parDefautSysteme},
                       {u"config/mimeapps.list"_s, "[Added Associations]\nx-scheme-handler/https=bureau.desktop;\n"
                                                   "[Default Applications]\nx-scheme-handler/http=bureau.desktop\n"
                                                   "x-scheme-handler/https=perso.desktop\n"}},
                      {},
                      u"local/applications/perso.desktop"_s},
        CasNavigateur{
            "la liste du bureau passe devant",
            {{u"config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/https=perso.desktop\n"},
             {u"config/essai-mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/https=bureau.desktop\n"}},
            {u"autre"_s, u"essai"_s},
            u"usr/applications/bureau.desktop"_s},
        CasNavigateur{
            "sans défaut, une association ajoutée",
            {{u"config/mimeapps.list"_s, "[Added Associations]\nx-scheme-handler/https=bureau.desktop;\n"},
             {u"usr/applications/mimeinfo.cache"_s, "[MIME Cache]\nx-scheme-handler/https=systeme.desktop;\n"}},
            {},
            u"usr/applications/bureau.desktop"_s},
        CasNavigateur{"sans rien d'autre, le cache des types",
                      {{u"usr/applications/mimeinfo.cache"_s,
                        "[MIME Cache]\nx-scheme-handler/http=bureau.desktop;\n"
                        "x-scheme-handler/https=../../etc/x.desktop;absent.desktop;systeme.desktop;\n"}},
                      {},
                      u"usr/applications/systeme.desktop"_s},
        CasNavigateur{"seulement des absents",
                      {{u"config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/https=absent.desktop\n"}},
                      {},
                      std::nullopt}));

} // namespace
