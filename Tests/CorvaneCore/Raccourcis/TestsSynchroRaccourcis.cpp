#include <gtest/gtest.h>

#include "CorvaneCore/Raccourcis/PartageCarnet.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QSet>

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

const QUuid idPosteA = QUuid::fromString(u"6F1C2B3A-0000-4000-8000-00000000000A"_s);
const QUuid idPosteB = QUuid::fromString(u"6F1C2B3A-0000-4000-8000-00000000000B"_s);

RaccourciPerso raccourciSynchro(Genre genre, const QString &mot, const QString &cible, const QUuid &id = idPosteA)
{
    return RaccourciPerso{id, mot, u"Titre"_s, genre, cible, true, std::nullopt, std::nullopt};
}

// Un Mac imaginaire : les chemins présents, les applications connues par paquet, les paquets lus.
struct MacSimule
{
    QString maison;
    QSet<QString> presents;
    QHash<QString, QString> applis;  // paquet → chemin
    QHash<QString, QString> paquets; // chemin → paquet
    mutable QStringList paquetsDemandes;

    ContexteMac contexte() const
    {
        return ContexteMac{
            maison,
            LangueInterface::fr,
            [this](const QString &chemin) { return presents.contains(chemin); },
            [this](const QString &paquet) -> std::optional<QString> {
                if (applis.contains(paquet))
                    return applis.value(paquet);
                return std::nullopt;
            },
            [this](const QString &chemin) -> std::optional<QString> {
                paquetsDemandes.append(chemin);
                if (paquets.contains(chemin))
                    return paquets.value(chemin);
                return std::nullopt;
            },
        };
    }
};

struct CasChemin
{
    const char *chemin;
    const char *maison;
    const char *attendu;
};

TEST(SynchroRaccourcis, CheminPartage)
{
    const std::vector<CasChemin> cas{
        {"/Users/mac1", "/Users/mac1/", "~"},
        {"/Users/mac1", "/Users/mac1", "~"},
        {"/Users/mac1/Documents", "/Users/mac1/", "~/Documents"},
        {"/Users/mac1/Documents/plan.pdf", "/Users/mac1", "~/Documents/plan.pdf"},
        {"/Users/mac1/", "/Users/mac1", "~/"},
        {"/Users/mac10/x", "/Users/mac1/", "/Users/mac10/x"},
        {"/Applications/Notes.app", "/Users/mac1", "/Applications/Notes.app"},
        {"/users/mac1/x", "/Users/mac1", "/users/mac1/x"},
        {"/Users/Le\u0301a/Documents", "/Users/L\u00e9a", "~/Documents"},
        {"/Users/L\u00e9a", "/Users/Le\u0301a", "~"},
    };
    for (const CasChemin &c : cas)
        EXPECT_EQ(SynchroRaccourcis::cheminPartage(QString::fromUtf8(c.chemin), QString::fromUtf8(c.maison)),
                  QString::fromUtf8(c.attendu))
            << c.chemin << " dans " << c.maison;
}

struct CasLocal
{
    const char *nom;
    QString chemin;
    std::optional<QString> paquet;
    QSet<QString> presents;
    QString attendu;
};

TEST(SynchroRaccourcis, CheminLocal)
{
    MacSimule mac{u"/Users/mac2"_s, {}, {{u"com.apple.Notes"_s, u"/System/Applications/Notes.app"_s}}, {}, {}};
    const std::vector<CasLocal> cas{
        {"tilde absent", u"~/Documents/plan.pdf"_s, std::nullopt, {}, u"/Users/mac2/Documents/plan.pdf"_s},
        {"tilde present",
         u"~/Documents/plan.pdf"_s,
         std::nullopt,
         {u"/Users/mac2/Documents/plan.pdf"_s},
         u"/Users/mac2/Documents/plan.pdf"_s},
        {"tilde seul", u"~"_s, std::nullopt, {}, u"/Users/mac2"_s},
        {"tilde sans barre", u"~plan.pdf"_s, std::nullopt, {}, u"~plan.pdf"_s},
        {"autre compte, present ici",
         u"/Users/mac1/Documents/plan.pdf"_s,
         std::nullopt,
         {u"/Users/mac2/Documents/plan.pdf"_s},
         u"/Users/mac2/Documents/plan.pdf"_s},
        {"autre compte, nulle part",
         u"/Users/mac1/Documents/plan.pdf"_s,
         std::nullopt,
         {},
         u"/Users/mac1/Documents/plan.pdf"_s},
        {"autre compte, present tel quel",
         u"/Users/mac1/Documents/plan.pdf"_s,
         std::nullopt,
         {u"/Users/mac1/Documents/plan.pdf"_s, u"/Users/mac2/Documents/plan.pdf"_s},
         u"/Users/mac1/Documents/plan.pdf"_s},
        {"appli trouvee par paquet",
         u"/Applications/Notes.app"_s,
         u"com.apple.Notes"_s,
         {},
         u"/System/Applications/Notes.app"_s},
        {"appli presente, paquet ignore",
         u"/Applications/Notes.app"_s,
         u"com.apple.Notes"_s,
         {u"/Applications/Notes.app"_s},
         u"/Applications/Notes.app"_s},
        {"appli sans paquet", u"/Applications/Notes.app"_s, std::nullopt, {}, u"/Applications/Notes.app"_s},
        {"paquet inconnu", u"/Applications/Notes.app"_s, u"com.inconnu"_s, {}, u"/Applications/Notes.app"_s},
        {"appli sous un autre compte",
         u"/Users/mac1/Applications/Notes.app"_s,
         u"com.apple.Notes"_s,
         {u"/Users/mac2/Applications/Notes.app"_s},
         u"/Users/mac2/Applications/Notes.app"_s},
    };
    for (const CasLocal &c : cas) {
        mac.presents = c.presents;
        EXPECT_EQ(SynchroRaccourcis::cheminLocal(c.chemin, c.paquet, mac.contexte()), c.attendu) << c.nom;
    }
    // Une barre finale du dossier personnel ne se double pas.
    mac.maison = u"/Users/mac2/"_s;
    mac.presents = {};
    EXPECT_EQ(SynchroRaccourcis::cheminLocal(u"~/x"_s, std::nullopt, mac.contexte()), u"/Users/mac2/x"_s);
    EXPECT_EQ(SynchroRaccourcis::cheminLocal(u"/Users/mac1/x"_s, std::nullopt,
                                             ContexteMac{u"/Users/mac2"_s, LangueInterface::fr,
                                                         [](const QString &) { return false; },
                                                         [](const QString &) { return std::optional<QString>(); },
                                                         [](const QString &) { return std::optional<QString>(); }}),
              u"/Users/mac1/x"_s);
}

struct CasCible
{
    const char *nom;
    Genre genre;
    QString cible;
    QString attendu;
};

TEST(SynchroRaccourcis, CibleNormalisee)
{
    const std::vector<CasCible> cas{
        {"compte effacé", Genre::fichier, u"/Users/mac1/Documents/plan.pdf"_s, u"~/Documents/plan.pdf"_s},
        {"appli sous un compte", Genre::appli, u"/Users/bob/Applications/X.app/"_s, u"~/Applications/X.app"_s},
        {"trois morceaux gardés", Genre::fichier, u"/Users/mac1"_s, u"/Users/mac1"_s},
        {"dossier du compte", Genre::fichier, u"/Users/mac1/"_s, u"~"_s},
        {"relatif non touché", Genre::fichier, u"Users/mac1/x/y"_s, u"Users/mac1/x/y"_s},
        {"casse de Users", Genre::fichier, u"/users/mac1/x"_s, u"/users/mac1/x"_s},
        {"tilde", Genre::fichier, u"~/Documents/plan.pdf"_s, u"~/Documents/plan.pdf"_s},
        {"barre finale appli", Genre::appli, u"/Applications/Notes.app/"_s, u"/Applications/Notes.app"_s},
        {"blancs rognés", Genre::appli, u" \n/Applications/Notes.app\t"_s, u"/Applications/Notes.app"_s},
        {"racine seule", Genre::fichier, u"/"_s, u"/"_s},
        {"adresse en minuscules", Genre::adresse, u"HTTPS://Exemple.COM/Chemin/"_s, u"https://exemple.com/Chemin"_s},
        {"trois barres finales", Genre::adresse, u"https://exemple.com/a///"_s, u"https://exemple.com/a"_s},
        {"hôte seul", Genre::adresse, u"https://exemple.com/"_s, u"https://exemple.com"_s},
        {"adresse non analysable", Genre::adresse, u" HTTP://H.com:8a/ "_s, u"HTTP://H.com:8a"_s},
        {"blancs encodés par l'analyse", Genre::adresse, u"pas une adresse/"_s, u"pas%20une%20adresse"_s},
        {"adresse non réécrite en ~", Genre::adresse, u"file:///Users/mac1/x"_s, u"file:///Users/mac1/x"_s},
    };
    for (const CasCible &c : cas)
        EXPECT_EQ(SynchroRaccourcis::cibleNormalisee(raccourciSynchro(c.genre, u"m"_s, c.cible)), c.attendu) << c.nom;
}

struct CasCle
{
    const char *nom;
    RaccourciPerso raccourci;
    QString attendu;
};

TEST(SynchroRaccourcis, FormesDeLaCle)
{
    const std::vector<CasCle> cas{
        {"fichier", raccourciSynchro(Genre::fichier, u"Plan"_s, u"/Users/mac1/Documents/plan.pdf"_s),
         u"fichier|plan|~/Documents/plan.pdf"_s},
        {"appli", raccourciSynchro(Genre::appli, u"Mes  Notes"_s, u"/Applications/Notes.app/"_s),
         u"appli|mes notes|/Applications/Notes.app"_s},
        {"adresse", raccourciSynchro(Genre::adresse, u"Dépôt"_s, u"HTTPS://Depot.Exemple.com///"_s),
         u"adresse|depot|https://depot.exemple.com"_s},
    };
    for (const CasCle &c : cas)
        EXPECT_EQ(SynchroRaccourcis::cle(c.raccourci), c.attendu) << c.nom;
}

TEST(SynchroRaccourcis, CleDesAdressesDifferantParLaCasse)
{
    const auto cle = [](const char *cible) {
        return SynchroRaccourcis::cle(raccourciSynchro(Genre::adresse, u"doc"_s, QString::fromUtf8(cible)));
    };
    EXPECT_EQ(cle("https://exemple.com/doc"), cle("HTTPS://EXEMPLE.com/doc//"));
    EXPECT_NE(cle("https://exemple.com/doc"), cle("https://exemple.com/Doc"));
}

TEST(SynchroRaccourcis, CleDesRecherchesPretes)
{
    for (const LangueInterface langue : toutesLesLangues) {
        for (const RaccourciPerso &pret : RecherchesPretes::toutes(langue)) {
            ASSERT_TRUE(pret.pret);
            EXPECT_EQ(SynchroRaccourcis::cle(pret), u"pret|"_s + *pret.pret);

            RaccourciPerso retouche = pret;
            retouche.titre += u" (perso)"_s;
            EXPECT_EQ(SynchroRaccourcis::cle(retouche),
                      u"adresse|"_s + pret.motNormalise() + u'|' + SynchroRaccourcis::cibleNormalisee(pret));

            RaccourciPerso sansPret = pret;
            sansPret.pret.reset();
            EXPECT_FALSE(SynchroRaccourcis::cle(sansPret).startsWith(u"pret|"));
        }
    }
}

TEST(SynchroRaccourcis, Contenu)
{
    RaccourciPerso r = raccourciSynchro(Genre::fichier, u"Plan"_s, u"/x.pdf"_s);
    r.actif = false;
    EXPECT_EQ(SynchroRaccourcis::contenu(r), (QStringList{u"6F1C2B3A-0000-4000-8000-00000000000A"_s, u"Plan"_s,
                                                          u"Titre"_s, u"fichier"_s, u"/x.pdf"_s, u"0"_s, u""_s}));
    r.actif = true;
    r.pret = u"google"_s;
    EXPECT_EQ(SynchroRaccourcis::contenu(r).mid(5), (QStringList{u"1"_s, u"google"_s}));
}

TEST(SynchroRaccourcis, OrdreDesContenus)
{
    using SynchroRaccourcis::contenuAvant;
    EXPECT_TRUE(contenuAvant({u"a"_s, u"b"_s}, {u"a"_s, u"c"_s}));
    EXPECT_FALSE(contenuAvant({u"a"_s, u"c"_s}, {u"a"_s, u"b"_s}));
    EXPECT_TRUE(contenuAvant({u"a"_s}, {u"a"_s, u""_s}));
    EXPECT_FALSE(contenuAvant({u"a"_s}, {u"a"_s}));
    // Par point de code : U+1F600 vient après U+FF21, alors que ses unités UTF-16 viendraient avant.
    EXPECT_TRUE(contenuAvant({u"\uFF21"_s}, {u"\U0001F600"_s}));
    // Formes composée et décomposée : égales.
    EXPECT_FALSE(contenuAvant({u"e\u0301"_s}, {u"\u00e9"_s}));
    EXPECT_FALSE(contenuAvant({u"\u00e9"_s}, {u"e\u0301"_s}));
}

TEST(SynchroRaccourcis, ALaSeconde)
{
    const auto date = [](const char *texte) {
        return QDateTime::fromString(QString::fromUtf8(texte), Qt::ISODateWithMs);
    };
    EXPECT_EQ(SynchroRaccourcis::alaSeconde(date("2024-05-01T12:00:00.999Z")), date("2024-05-01T12:00:00Z"));
    EXPECT_EQ(SynchroRaccourcis::alaSeconde(date("2024-05-01T11:59:59.000Z")), date("2024-05-01T11:59:59Z"));
    EXPECT_EQ(SynchroRaccourcis::alaSeconde(date("1969-12-31T23:59:59.500Z")), date("1969-12-31T23:59:59Z"));
    EXPECT_EQ(SynchroRaccourcis::dureeMarques, 90.0 * 24 * 3600);
}

} // namespace

TEST(SynchroRaccourcis, PartageDUnCarnet)
{
    MacSimule mac;
    mac.maison = u"/home/mac1/"_s;
    mac.paquets.insert(u"/home/mac1/Applications/Notes.desktop"_s, u"fr.exemple.Notes"_s);
    const QUuid idC = QUuid::fromString(u"6F1C2B3A-0000-4000-8000-00000000000C"_s);
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);

    RaccourciPerso notes =
        raccourciSynchro(Genre::appli, u"notes"_s, u"/home/mac1/Applications/Notes.desktop"_s, idPosteA);
    notes.modifieLe = date;
    // Un paquet illisible : pas d'entrée, mais le chemin passe quand même en « ~/ ».
    const RaccourciPerso inconnue = raccourciSynchro(Genre::appli, u"x"_s, u"/home/mac1/x.desktop"_s, idPosteB);
    const RaccourciPerso plan = raccourciSynchro(Genre::fichier, u"plan"_s, u"/home/mac1/Documents/plan.pdf"_s, idC);
    // Une adresse n'est jamais réécrite, même quand elle commence par le dossier personnel.
    const RaccourciPerso adresse = raccourciSynchro(Genre::adresse, u"a"_s, u"/home/mac1/page"_s, idPosteA);

    CarnetRaccourcis carnet({notes, inconnue, plan, adresse}, {u"google"_s});
    carnet.supprimes = {MarqueSuppression{idPosteB, u"cle"_s, date}};
    const CarnetPartage partage = SynchroRaccourcis::partage(carnet, u"Portable"_s, mac.contexte());

    EXPECT_EQ(partage.version, 1);
    EXPECT_EQ(partage.nomMac, u"Portable");
    ASSERT_EQ(partage.raccourcis.size(), 4);
    EXPECT_EQ(partage.raccourcis[0].cible, u"~/Applications/Notes.desktop");
    EXPECT_EQ(partage.raccourcis[0].modifieLe, date); // pas coupée à la seconde ici
    EXPECT_EQ(partage.raccourcis[1].cible, u"~/x.desktop");
    EXPECT_EQ(partage.raccourcis[2].cible, u"~/Documents/plan.pdf");
    EXPECT_EQ(partage.raccourcis[3], adresse);
    EXPECT_EQ(partage.paquets,
              (QMap<QString, QString>{{u"6F1C2B3A-0000-4000-8000-00000000000A"_s, u"fr.exemple.Notes"_s}}));
    // Le paquet est demandé sur le chemin d'ici, et seulement pour les applications.
    EXPECT_EQ(mac.paquetsDemandes,
              (QStringList{u"/home/mac1/Applications/Notes.desktop"_s, u"/home/mac1/x.desktop"_s}));
    EXPECT_EQ(partage.supprimes, carnet.supprimes);
    EXPECT_EQ(partage.pretsProposes, QStringList{u"google"_s});
    EXPECT_EQ(partage.raccourcis[0].id, notes.id);
}
