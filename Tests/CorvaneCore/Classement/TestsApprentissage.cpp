#include "CorvaneCore/Classement/Apprentissage.h"

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using Choix = Apprentissage::Choix;

// Des secondes entières : c'est ce qu'un aller-retour par le fichier conserve.
QDateTime t(qint64 secondes)
{
    return QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC).addSecs(secondes);
}

QStringList identites(const QList<Choix> &liste)
{
    QStringList ids;
    for (const Choix &c : liste)
        ids.append(c.resultat);
    return ids;
}

Apprentissage depuisTexte(const char *json)
{
    return Apprentissage::depuisJSON(DecodageJSON::lire(QByteArray(json)));
}

TEST(Apprentissage, vide)
{
    const Apprentissage a;
    EXPECT_EQ(a.version, 1);
    EXPECT_TRUE(a.estVide());
    EXPECT_FALSE(a.ecritParUneVersionPlusRecente());
}

TEST(Apprentissage, laSaisieEstPliee)
{
    Apprentissage a;
    a.retenir(u"Saf", u"appli:/Applications/Safari.app"_s, t(1));
    a.retenir(u"saf", u"appli:/Applications/Safari.app"_s, t(2));
    a.retenir(u"  SAF ", u"appli:/Applications/Safari.app"_s, t(3));
    EXPECT_EQ(a.choix(), (QHash<QString, QList<Choix>>{{u"saf"_s, {{u"appli:/Applications/Safari.app"_s, 3, t(3)}}}}));
    EXPECT_EQ(a.prefere(u"SÂF", {u"appli:/Applications/Safari.app"_s}), u"appli:/Applications/Safari.app"_s);
}

TEST(Apprentissage, uneSaisieBlancheNApprendRien)
{
    Apprentissage a;
    for (const QString &blanc : {u""_s, u"   "_s, u"\t\n"_s}) {
        a.retenir(blanc, u"appli:/Applications/Safari.app"_s, t(1));
        EXPECT_TRUE(a.estVide());
        EXPECT_EQ(a.prefere(blanc, {u"appli:/Applications/Safari.app"_s}), std::nullopt);
        EXPECT_TRUE(a.rangs(blanc).isEmpty());
    }
}

TEST(Apprentissage, sixiemeChoixDUneSaisie)
{
    struct Cas
    {
        const char *nom;
        qint64 foisDesAutres;
        QStringList attendu;
    };
    // Cinq choix a…e, faits à t(1)…t(5), puis f à t(10) : f passe devant tous ceux choisis une fois.
    const Cas cas[] = {
        {"les autres choisis une fois : le plus ancien part", 1, {u"f"_s, u"e"_s, u"d"_s, u"c"_s, u"b"_s}},
        {"les autres choisis deux fois : le nouveau part", 2, {u"e"_s, u"d"_s, u"c"_s, u"b"_s, u"a"_s}},
    };
    for (const Cas &c : cas) {
        Apprentissage a;
        const QStringList autres = {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s};
        for (qint64 fois = 0; fois < c.foisDesAutres; ++fois) {
            for (qsizetype i = 0; i < autres.size(); ++i)
                a.retenir(u"x", autres[i], t(i + 1));
        }
        a.retenir(u"x", u"f"_s, t(10));
        EXPECT_EQ(identites(a.choix().value(u"x"_s)), c.attendu) << c.nom;
    }
}

TEST(Apprentissage, ordreDesChoix)
{
    Apprentissage a;
    a.retenir(u"m", u"mail"_s, t(1));
    a.retenir(u"m", u"maps"_s, t(2));
    // Même compte : le plus récent d'abord.
    EXPECT_EQ(identites(a.choix().value(u"m"_s)), (QStringList{u"maps"_s, u"mail"_s}));
    EXPECT_EQ(a.rangs(u"m"), (QHash<QString, int>{{u"maps"_s, 0}, {u"mail"_s, 1}}));
    EXPECT_EQ(a.prefere(u"m", {u"mail"_s, u"maps"_s}), u"maps"_s);
    // Plus souvent choisi : devant, même plus ancien.
    a.retenir(u"m", u"mail"_s, t(3));
    a.retenir(u"m", u"maps"_s, t(4));
    a.retenir(u"m", u"mail"_s, t(5));
    EXPECT_EQ(a.rangs(u"m"), (QHash<QString, int>{{u"mail"_s, 0}, {u"maps"_s, 1}}));
    EXPECT_EQ(a.choix().value(u"m"_s).first(), (Choix{u"mail"_s, 3, t(5)}));
}

TEST(Apprentissage, prefereParmiLesPropositions)
{
    Apprentissage a;
    a.retenir(u"n", u"notes"_s, t(1));
    a.retenir(u"n", u"notes"_s, t(2));
    a.retenir(u"n", u"numbers"_s, t(3));
    a.retenir(u"n", u"nova"_s, t(4));
    struct Cas
    {
        QString saisie;
        QSet<QString> parmi;
        std::optional<QString> attendu;
    };
    const Cas cas[] = {
        {u"n"_s, {u"notes"_s, u"numbers"_s, u"nova"_s}, u"notes"_s},
        {u"n"_s, {u"numbers"_s, u"nova"_s, u"autre"_s}, u"nova"_s},
        {u"n"_s, {u"numbers"_s}, u"numbers"_s},
        {u"n"_s, {u"autre"_s, u"encore"_s}, std::nullopt},
        {u"n"_s, {}, std::nullopt},
        {u"no"_s, {u"notes"_s}, std::nullopt},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(a.prefere(c.saisie, c.parmi), c.attendu) << qPrintable(c.saisie);
}

TEST(Apprentissage, rangsDUneListeRetoucheeALaMain)
{
    // Listes gardées telles que lues : non triées, une identité en double, plus de cinq choix.
    const Apprentissage a = depuisTexte(R"({"choix": {"x": [
        {"resultat": "b", "fois": 1, "dernier": "2024-05-01T08:00:00Z"},
        {"resultat": "a", "fois": 4, "dernier": "2024-05-01T08:00:00Z"},
        {"resultat": "b", "fois": 2, "dernier": "2024-05-01T08:00:00Z"},
        {"resultat": "c", "fois": 1, "dernier": "2024-05-01T09:00:00Z"},
        {"resultat": "d", "fois": 1, "dernier": "2024-05-01T07:00:00Z"},
        {"resultat": "e", "fois": 1, "dernier": "2024-05-01T07:00:00Z"}
    ]}})");
    EXPECT_EQ(identites(a.choix().value(u"x"_s)), (QStringList{u"b"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(a.rangs(u"X"), (QHash<QString, int>{{u"a"_s, 0}, {u"b"_s, 1}, {u"c"_s, 2}, {u"d"_s, 4}, {u"e"_s, 5}}));
    // À égalité complète, l'ordre enregistré départage.
    EXPECT_EQ(a.prefere(u"x", {u"e"_s, u"d"_s}), u"d"_s);
}

TEST(Apprentissage, unCompteAuMaximumYReste)
{
    Apprentissage a = depuisTexte(R"({"choix": {"x": [
        {"resultat": "a", "fois": 9223372036854775807, "dernier": "2024-05-01T08:00:00Z"}
    ]}})");
    ASSERT_EQ(a.choix().value(u"x"_s).first().fois, std::numeric_limits<qint64>::max());
    a.retenir(u"x", u"a"_s, t(100));
    EXPECT_EQ(a.choix().value(u"x"_s), (QList<Choix>{{u"a"_s, std::numeric_limits<qint64>::max(), t(100)}}));
}

// 500 saisies « s0 » … « s499 », la saisie i choisie à t(1000 + i), sauf celles qu'on donne.
Apprentissage plein(const QHash<QString, QDateTime> &dates = {})
{
    Apprentissage a;
    for (int i = 0; i < Apprentissage::saisiesMax; ++i) {
        const QString saisie = u"s"_s + QString::number(i);
        a.retenir(saisie, u"r"_s, dates.value(saisie, t(1000 + i)));
    }
    return a;
}

TEST(Apprentissage, elagage)
{
    struct Cas
    {
        const char *nom;
        QHash<QString, QDateTime> dates;
        QString saisie;
        QDateTime le;
        std::optional<QString> retiree;
    };
    const Cas cas[] = {
        {"une 501e saisie retire la plus ancienne", {}, u"nouvelle"_s, t(5000), u"s0"_s},
        {"la plus ancienne par son dernier choix, pas par sa place",
         {{u"s250"_s, t(10)}},
         u"nouvelle"_s,
         t(5000),
         u"s250"_s},
        {"une saisie déjà là ne retire rien", {}, u"s3"_s, t(5000), std::nullopt},
        {"un choix plus ancien que tous garde sa saisie", {}, u"nouvelle"_s, t(-5000), u"s0"_s},
    };
    for (const Cas &c : cas) {
        Apprentissage a = plein(c.dates);
        ASSERT_EQ(a.choix().size(), 500);
        a.retenir(c.saisie, u"r"_s, c.le);
        EXPECT_EQ(a.choix().size(), 500) << c.nom;
        EXPECT_TRUE(a.choix().contains(c.saisie)) << c.nom;
        if (c.retiree) {
            EXPECT_FALSE(a.choix().contains(*c.retiree)) << c.nom;
        }
    }
}

TEST(Apprentissage, elagageDUneSaisieSansChoix)
{
    // Une liste vide (fichier retouché) compte comme utilisée au plus lointain passé.
    Apprentissage a = plein();
    QJsonObject json = a.versJSON();
    QJsonObject choix = json.value(u"choix"_s).toObject();
    choix.insert(u"vide"_s, QJsonArray{});
    json.insert(u"choix"_s, choix);
    a = Apprentissage::depuisJSON(json);
    ASSERT_EQ(a.choix().size(), 501);
    a.retenir(u"s499", u"r"_s, t(6000));
    EXPECT_EQ(a.choix().size(), 500);
    EXPECT_FALSE(a.choix().contains(u"vide"_s));
    EXPECT_TRUE(a.choix().contains(u"s0"_s));
}

TEST(Apprentissage, retient)
{
    const auto retenable = [](const QString &id) { return id == u"fenetres.enregistrer"_s; };
    const ElementAppli safari{Adresse::depuisChemin(u"/Applications/Safari.app"_s), u"Safari"_s, {u"Safari"_s}};
    struct Cas
    {
        Resultat resultat;
        bool attendu;
    };
    const Cas cas[] = {
        {Resultat::raccourci(RaccourciPerso{}, {}), true},
        {Resultat::appli(safari), true},
        {Resultat::fichier({Adresse::depuisChemin(u"/home/moi/a.txt"_s), u"a.txt"_s, {}, {}}), true},
        {Resultat::page(
             ElementPage(*Adresse::analyser(u"https://exemple.fr/"_s), u"Exemple"_s, 1, 0, std::nullopt, false)),
         true},
        {Resultat::page(ElementPage(*Adresse::analyser(u"https://exemple.fr/connexion?access_token=abc"_s),
                                    u"Exemple"_s, 1, 0, std::nullopt, false)),
         false},
        {Resultat::commande({u"fenetres.enregistrer"_s, {}, {}, {}, {}}), true},
        {Resultat::commande({u"systeme.eteindre"_s, {}, {}, {}, {}}), false},
        {Resultat::agent(Agent{}, u"bonjour"_s), false},
        {Resultat::texteRapide(TexteRapide{}), false},
        {Resultat::calcul(4), false},
        {Resultat::web(u"paris"_s, *Adresse::analyser(u"https://www.google.com/search?q=paris"_s)), false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(Apprentissage::retient(c.resultat, retenable), c.attendu) << qPrintable(c.resultat.id());
}

class FichierApprentissageTest : public testing::Test
{
protected:
    QTemporaryDir dossier;
    const QTimeZone paris{QByteArrayLiteral("Europe/Paris")};

    QString chemin(const QString &nom = u"apprentissage.json"_s) const { return dossier.filePath(nom); }

    void poser(const QString &nom, const QByteArray &octets) const
    {
        QFile fichier(chemin(nom));
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        ASSERT_EQ(fichier.write(octets), octets.size());
    }

    QByteArray contenu(const QString &nom = u"apprentissage.json"_s) const
    {
        QFile fichier(chemin(nom));
        if (!fichier.open(QIODevice::ReadOnly))
            return "<absent>";
        return fichier.readAll();
    }

    QStringList entrees() const
    {
        return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // 08:30:05 UTC, 10:30:05 à Paris.
    QDateTime maintenant() const { return QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), Qt::UTC); }
};

TEST_F(FichierApprentissageTest, allerRetourParLEcrivainCommun)
{
    Apprentissage a;
    a.retenir(u"saf", u"appli:/Applications/Safari.app"_s, t(1));
    a.retenir(u"saf", u"page:https://exemple.fr/"_s, t(2));
    a.retenir(u"saf", u"appli:/Applications/Safari.app"_s, t(3));
    a.retenir(u"été", u"fichier:/home/moi/été.txt"_s, t(4));
    a.ecrire(chemin());
    // Clés triées : « choix » avant « version », et dans un choix « dernier », « fois », « resultat ».
    const QByteArray attendu = "{\n"
                               "  \"choix\" : {\n"
                               "    \"ete\" : [\n"
                               "      {\n"
                               "        \"dernier\" : \"2024-05-01T08:00:04Z\",\n"
                               "        \"fois\" : 1,\n"
                               "        \"resultat\" : \"fichier:\\/home\\/moi\\/été.txt\"\n"
                               "      }\n"
                               "    ],\n"
                               "    \"saf\" : [\n"
                               "      {\n"
                               "        \"dernier\" : \"2024-05-01T08:00:03Z\",\n"
                               "        \"fois\" : 2,\n"
                               "        \"resultat\" : \"appli:\\/Applications\\/Safari.app\"\n"
                               "      },\n"
                               "      {\n"
                               "        \"dernier\" : \"2024-05-01T08:00:02Z\",\n"
                               "        \"fois\" : 1,\n"
                               "        \"resultat\" : \"page:https:\\/\\/exemple.fr\\/\"\n"
                               "      }\n"
                               "    ]\n"
                               "  },\n"
                               "  \"version\" : 1\n"
                               "}";
    EXPECT_EQ(QString::fromUtf8(contenu()), QString::fromUtf8(attendu));
    EXPECT_EQ(Apprentissage::lire(chemin()), a);
    EXPECT_EQ(qHash(Apprentissage::lire(chemin())), qHash(a));
}

TEST_F(FichierApprentissageTest, lesDatesSontGardeesALaSeconde)
{
    Apprentissage a;
    a.retenir(u"x", u"r"_s, t(1).addMSecs(750));
    a.ecrire(chemin());
    EXPECT_EQ(Apprentissage::lire(chemin()).choix().value(u"x"_s).first().dernier, t(1));
}

TEST_F(FichierApprentissageTest, lecture)
{
    struct Cas
    {
        const char *nom;
        QByteArray json;
        std::optional<qint64> version; // rien : illisible
        qsizetype saisies = 0;
    };
    const Cas cas[] = {
        {"sans version", R"({"choix": {"x": [{"resultat": "r", "fois": 1, "dernier": "2024-05-01T08:00:00Z"}]}})", 1,
         1},
        {"sans choix", R"({"version": 1})", 1, 0},
        {"version 2 lue telle quelle",
         R"({"version": 2, "choix": {"x": [{"resultat": "r", "fois": 1, "dernier": "2024-05-01T08:00:00Z"}]}})", 2, 1},
        {"membres inconnus ignorés",
         R"({"version": 1, "autre": 3, "choix": {"x": [{"resultat": "r", "fois": 1, "dernier": "2024-05-01T10:00:00+02:00", "note": "?"}]}})",
         1, 1},
        {"un choix sans « fois »", R"({"choix": {"x": [{"resultat": "r", "dernier": "2024-05-01T08:00:00Z"}]}})",
         std::nullopt},
        {"une date qui n'en est pas une", R"({"choix": {"x": [{"resultat": "r", "fois": 1, "dernier": "hier"}]}})",
         std::nullopt},
        {"un compte non entier",
         R"({"choix": {"x": [{"resultat": "r", "fois": 1.5, "dernier": "2024-05-01T08:00:00Z"}]}})", std::nullopt},
        {"des choix qui ne sont pas une liste", R"({"choix": {"x": {}}})", std::nullopt},
        {"pas un objet", R"([1, 2])", std::nullopt},
        {"JSON tronqué", R"({"choix": {)", std::nullopt},
    };
    for (const Cas &c : cas) {
        poser(u"apprentissage.json"_s, c.json);
        if (!c.version) {
            EXPECT_THROW(Apprentissage::lire(chemin()), ErreurDecodage) << c.nom;
            continue;
        }
        const Apprentissage a = Apprentissage::lire(chemin());
        EXPECT_EQ(a.version, *c.version) << c.nom;
        EXPECT_EQ(a.choix().size(), c.saisies) << c.nom;
    }
    // Le chemin dans le message ne répète pas la saisie, qui finirait dans le journal.
    poser(u"apprentissage.json"_s,
          R"({"choix": {"motdepasse": [{"resultat": "r", "dernier": "2024-05-01T08:00:00Z"}]}})");
    try {
        Apprentissage::lire(chemin());
        ADD_FAILURE() << "illisible attendu";
    } catch (const ErreurDecodage &erreur) {
        EXPECT_FALSE(QString::fromUtf8(erreur.what()).contains(u"motdepasse"_s)) << erreur.what();
        EXPECT_TRUE(erreur.chemin.endsWith(u"[0].fois"_s)) << qPrintable(erreur.chemin);
    }
}

TEST_F(FichierApprentissageTest, unFichierAbsentDonneUnMagasinVide)
{
    EXPECT_EQ(Apprentissage::lire(chemin()), Apprentissage());
    EXPECT_EQ(Apprentissage::lire(chemin(u"pas/de/dossier/apprentissage.json"_s)), Apprentissage());
}

TEST_F(FichierApprentissageTest, ecrireUneVersionPlusRecenteEstRefuse)
{
    poser(u"apprentissage.json"_s, "avant");
    Apprentissage a;
    a.version = 2;
    a.retenir(u"x", u"r"_s, t(1));
    try {
        a.ecrire(chemin());
        ADD_FAILURE() << "refus attendu";
    } catch (const Apprentissage::Erreur &erreur) {
        EXPECT_EQ(erreur.cas, Apprentissage::Erreur::Cas::versionPlusRecente);
        EXPECT_EQ(erreur.version, 2);
    }
    EXPECT_EQ(contenu(), "avant");
    EXPECT_EQ(entrees(), QStringList{u"apprentissage.json"_s});
}

TEST_F(FichierApprentissageTest, ecrireCreeLeDossier)
{
    Apprentissage a;
    a.retenir(u"x", u"r"_s, t(1));
    const QString profond = chemin(u"a/b/apprentissage.json"_s);
    a.ecrire(profond);
    EXPECT_EQ(Apprentissage::lire(profond), a);
}

TEST_F(FichierApprentissageTest, oublierPuisEcrire)
{
    Apprentissage a = depuisTexte(
        R"({"version": 0, "choix": {"x": [{"resultat": "r", "fois": 1, "dernier": "2024-05-01T08:00:00Z"}]}})");
    a.oublier();
    EXPECT_TRUE(a.estVide());
    a.ecrire(chemin());
    EXPECT_EQ(contenu(), "{\n  \"choix\" : {},\n  \"version\" : 0\n}");
}

TEST_F(FichierApprentissageTest, chargerEtRetenir)
{
    FichierApprentissage fichier(chemin());
    fichier.charger(maintenant(), paris);
    EXPECT_TRUE(fichier.apprentissage().estVide());
    EXPECT_TRUE(fichier.retenir(u"Saf", u"appli:/Applications/Safari.app"_s, t(1)));
    EXPECT_TRUE(fichier.retenir(u"saf", u"appli:/Applications/Safari.app"_s, t(2)));

    FichierApprentissage relu(chemin());
    relu.charger(maintenant(), paris);
    EXPECT_EQ(relu.apprentissage(), fichier.apprentissage());
    EXPECT_EQ(relu.apprentissage().choix().value(u"saf"_s).first().fois, 2);
    EXPECT_EQ(entrees(), QStringList{u"apprentissage.json"_s});
}

// Une adresse tapée qui porte un secret ne finit ni dans la clé ni dans l'identité d'un choix : rien
// n'est retenu, rien n'est écrit.
TEST_F(FichierApprentissageTest, unChoixQuiPorteUnSecretNEstJamaisRetenu)
{
    FichierApprentissage fichier(chemin());
    fichier.charger(maintenant(), paris);
    const struct
    {
        QString saisie;
        QString resultat;
    } secrets[] = {
        {u"https://exemple.fr/compte?token=JETON42"_s, u"page:exemple.fr/compte?token=JETON42"_s},
        {u"exemple.fr/compte?token=JETON42"_s, u"page:exemple.fr/compte?token=JETON42"_s},
        {u"exem"_s, u"page:exemple.fr/compte?token=JETON42"_s},
        {u"exem"_s, u"page:exemple.fr:8443/oauth/callback?code=JETON42"_s},
        {u"https://moi:JETON42@exemple.fr/"_s, u"page:exemple.fr"_s},
        {u"exemple.fr/#access_token=JETON42"_s, u"appli:/usr/share/applications/firefox.desktop"_s},
    };
    for (const auto &secret : secrets) {
        SCOPED_TRACE(secret.saisie.toStdString() + " → " + secret.resultat.toStdString());
        EXPECT_TRUE(Apprentissage::porteUnSecret(secret.saisie, secret.resultat));
        EXPECT_TRUE(fichier.retenir(secret.saisie, secret.resultat, t(1)));
        EXPECT_TRUE(fichier.apprentissage().estVide());
    }
    EXPECT_EQ(entrees(), QStringList{});

    // Une adresse sans secret s'apprend comme avant.
    EXPECT_FALSE(Apprentissage::porteUnSecret(u"exemple.fr/compte"_s, u"page:exemple.fr/compte"_s));
    EXPECT_TRUE(fichier.retenir(u"exemple.fr/compte"_s, u"page:exemple.fr/compte"_s, t(2)));
    EXPECT_EQ(fichier.apprentissage().choix().size(), 1);
    EXPECT_FALSE(contenu().contains("JETON42"));
}

TEST_F(FichierApprentissageTest, unFichierIllisibleOuPlusRecentEstMisDeCote)
{
    const QByteArray plusRecent =
        R"({"version": 2, "choix": {"x": [{"resultat": "r", "fois": 7, "dernier": "2024-05-01T08:00:00Z"}]}})";
    struct Cas
    {
        const char *nom;
        QByteArray octets;
        const char *journal;
    };
    const Cas cas[] = {
        {"illisible", "{pas du JSON", "apprentissage illisible : "},
        {"plus récent", plusRecent, "version plus récente (2)"},
    };
    const QString deCote = u"apprentissage.json.illisible-20240501-103005"_s;
    ASSERT_EQ(ReglagesFenetres::copieDeCote(chemin(), maintenant(), paris), chemin(deCote));
    for (const Cas &c : cas) {
        QDir(chemin(deCote)).removeRecursively();
        QFile::remove(chemin(deCote));
        poser(u"apprentissage.json"_s, c.octets);
        Journal::Capture capture;
        FichierApprentissage fichier(chemin());
        fichier.charger(maintenant(), paris);
        EXPECT_TRUE(fichier.apprentissage().estVide()) << c.nom;
        EXPECT_TRUE(fichier.ecritureAutorisee()) << c.nom;
        EXPECT_TRUE(capture.mentionne(QString::fromUtf8(c.journal))) << c.nom;
        EXPECT_TRUE(capture.mentionne(u"mis de côté : "_s + chemin(deCote))) << c.nom;
        EXPECT_EQ(contenu(deCote), c.octets) << c.nom;
        EXPECT_EQ(contenu(), "<absent>") << c.nom;

        // Le choix suivant écrit un fichier neuf ; la copie reste intacte.
        EXPECT_TRUE(fichier.retenir(u"x", u"r"_s, t(1))) << c.nom;
        EXPECT_EQ(Apprentissage::lire(chemin()), fichier.apprentissage()) << c.nom;
        EXPECT_EQ(contenu(deCote), c.octets) << c.nom;
    }
}

TEST_F(FichierApprentissageTest, uneCopieDejaLaNEstJamaisRemplacee)
{
    const QString deCote = u"apprentissage.json.illisible-20240501-103005"_s;
    poser(deCote, "copie précédente");
    poser(deCote + u"-2"_s, "autre copie");
    poser(u"apprentissage.json"_s, "{illisible");
    FichierApprentissage fichier(chemin());
    fichier.charger(maintenant(), paris);
    EXPECT_TRUE(fichier.ecritureAutorisee());
    EXPECT_EQ(contenu(deCote), "copie précédente");
    EXPECT_EQ(contenu(deCote + u"-2"_s), "autre copie");
    EXPECT_EQ(contenu(deCote + u"-3"_s), "{illisible");
    EXPECT_EQ(contenu(), "<absent>");
}

TEST_F(FichierApprentissageTest, sansMiseDeCotePossibleLeFichierNEstPasReecrit)
{
    const QString deCote = u"apprentissage.json.illisible-20240501-103005"_s;
    poser(deCote, "copie");
    for (int rang = 2; rang <= 100; ++rang)
        poser(deCote + u'-' + QString::number(rang), "copie");
    poser(u"apprentissage.json"_s, "{illisible");
    Journal::Capture capture;
    FichierApprentissage fichier(chemin());
    fichier.charger(maintenant(), paris);
    EXPECT_FALSE(fichier.ecritureAutorisee());
    EXPECT_TRUE(capture.mentionne(u"non mis de côté"_s));

    // Le choix reste en mémoire, le fichier illisible reste tel quel.
    EXPECT_FALSE(fichier.retenir(u"x", u"r"_s, t(1)));
    EXPECT_EQ(fichier.apprentissage().prefere(u"x", {u"r"_s}), u"r"_s);
    EXPECT_EQ(contenu(), "{illisible");
    EXPECT_TRUE(capture.mentionne(u"apprentissage non enregistré"_s));
    EXPECT_FALSE(fichier.oublier());
    EXPECT_EQ(contenu(), "{illisible");
    EXPECT_EQ(entrees().size(), 101);
}

TEST_F(FichierApprentissageTest, unEchecDEcritureGardeLeChoix)
{
    // Le dossier prévu est un fichier : l'écriture ne peut qu'échouer.
    poser(u"occupe"_s, "x");
    Journal::Capture capture;
    FichierApprentissage fichier(chemin(u"occupe/apprentissage.json"_s));
    fichier.charger(maintenant(), paris);
    EXPECT_FALSE(fichier.retenir(u"x", u"r"_s, t(1)));
    EXPECT_EQ(fichier.apprentissage().prefere(u"x", {u"r"_s}), u"r"_s);
    EXPECT_TRUE(capture.mentionne(u"apprentissage non enregistré : "_s));
}

TEST_F(FichierApprentissageTest, oublierSupprimeLeFichier)
{
    FichierApprentissage fichier(chemin());
    fichier.charger(maintenant(), paris);
    ASSERT_TRUE(fichier.retenir(u"x", u"r"_s, t(1)));
    ASSERT_NE(contenu(), "<absent>");
    Journal::Capture capture;
    EXPECT_TRUE(fichier.oublier());
    EXPECT_TRUE(fichier.apprentissage().estVide());
    EXPECT_EQ(entrees(), QStringList{});
    EXPECT_TRUE(capture.mentionne(u"apprentissage oublié"_s));
    // Sans fichier, oublier réussit encore.
    EXPECT_TRUE(fichier.oublier());
}

} // namespace
