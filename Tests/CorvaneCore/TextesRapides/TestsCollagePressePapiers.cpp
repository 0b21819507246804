#include <gtest/gtest.h>

#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"

#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;

TEST(TypesPressePapiers, MarqueursExacts)
{
    using namespace TypesPressePapiers;
    EXPECT_EQ(transient, u"org.nspasteboard.TransientType");
    EXPECT_EQ(concealed, u"org.nspasteboard.ConcealedType");
    EXPECT_FALSE(estEphemere({}));
    EXPECT_FALSE(estEphemere({u"public.utf8-plain-text"_s, u"public.html"_s}));
    EXPECT_TRUE(estEphemere({u"public.utf8-plain-text"_s, u"org.nspasteboard.ConcealedType"_s}));
    EXPECT_TRUE(estEphemere({u"org.nspasteboard.TransientType"_s}));
    // Comparaison exacte : ni casse ni préfixe.
    EXPECT_FALSE(estEphemere({u"org.nspasteboard.transienttype"_s, u"org.nspasteboard.ConcealedType.x"_s}));

    EXPECT_EQ(texteInserable(u"abc"_s, {u"public.utf8-plain-text"_s}), u"abc"_s);
    EXPECT_EQ(texteInserable(std::nullopt, {}), std::nullopt);
    EXPECT_EQ(texteInserable(u"mot de passe"_s, {u"public.utf8-plain-text"_s, u"org.nspasteboard.ConcealedType"_s}),
              std::nullopt);
}

TEST(GardePressePapiers, RendLeContenuDuDernierCollageSeulementSiRienNAEcritDepuis)
{
    GardePressePapiers<QString> garde;
    EXPECT_EQ(garde.dernierJeton, 0);
    int lectures = 0;
    const auto lire = [&] {
        ++lectures;
        return u"à l'utilisateur"_s;
    };

    // Rien en attente : on lit le presse-papiers.
    EXPECT_EQ(garde.contenuAGarder(7, lire), u"à l'utilisateur"_s);
    EXPECT_EQ(lectures, 1);
    const qint64 premier = garde.colle(u"à l'utilisateur"_s, 8);
    EXPECT_EQ(premier, 1);

    // Second collage pendant que le texte du premier est encore là : le contenu gardé par le premier.
    EXPECT_EQ(garde.contenuAGarder(8, [] { return u"texte temporaire"_s; }), u"à l'utilisateur"_s);
    const qint64 second = garde.colle(u"à l'utilisateur"_s, 9);
    EXPECT_EQ(second, 2);

    // Le jeton repris ne rend rien et ne touche pas au retour attendu.
    EXPECT_EQ(garde.aRendre(premier, 9), std::nullopt);
    ASSERT_TRUE(garde.enAttente);
    EXPECT_EQ(garde.enAttente->jeton, second);

    EXPECT_EQ(garde.aRendre(second, 9), u"à l'utilisateur"_s);
    EXPECT_FALSE(garde.enAttente);
    // Une seule fois.
    EXPECT_EQ(garde.aRendre(second, 9), std::nullopt);
}

TEST(GardePressePapiers, UneEcritureDAutruiFaitAbandonnerLeContenu)
{
    GardePressePapiers<QString> garde;
    const qint64 jeton = garde.colle(u"ancien"_s, 3);
    // Le compte a bougé : le texte temporaire n'est plus là, on relit.
    EXPECT_EQ(garde.contenuAGarder(4, [] { return u"copie de l'utilisateur"_s; }), u"copie de l'utilisateur"_s);
    EXPECT_EQ(garde.aRendre(jeton, 4), std::nullopt);
    EXPECT_FALSE(garde.enAttente);
}

TEST(InterruptionCollage, SeulementAuDelaDeLaTolerance)
{
    using InterruptionCollage::survenue;
    EXPECT_DOUBLE_EQ(InterruptionCollage::tolerance, 0.005);
    EXPECT_FALSE(survenue(10.0, {10.004, 9.0}));
    EXPECT_TRUE(survenue(10.0, {10.006}));
    EXPECT_FALSE(survenue(10.0, {}));
    EXPECT_TRUE(survenue(10.0, {1.0, 2.0, 11.0}));
    EXPECT_FALSE(survenue(10.0, {std::numeric_limits<double>::quiet_NaN()}));
}
