/*
 * Runs the application catalogue against real files in a temporary directory: walking folders for
 * .app entries, listing candidates, finding a translated name and building a candidate's title and
 * names. The fixture writes the tree, free helpers encode name tables as XML, binary or UTF-16
 * text, and a spying file manager records or overrides what the catalogue asks about a path. Tests
 * using the fixture build their tree first and query the catalogue afterwards. The last two tests
 * need no tree and check name selection and the fixed lists directly.
 */
#include "CorvaneCore/Applis/CatalogueApplis.h"

#include "CorvaneCore/Applis/ListesEssai.h"
#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <plist/plist.h>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using essais::Chaines;
using essais::dictXml;
using essais::echapperXml;
using essais::plistXml;

// Une table de localisation : langue → dictionnaire.
QByteArray tableXml(const QMap<QString, Chaines> &langues)
{
    QByteArray xml = "<dict>";
    for (auto it = langues.cbegin(); it != langues.cend(); ++it)
        xml += "<key>" + echapperXml(it.key()).toUtf8() + "</key>" + dictXml(it.value());
    return plistXml(xml + "</dict>");
}

// La même table, en liste de propriétés binaire.
QByteArray tableBinaire(const QMap<QString, Chaines> &langues)
{
    // Attaching a node with plist_dict_set_item hands it over to its parent, so the single
    // plist_free on the root releases the languages and their strings too. Freeing a child
    // separately would free it twice.
    plist_t racine = plist_new_dict();
    for (auto it = langues.cbegin(); it != langues.cend(); ++it) {
        plist_t langue = plist_new_dict();
        for (auto cle = it.value().cbegin(); cle != it.value().cend(); ++cle)
            plist_dict_set_item(langue, cle.key().toUtf8().constData(),
                                plist_new_string(cle.value().toUtf8().constData()));
        plist_dict_set_item(racine, it.key().toUtf8().constData(), langue);
    }
    char *octets = nullptr;
    uint32_t longueur = 0;
    plist_to_bin(racine, &octets, &longueur);
    // Copies the bytes before libplist's buffer is released. The explicit length matters because
    // binary data may contain zero bytes, where a C string would stop.
    QByteArray resultat(octets, static_cast<qsizetype>(longueur));
    plist_to_bin_free(octets);
    plist_free(racine);
    return resultat;
}

// Un fichier de chaînes texte, en UTF-16 avec sa marque d'ordre comme Xcode les écrit.
QByteArray chainesUtf16(const Chaines &cles)
{
    // Keys and values are inserted between quotes without escaping, so a quote or a backslash in a
    // test value would change the syntax of the file.
    QString texte = u"/* InfoPlist.strings */\n"_s;
    for (auto it = cles.cbegin(); it != cles.cend(); ++it)
        texte += u'"' + it.key() + u"\" = \""_s + it.value() + u"\";\n"_s;
    QStringEncoder encodeur(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // encode returns a proxy tied to the encoder; the conversion to QByteArray happens on return,
    // while the encoder still exists.
    return encodeur.encode(texte);
}

// GoogleTest builds a new fixture for each test, so every test starts from its own empty
// directory, which QTemporaryDir deletes at the end. Paths given to the writing helpers are
// relative to that root.
class Catalogue : public testing::Test
{
protected:
    QTemporaryDir racine;

    QString chemin(const QString &relatif) const { return racine.filePath(relatif); }

    // Creates missing parent folders, then replaces whatever the file held, since WriteOnly
    // truncates. A failing ASSERT only leaves this helper, not the test that called it, which is
    // also why the helper must return void.
    void ecrire(const QString &relatif, const QByteArray &octets) const
    {
        const QString complet = chemin(relatif);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(complet).path()));
        QFile fichier(complet);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }

    void dossier(const QString &relatif) const { ASSERT_TRUE(QDir().mkpath(chemin(relatif))); }

    // The target comes first, as in QFile::link, and both paths are relative to the root. The
    // parent folder is created beforehand because making a link does not create it.
    void lien(const QString &cible, const QString &relatif) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(chemin(relatif)).path()));
        ASSERT_TRUE(QFile::link(chemin(cible), chemin(relatif)));
    }

    void table(const QString &appli, const QByteArray &octets) const
    {
        ecrire(appli + u"/Contents/Resources/InfoPlist.loctable"_s, octets);
    }

    // Takes the folder name without its extension: "pt_BR" writes to pt_BR.lproj.
    void chaines(const QString &appli, const QString &lproj, const QByteArray &octets) const
    {
        ecrire(appli + u"/Contents/Resources/"_s + lproj + u".lproj/InfoPlist.strings"_s, octets);
    }

    // Removes the temporary root, whose name changes on each run, so that expected lists can be
    // written as constants.
    QStringList relatifs(const QStringList &chemins) const
    {
        QStringList resultat;
        for (const QString &c : chemins)
            resultat.append(QDir(racine.path()).relativeFilePath(c));
        return resultat;
    }
};

TEST_F(Catalogue, LeParcoursPrendLesApplisDuDossierEtDUnNiveauDeSousDossiersSeulement)
{
    // Creating Contents also creates Notes.app above it, so one call is enough for a package.
    dossier(u"Applications/Notes.app/Contents"_s);
    dossier(u"Applications/Utilities/Terminal.app"_s);
    // Terminal.app sits one folder below Applications and is found; Cachee.app sits two below,
    // under Outils/Profond, and is out of reach. The dotted names that follow check that hidden
    // entries are left out at both levels.
    dossier(u"Applications/Outils/Profond/Cachee.app"_s);
    dossier(u"Applications/.Secrete.app"_s);
    dossier(u"Applications/Utilities/.Invisible.app"_s);
    // Un paquet d'un autre genre n'est pas ouvert, même s'il contient une application.
    dossier(u"Applications/Greffon.bundle/Dedans.app"_s);
    // Ce qui finit par « .app » est une application sans qu'on regarde ce que c'est.
    ecrire(u"Applications/Fichier.app"_s, "x");
    ecrire(u"Applications/notes.txt"_s, "x");
    // Une application n'est pas ouverte : celle qu'elle contient n'est pas listée.
    dossier(u"Applications/Notes.app/Contents/Aide.app"_s);

    QStringList trouvees = relatifs(CatalogueApplis::applications(chemin(u"Applications"_s), 0));
    // The order of the walk is not checked here, so the list is sorted before it is compared.
    trouvees.sort();
    EXPECT_EQ(trouvees, (QStringList{u"Applications/Fichier.app"_s, u"Applications/Notes.app"_s,
                                     u"Applications/Utilities/Terminal.app"_s}));

    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(CatalogueApplis::applications(chemin(u"Absent"_s), 0).isEmpty());
}

// Un gestionnaire qui compte les propriétés demandées et sait en refuser.
class GestionnaireEspion : public GestionnaireFichiers
{
public:
    // Mutable because proprietes is const in the interface, yet has to record each request.
    mutable QStringList demandes;
    QStringList illisibles;
    QHash<QString, QString> nomsAffiches;

    std::optional<Proprietes> proprietes(const QString &chemin) const override
    {
        // Recorded before the refusal test, so a refused entry still appears among the requests.
        demandes.append(QFileInfo(chemin).fileName());
        if (illisibles.contains(QFileInfo(chemin).fileName()))
            return std::nullopt;
        return GestionnaireFichiers::proprietes(chemin);
    }

    QString nomAffiche(const QString &chemin) const override
    {
        // Overrides are keyed by file name alone, so two entries with the same name in different
        // folders would share one. Without an override, the real display name is used.
        return nomsAffiches.value(QFileInfo(chemin).fileName(), GestionnaireFichiers::nomAffiche(chemin));
    }
};

// Notes.app and Terminal.app are accepted, and .cache rejected, on their names alone. Only the two
// plain folders need a look at their properties, to decide whether to enter them. Illisible is
// refused, so Perdue.app inside it stays out of the result without stopping the rest of the walk.
TEST_F(Catalogue, LesEntreesCacheesEtLesApplisSontPrisesSansLireLeursProprietes)
{
    dossier(u"Applications/Notes.app"_s);
    dossier(u"Applications/.cache"_s);
    dossier(u"Applications/Utilities/Terminal.app"_s);
    dossier(u"Applications/Illisible/Perdue.app"_s);
    GestionnaireEspion espion;
    espion.illisibles = {u"Illisible"_s};

    QStringList trouvees = relatifs(CatalogueApplis::applications(chemin(u"Applications"_s), 0, espion));
    trouvees.sort();
    EXPECT_EQ(trouvees, (QStringList{u"Applications/Notes.app"_s, u"Applications/Utilities/Terminal.app"_s}));
    // Sorted because only the set of requests matters. The comparison would still reveal a
    // repeated request, since duplicates stay in the list.
    espion.demandes.sort();
    EXPECT_EQ(espion.demandes, (QStringList{u"Illisible"_s, u"Utilities"_s}));
}

TEST_F(Catalogue, UneAppliAtteinteParUnLienNEstGardeeQuUneFoisSousSonPremierChemin)
{
    dossier(u"Applications/Notes.app"_s);
    dossier(u"maison/Applications/Notes.app"_s);
    lien(u"Applications/Notes.app"_s, u"maison/Applications/Raccourci.app"_s);
    dossier(u"System/Library/CoreServices/Finder.app"_s);

    // System/Applications and Absente.app are never created: a missing folder or a missing extra
    // application must be skipped without disturbing the others.
    const QStringList dossiers{chemin(u"Applications"_s), chemin(u"System/Applications"_s),
                               chemin(u"maison/Applications"_s)};
    const QStringList supplementaires{chemin(u"System/Library/CoreServices/Finder.app"_s),
                                      chemin(u"System/Library/CoreServices/Absente.app"_s)};
    const auto applis = CatalogueApplis::lister(dossiers, supplementaires, u"fr"_s);

    // Left unsorted on purpose, unlike in the walking tests: the order is part of what is checked,
    // first the folders as given, then the extra applications.
    QStringList chemins;
    for (const ElementAppli &appli : applis)
        chemins.append(QDir(racine.path()).relativeFilePath(appli.url.cheminFichier()));
    // Deux copies réelles font deux candidats ; le lien est écarté ; le Finder vient après les dossiers.
    EXPECT_EQ(chemins, (QStringList{u"Applications/Notes.app"_s, u"maison/Applications/Notes.app"_s,
                                    u"System/Library/CoreServices/Finder.app"_s}));
}

TEST_F(Catalogue, LeNomTraduitSeChercheDansLaTablePuisDansLesDossiersDeLocalisation)
{
    // An empty table means that no loctable is written at all. The keys of lproj are folder names
    // without extension, and a missing expected value means that no translated name may be found.
    struct Cas
    {
        const char *nom;
        QMap<QString, Chaines> table;
        QMap<QString, QByteArray> lproj;
        QString langue;
        std::optional<QString> attendu;
    };
    // A language that exists but holds neither name key, so the search has to go on past it.
    const Chaines inutile{{u"NSHumanReadableCopyright"_s, u"©"_s}};
    // For pt-BR the table is tried with "pt-BR", then "pt_BR", then "pt", and the localisation
    // folders come after it. In the second case both pt_BR and pt are present, and the result
    // Notas_BR shows that the more precise key wins. In the Kaputt case the quote never closes, so
    // de.lproj cannot be read and German.lproj supplies Notizen.
    const std::vector<Cas> cas{
        {"table, clé exacte",
         {{u"pt-BR"_s, {{u"CFBundleDisplayName"_s, u"Notas BR"_s}}}},
         {},
         u"pt-BR"_s,
         u"Notas BR"_s},
        {"table, clé soulignée avant la courte",
         {{u"pt_BR"_s, {{u"CFBundleName"_s, u"Notas_BR"_s}}}, {u"pt"_s, {{u"CFBundleName"_s, u"Notas PT"_s}}}},
         {},
         u"pt-BR"_s,
         u"Notas_BR"_s},
        {"table, deux premiers caractères", {{u"pt"_s, {{u"CFBundleName"_s, u"Notas"_s}}}}, {}, u"pt-BR"_s, u"Notas"_s},
        {"table sans nom, puis lproj soulignée",
         {{u"pt-BR"_s, inutile}},
         {{u"pt_BR"_s, chainesUtf16({{u"CFBundleDisplayName"_s, u"Notas lproj"_s}})}},
         u"pt-BR"_s,
         u"Notas lproj"_s},
        {"ancien nom du dossier",
         {},
         {{u"French"_s, chainesUtf16({{u"CFBundleName"_s, u"Bloc-notes"_s}})}},
         u"fr"_s,
         u"Bloc-notes"_s},
        {"l'ancien nom vient après le code",
         {},
         {{u"French"_s, chainesUtf16({{u"CFBundleName"_s, u"Ancien"_s}})},
          {u"fr"_s, chainesUtf16({{u"CFBundleName"_s, u"Nouveau"_s}})}},
         u"fr"_s,
         u"Nouveau"_s},
        {"nom d'affichage blanc : pas de repli sur CFBundleName",
         {{u"fr"_s, {{u"CFBundleDisplayName"_s, u" \t "_s}, {u"CFBundleName"_s, u"Notes"_s}}}},
         {},
         u"fr"_s,
         std::nullopt},
        {"fichier de chaînes illisible sauté",
         {},
         {{u"de"_s, QByteArray("\"CFBundleName\" = \"Kaputt")},
          {u"German"_s, chainesUtf16({{u"CFBundleName"_s, u"Notizen"_s}})}},
         u"de"_s,
         u"Notizen"_s},
        {"aucune localisation", {}, {}, u"it"_s, std::nullopt},
        {"autre langue seulement", {{u"es"_s, {{u"CFBundleName"_s, u"Notas"_s}}}}, {}, u"it"_s, std::nullopt},
    };
    // Gives each case its own package, Cas0.app, Cas1.app and so on, so files written for one case
    // cannot answer for the next.
    int numero = 0;
    for (const Cas &c : cas) {
        const QString appli = u"Applis/Cas"_s + QString::number(numero++) + u".app"_s;
        // Created even when the case writes nothing else, so that "aucune localisation" queries a
        // real, empty package.
        dossier(appli);
        if (!c.table.isEmpty())
            table(appli, tableXml(c.table));
        for (auto it = c.lproj.cbegin(); it != c.lproj.cend(); ++it)
            chaines(appli, it.key(), it.value());
        EXPECT_EQ(CatalogueApplis::nomTraduit(chemin(appli), c.langue), c.attendu) << c.nom;
    }
}

// The damaged table is a binary one cut to 20 bytes: it keeps its header but loses the trailer at
// the end, which a reader needs to locate the objects. It must then count as absent, and the name
// comes from de.lproj. The two texts differ, Heft and Heft lproj, so the result tells which source
// was used.
TEST_F(Catalogue, UneTableBinaireSeLitCommeUneTableXml)
{
    table(u"Notes.app"_s, tableBinaire({{u"de"_s, {{u"CFBundleDisplayName"_s, u"Notizen"_s}}}}));
    EXPECT_EQ(CatalogueApplis::nomTraduit(chemin(u"Notes.app"_s), u"de"_s), u"Notizen"_s);
    // Une table abîmée n'empêche pas les dossiers de localisation.
    table(u"Carnet.app"_s, tableBinaire({{u"de"_s, {{u"CFBundleName"_s, u"Heft"_s}}}}).left(20));
    chaines(u"Carnet.app"_s, u"de"_s, chainesUtf16({{u"CFBundleName"_s, u"Heft lproj"_s}}));
    EXPECT_EQ(CatalogueApplis::nomTraduit(chemin(u"Carnet.app"_s), u"de"_s), u"Heft lproj"_s);
}

TEST_F(Catalogue, LeCandidatPrendLeTitreTraduitEtSesNomsSansDoublons)
{
    table(u"Applications/Calculator.app"_s, tableXml({{u"fr"_s, {{u"CFBundleDisplayName"_s, u"Calculette"_s}}},
                                                      {u"en"_s, {{u"CFBundleDisplayName"_s, u"Calculator"_s}}}}));
    dossier(u"Applications/Sans nom.app"_s);
    // The display names are forced here, because the real ones would depend on the system running
    // the test.
    GestionnaireEspion gestionnaire;
    gestionnaire.nomsAffiches = {{u"Calculator.app"_s, u"Calculatrice"_s}, {u"Sans nom.app"_s, u"Sans nom.app"_s}};

    const ElementAppli calculette =
        CatalogueApplis::element(chemin(u"Applications/Calculator.app"_s), u"fr"_s, gestionnaire);
    EXPECT_EQ(calculette.titre, u"Calculette"_s);
    // The order counts: the translated name, which is also the title, then the display name, then
    // Calculator.
    EXPECT_EQ(calculette.noms, (QStringList{u"Calculette"_s, u"Calculatrice"_s, u"Calculator"_s}));
    EXPECT_EQ(calculette.url.cheminFichier(), chemin(u"Applications/Calculator.app"_s));

    // En anglais, le nom traduit et le nom anglais ne font qu'un.
    const ElementAppli calculator =
        CatalogueApplis::element(chemin(u"Applications/Calculator.app"_s), u"en"_s, gestionnaire);
    EXPECT_EQ(calculator.titre, u"Calculator"_s);
    // A repeated name keeps its first place: Calculator comes first as the translation and is not
    // added again after Calculatrice.
    EXPECT_EQ(calculator.noms, (QStringList{u"Calculator"_s, u"Calculatrice"_s}));

    // Sans nom traduit, le nom affiché, sans son « .app » final.
    const ElementAppli sansNom =
        CatalogueApplis::element(chemin(u"Applications/Sans nom.app"_s), u"fr"_s, gestionnaire);
    EXPECT_EQ(sansNom.titre, u"Sans nom"_s);
    // With no translation and ".app" removed, the remaining sources all give the same text, so a
    // single name is left.
    EXPECT_EQ(sansNom.noms, (QStringList{u"Sans nom"_s}));
}

// Les ressources d'une application installée viennent d'ailleurs : un tube nommé à la place d'une table
// de noms attendrait un écrivain pour toujours si le catalogue l'ouvrait en bloquant.
TEST_F(Catalogue, UnTubeNommeDansUneApplicationNeBloquePasLeCatalogue)
{
    // The folder must exist before a pipe can be created inside it; French.lproj, by contrast, is
    // created by the helper that writes its file.
    dossier(u"Applications/Notes.app/Contents/Resources/fr.lproj"_s);
    chaines(u"Applications/Notes.app"_s, u"French"_s, chainesUtf16({{u"CFBundleName"_s, u"Bloc-notes"_s}}));
    const QStringList tubes{chemin(u"Applications/Notes.app/Contents/Resources/InfoPlist.loctable"_s),
                            chemin(u"Applications/Notes.app/Contents/Resources/fr.lproj/InfoPlist.strings"_s),
                            chemin(u"Applications/Tube.app"_s)};
    for (const QString &tube : tubes)
        ASSERT_TRUE(essais::creerTube(tube)) << tube.toStdString();

    // Filled through a reference captured by the lambda, so it has to be declared outside the call
    // and is read only after it.
    QList<ElementAppli> applis;
    EXPECT_TRUE(essais::finitSansBloquer(
        tubes, [&] { applis = CatalogueApplis::lister({chemin(u"Applications"_s)}, {}, u"fr"_s); }));
    QStringList titres;
    for (const ElementAppli &appli : std::as_const(applis))
        titres.append(appli.titre);
    // Tube.app is itself a pipe, yet it stays listed because its name is enough to make it an
    // application. Having no readable resources, it takes its title from its file name.
    titres.sort();
    // Les tubes sont sautés : le nom vient du dossier de localisation suivant.
    EXPECT_EQ(titres, (QStringList{u"Bloc-notes"_s, u"Tube"_s}));
}

TEST(CatalogueApplisNoms, LeNomDUnDictionnaire)
{
    struct Cas
    {
        const char *nom;
        QVariantMap dictionnaire;
        std::optional<QString> attendu;
    };
    // A value of the wrong type, such as 3, counts as missing and lets CFBundleName answer. A
    // blank text is a value: it ends the search with no name, even when CFBundleName is usable.
    // Blankness is only tested, never trimmed away, hence " Notes " coming back with its spaces.
    const std::vector<Cas> cas{
        {"nom d'affichage", {{u"CFBundleDisplayName"_s, u"Notes"_s}, {u"CFBundleName"_s, u"N"_s}}, u"Notes"_s},
        {"nom du paquet", {{u"CFBundleName"_s, u"Notes"_s}}, u"Notes"_s},
        {"nom d'affichage qui n'est pas un texte",
         {{u"CFBundleDisplayName"_s, 3}, {u"CFBundleName"_s, u"Notes"_s}},
         u"Notes"_s},
        {"gardé tel quel, espaces compris", {{u"CFBundleName"_s, u" Notes "_s}}, u" Notes "_s},
        {"blanc", {{u"CFBundleDisplayName"_s, u"\t "_s}, {u"CFBundleName"_s, u"Notes"_s}}, std::nullopt},
        {"vide", {{u"CFBundleName"_s, QString()}}, std::nullopt},
        {"rien", {}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(CatalogueApplis::nomAffiche(c.dictionnaire), c.attendu) << c.nom;
}

TEST(CatalogueApplisNoms, LesConstantes)
{
    // The personal folder is built from the home path passed in, and comes last. Since lister
    // keeps the first path to an application, this order decides which one is kept.
    EXPECT_EQ(CatalogueApplis::dossiersParDefaut(u"/home/ana"_s),
              (QStringList{u"/Applications"_s, u"/System/Applications"_s, u"/home/ana/Applications"_s}));
    EXPECT_EQ(CatalogueApplis::applisSupplementaires(), QStringList{u"/System/Library/CoreServices/Finder.app"_s});
    EXPECT_EQ(CatalogueApplis::anciensNomsLproj().value(u"pt-BR"_s), u"pt_BR"_s);
    // Pins the size of the table, so adding or removing an old name requires changing this number
    // too.
    EXPECT_EQ(CatalogueApplis::anciensNomsLproj().size(), 7);
}

} // namespace
