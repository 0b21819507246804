/*
 * Checks, against a simulated clipboard, how clipboard content is saved, written back and searched
 * for a text to insert. Content is first written as another application would do it, then read
 * through the static functions under test, so a save and a restore compare as plain values. A
 * table of cases then goes through both forms of texteInserable, because kept content and the live
 * clipboard must give the same answer.
 */
#include <gtest/gtest.h>

#include "Corvane/TextesRapides/PressePapiers.h"
#include "Plateforme/Simule/PressePapiersSimule.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using plateforme::DonneeTypee;
using plateforme::ElementPresse;
using plateforme::PressePapiersSimule;

namespace {

const QString texte = plateforme::PressePapiersSysteme::typeTexte.toString();
const QString html = u"public.html"_s;
const QString png = u"public.png"_s;
const QString secret = u"org.nspasteboard.ConcealedType"_s;

} // namespace

TEST(PressePapiers, SauvegarderGardeChaqueElementEtLaPremiereDonneeDeChaqueType)
{
    PressePapiersSimule presse;
    EXPECT_TRUE(PressePapiers::sauvegarder(presse).isEmpty());

    // Data of a type listed here can't be read and is left out of the save. The second item has
    // nothing else, so it must come back as an empty list, not vanish.
    presse.typesIllisibles = {u"public.illisible"_s};
    presse.ecrireCommeAutreAppli({
        {{texte, "un"}, {html, "<b>un</b>"}, {texte, "doublon"}, {u"public.illisible"_s, "x"}},
        // Rien de lisible : l'élément reste, vide.
        {{u"public.illisible"_s, "y"}},
        {{png, QByteArray("\x89PNG\r\n\x1a\n\0\1", 10)}},
    });
    // The repeated text type keeps "un" and drops "doublon". The image needs its explicit length
    // of 10, as a plain C string would stop at the zero byte.
    const ContenuPressePapiers attendu{
        {{texte, "un"}, {html, "<b>un</b>"}},
        {},
        {{png, QByteArray("\x89PNG\r\n\x1a\n\0\1", 10)}},
    };
    EXPECT_EQ(PressePapiers::sauvegarder(presse), attendu);
}

TEST(PressePapiers, RendreRemetLesElementsTelsQuelsSansLesVides)
{
    PressePapiersSimule presse;
    presse.ecrireCommeAutreAppli({{{texte, "avant"}}});
    const qint64 avant = presse.compteChangements();

    const ContenuPressePapiers contenu{{{png, "image"}, {texte, "deux"}}, {}, {{secret, ""}, {texte, "trois"}}};
    PressePapiers::rendre(contenu, presse);
    EXPECT_GT(presse.compteChangements(), avant);
    // Three items go in and two come out, since the empty middle one is skipped. The empty value
    // of the marker type still counts as data and is kept.
    EXPECT_EQ(presse.typesDesElements(), (QList<QStringList>{{png, texte}, {secret, texte}}));
    EXPECT_EQ(PressePapiers::sauvegarder(presse), (ContenuPressePapiers{contenu[0], contenu[2]}));

    // Rien à rendre : le presse-papiers est vidé.
    PressePapiers::rendre({{}}, presse);
    EXPECT_TRUE(presse.typesDesElements().isEmpty());
}

namespace {

struct CasTexte
{
    const char *nom;
    ContenuPressePapiers contenu;
    // No value means there is nothing to insert, while an empty string is a real answer: the
    // "texte vide" case expects the latter.
    std::optional<QString> attendu;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CasTexte
// for failures to show the case name.
void PrintTo(const CasTexte &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

} // namespace

class TexteInserable : public testing::TestWithParam<CasTexte>
{};

// Le même texte, qu'on le tire du contenu gardé ou du presse-papiers vivant.
TEST_P(TexteInserable, DuContenuEtDuPressePapiers)
{
    EXPECT_EQ(PressePapiers::texteInserable(GetParam().contenu), GetParam().attendu);
    PressePapiersSimule presse;
    presse.ecrireCommeAutreAppli(GetParam().contenu);
    EXPECT_EQ(PressePapiers::texteInserable(presse), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TexteInserable,
    testing::Values(
        CasTexte{"vide", {}, std::nullopt}, CasTexte{"sans texte", {{{png, "image"}}}, std::nullopt},
        CasTexte{"texte", {{{html, "<i>é</i>"}, {texte, "é €"}}}, u"é €"_s},
        CasTexte{"texte vide", {{{texte, ""}}}, u""_s},
        CasTexte{"le premier élément qui en a", {{{png, "i"}}, {{texte, "deux"}}, {{texte, "trois"}}}, u"deux"_s},
        CasTexte{"pas de l'UTF-8", {{{texte, "\xff\xfe"}}}, std::nullopt},
        CasTexte{"marqué secret ailleurs", {{{texte, "mot de passe"}}, {{secret, ""}}}, std::nullopt},
        CasTexte{"marqué passager", {{{u"org.nspasteboard.TransientType"_s, ""}, {texte, "x"}}}, std::nullopt}));
