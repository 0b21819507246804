/*
 * Exercises edits to the saved spaces held in ReglagesFenetres, and the small decisions derived
 * from them for name entry, command names and menus. Each test starts from empty settings and
 * fills them through enregistrerSetup, so later checks depend on the order of the saves. A save
 * touches two things at once: the list of spaces, and dernierLance, which links a set of screens
 * to the space last saved on it. The start-up choice is a separate list, paired with the flag
 * espaceAuDemarrage, and the menu tests read all of these together.
 */
#include "CorvaneCore/Fenetres/EditionsSetups.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::ecran;

namespace {

const EcranDecrit A = essais::ecranA();
const EcranDecrit B = essais::ecranB();
using essais::jour;

// Each call draws a fresh UUID, which lets a test tell a kept disposition id from the id of the
// new capture. The single window is tied to the first screen; value(0) gives a default screen if
// the list is empty instead of failing.
Disposition capture(const QList<EcranDecrit> &ecrans, int j = 1)
{
    return Disposition{QUuid::createUuid(),
                       u"capture"_s,
                       jour(j),
                       ecrans,
                       {FenetreEnregistree{u"com.a"_s, u"A"_s, {}, ecrans.value(0).identifiant, QRectF(0, 0, 9, 9)}}};
}

// The parse result is dereferenced without a check, so the text passed in must be one that
// Adresse::analyser accepts.
PageSetup page(const QString &adresse)
{
    return PageSetup{*Adresse::analyser(adresse), {}, u"com.google.Chrome"_s};
}

} // namespace

TEST(EditionsSetups, enregistrerCreeUnEspacePuisLeModifie)
{
    ReglagesFenetres r;
    const Disposition premiere = capture({A, B}, 1);
    // Setup carries its namespace because a TEST body is a member of a class derived from
    // testing::Test, which has a member named Setup that would hide the type. Of the three pages
    // passed here only the first is kept: the file address and the http spelling of the same host
    // leave no entry.
    const corvane::Setup cree =
        r.enregistrerSetup(u"  Projet \n"_s, premiere, {AppliNommee{u"com.a"_s, u"A"_s}},
                           {page(u"https://a.fr/"_s), page(u"file:///x"_s), page(u"http://a.fr"_s)},
                           PlaceIcones{{A}, jour(1), {}}, jour(1));
    EXPECT_FALSE(cree.id.isNull());
    EXPECT_EQ(cree.nom, u"Projet"_s);
    EXPECT_EQ(cree.modifieLe, jour(1));
    // ASSERT stops the test here if the size is wrong, before the indexing below can run past the
    // end.
    ASSERT_EQ(cree.dispositions.size(), 1);
    EXPECT_EQ(cree.dispositions[0].id, premiere.id);
    EXPECT_EQ(cree.dispositions[0].nom, u"Projet"_s);
    EXPECT_EQ(cree.pages, QList<PageSetup>{page(u"https://a.fr/"_s)});
    // Un espace neuf ne retient pas d'icônes.
    EXPECT_TRUE(cree.icones.isEmpty());
    EXPECT_EQ(r.setups, QList<corvane::Setup>{cree});
    // The parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(r.dernierLance, (QList<ChoixParEcrans>{{{A, B}, cree.id}}));

    // Le même jeu d'écrans, sous un nom de même clé : la disposition est remplacée et garde son id.
    r.setups[0].retenirIcones = true;
    // One entry per screen set, A then B, so that the next save has one to replace and one to
    // leave alone.
    r.setups[0].icones = {PlaceIcones{{A}, jour(1), {}}, PlaceIcones{{B}, jour(1), {}}};
    const PlaceIcones nouvellesIcones{{A}, jour(2), {{u"x"_s, QPointF(1, 2)}}};
    // The screens come as {B, A} where the first save had {A, B}: order does not matter for
    // finding the disposition.
    const corvane::Setup modifie =
        r.enregistrerSetup(u"PROJET"_s, capture({B, A}, 2), {}, {}, nouvellesIcones, jour(2));
    EXPECT_EQ(modifie.id, cree.id);
    // The spelling already stored wins over the one typed for the save.
    EXPECT_EQ(modifie.nom, u"Projet"_s);
    ASSERT_EQ(modifie.dispositions.size(), 1);
    EXPECT_EQ(modifie.dispositions[0].id, premiere.id);
    EXPECT_EQ(modifie.dispositions[0].enregistreeLe, jour(2));
    EXPECT_EQ(modifie.dispositions[0].nom, u"Projet"_s);
    // An empty list passed to a save replaces the former applications; it does not mean "leave
    // unchanged".
    EXPECT_TRUE(modifie.applis.isEmpty());
    // The old entry for A is removed and the new one goes to the end, hence B first.
    EXPECT_EQ(modifie.icones, (QList<PlaceIcones>{PlaceIcones{{B}, jour(1), {}}, nouvellesIcones}));
    EXPECT_EQ(modifie.modifieLe, jour(2));
    EXPECT_TRUE(modifie.retenirIcones);
    EXPECT_EQ(r.setups.size(), 1);

    // Un autre jeu d'écrans ajoute une disposition ; sans icônes retenues, les icônes restent.
    r.setups[0].retenirIcones = false;
    const corvane::Setup ailleurs =
        r.enregistrerSetup(u"Projet"_s, capture({A}, 3), {}, {}, PlaceIcones{{A}, jour(3), {}}, jour(3));
    EXPECT_EQ(ailleurs.dispositions.size(), 2);
    EXPECT_EQ(ailleurs.icones, modifie.icones);
    // {A, B} and {A} are distinct sets, so each has its own last opened space.
    EXPECT_EQ(r.dernierLance.size(), 2);
}

TEST(EditionsSetups, enregistrerRemplaceLeDernierOuvertDeCesEcrans)
{
    ReglagesFenetres r;
    const corvane::Setup un = r.enregistrerSetup(u"Un"_s, capture({A}), {}, {}, std::nullopt, jour(1));
    // Saved on the same screens as the first, so the single entry for {A} moves from one id to the
    // other while both spaces remain.
    const corvane::Setup deux = r.enregistrerSetup(u"Deux"_s, capture({A}), {}, {}, std::nullopt, jour(2));
    EXPECT_NE(un.id, deux.id);
    EXPECT_EQ(r.dernierLance, (QList<ChoixParEcrans>{{{A}, deux.id}}));
    EXPECT_EQ(r.setups.size(), 2);
}

TEST(EditionsSetups, renommer)
{
    ReglagesFenetres r;
    const corvane::Setup bureau = r.enregistrerSetup(u"Bureau"_s, capture({A}), {}, {}, std::nullopt, jour(1));
    const corvane::Setup maison = r.enregistrerSetup(u"Maison"_s, capture({B}), {}, {}, std::nullopt, jour(1));
    // Full copy, to show that a refused rename leaves every compared field as it was.
    const ReglagesFenetres avant = r;

    EXPECT_FALSE(r.renommer(bureau.id, u"   "_s));
    // Refused because another space already holds this name once case is ignored.
    EXPECT_FALSE(r.renommer(bureau.id, u"MAISON"_s));
    EXPECT_FALSE(r.renommer(QUuid::createUuid(), u"Autre"_s));
    EXPECT_EQ(r, avant);

    // A space does not clash with itself, so changing only the case passes. The name is trimmed
    // and copied to its dispositions.
    EXPECT_TRUE(r.renommer(bureau.id, u" BUREAU "_s));
    EXPECT_EQ(r.setups[0].nom, u"BUREAU"_s);
    EXPECT_EQ(r.setups[0].dispositions[0].nom, u"BUREAU"_s);
    EXPECT_TRUE(r.renommer(maison.id, u"Chalet"_s));
    EXPECT_EQ(r.setups[1].nom, u"Chalet"_s);
}

TEST(EditionsSetups, supprimerEtRemettreAuDemarrage)
{
    ReglagesFenetres r;
    const corvane::Setup un = r.enregistrerSetup(u"Un"_s, capture({A}), {}, {}, std::nullopt, jour(1));
    const corvane::Setup deux = r.enregistrerSetup(u"Deux"_s, capture({B}), {}, {}, std::nullopt, jour(1));

    r.remettreAuDemarrage(un.id, {A});
    EXPECT_TRUE(r.espaceAuDemarrage);
    // Same screens as the call before, so the choice is replaced, not added.
    r.remettreAuDemarrage(deux.id, {A});
    EXPECT_EQ(r.demarrage, (QList<ChoixParEcrans>{{{A}, deux.id}}));
    // With no id only the flag goes off; the choice for {A} stays in the list and can serve again.
    r.remettreAuDemarrage(std::nullopt, {A});
    EXPECT_FALSE(r.espaceAuDemarrage);
    EXPECT_EQ(r.demarrage, (QList<ChoixParEcrans>{{{A}, deux.id}}));

    r.espaceAuDemarrage = true;
    // Removal also clears the start-up choice and the last opened entry that name this id. The
    // entry for {A} names the other space and survives, and the flag stays on even though no
    // choice is left.
    r.supprimer(deux.id);
    EXPECT_EQ(r.setups.size(), 1);
    EXPECT_TRUE(r.demarrage.isEmpty());
    EXPECT_EQ(r.dernierLance, (QList<ChoixParEcrans>{{{A}, un.id}}));
    EXPECT_TRUE(r.espaceAuDemarrage);

    // Un id inconnu ne retire que les choix qui le nomment.
    const QUuid fantome = QUuid::createUuid();
    r.demarrage = {ChoixParEcrans{{B}, fantome}};
    r.supprimer(fantome);
    EXPECT_TRUE(r.demarrage.isEmpty());
    EXPECT_EQ(r.setups.size(), 1);
}

TEST(EditionsSetups, dispositionsEtJeuxDEcrans)
{
    ReglagesFenetres r;
    // The first two saves share a name and give one space with two dispositions; the third adds a
    // second space. That makes three dispositions but two screen sets, since {B, A} equals {A, B}
    // and the first order met is kept.
    r.enregistrerSetup(u"Un"_s, capture({A, B}), {}, {}, std::nullopt, jour(1));
    r.enregistrerSetup(u"Un"_s, capture({A}), {}, {}, std::nullopt, jour(1));
    r.enregistrerSetup(u"Deux"_s, capture({B, A}), {}, {}, std::nullopt, jour(1));
    EXPECT_EQ(r.dispositions().size(), 3);
    EXPECT_EQ(r.jeuxDEcrans(), (QList<QList<EcranDecrit>>{{A, B}, {A}}));
}

TEST(EntreeNom, pour)
{
    ChoixPages vue;
    vue.vues = true;
    ChoixPages nonVue;
    nonVue.pages = {page(u"https://a.fr/"_s)};
    const auto cas = [](EntreeNom::Cas c, const QString &nom = {}) { return EntreeNom{c, nom}; };

    // The checks run in order of priority. A blank name or absent pages give rien; pages not yet
    // viewed give deplier, even when the name matches an existing space. After that, an existing
    // name asks for confirmation in its stored spelling ("bureau" gives "Bureau"), unless the last
    // argument is that same space, in which case it is saved directly.
    EXPECT_EQ(EntreeNom::pour(u"   ", vue, std::nullopt, std::nullopt), cas(EntreeNom::Cas::rien));
    EXPECT_EQ(EntreeNom::pour(u"Bureau", std::nullopt, std::nullopt, std::nullopt), cas(EntreeNom::Cas::rien));
    EXPECT_EQ(EntreeNom::pour(u"Bureau", nonVue, u"Bureau"_s, std::nullopt), cas(EntreeNom::Cas::deplier));
    EXPECT_EQ(EntreeNom::pour(u"bureau", vue, u"Bureau"_s, std::nullopt), cas(EntreeNom::Cas::confirmer, u"Bureau"_s));
    EXPECT_EQ(EntreeNom::pour(u"bureau", vue, u"Bureau"_s, u"Maison"_s), cas(EntreeNom::Cas::confirmer, u"Bureau"_s));
    EXPECT_EQ(EntreeNom::pour(u"bureau", vue, u"Bureau"_s, u"Bureau"_s), cas(EntreeNom::Cas::enregistrer));
    EXPECT_EQ(EntreeNom::pour(u"Neuf", vue, std::nullopt, std::nullopt), cas(EntreeNom::Cas::enregistrer));
}

TEST(CommandesSetups, noms)
{
    corvane::Setup s;
    s.nom = u"Projet"_s;
    // The order is part of the contract: the given title first, then the bare name, then the
    // French and English phrases without quotation marks.
    EXPECT_EQ(CommandesSetups::noms(s, u"Passer à « Projet »"_s),
              (QStringList{u"Passer à « Projet »"_s, u"Projet"_s, u"Passer à Projet"_s, u"Switch to Projet"_s}));
}

TEST(MenuFenetres, decisions)
{
    ReglagesFenetres r;
    EXPECT_FALSE(MenuFenetres::reglesVisibles(r));
    r.regles = {RegleGrille::modeleAgentsTelegram()};
    r.reglesAuDemarrage = false;
    // Having a rule is enough to show the entry; running rules at start-up also needs the setting
    // and the last argument to be true.
    EXPECT_TRUE(MenuFenetres::reglesVisibles(r));
    EXPECT_FALSE(MenuFenetres::reglesAuDemarrage(r, true));
    r.reglesAuDemarrage = true;
    EXPECT_TRUE(MenuFenetres::reglesAuDemarrage(r, true));
    EXPECT_FALSE(MenuFenetres::reglesAuDemarrage(r, false));

    EXPECT_FALSE(MenuFenetres::espaceDuDemarrage(r, {A}));
    // The dates are 1, 3 and 3, so the last two tie and only their position in the list separates
    // them.
    const corvane::Setup un = r.enregistrerSetup(u"Un"_s, capture({B}), {}, {}, std::nullopt, jour(1));
    const corvane::Setup deux = r.enregistrerSetup(u"Deux"_s, capture({B}), {}, {}, std::nullopt, jour(3));
    const corvane::Setup trois = r.enregistrerSetup(u"Trois"_s, capture({B}), {}, {}, std::nullopt, jour(3));

    // Aucun espace pour A : le plus récemment modifié, le premier à égalité.
    EXPECT_EQ(MenuFenetres::espaceDuDemarrage(r, {A})->id, deux.id);
    EXPECT_FALSE(MenuFenetres::espaceDuRangement(r, {A}));
    // For {B} the answer is the last space saved on these screens, not the first of the two tied
    // on date.
    EXPECT_EQ(MenuFenetres::espaceDuRangement(r, {B})->id, trois.id);

    r.remettreAuDemarrage(un.id, {B});
    EXPECT_EQ(MenuFenetres::espaceDuDemarrage(r, {B})->id, un.id);
    // Three conditions must hold together: the chosen id for these screens, the last argument, and
    // espaceAuDemarrage. The checks below break them one at a time.
    EXPECT_TRUE(MenuFenetres::remisAuDemarrage(un, r, {B}, true));
    EXPECT_FALSE(MenuFenetres::remisAuDemarrage(deux, r, {B}, true));
    EXPECT_FALSE(MenuFenetres::remisAuDemarrage(un, r, {B}, false));
    r.espaceAuDemarrage = false;
    EXPECT_FALSE(MenuFenetres::remisAuDemarrage(un, r, {B}, true));
}
