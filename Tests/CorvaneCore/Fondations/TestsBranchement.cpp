// Le fil reçu à la construction : une fonction vide est refusée là où le fil est donné, et le refus dit où.

#include "CorvaneCore/Fondations/Branchement.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

using namespace corvane;

namespace {

struct PaquetEssaye
{
    Branchement<int()> lire;
    Branchement<void(int)> ecrire;
};

int deux()
{
    return 2;
}

// Le message du refus ; vide quand rien n'a été refusé.
template <typename Bati>
std::string refusDe(Bati &&batir)
{
    try {
        batir();
    } catch (const std::logic_error &erreur) {
        return erreur.what();
    }
    return {};
}

} // namespace

static_assert(!std::is_default_constructible_v<Branchement<void()>>);
static_assert(!std::is_constructible_v<Branchement<void()>, std::nullptr_t>);

namespace {

// Un échange par la fonction tenue, possible seulement si le fil la montre.
template <typename T>
concept SEchangeCommeUneFonction = requires(T &a, T &b)
{
    a.swap(b);
};

} // namespace

// La fonction est tenue en privé : rien ne la vide par la classe de base (échange, affectation, `= nullptr`).
static_assert(!std::is_base_of_v<std::function<void()>, Branchement<void()>>);
static_assert(!std::is_convertible_v<Branchement<void()> &, std::function<void()> &>);
static_assert(!SEchangeCommeUneFonction<Branchement<void()>>);
static_assert(!std::is_assignable_v<Branchement<void()> &, std::nullptr_t>);

TEST(Branchement, UneFonctionVideEstRefuseeLaOuLeFilEstDonne)
{
    int (*pointeurNul)() = nullptr;
    const struct
    {
        const char *cas;
        std::function<PaquetEssaye()> batir;
    } cas[] = {
        {"std::function vide", [] { return PaquetEssaye{.lire = std::function<int()>(), .ecrire = [](int) {}}; }},
        {"pointeur nul", [&] { return PaquetEssaye{.lire = pointeurNul, .ecrire = [](int) {}}; }},
        {"second fil vide", [] { return PaquetEssaye{.lire = deux, .ecrire = std::function<void(int)>()}; }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const std::string refus = refusDe(c.batir);
        EXPECT_NE(refus.find("fil vide"), std::string::npos) << refus;
        EXPECT_NE(refus.find("TestsBranchement.cpp"), std::string::npos) << refus;
    }
}

TEST(Branchement, UneFonctionDonneeEstGardeeEtAppelee)
{
    int recu = 0;
    const PaquetEssaye paquet{.lire = std::function<int()>(deux), .ecrire = [&](int v) { recu = v; }};
    paquet.ecrire(paquet.lire());
    EXPECT_EQ(recu, 2);
    // Une copie garde la fonction.
    const Branchement<int()> copie = paquet.lire;
    EXPECT_EQ(copie(), 2);
}

TEST(Branchement, UnFilNeSeVideJamaisApresSaConstruction)
{
    Branchement<int()> fil = deux;
    // Déplacé, il reste branché : il se copie.
    const Branchement<int()> ailleurs = std::move(fil);
    EXPECT_EQ(fil(), 2);
    EXPECT_EQ(ailleurs(), 2);
    // Échangé, chacun garde une fonction.
    Branchement<int()> autre = [] { return 3; };
    std::swap(fil, autre);
    EXPECT_EQ(fil(), 3);
    EXPECT_EQ(autre(), 2);
    // Une fonction vide affectée est refusée, et l'ancienne reste.
    const std::string refus = refusDe([&] { fil = std::function<int()>(); });
    EXPECT_NE(refus.find("fil vide"), std::string::npos) << refus;
    EXPECT_EQ(fil(), 3);
}

namespace {

struct PaquetFacultatif
{
    BranchementFacultatif<void()> bouton;
};

} // namespace

// Un fil facultatif ne s'oublie pas non plus : son absence se dit.
static_assert(!std::is_default_constructible_v<BranchementFacultatif<void()>>);
static_assert(!std::is_default_constructible_v<PaquetFacultatif>);
static_assert(!std::is_constructible_v<BranchementFacultatif<void()>, std::nullptr_t>);

TEST(Branchement, UnFilFacultatifEstDonneOuDitAbsentJamaisVide)
{
    const PaquetFacultatif absent{.bouton = std::nullopt};
    EXPECT_FALSE(absent.bouton);

    int appels = 0;
    const PaquetFacultatif donne{.bouton = [&] { ++appels; }};
    ASSERT_TRUE(donne.bouton);
    (*donne.bouton)();
    EXPECT_EQ(appels, 1);

    // Une fonction vide n'est pas une absence : elle est refusée là où elle est donnée.
    const std::string refus = refusDe([] { return PaquetFacultatif{.bouton = std::function<void()>()}; });
    EXPECT_NE(refus.find("fil vide"), std::string::npos) << refus;
    EXPECT_NE(refus.find("TestsBranchement.cpp"), std::string::npos) << refus;
}
