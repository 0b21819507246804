/*
 * Checks the sync state kept on disk through a full cycle: a state is built, written to a JSON
 * file in a temporary folder, then read back or compared byte for byte. The tests fix the exact
 * text, the loss of milliseconds, the 0600 rights and the split between file errors and decoding
 * errors. They also cover the choice made when a stored device id meets the current one, and the
 * difference between an empty list and an absent one. Every test that touches the disk creates its
 * own folder, so none depends on another.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Compte/EtatSynchro.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace corvane;
using namespace Qt::StringLiterals;
using Reprise = EtatSynchro::Reprise;

namespace {

QByteArray contenu(const QString &chemin)
{
    QFile f(chemin);
    // A file that cannot be opened gives empty bytes, so a failed write shows up as a text
    // mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void poser(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    // A fatal assertion leaves this helper but not the test that called it, and it compiles here
    // because the return type is void.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

} // namespace

TEST(EtatSynchro, EtatNeufEcrit)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"synchro.json"_s);
    EtatSynchro(u"lea@exemple.fr"_s, u"abc"_s).ecrire(chemin);
    // Keys come out in alphabetical order and optional fields without a value are left out, so the
    // second state below has no "appareil" key at all.
    EXPECT_EQ(contenu(chemin), "{\n  \"appareil\" : \"abc\",\n  \"autresAppareils\" : 0,\n  \"compte\" : "
                               "\"lea@exemple.fr\",\n  \"repere\" : 0\n}");
    EtatSynchro(u"lea@exemple.fr"_s, std::nullopt).ecrire(chemin);
    EXPECT_EQ(contenu(chemin),
              "{\n  \"autresAppareils\" : 0,\n  \"compte\" : \"lea@exemple.fr\",\n  \"repere\" : 0\n}");
}

TEST(EtatSynchro, AllerRetourALaSeconde)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"synchro.json"_s);
    EtatSynchro etat(u"lea@exemple.fr"_s, u"abc"_s);
    // This is 2^53 + 1, the first whole number a double cannot hold: a detour through floating
    // point would give back ...992.
    etat.repere = 9'007'199'254'740'993; // au-delà de 2^53 : doit rester exact
    etat.derniereSynchro = QDateTime::fromString(u"2024-05-01T10:00:00.700Z"_s, Qt::ISODateWithMs);
    etat.empreinteDepot = QString(64, u'e');
    etat.depotLe = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    etat.autresAppareils = 2;
    etat.appareilsConnus = QStringList{u"a1"_s, u"b2"_s};
    etat.copieFaiteLe = etat.depotLe;
    etat.ecrire(chemin);

    EtatSynchro attendu = etat;
    // Writing keeps whole seconds and cuts rather than rounds: 10:00:00.700 comes back as
    // 10:00:00, not 10:00:01.
    attendu.derniereSynchro = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
    EXPECT_EQ(EtatSynchro::lire(chemin), attendu);
}

TEST(EtatSynchro, LisibleDeSonSeulUtilisateur)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"synchro.json"_s);
    // Un ancien fichier trop ouvert ne transmet pas ses droits.
    poser(chemin, "{}");
    ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0644), 0);
    EtatSynchro(u"lea@exemple.fr"_s, u"abc"_s).ecrire(chemin);
    struct stat infos
    {};
    ASSERT_EQ(::stat(QFile::encodeName(chemin).constData(), &infos), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so any of them
    // would fail the comparison too.
    EXPECT_EQ(infos.st_mode & 07777, 0600u);
    // Rien d'autre ne traîne dans le dossier.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"synchro.json"_s});
}

TEST(EtatSynchro, EcritureRateeLaisseLAncien)
{
    QTemporaryDir dossier;
    // Writing does not create a missing parent folder: it throws, and the next line checks that
    // nothing was left behind.
    EXPECT_THROW(EtatSynchro(u"x"_s, std::nullopt).ecrire(dossier.filePath(u"absent/synchro.json"_s)), ErreurFichier);
    EXPECT_FALSE(QFile::exists(dossier.filePath(u"absent"_s)));
}

TEST(EtatSynchro, Lecture)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"synchro.json"_s);
    // A missing file is a file error, while the unreadable contents in the table below raise a
    // decoding error; callers can tell the two apart.
    EXPECT_THROW(EtatSynchro::lire(chemin), ErreurFichier);

    struct Cas
    {
        const char *nom;
        QByteArray octets;
        bool lisible;
    } const cas[] = {
        {"minimal", R"({"compte":"a","repere":3,"autresAppareils":1})", true},
        {"clé en plus", R"({"compte":"a","repere":3,"autresAppareils":1,"nouveau":true})", true},
        {"facultatifs nuls",
         R"({"compte":"a","repere":3,"autresAppareils":1,"derniereSynchro":null,"appareil":null,"appareilsConnus":null})",
         true},
        {"sans autresAppareils", R"({"compte":"a","repere":3})", false},
        {"repere en texte", R"({"compte":"a","repere":"3","autresAppareils":1})", false},
        {"repere fractionnaire", R"({"compte":"a","repere":3.5,"autresAppareils":1})", false},
        {"date mal typée", R"({"compte":"a","repere":3,"autresAppareils":1,"depotLe":12})", false},
        {"liste mal typée", R"({"compte":"a","repere":3,"autresAppareils":1,"appareilsConnus":[1]})", false},
        {"pas un objet", "[]", false},
        {"pas du JSON", "synchro", false},
    };
    for (const Cas &c : cas) {
        // Opening for writing truncates, so a short case such as "[]" keeps no tail from the
        // longer one before it.
        poser(chemin, c.octets);
        if (c.lisible)
            EXPECT_NO_THROW(EtatSynchro::lire(chemin)) << c.nom;
        else
            EXPECT_THROW(EtatSynchro::lire(chemin), ErreurDecodage) << c.nom;
    }
    poser(chemin, R"({"compte":"a","repere":3,"autresAppareils":1,"derniereSynchro":null})");
    EXPECT_FALSE(EtatSynchro::lire(chemin).derniereSynchro);
}

TEST(EtatSynchro, Reprise)
{
    EtatSynchro etat(u"a"_s, u"abc"_s);
    EXPECT_EQ(etat.reprise(u"abc"_s), Reprise::reprendre);
    // Ids are compared with their case: "ABC" against a stored "abc" counts as a copied Mac.
    EXPECT_EQ(etat.reprise(u"ABC"_s), Reprise::macRecopie);
    etat.appareil.reset();
    EXPECT_EQ(etat.reprise(u"abc"_s), Reprise::appareilInconnu);
    // With no stored id the answer does not depend on the argument: an empty id is not taken as
    // equal to an absent one.
    EXPECT_EQ(etat.reprise(QString()), Reprise::appareilInconnu);
}

TEST(EtatSynchro, ListeVideDifferenteDeLAbsence)
{
    EtatSynchro a(u"a"_s, std::nullopt);
    EtatSynchro b = a;
    b.appareilsConnus = QStringList();
    // The distinction has to hold both in equality and in the JSON, otherwise it would be lost on
    // the next write.
    EXPECT_NE(a, b);
    EXPECT_TRUE(b.versJSON().contains(u"appareilsConnus"));
    EXPECT_FALSE(a.versJSON().contains(u"appareilsConnus"));
}
