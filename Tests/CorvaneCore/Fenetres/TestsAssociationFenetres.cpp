/*
 * Pairs expected window titles with present ones; the result maps the index of an expected title
 * to the index of a present one. A single table drives the test: each row gives both title lists
 * and a flag, and the whole map is compared, so a superfluous pair fails a row just as a missing
 * one does. The rows go from equal titles to inclusion, then to empty titles and the flag.
 */
#include "CorvaneCore/Fenetres/AssociationFenetres.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using corvane::AssociationFenetres::associer;

namespace {

using Paires = QMap<qsizetype, qsizetype>;

} // namespace

TEST(AssociationFenetres, passesDuPlusStrictAuPlusLache)
{
    // `seule` lets two titles pair with no likeness between them, but only one to one: Ancien and
    // Nouveau pair, while a second title on either side leaves the map empty.
    struct Cas
    {
        const char *nom;
        QStringList attendus;
        QStringList presents;
        bool seule;
        Paires attendues;
    };
    // An empty expected title is not taken as included in every other: against Autre and (3) it
    // takes index 1, which is blank once its counter is gone.
    const Cas cas[] = {
        {"titres égaux, un présent de trop", {u"A"_s, u"A"_s}, {u"A"_s, u"A"_s, u"B"_s}, false, {{0, 0}, {1, 1}}},
        {"deux pour trois identiques", {u"x"_s, u"x"_s}, {u"x"_s, u"x"_s, u"x"_s}, false, {{0, 0}, {1, 1}}},
        {"compteur enregistré", {u"Courrier (2)"_s}, {u"Courrier"_s}, false, {{0, 0}}},
        {"compteur présent", {u"Courrier"_s}, {u"(5) Courrier"_s}, false, {{0, 0}}},
        {"casse, accents et blancs", {u"Résumé  Final"_s}, {u"resume final"_s}, false, {{0, 0}}},
        {"nom de document suivi du nom de l'appli", {u"Rapport.docx"_s}, {u"Rapport.docx — Word"_s}, false, {{0, 0}}},
        {"l'inverse", {u"Rapport.docx — Word"_s}, {u"Rapport.docx"_s}, false, {{0, 0}}},
        {"partie du milieu", {u"port"_s}, {u"Rapport.docx"_s}, false, {{0, 0}}},
        // Une passe plus stricte passe avant : l'identique prend sa fenêtre avant qu'un attendu plus
        // tôt ne la prenne par inclusion.
        {"la passe la plus stricte d'abord", {u"Rapport"_s, u"Rapport final"_s}, {u"Rapport final"_s}, false, {{1, 0}}},
        // Dans une passe, l'attendu le plus tôt prend le premier présent qui convient, même si un
        // attendu plus loin lui irait mieux.
        {"premier attendu, premier présent",
         {u"doc"_s, u"doc 2"_s},
         {u"doc 2 — Word"_s, u"doc — Word"_s},
         false,
         {{0, 0}}},
        {"titre vide avec un présent vide", {QString()}, {u"Autre"_s, u"  "_s}, false, {{0, 1}}},
        {"titre vide avec un présent fait de compteurs", {QString()}, {u"Autre"_s, u"(3)"_s}, false, {{0, 1}}},
        {"titre vide sans présent vide", {QString()}, {u"Autre"_s}, false, {}},
        {"titre vide, seule de son appli", {QString()}, {u"Autre"_s}, true, {{0, 0}}},
        {"titre changé, seule de son appli", {u"Ancien"_s}, {u"Nouveau"_s}, true, {{0, 0}}},
        {"seule de son appli, mais deux présents", {u"Ancien"_s}, {u"Nouveau"_s, u"Autre"_s}, true, {}},
        {"seule de son appli, mais deux attendus", {u"Ancien"_s, u"Vieux"_s}, {u"Nouveau"_s}, true, {}},
        {"rien de présent", {u"A"_s}, {}, true, {}},
        {"rien d'attendu", {}, {u"A"_s}, true, {}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(associer(c.attendus, c.presents, c.seule), c.attendues);
    }
}
