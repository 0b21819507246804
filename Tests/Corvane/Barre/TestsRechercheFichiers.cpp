/*
 * Drives RechercheFichiers over a simulated metadata search and checks which words are asked for,
 * what is delivered and when. A test fills bureau.fichiers, calls chercher, then plays the
 * desktop's part by hand with progresser and finir; these steps make the search emit resultats,
 * which the Recherche fixture records in livraisons. The static functions mots and element are
 * tested alone, without a query. Nothing here waits on a clock or an event loop: deliveries arrive
 * inside the calls that cause them, so the expectations can follow at once.
 */
#include "Corvane/Barre/RechercheFichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Simule/RechercheMetadonneesSimulee.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace corvane;
using plateforme::ElementMetadonnees;
using plateforme::RechercheMetadonneesSimulee;

namespace {

// Fixed to UTC so that dates compare the same whatever the time zone of the machine. The argument
// is a day of May 2024 and must stay within 1 to 31, or the date is invalid.
QDateTime jour(int j)
{
    return QDateTime(QDate(2024, 5, j), QTime(9, 0), QTimeZone::utc());
}

ElementMetadonnees fichier(const QString &relatif, int jourUsage = 1, std::optional<QString> type = u"text/plain"_s)
{
    // The name is what follows the last slash: "Documents/plan.pdf" gives the path
    // /home/simule/Documents/plan.pdf and the name "plan.pdf".
    const QString chemin = u"/home/simule/"_s + relatif;
    return {chemin, chemin.mid(chemin.lastIndexOf(u'/') + 1), std::move(type), jour(jourUsage)};
}

// One emission, reduced to the text it answers and the names in their order. Memberwise equality
// lets a test compare the whole history at once, so an extra, lost or reordered delivery fails.
struct Livraison
{
    QString texte;
    QStringList noms;

    bool operator==(const Livraison &) const = default;
};

class Recherche : public testing::Test
{
protected:
    // Declared before recherche, which is built over it: members are destroyed in reverse order,
    // so the search goes first.
    RechercheMetadonneesSimulee bureau;
    RechercheFichiers recherche{bureau};
    QList<Livraison> livraisons;

    Recherche()
    {
        // Without a receiver object the lambda runs directly during the emission. Connected in the
        // constructor, it is called before the slots that a test adds later.
        QObject::connect(&recherche, &RechercheFichiers::resultats,
                         [this](const QString &texte, const QList<ElementFichier> &fichiers) {
                             QStringList noms;
                             for (const ElementFichier &f : fichiers)
                                 noms.append(f.nom);
                             livraisons.append({texte, noms});
                         });
    }
};

TEST(RechercheFichiersMots, LesMotsCherches)
{
    struct Cas
    {
        QString texte;
        QStringList attendus;
    };
    const std::vector<Cas> cas{
        {u"facture"_s, {u"facture"_s}},
        {u"  facture \t eau\n"_s, {u"facture"_s, u"eau"_s}},
        {u"fa*ct?ure \"eau\" c:\\x"_s, {u"facture"_s, u"eau"_s, u"c:x"_s}},
        {u"** ?? \\ \""_s, {}},
        {u"un deux trois quatre cinq"_s, {u"un"_s, u"deux"_s, u"trois"_s, u"quatre"_s}},
        {u"* un deux trois quatre cinq"_s, {u"un"_s, u"deux"_s, u"trois"_s, u"quatre"_s}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(RechercheFichiers::mots(c.texte), c.attendus) << c.texte.toStdString();
}

TEST_F(Recherche, MoinsDeDeuxCaracteresLivrentAussitotUneListeVideSansRequete)
{
    // Characters are counted as a reader sees them and after the cleaning: "e" followed by U+0301
    // is two code units but one letter, and "* ?" leaves nothing. The delivery still carries the
    // text as it was typed.
    for (const QString &texte : {u"f"_s, u"é"_s, u"e\u0301"_s, u"* ?"_s, u"\"\"\""_s, QString()}) {
        livraisons.clear();
        recherche.chercher(texte);
        EXPECT_EQ(livraisons, (QList<Livraison>{{texte, {}}})) << texte.toStdString();
    }
    EXPECT_TRUE(bureau.requetes.isEmpty());
    EXPECT_FALSE(recherche.chercheEncore());

    // Deux mots d'une lettre suffisent.
    recherche.chercher(u"a b"_s);
    EXPECT_EQ(bureau.requetes, (QList<QStringList>{{u"a"_s, u"b"_s}}));
    EXPECT_TRUE(recherche.chercheEncore());
}

TEST_F(Recherche, ChaqueEtapeLivreToutCeQuiEstRassembleEtLaFinArreteLaRequete)
{
    bureau.fichiers = {fichier(u"Documents/facture eau.pdf"_s, 2), fichier(u"Bureau/devis.odt"_s, 3)};
    recherche.chercher(u"facture"_s);
    EXPECT_EQ(recherche.saisieCourante(), u"facture"_s);
    // With enough text, chercher starts the request and delivers nothing itself; the first list
    // waits for a step.
    EXPECT_TRUE(livraisons.isEmpty());

    bureau.progresser();
    bureau.fichiers.append(fichier(u"Bureau/Facture gaz.pdf"_s, 4));
    bureau.progresser();
    bureau.finir();
    // Each delivery is the complete list so far, not an addition, with the latest use first: the
    // file of day 4 comes before the one of day 2. The end delivers once more although nothing
    // changed since the second step.
    EXPECT_EQ(livraisons, (QList<Livraison>{{u"facture"_s, {u"facture eau.pdf"_s}},
                                            {u"facture"_s, {u"Facture gaz.pdf"_s, u"facture eau.pdf"_s}},
                                            {u"facture"_s, {u"Facture gaz.pdf"_s, u"facture eau.pdf"_s}}}));
    EXPECT_FALSE(recherche.chercheEncore());
    EXPECT_EQ(bureau.requetesEnCours(), 0);
    // Plus rien n'arrive une fois le rassemblement fini.
    bureau.progresser();
    EXPECT_EQ(livraisons.size(), 3);
}

TEST_F(Recherche, LesFichiersLivresPortentNomTypeEtDernierUsage)
{
    ElementMetadonnees sansNom = fichier(u"Notes/liste.md"_s, 5, std::nullopt);
    // With no name in the metadata, the name comes from the end of the path; a missing type stays
    // missing instead of being guessed.
    sansNom.nom = std::nullopt;
    bureau.fichiers = {sansNom};
    QList<ElementFichier> recus;
    QObject::connect(&recherche, &RechercheFichiers::resultats,
                     [&](const QString &, const QList<ElementFichier> &fichiers) { recus = fichiers; });
    recherche.chercher(u"liste"_s);
    bureau.finir();
    ASSERT_EQ(recus.size(), 1);
    EXPECT_EQ(recus[0].nom, u"liste.md"_s);
    EXPECT_EQ(recus[0].url.cheminFichier(), u"/home/simule/Notes/liste.md"_s);
    EXPECT_EQ(recus[0].typeContenu, std::nullopt);
    EXPECT_EQ(recus[0].dernierUsage, jour(5));
}

// Un nom de fichier fait de contrôles par un autre programme se montre nettoyé ; son adresse reste exacte.
TEST(RechercheFichiersElements, LeNomMontreEstNettoyeLeCheminReste)
{
    // The whole sequence ESC [2J has to go, not just its ESC, and so does U+202E, which turns the
    // letters after it around and would show "fdp.exe" as "exe.pdf".
    const QString chemin = u"/home/ana/Documents/\x1b[2Jfacture\u202Efdp.exe"_s;
    // Once with the name taken from the path and once with the name given: both routes must clean
    // it.
    for (const std::optional<QString> &nom :
         {std::optional<QString>(), std::optional(u"\x1b[2Jfacture\u202Efdp.exe"_s)}) {
        const ElementMetadonnees resultat{chemin, nom, std::nullopt, std::nullopt};
        const std::optional<ElementFichier> element = RechercheFichiers::element(resultat, u"/home/ana"_s);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->nom, u"facturefdp.exe"_s);
        EXPECT_EQ(element->url.cheminFichier(), chemin);
    }
}

TEST(RechercheFichiersElements, LesEmplacementsEcartes)
{
    struct Cas
    {
        QString chemin;
        bool garde;
    };
    // "Library" rules a file out directly under the home folder but not deeper down. /home/anatole
    // begins with the same letters as /home/ana without lying inside it, so the comparison has to
    // end on a whole path component. An empty path gives no element.
    const std::vector<Cas> cas{
        {u"/home/ana/Documents/plan.pdf"_s, true},
        {u"/home/ana/Library/Preferences/plan.plist"_s, false},
        {u"/home/ana/Documents/Library/plan.pdf"_s, true},
        {u"/home/ana/.config/plan.txt"_s, false},
        {u"/home/ana/Documents/.plan.txt"_s, false},
        {u"/home/ana/projet/node_modules/plan/index.js"_s, false},
        {u"/home/ana/projet/__pycache__/plan.pyc"_s, false},
        {u"/home/ana/venv/lib/site-packages/plan.py"_s, false},
        {u"/home/anatole/Library/plan.pdf"_s, true},
        {u"/home/ana"_s, true},
        {QString(), false},
    };
    for (const Cas &c : cas) {
        const ElementMetadonnees resultat{c.chemin, std::nullopt, std::nullopt, std::nullopt};
        EXPECT_EQ(RechercheFichiers::element(resultat, u"/home/ana"_s).has_value(), c.garde) << c.chemin.toStdString();
    }
}

TEST_F(Recherche, LesApplicationsEtLesEmplacementsEcartesNeSontPasLivres)
{
    // The three unwanted files are more recent than the one kept, so sorting by date cannot stand
    // in for the filter.
    bureau.fichiers = {fichier(u"Documents/plan.pdf"_s, 1), fichier(u"Library/plan.pdf"_s, 2),
                       fichier(u".cache/plan.bin"_s, 3),
                       fichier(u".local/share/applications/plan.desktop"_s, 4, u"application/x-desktop"_s)};
    recherche.chercher(u"plan"_s);
    bureau.finir();
    EXPECT_EQ(livraisons, (QList<Livraison>{{u"plan"_s, {u"plan.pdf"_s}}}));
}

TEST_F(Recherche, SeulsLesDeuxCentsPlusRecentsSontExamines)
{
    for (int i = 0; i < 250; ++i) {
        ElementMetadonnees f = fichier(u"f"_s + QString::number(i) + u".txt"_s, 1);
        // One second apart and added oldest first: taking the first 200 as they come would give f0
        // to f199, whereas the 200 most recent run from f249 down to f50.
        f.dernierUsage = jour(1).addSecs(i);
        bureau.fichiers.append(f);
    }
    QList<ElementFichier> recus;
    QObject::connect(&recherche, &RechercheFichiers::resultats,
                     [&](const QString &, const QList<ElementFichier> &fichiers) { recus = fichiers; });
    recherche.chercher(u"txt"_s);
    bureau.finir();
    // A single reading of 200 records: the cut comes before the records are read, not after the
    // list is made.
    EXPECT_EQ(bureau.releves, QList<qsizetype>{200});
    ASSERT_EQ(recus.size(), 200);
    EXPECT_EQ(recus.first().nom, u"f249.txt"_s);
    EXPECT_EQ(recus.last().nom, u"f50.txt"_s);
}

TEST_F(Recherche, UneNouvelleRechercheArreteLaPrecedente)
{
    bureau.fichiers = {fichier(u"plan.pdf"_s), fichier(u"planning.ods"_s)};
    recherche.chercher(u"plan"_s);
    recherche.chercher(u"planning"_s);
    // The request for "plan" would have matched planning.ods too; it must be closed, or the step
    // below would deliver twice.
    EXPECT_EQ(bureau.requetesEnCours(), 1);
    bureau.progresser();
    EXPECT_EQ(livraisons, (QList<Livraison>{{u"planning"_s, {u"planning.ods"_s}}}));

    recherche.arreter();
    EXPECT_FALSE(recherche.chercheEncore());
    bureau.finir();
    EXPECT_EQ(livraisons.size(), 1);
}

TEST_F(Recherche, UneRechercheLanceePendantUneLivraisonNEstPasArreteeParLaFin)
{
    bureau.fichiers = {fichier(u"plan.pdf"_s), fichier(u"devis.pdf"_s)};
    bool relancee = false;
    QObject::connect(&recherche, &RechercheFichiers::resultats, [&] {
        // The guard keeps the second delivery from starting a third search. The fixture's slot,
        // connected earlier, has already noted "plan" when this one runs, hence the order expected
        // at the end.
        if (!relancee) {
            relancee = true;
            recherche.chercher(u"devis"_s);
        }
    });
    recherche.chercher(u"plan"_s);
    bureau.finir();
    // "devis" starts inside the signal, while the end of "plan" is still being handled: what
    // closes the finished request after the emission must spare the new one.
    EXPECT_TRUE(recherche.chercheEncore());
    EXPECT_EQ(recherche.saisieCourante(), u"devis"_s);
    bureau.finir();
    EXPECT_EQ(livraisons, (QList<Livraison>{{u"plan"_s, {u"plan.pdf"_s}}, {u"devis"_s, {u"devis.pdf"_s}}}));
    EXPECT_FALSE(recherche.chercheEncore());
}

TEST_F(Recherche, UneRequeteQuiNeDemarrePasLivreUneListeVideEtLeDit)
{
    bureau.refuser = true;
    // In place before chercher, because the refusal is logged during that call.
    Journal::Capture journal;
    recherche.chercher(u"plan"_s);
    EXPECT_EQ(livraisons, (QList<Livraison>{{u"plan"_s, {}}}));
    EXPECT_FALSE(recherche.chercheEncore());
    ASSERT_EQ(journal.lignes(u"barre").size(), 1);
    EXPECT_EQ(journal.lignes(u"barre")[0].niveau, QtCriticalMsg);
}

TEST(RechercheFichiersDetruite, LesAvisDUneRechercheDisparueNeFontRien)
{
    RechercheMetadonneesSimulee bureau;
    bureau.fichiers = {fichier(u"plan.pdf"_s)};
    int livraisons = 0;
    {
        // The inner block destroys the search before the desktop's notices are played, which the
        // fixture's member could not do. The counter lives outside the block because the lambda
        // refers to it.
        RechercheFichiers recherche(bureau);
        QObject::connect(&recherche, &RechercheFichiers::resultats, [&] { ++livraisons; });
        recherche.chercher(u"plan"_s);
    }
    EXPECT_EQ(bureau.requetesEnCours(), 0);
    bureau.progresser();
    bureau.finir();
    EXPECT_EQ(livraisons, 0);
}

} // namespace
