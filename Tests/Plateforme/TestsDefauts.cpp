/*
 * Checks the preference store in its two forms, in memory and in a JSON file, by running the same
 * writes and typed reads over both. The file tests work in a temporary folder and look from two
 * sides: through the store, and straight at the JSON on disk. Between them they fix how the file
 * form treats foreign entries, edits made by hand, unreadable content and failed writes.
 */
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/DefautsFichier.h"
#include "Plateforme/Simule/DefautsMemoire.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using plateforme::Defauts;
using plateforme::DefautsFichier;
using plateforme::DefautsMemoire;

namespace {

// Reads the JSON from disk without going through the store, so a test sees what was really
// written. The file must exist, because the optional result is dereferenced directly.
QJsonObject lireFichier(const QString &chemin)
{
    return corvane::DecodageJSON::objet(corvane::DecodageJSON::lire(*corvane::Fichiers::lireSiPresent(chemin)));
}

// Une valeur de chaque sorte, octets non textuels compris.
void ecrireDeChaqueSorte(Defauts &defauts)
{
    defauts.ecrire(u"booleen", true);
    defauts.ecrire(u"texte", u"https://exemple.fr/"_s);
    defauts.ecrire(u"textes", QStringList{u"a"_s, u"é"_s});
    defauts.ecrire(u"vide", QStringList{});
    // The length is given because the first byte is zero: without it, the array would stop there
    // and be empty.
    defauts.ecrire(u"donnees", QByteArray("\x00\xff{", 3));
}

void verifierChaqueSorte(const Defauts &defauts)
{
    EXPECT_EQ(defauts.booleen(u"booleen"), true);
    EXPECT_EQ(defauts.texte(u"texte"), u"https://exemple.fr/"_s);
    EXPECT_EQ(defauts.textes(u"textes"), (QStringList{u"a"_s, u"é"_s}));
    // An empty list that was written comes back as an empty list, which is distinct from the
    // nullopt of an absent key.
    EXPECT_EQ(defauts.textes(u"vide"), QStringList{});
    EXPECT_EQ(defauts.donnees(u"donnees"), QByteArray("\x00\xff{", 3));
    // Une autre sorte que celle demandée se lit comme absente.
    EXPECT_EQ(defauts.texte(u"booleen"), std::nullopt);
    EXPECT_EQ(defauts.donnees(u"texte"), std::nullopt);
    EXPECT_EQ(defauts.booleen(u"textes"), std::nullopt);
    EXPECT_EQ(defauts.textes(u"donnees"), std::nullopt);
    EXPECT_EQ(defauts.valeur(u"absente"), std::nullopt);
}

// Each test gets its own temporary folder, deleted with the fixture. The config subfolder doesn't
// exist at the start, so a store's first write may have to create it.
class DefautsEnFichier : public testing::Test
{
protected:
    QTemporaryDir dossier;
    QString chemin() const { return dossier.filePath(u"config/defauts.json"_s); }
};

} // namespace

TEST(DefautsMemoire, ChaqueSorteEtSuppression)
{
    DefautsMemoire defauts;
    ecrireDeChaqueSorte(defauts);
    verifierChaqueSorte(defauts);
    defauts.supprimer(u"texte");
    defauts.supprimer(u"jamais-ecrite");
    EXPECT_EQ(defauts.valeur(u"texte"), std::nullopt);
    // Five writes and two deletions make seven: deleting a key that was never written counts too.
    EXPECT_EQ(defauts.modifications(), 7);
}

TEST_F(DefautsEnFichier, RelusParUneAutreInstance)
{
    {
        // The inner block destroys this instance before the next one opens the file, so the values
        // read back can only come from disk.
        DefautsFichier defauts(chemin());
        EXPECT_EQ(defauts.valeur(u"booleen"), std::nullopt);
        // Building the store and reading from it must not create the file.
        EXPECT_FALSE(QFile::exists(chemin()));
        ecrireDeChaqueSorte(defauts);
    }
    DefautsFichier relus(chemin());
    verifierChaqueSorte(relus);

    const QJsonObject contenu = lireFichier(chemin());
    EXPECT_EQ(contenu.value(u"booleen"), QJsonValue(true));
    EXPECT_EQ(contenu.value(u"textes"), QJsonValue(QJsonArray{u"a"_s, u"é"_s}));
    // Bytes are wrapped in an object holding base64, which keeps them apart from plain text: 00 ff
    // 7b becomes AP97.
    EXPECT_EQ(contenu.value(u"donnees"), QJsonValue(QJsonObject{{u"donnees"_s, u"AP97"_s}}));

    relus.supprimer(u"texte");
    // The file is read while the store is still alive, so the deletion must have been written at
    // once.
    EXPECT_FALSE(lireFichier(chemin()).contains(u"texte"));
}

TEST_F(DefautsEnFichier, SupprimerUneCleAbsenteNEcritRien)
{
    DefautsFichier defauts(chemin());
    defauts.supprimer(u"rien");
    EXPECT_FALSE(QFile::exists(chemin()));
}

TEST_F(DefautsEnFichier, EntreesInconnuesGardees)
{
    // Four entries the store has no kind for: a number, a list mixing text and number, an object
    // without the bytes key, and one whose content isn't valid base64. Each reads as absent.
    corvane::Fichiers::ecrireDonnees(chemin(), QJsonObject{{u"nombre"_s, 3},
                                                           {u"melange"_s, QJsonArray{u"a"_s, 1}},
                                                           {u"objet"_s, QJsonObject{{u"x"_s, 1}}},
                                                           {u"base64"_s, QJsonObject{{u"donnees"_s, u"%%"_s}}}});
    DefautsFichier defauts(chemin());
    for (const auto cle : {u"nombre", u"melange", u"objet", u"base64"})
        EXPECT_EQ(defauts.valeur(cle), std::nullopt) << QString::fromUtf16(cle).toStdString();

    // Writing another key must carry over the entries that can't be read, not drop them.
    defauts.ecrire(u"accueilVu", true);
    const QJsonObject contenu = lireFichier(chemin());
    EXPECT_EQ(contenu.value(u"nombre"), QJsonValue(3));
    EXPECT_EQ(contenu.value(u"melange"), QJsonValue(QJsonArray{u"a"_s, 1}));
    EXPECT_EQ(contenu.value(u"accueilVu"), QJsonValue(true));
}

TEST_F(DefautsEnFichier, ModificationALaMainRelueAvantDEcrire)
{
    DefautsFichier defauts(chemin());
    defauts.ecrire(u"accueilVu", true);

    // Replaces the file behind the back of a store that is already open; the read below must see
    // the new key without a new instance.
    corvane::Fichiers::ecrireDonnees(
        chemin(), QJsonObject{{u"accueilVu"_s, true}, {u"adresseRelais"_s, u"https://relais.exemple/"_s}});
    EXPECT_EQ(defauts.texte(u"adresseRelais"), u"https://relais.exemple/"_s);

    // The write has to start from the file's present content. Starting from what the store held
    // after its own first write would lose adresseRelais.
    defauts.ecrire(u"langue", u"de"_s);
    const QJsonObject contenu = lireFichier(chemin());
    EXPECT_EQ(contenu.value(u"adresseRelais"), QJsonValue(u"https://relais.exemple/"_s));
    EXPECT_EQ(contenu.value(u"langue"), QJsonValue(u"de"_s));
}

TEST_F(DefautsEnFichier, FichierIllisibleMisDeCoteAvantLaPremiereEcriture)
{
    // The object is cut off after a comma and never closed, so the whole file fails to parse, even
    // though the address in it is legible.
    const QByteArray abime = R"({"adresseRelais" : "https://relais.exemple/",)";
    corvane::Fichiers::creerDossiers(dossier.filePath(u"config"_s));
    // The second round finds the first name already taken, so its broken file goes to the name
    // ending in -2.
    for (const QString &aCote : {u"defauts-illisible.json"_s, u"defauts-illisible-2.json"_s}) {
        corvane::Fichiers::ecrireAtomique(chemin(), abime);
        corvane::Journal::Capture capture;
        DefautsFichier defauts(chemin());
        EXPECT_EQ(defauts.texte(u"adresseRelais"), std::nullopt);
        EXPECT_TRUE(capture.mentionne(u"préférences illisibles"));
        // Lire ne touche à rien.
        EXPECT_EQ(corvane::Fichiers::lireSiPresent(chemin()), abime);

        // The first write moves the broken bytes aside unchanged, then begins a new file holding
        // only this key.
        defauts.ecrire(u"accueilVu", true);
        EXPECT_EQ(corvane::Fichiers::lireSiPresent(dossier.filePath(u"config/"_s + aCote)), abime);
        EXPECT_EQ(lireFichier(chemin()), (QJsonObject{{u"accueilVu"_s, true}}));
    }
}

// Une poignée de clés tient bien en dessous d'un méga-octet : au-delà, même du JSON valide n'est pas lu (il
// coûterait au démarrage), et il est mis de côté comme tout fichier illisible.
TEST_F(DefautsEnFichier, FichierDePlusDUnMegaOctetIllisible)
{
    corvane::Fichiers::creerDossiers(dossier.filePath(u"config"_s));
    // Builds valid JSON of exactly the size asked for; the 2 stands for the closing quote and
    // brace. For 1000, the opening takes 35 bytes, the padding 963 and the end 2.
    const auto fichierDeTaille = [](qint64 taille) {
        const QByteArray debut = R"({"langue" : "de", "rembourrage" : ")";
        return debut + QByteArray(taille - debut.size() - 2, 'a') + "\"}";
    };
    // The limit is inclusive: a file of exactly tailleMax is read, and one more byte makes it
    // unreadable.
    for (const qint64 taille : {DefautsFichier::tailleMax, DefautsFichier::tailleMax + 1}) {
        const QByteArray octets = fichierDeTaille(taille);
        ASSERT_EQ(octets.size(), taille);
        corvane::Fichiers::ecrireAtomique(chemin(), octets);
        corvane::Journal::Capture capture;
        DefautsFichier defauts(chemin());
        const bool lisible = taille <= DefautsFichier::tailleMax;
        EXPECT_EQ(defauts.texte(u"langue"), lisible ? std::optional(u"de"_s) : std::nullopt) << taille;
        EXPECT_EQ(capture.mentionne(u"préférences illisibles"), !lisible) << taille;
        if (!lisible) {
            defauts.ecrire(u"accueilVu", true);
            // The name has no number because the first round, being readable, put nothing aside.
            EXPECT_EQ(corvane::Fichiers::lireSiPresent(dossier.filePath(u"config/defauts-illisible.json"_s)), octets);
        }
    }
}

TEST_F(DefautsEnFichier, EchecDEcritureGardeLaValeurEnMemoire)
{
    // Le dossier de configuration ne peut pas être créé : un fichier occupe sa place.
    corvane::Fichiers::ecrireAtomique(dossier.filePath(u"config"_s), "occupé");
    corvane::Journal::Capture capture;
    DefautsFichier defauts(chemin());
    defauts.ecrire(u"nomAssistant", u"Ondine-7421"_s);
    // The failed write doesn't lose the value: the same instance still gives it back.
    EXPECT_EQ(defauts.texte(u"nomAssistant"), u"Ondine-7421"_s);
    EXPECT_TRUE(capture.mentionne(u"gardées en mémoire"));
    // Le journal nomme le fichier, jamais une valeur.
    EXPECT_FALSE(capture.mentionne(u"Ondine-7421"));
}

TEST(DefautsFichier, CheminSousLeDossierDeConfiguration)
{
    // Only the end of the path is checked, since what comes before it depends on the machine.
    EXPECT_TRUE(DefautsFichier::cheminParDefaut().endsWith(u"/defauts.json"));
}
