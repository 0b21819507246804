/*
 * Checks which saved setup goes with the screens now plugged in: the one picked automatically, the
 * one chosen for startup, and the one considered current. Choices are kept in lists keyed by a set
 * of screens and refer to setups by id, so a choice can outlive its setup. The current setup falls
 * back on the startup choice, which itself falls back on the automatic one. Startup switches and
 * saved icon positions follow at the end.
 */
#include "CorvaneCore/Fenetres/ChoixSetup.h"

#include "AidesFenetres.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;

namespace {

const EcranDecrit A = essais::ecranA();
const EcranDecrit B = essais::ecranB();
const EcranDecrit C = essais::ecranC();
using essais::jour;

// The arrangement has no windows and a fresh id, so only its screens and its date can decide
// between two of them. `j` must be a day of January.
Disposition dispo(const QList<EcranDecrit> &ecrans, int j = 1)
{
    return Disposition{QUuid::createUuid(), u"d"_s, jour(j), ecrans, {}};
}

corvane::Setup setup(const QString &nom, const QList<Disposition> &dispositions)
{
    corvane::Setup s;
    s.id = QUuid::createUuid();
    s.nom = nom;
    s.dispositions = dispositions;
    return s;
}

std::optional<QString> nom(const std::optional<corvane::Setup> &s)
{
    if (!s)
        return std::nullopt;
    return s->nom;
}

} // namespace

TEST(ChoixParEcrans, pourVeutAutantDEcransTousRetrouves)
{
    const QUuid x = QUuid::createUuid();
    const QList<ChoixParEcrans> liste{{{A, B}, x}};
    EXPECT_TRUE(ChoixParEcrans::pour(liste, {B, A}));
    // Un cadre changé n'empêche pas de retrouver l'écran par son identifiant.
    EXPECT_TRUE(ChoixParEcrans::pour(liste, {ecran(u"A"_s, u"Intégré"_s, QRectF(0, 0, 1280, 800)), B}));
    // The number of screens must be equal, not just sufficient: three present against two saved
    // fail, and so does one.
    EXPECT_FALSE(ChoixParEcrans::pour(liste, {A, B, C}));
    EXPECT_FALSE(ChoixParEcrans::pour(liste, {A}));
    EXPECT_TRUE(ChoixParEcrans::pour({{{}, x}}, {}));
    // Un identifiant répété ne peut jamais être apparié en entier.
    EXPECT_FALSE(ChoixParEcrans::pour({{{A, A}, x}}, {A, ecran(u"Z"_s, u"Z"_s, QRectF(0, 0, 1, 1))}));
}

TEST(ChoixParEcrans, fixerRemplaceOuRetireLeChoixDeCesEcrans)
{
    const QUuid x = QUuid::createUuid(), y = QUuid::createUuid(), z = QUuid::createUuid();
    QList<ChoixParEcrans> liste{{{A, B}, x}, {{C}, y}};
    ChoixParEcrans::fixer(z, {B, A}, liste);
    // The entry is found whatever the order of its screens, removed, and the new one added at the
    // end: {A, B} was first, {B, A} is now last.
    EXPECT_EQ(liste, (QList<ChoixParEcrans>{{{C}, y}, {{B, A}, z}}));
    ChoixParEcrans::fixer(std::nullopt, {A, B}, liste);
    EXPECT_EQ(liste, (QList<ChoixParEcrans>{{{C}, y}}));
}

TEST(ChoixSetup, automatiqueEtDemarrage)
{
    // The type stays qualified because, inside a TEST body, a bare Setup would find the member
    // that googletest declares in testing::Test to catch a misspelt SetUp.
    corvane::Setup a = setup(u"A"_s, {dispo({A, B}, 1)});
    corvane::Setup b = setup(u"B"_s, {dispo({A, B}, 1)});
    EXPECT_EQ(nom(ChoixSetup::automatique({a, b}, {A, B})), u"A"_s);
    // Both setups suit the screens equally, so the later date now decides; on equal dates the
    // first in the list had won.
    b.dispositions[0].enregistreeLe = jour(2);
    EXPECT_EQ(nom(ChoixSetup::automatique({a, b}, {A, B})), u"B"_s);
    EXPECT_FALSE(ChoixSetup::automatique({a, b}, {C}));

    ReglagesFenetres r;
    r.setups = {a, b};
    r.espaceAuDemarrage = false;
    // Sans choix, l'automatique, quel que soit l'interrupteur ; remisAuDemarrage le regarde.
    EXPECT_EQ(nom(ChoixSetup::auDemarrage(r, {A, B})), u"B"_s);
    EXPECT_FALSE(ChoixSetup::remisAuDemarrage(r, {A, B}));
    r.espaceAuDemarrage = true;
    // The explicit choice of a must beat b, which the automatic pick would prefer for its later
    // date.
    ChoixParEcrans::fixer(a.id, {A, B}, r.demarrage);
    EXPECT_EQ(nom(ChoixSetup::auDemarrage(r, {A, B})), u"A"_s);
    EXPECT_EQ(nom(ChoixSetup::remisAuDemarrage(r, {A, B})), u"A"_s);
    // Un choix qui nomme un espace disparu est comme absent.
    r.demarrage = {ChoixParEcrans{{A, B}, QUuid::createUuid()}};
    EXPECT_EQ(nom(ChoixSetup::auDemarrage(r, {A, B})), u"B"_s);
}

TEST(ChoixSetup, enCoursSuitLeDernierOuvertQuandIlADesEcransRetrouves)
{
    corvane::Setup a = setup(u"A"_s, {dispo({A}, 1)});
    corvane::Setup b = setup(u"B"_s, {dispo({A, B}, 2), dispo({C}, 2)});
    ReglagesFenetres r;
    r.setups = {a, b};
    // Setup a covers only A, while b covers both screens exactly. The last one opened still wins,
    // since one of its screens is enough to keep it.
    ChoixParEcrans::fixer(a.id, {A, B}, r.dernierLance);
    EXPECT_EQ(nom(ChoixSetup::enCours(r, {A, B})), u"A"_s);
    // Ailleurs, le choix du démarrage pour ces écrans.
    EXPECT_EQ(nom(ChoixSetup::enCours(r, {C})), u"B"_s);
    // Le dernier ouvert n'a aucun écran de ceux-ci : retour au démarrage.
    ChoixParEcrans::fixer(a.id, {C}, r.dernierLance);
    EXPECT_EQ(nom(ChoixSetup::enCours(r, {C})), u"B"_s);
}

TEST(ChoixSetup, testsDuDemarrage)
{
    // The model has to come back active: nothing here sets the flag to true, and the row with two
    // rules counts on exactly one active.
    RegleGrille active = RegleGrille::modeleAgentsTelegram();
    RegleGrille inactive = active;
    inactive.active = false;

    struct Cas
    {
        const char *nom;
        bool espace;
        bool regles;
        bool avecSetup;
        QList<RegleGrille> liste;
        qsizetype reglesDuDemarrage;
        bool aRanger;
        bool coche;
    };
    // Having something to arrange and showing the box ticked are separate answers. In the first
    // row the setup switch is on but there is no setup: the box is ticked, yet nothing is to be
    // arranged.
    const Cas cas[] = {
        {"espace sans espaces ni règles", true, true, false, {}, 0, false, true},
        {"espace et un espace", true, true, true, {}, 0, true, true},
        {"règles actives seules", false, true, false, {active, inactive}, 1, true, true},
        {"règles non demandées", false, false, true, {active}, 0, false, false},
        {"rien d'actif", false, true, true, {inactive}, 0, false, false},
    };
    for (const Cas &c : cas) {
        ReglagesFenetres r;
        r.espaceAuDemarrage = c.espace;
        r.reglesAuDemarrage = c.regles;
        r.regles = c.liste;
        if (c.avecSetup)
            r.setups = {setup(u"S"_s, {})};
        EXPECT_EQ(r.reglesDuDemarrage().size(), c.reglesDuDemarrage) << c.nom;
        EXPECT_EQ(ChoixSetup::aRangerAuDemarrage(r), c.aRanger) << c.nom;
        EXPECT_EQ(r.demarrageCoche(), c.coche) << c.nom;
    }
}

TEST(PlaceIcones, choisirAccepteDesEcransEnPlusEtPrendLaPlusRecente)
{
    const PlaceIcones ab{{A, B}, jour(1), {}};
    // a1 and a2 share screens and date and differ only by their icon, so the comparison can tell
    // which one was returned.
    const PlaceIcones a1{{A}, jour(1), {{u"1"_s, {}}}};
    const PlaceIcones a2{{A}, jour(1), {{u"2"_s, {}}}};
    const PlaceIcones vide{{}, jour(3), {}};
    EXPECT_EQ(PlaceIcones::choisir({ab}, {A, B, C}), ab);
    EXPECT_FALSE(PlaceIcones::choisir({ab}, {A}));
    // À date égale, la première.
    EXPECT_EQ(PlaceIcones::choisir({a1, a2}, {A}), a1);
    // A place with no screens suits any set of screens, having none to miss, and here its date,
    // day 3 against day 1, makes it win.
    EXPECT_EQ(PlaceIcones::choisir({a1, vide}, {A}), vide);
    EXPECT_FALSE(PlaceIcones::choisir({{{A, A}, jour(1), {}}}, {A, B}));

    corvane::Setup s = setup(u"S"_s, {});
    s.icones = {a1, ab};
    EXPECT_EQ(s.iconesPour({A}), a1);
}
