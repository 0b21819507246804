#include <gtest/gtest.h>

#include "CorvaneCore/TextesRapides/ToucheFrappe.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct CasClassement
{
    const char *nom;
    quint16 code;
    std::optional<QString> caracteres;
    bool commandeOuControle;
    bool option;
    ToucheFrappe attendu;
};

void PrintTo(const CasClassement &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Code d'une lettre ordinaire (« a » sur un clavier QWERTY) : aucune règle de code ne s'y applique.
constexpr quint16 lettre = 0;

} // namespace

class ClassementTouche : public testing::TestWithParam<CasClassement>
{};

TEST_P(ClassementTouche, LaPremiereRegleQuiSAppliqueDecide)
{
    const CasClassement &cas = GetParam();
    EXPECT_EQ(ToucheFrappe::classer(cas.code, cas.caracteres, cas.commandeOuControle, cas.option), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Regles, ClassementTouche,
    testing::Values(
        // 1. Commande ou Contrôle, avant tout le reste.
        CasClassement{"commande-a", lettre, u"a"_s, true, false, ToucheFrappe::remiseAZero()},
        CasClassement{"contrôle-retour", 36, u"\r"_s, true, false, ToucheFrappe::remiseAZero()},
        // 2. Retour et Entrée, quels que soient leurs caractères.
        CasClassement{"retour", 36, u"\r"_s, false, false, ToucheFrappe::texte(u"\n"_s)},
        CasClassement{"entrée du pavé", 76, u"\u0003"_s, false, false, ToucheFrappe::texte(u"\n"_s)},
        CasClassement{"retour sans caractères", 36, std::nullopt, false, false, ToucheFrappe::texte(u"\n"_s)},
        // 3. Tabulation.
        CasClassement{"tabulation", 48, u"\t"_s, false, true, ToucheFrappe::texte(u"\t"_s)},
        // 4. Effacement, et Option-effacement qui efface un mot entier.
        CasClassement{"effacement", 51, u"\u007f"_s, false, false, ToucheFrappe::effacement()},
        CasClassement{"option-effacement", 51, u"\u007f"_s, false, true, ToucheFrappe::remiseAZero()},
        // 5. Échap et effacement vers l'avant.
        CasClassement{"échap", 53, u"\u001b"_s, false, false, ToucheFrappe::remiseAZero()},
        CasClassement{"effacement avant", 117, u"\uf728"_s, false, false, ToucheFrappe::remiseAZero()},
        // 6. Déplacements : voir aussi le test qui les passe tous.
        CasClassement{"flèche gauche", 123, u"\uf702"_s, false, false, ToucheFrappe::remiseAZero()},
        // 7. Rien d'écrit : touche morte.
        CasClassement{"touche morte", 33, u""_s, false, true, ToucheFrappe::rien()},
        CasClassement{"sans caractères", lettre, std::nullopt, false, false, ToucheFrappe::rien()},
        // 8. Touches de fonction, dans la plage privée du système.
        CasClassement{"F5", 96, u"\uf708"_s, false, false, ToucheFrappe::remiseAZero()},
        // 9. Caractères de contrôle (Cc) et de format (Cf), même après une lettre.
        CasClassement{"cloche", lettre, u"\u0007"_s, false, false, ToucheFrappe::remiseAZero()},
        CasClassement{"espace sans chasse", lettre, u"a\u200b"_s, false, false, ToucheFrappe::remiseAZero()},
        // 10. Tout le reste s'écrit tel quel.
        CasClassement{"lettre", lettre, u"a"_s, false, false, ToucheFrappe::texte(u"a"_s)},
        CasClassement{"option-e puis e", 14, u"é"_s, false, true, ToucheFrappe::texte(u"é"_s)},
        CasClassement{"majuscule", lettre, u"A"_s, false, false, ToucheFrappe::texte(u"A"_s)},
        CasClassement{"espace", 49, u" "_s, false, false, ToucheFrappe::texte(u" "_s)},
        CasClassement{"émoji", lettre, u"👍🏽"_s, false, false, ToucheFrappe::texte(u"👍🏽"_s)}));

TEST(ToucheFrappe, ChaqueDeplacementRemetAZero)
{
    ASSERT_EQ(ToucheFrappe::Code::deplacements.size(), 8u);
    for (const quint16 code : ToucheFrappe::Code::deplacements) {
        EXPECT_EQ(ToucheFrappe::classer(code, u"x"_s, false, false), ToucheFrappe::remiseAZero()) << code;
    }
    // Un code voisin qui n'en est pas un.
    EXPECT_EQ(ToucheFrappe::classer(122, u"x"_s, false, false), ToucheFrappe::texte(u"x"_s));
}
