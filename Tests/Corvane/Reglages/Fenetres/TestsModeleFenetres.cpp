// Les parties pures de la page des fenêtres : le résumé d'une règle, l'introduction du guide de Telegram Desktop,
// la fiche d'une règle (validité, cases, marge, écrans) et les lignes des options de lancement.

#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Name lookup handed to LigneRegle: two known identifiers give a short name, and an unknown one
// comes back unchanged, which the last case of the summary test relies on.
QString nomDeTable(const QString &appli)
{
    if (appli == u"org.exemple.Claude.desktop")
        return u"Claude"_s;
    if (appli == u"org.exemple.Notes.desktop")
        return u"Notes"_s;
    return appli;
}

// Each call draws a new QUuid, so two cells naming the same application still differ by id.
CibleFenetre cibleModele(const QString &appli, const QString &titre = {},
                         CibleFenetre::ModeTitre mode = CibleFenetre::ModeTitre::contient)
{
    return CibleFenetre{QUuid::createUuid(), appli, titre, mode};
}

// Fills the name and the screen so that a test only has to set the part it examines. The margin
// and the "above" target keep the defaults of RegleGrille.
RegleGrille regleModele(qint64 colonnes, qint64 lignes, QList<CibleFenetre> cases)
{
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Grille"_s;
    regle.ecran = u"Dell"_s;
    regle.colonnes = colonnes;
    regle.lignes = lignes;
    regle.cases = std::move(cases);
    return regle;
}

} // namespace

TEST(LigneRegle, ResumeDitEcranDimensionsEtCases)
{
    // The expected texts are in French, so the language is set before a summary is requested, and
    // the object is a named local so that it lasts for the whole test.
    const RemplacementLocalisation francais(LangueInterface::fr);
    struct Cas
    {
        const char *nom;
        RegleGrille regle;
        QString attendu;
    };
    RegleGrille dessus = regleModele(3, 2, {cibleModele(u"org.exemple.Notes.desktop"_s, u"Agent 1"_s)});
    // This title must not come out in the summary: the target is described by its application,
    // looked up through nomDeTable, whereas a cell with a title shows that title.
    dessus.auDessusDe = cibleModele(u"org.exemple.Claude.desktop"_s, u"Titre jamais montré"_s);
    // The summary reads screen, columns × rows, the optional "above" part, then the cells joined
    // by commas. Without a cell it still ends with the colon and its space, so the trailing space
    // in the first expected text counts.
    const Cas cas[] = {
        {"sans case, fini par les deux-points", regleModele(2, 1, {}), u"« Dell », 2 × 1 : "_s},
        {"titre vide : le nom de l'application, titre donné : le titre seul",
         regleModele(
             2, 1,
             {cibleModele(u"org.exemple.Notes.desktop"_s), cibleModele(u"org.exemple.Claude.desktop"_s, u"Projet"_s)}),
         u"« Dell », 2 × 1 : Notes, Projet"_s},
        {"au-dessus d'une fenêtre : le nom de son application seul", dessus,
         u"« Dell », 3 × 2, au-dessus de Claude : Agent 1"_s},
        {"une application inconnue garde son identifiant",
         regleModele(1, 1, {cibleModele(u"org.exemple.Inconnue.desktop"_s)}),
         u"« Dell », 1 × 1 : org.exemple.Inconnue.desktop"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The outer parentheses are needed: the preprocessor would otherwise split the macro
        // arguments at the commas inside the braces.
        EXPECT_EQ((LigneRegle{c.regle, nomDeTable, {}, {}, {}}.resume()), c.attendu);
    }
}

TEST(GuideTelegram, IntroductionSelonLaVersion)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const QString absent =
        u"Telegram Desktop n'est pas installé sur cet ordinateur. Ces étapes servent quand il l'est (version 7.3 ou plus) :"_s;
    const auto ancienne = [](const QString &v) {
        return u"Telegram Desktop "_s + v +
               u" ne rouvre pas les fenêtres de conversation. Mettez-le à jour : il faut la version 7.3 ou plus."_s;
    };
    const auto recente = [](const QString &v) {
        return u"Telegram Desktop "_s + v +
               u" sait rouvrir vos conversations dans leurs fenêtres. Réglez-le une fois :"_s;
    };
    struct Cas
    {
        // An absent value means that Telegram Desktop is not installed. An empty string is a
        // different case: installed, with a version that cannot be read as 7.3 or later.
        std::optional<QString> version;
        QString attendue;
    };
    // The threshold is compared number by number, not as text or as a decimal: 7.10 comes after
    // 7.3 because 10 > 3, while 7.2.9 stays below because 2 < 3. A suffix after 7.3 does no harm,
    // but a text without a leading number falls on the old side. The introduction repeats the
    // version exactly as received.
    const Cas cas[] = {
        {std::nullopt, absent},
        {u"7.3"_s, recente(u"7.3"_s)},
        {u"7.3.0"_s, recente(u"7.3.0"_s)},
        {u"7.10"_s, recente(u"7.10"_s)},
        {u"7.3 bêta"_s, recente(u"7.3 bêta"_s)},
        {u"7.2.9"_s, ancienne(u"7.2.9"_s)},
        {u"beta"_s, ancienne(u"beta"_s)},
        {u""_s, ancienne(u""_s)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.version.value_or(u"(aucune)"_s).toStdString());
        EXPECT_EQ(GuideTelegram{c.version}.introduction(), c.attendue);
    }
    const QList<GuideTelegram::Etape> etapes = GuideTelegram::etapes();
    // Stops the test if the count differs, because the lines below index the list directly. The
    // step numbers start at 1 while the indexes start at 0.
    ASSERT_EQ(etapes.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(etapes[i].numero, i + 1);
    EXPECT_TRUE(etapes[0].texte.startsWith(u"Ouvrez chaque conversation dans sa fenêtre : Ctrl clic"_s));
}

TEST(EditeurRegle, ValiditeDansLOrdreDesQuatreConditions)
{
    struct Cas
    {
        const char *nom;
        QString nomRegle;
        QString ecran;
        qint64 colonnes;
        qint64 lignes;
        // Number of cells to create, compared with columns × rows. The two expected flags are
        // separate because a rule can be invalid without holding too many windows, for example
        // when its name is blank.
        int cases;
        bool valide;
        bool tropDeFenetres;
    };
    // A full grid is valid: 2 × 2 takes 4 cells. A name or a screen made of white space counts as
    // empty, including tabs, line breaks and the non-breaking space. A dimension below 1 leaves no
    // place at all, so with 0 × 3 a single cell is already too many.
    const Cas cas[] = {
        {"complète", u" Agents "_s, u"Dell"_s, 2, 2, 4, true, false},
        {"nom d'espaces", u"   "_s, u"Dell"_s, 2, 1, 1, false, false},
        {"nom d'une tabulation et d'un saut de ligne", u"\t\n"_s, u"Dell"_s, 2, 1, 1, false, false},
        {"nom d'un retour chariot et d'une espace insécable", u"\r\u00a0"_s, u"Dell"_s, 2, 1, 1, false, false},
        {"écran d'un saut de ligne", u"Grille"_s, u"\n"_s, 2, 1, 1, false, false},
        {"sans case", u"Grille"_s, u"Dell"_s, 2, 1, 0, false, false},
        {"plus de cases que la grille", u"Grille"_s, u"Dell"_s, 2, 1, 3, false, true},
        {"colonnes sous 1 : aucune case", u"Grille"_s, u"Dell"_s, 0, 3, 1, false, true},
        {"lignes négatives : aucune case", u"Grille"_s, u"Dell"_s, 3, -2, 1, false, true},
        // Retouché à la main : le produit plafonne au lieu de déborder en négatif.
        {"produit qui déborderait", u"Grille"_s, u"Dell"_s, std::numeric_limits<qint64>::max(), 3, 2, true, false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QList<CibleFenetre> cases;
        for (int i = 0; i < c.cases; ++i)
            cases.append(cibleModele(u"org.exemple.Notes.desktop"_s));
        RegleGrille regle = regleModele(c.colonnes, c.lignes, cases);
        regle.nom = c.nomRegle;
        regle.ecran = c.ecran;
        const EditeurRegle editeur(regle, {});
        EXPECT_EQ(editeur.valide(), c.valide);
        EXPECT_EQ(editeur.tropDeFenetres(), c.tropDeFenetres);
        // Adding requires strictly fewer cells than places: 4 cells in 2 × 2 are valid but leave
        // no room, while 0 cells in 2 × 1 are invalid and can still grow. The cast puts both sides
        // in the 64-bit type used for the dimensions.
        EXPECT_EQ(editeur.peutAjouterCase(), qint64(c.cases) < regle.nombreDeCases());
        // Le nom reste tel que tapé.
        EXPECT_EQ(editeur.regle.nom, c.nomRegle);
    }
}

TEST(EditeurRegle, CasesAjouteesDeplaceesEtRetirees)
{
    EditeurRegle editeur(regleModele(2, 2, {}), {});
    const QStringList offertes{u"org.exemple.Claude.desktop"_s, u"org.exemple.Notes.desktop"_s};
    // With no earlier cell to copy, the first application offered is taken, so the order of this
    // list matters.
    editeur.ajouterCase(offertes);
    ASSERT_EQ(editeur.regle.cases.size(), 1);
    EXPECT_EQ(editeur.regle.cases[0].appli, u"org.exemple.Claude.desktop"_s);
    // Switching to the second application offered makes the copy visible: if later cells took the
    // first offer again, they would name Claude instead of Notes.
    editeur.regle.cases[0].appli = u"org.exemple.Notes.desktop"_s;
    editeur.regle.cases[0].titreContient = u"Projet"_s;
    editeur.ajouterCase(offertes);
    editeur.ajouterCase(offertes);
    editeur.ajouterCase(offertes);
    ASSERT_EQ(editeur.regle.cases.size(), 4);
    // La suivante copie l'application de la dernière, sans son titre.
    EXPECT_EQ(editeur.regle.cases[3].appli, u"org.exemple.Notes.desktop"_s);
    EXPECT_TRUE(editeur.regle.cases[3].titreContient.isEmpty());
    EXPECT_EQ(editeur.regle.cases[3].mode, CibleFenetre::ModeTitre::contient);
    // Quatre cases pour deux sur deux : plus d'ajout.
    EXPECT_FALSE(editeur.peutAjouterCase());
    // ajouterCase checks the room itself, so a call on a full grid leaves the list alone even if
    // the caller has not asked peutAjouterCase.
    editeur.ajouterCase(offertes);
    EXPECT_EQ(editeur.regle.cases.size(), 4);
    EXPECT_TRUE(editeur.valide());

    // Une ligne de moins : l'avertissement ; deux cases retirées : il part.
    editeur.regle.lignes = 1;
    // 2 × 1 holds two windows and there are still four cells: reducing a dimension drops none of
    // them, and the editor judges the rule as it now stands.
    EXPECT_TRUE(editeur.tropDeFenetres());
    EXPECT_FALSE(editeur.valide());
    // The ids are kept before the deletions because indexes shift: once the third cell is gone,
    // the last one is no longer at index 3.
    const QUuid premiere = editeur.regle.cases[0].id;
    const QUuid deuxieme = editeur.regle.cases[1].id;
    const QUuid derniere = editeur.regle.cases[3].id;
    editeur.supprimerCase(editeur.regle.cases[2].id);
    editeur.supprimerCase(derniere);
    EXPECT_FALSE(editeur.tropDeFenetres());
    EXPECT_TRUE(editeur.valide());

    // Monter la première, descendre la dernière : rien ; descendre la première l'échange avec sa voisine.
    editeur.deplacer(premiere, -1);
    editeur.deplacer(deuxieme, +1);
    EXPECT_EQ(editeur.regle.cases[0].id, premiere);
    // Here a neighbour exists on that side, so the order goes from first, second to second, first.
    // The two earlier moves would have left the list and changed nothing.
    editeur.deplacer(premiere, +1);
    EXPECT_EQ(editeur.regle.cases[0].id, deuxieme);
    EXPECT_EQ(editeur.position(premiere), 1);
    // An unknown id moves nothing. position answers 0 for it, so a result of 0 does not prove that
    // the id was found.
    editeur.deplacer(QUuid::createUuid(), -1);
    EXPECT_EQ(editeur.position(QUuid::createUuid()), 0);
    EXPECT_EQ(editeur.regle.cases[1].id, premiere);

    // Sans application offerte ni case, la première case n'a pas d'application.
    EditeurRegle vide(regleModele(1, 1, {}), {});
    vide.ajouterCase({});
    ASSERT_EQ(vide.regle.cases.size(), 1);
    EXPECT_TRUE(vide.regle.cases[0].appli.isEmpty());
}

TEST(EditeurRegle, AuDessusOublieSaCibleQuandIlSEteint)
{
    EditeurRegle editeur(regleModele(2, 1, {}), {});
    EXPECT_FALSE(editeur.auDessus());
    // Switching on creates the target with the first application offered.
    editeur.definirAuDessus(true, {u"org.exemple.Claude.desktop"_s});
    ASSERT_TRUE(editeur.regle.auDessusDe);
    EXPECT_EQ(editeur.regle.auDessusDe->appli, u"org.exemple.Claude.desktop"_s);
    // Title and mode are moved away from their defaults so that the checks after switching off and
    // on again would reveal any leftover.
    editeur.regle.auDessusDe->titreContient = u"Projet"_s;
    editeur.regle.auDessusDe->mode = CibleFenetre::ModeTitre::exact;
    const QUuid ancienne = editeur.regle.auDessusDe->id;
    editeur.definirAuDessus(false, {});
    EXPECT_FALSE(editeur.regle.auDessusDe);
    // With nothing offered, a target is still created, with an empty application and a new id.
    editeur.definirAuDessus(true, {});
    ASSERT_TRUE(editeur.regle.auDessusDe);
    EXPECT_NE(editeur.regle.auDessusDe->id, ancienne);
    EXPECT_TRUE(editeur.regle.auDessusDe->titreContient.isEmpty());
    EXPECT_TRUE(editeur.regle.auDessusDe->appli.isEmpty());
    EXPECT_EQ(editeur.regle.auDessusDe->mode, CibleFenetre::ModeTitre::contient);
    // The empty application of the target is listed too. As the rule has no cells, it is the only
    // entry.
    EXPECT_EQ(editeur.applisNommees(), QStringList{QString()});
}

TEST(EditeurRegle, MargeMontreeEntiereEtBorneeSansToucherLaValeurGardee)
{
    struct Cas
    {
        double stockee;
        qint64 montree;
    };
    const double infini = std::numeric_limits<double>::infinity();
    // The shown margin drops the fraction and stays between 0 and 300, so 30.7 shows 30 and -12.5
    // shows 0. The infinities, 1e300 and NaN matter because converting a double that does not fit
    // to an integer is undefined in C++: the bounds must come before the conversion.
    const Cas cas[] = {
        {30.7, 30},   {0, 0},        {-12.5, 0},   {300, 300},
        {1e300, 300}, {infini, 300}, {-infini, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.stockee);
        RegleGrille regle = regleModele(1, 1, {});
        regle.margeHaut = c.stockee;
        EditeurRegle editeur(regle, {});
        EXPECT_EQ(editeur.marge(), c.montree);
        // Tant que l'utilisateur ne fait pas de pas, la valeur gardée ne change pas.
        if (std::isnan(c.stockee))
            EXPECT_TRUE(std::isnan(editeur.regle.margeHaut));
        else
            EXPECT_EQ(editeur.regle.margeHaut, c.stockee);
        // The step starts from the shown value, not from the stored one: 30.7 becomes 35 rather
        // than 35.7, NaN becomes 5, and 300 stays at 300.
        editeur.definirMarge(editeur.marge() + EditeurRegle::pasMarge);
        EXPECT_EQ(editeur.regle.margeHaut, double(std::min<qint64>(c.montree + 5, 300)));
    }
    // A dimension is shown between 1 and 6, whatever the rule holds.
    EXPECT_EQ(EditeurRegle::dimensionMontree(0), 1);
    EXPECT_EQ(EditeurRegle::dimensionMontree(4), 4);
    EXPECT_EQ(EditeurRegle::dimensionMontree(std::numeric_limits<qint64>::max()), 6);
}

TEST(EditeurRegle, EcransBranchesOffertsParLeurNomOuLeurIdentifiant)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const QList<EcranDecrit> ecrans{{u"ecran-1"_s, u"DELL U2720Q"_s, {}, {}}, {u"ecran-2"_s, QString(), {}, {}}};
    EditeurRegle editeur(regleModele(1, 1, {}), ecrans);
    const QList<EditeurRegle::ChoixEcran> choix = editeur.choixEcrans();
    ASSERT_EQ(choix.size(), 2);
    // A choice pairs the text shown with the word kept in the rule. Both are the name when the
    // screen has one; otherwise the label is a translated phrase and the identifier is kept.
    EXPECT_EQ(choix[0], (EditeurRegle::ChoixEcran{u"DELL U2720Q"_s, u"DELL U2720Q"_s}));
    EXPECT_EQ(choix[1], (EditeurRegle::ChoixEcran{u"Écran sans nom"_s, u"ecran-2"_s}));
    editeur.choisirEcran(choix[1]);
    EXPECT_EQ(editeur.regle.ecran, u"ecran-2"_s);
}

TEST(LigneLancement, AppliqueSeulementUnTexteTapeEtDifferent)
{
    struct Cas
    {
        const char *nom;
        QStringList stockes;
        std::optional<QString> tape;
        // No value means that the callback must not be called; an empty list means that it is
        // called to remove the arguments.
        std::optional<QStringList> change;
    };
    // The text is cut at runs of white space, and quotes have no special role: "a b" in quotes
    // gives two arguments, each keeping one quote. The comparison bears on the resulting list, so
    // different spacing around -scale and 90 is no change.
    const Cas cas[] = {
        // Montrée puis quittée sans frappe : des arguments à blancs ou vides restent tels quels.
        {"argument avec une espace, non tapé", {u"--titre=Mes notes"_s}, std::nullopt, std::nullopt},
        {"argument vide, non tapé", {QString(), u"-x"_s}, std::nullopt, std::nullopt},
        {"espaces multiples et tabulation", {}, u"-scale   90\t-x"_s, QStringList{u"-scale"_s, u"90"_s, u"-x"_s}},
        {"ligne toute blanche", {u"-x"_s}, u"  \t "_s, QStringList{}},
        {"guillemets gardés, coupés à l'espace", {}, u"\"a b\""_s, QStringList{u"\"a"_s, u"b\""_s}},
        {"mêmes arguments, autres blancs", {u"-scale"_s, u"90"_s}, u" -scale  90 "_s, std::nullopt},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        std::optional<QStringList> recu;
        LigneLancement ligne{LancementAppli{u"org.exemple.Notes.desktop"_s, u"Notes"_s, c.stockes},
                             [&recu](const QStringList &liste) { recu = liste; },
                             {},
                             {},
                             false};
        // Same order as in use: the line is shown, perhaps typed in, then applied. Without taper,
        // appliquer must not rebuild the list from the shown text, or an argument containing a
        // space would be cut in two.
        ligne.montrer();
        if (c.tape)
            ligne.taper(*c.tape);
        ligne.appliquer();
        EXPECT_EQ(recu, c.change);
        // Appliquer de nouveau (Entrée puis départ de la ligne) ne redit rien.
        recu.reset();
        // The callback merely records the list, so the silence of this second call comes from what
        // the line itself remembers of the first.
        ligne.appliquer();
        EXPECT_FALSE(recu);
    }
}
