/*
 * Gives each kind of result its section, its identity, its rules for being retained and its draft
 * of a shortcut. These answers live in one specialisation of `GenreResultat` per alternative of
 * the variant `Resultat::Cas`, and the public functions at the end reach the right one through
 * `std::visit`. A new alternative therefore has to supply all the members that those functions
 * read. Compile-time checks also tie the alternatives to the section enumeration, so the two must
 * change together.
 */
#include "CorvaneCore/Classement/GenresResultat.h"

#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// `QUuid` writes its hexadecimal digits in lowercase; only a to f are shifted, so digits and
// dashes pass unchanged. The identities of shortcuts and quick texts are built on this exact form,
// and changing it would change them.
QString uuidMajuscules(const QUuid &id)
{
    // Des chiffres hexadécimaux et des tirets : la casse générale de Qt coûterait plus que tout
    // le reste de l'identité, que la frappe demande à chaque résultat montré.
    QString texte = id.toString(QUuid::WithoutBraces);
    for (QChar &c : texte) {
        if (c >= u'a' && c <= u'f')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return texte;
}

} // namespace

namespace detail {

// Les genres qui ne deviennent pas un raccourci.
struct SansRaccourci
{
    // The flag and the draft go together: a kind that inherits from here answers false and gives
    // no draft, while the kinds that set the flag to true return one for any value.
    static constexpr bool devientRaccourci = false;
    static std::optional<RaccourciPerso> brouillon(const auto &, const RaccourciPerso &) { return std::nullopt; }
};

} // namespace detail

template <>
struct GenreResultat<Resultat::CasAgent> : detail::SansRaccourci
{
    using Cas = Resultat::CasAgent;
    static constexpr GenreSection section = GenreSection::agent;
    // The prefix keeps kinds apart: an agent and a command with the same identifier still have
    // different identities.
    static QString id(const Cas &cas) { return u"agent:"_s + cas.agent.identifiant; }
    // This constant answers for the kind as a whole, whereas `retenu` looks at the value. They can
    // differ: a command has false here but may be retained, and a page has true but may be
    // refused.
    static constexpr bool retenuALaValidation = false;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return false; }
};

template <>
struct GenreResultat<Resultat::CasRaccourci>
{
    using Cas = Resultat::CasRaccourci;
    static constexpr GenreSection section = GenreSection::raccourcis;
    // Built on the identifier alone, so renaming a shortcut or changing its target leaves its
    // identity as it was.
    static QString id(const Cas &cas) { return u"raccourci:"_s + uuidMajuscules(cas.raccourci.id); }
    static constexpr bool retenuALaValidation = true;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return true; }
    static constexpr bool devientRaccourci = true;
    // Le raccourci lui-même, tel que la barre l'a proposé.
    static std::optional<RaccourciPerso> brouillon(const Cas &cas, const RaccourciPerso &) { return cas.raccourci; }
};

template <>
struct GenreResultat<Resultat::CasTexteRapide> : detail::SansRaccourci
{
    using Cas = Resultat::CasTexteRapide;
    static constexpr GenreSection section = GenreSection::textesRapides;
    static QString id(const Cas &cas) { return u"texte:"_s + uuidMajuscules(cas.texte.id); }
    static constexpr bool retenuALaValidation = false;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return false; }
};

template <>
struct GenreResultat<Resultat::CasCalcul> : detail::SansRaccourci
{
    using Cas = Resultat::CasCalcul;
    static constexpr GenreSection section = GenreSection::calcul;
    // The identity is the same whatever the calculation, so it cannot tell two results of this
    // kind apart.
    static QString id(const Cas &) { return u"calcul"_s; }
    static constexpr bool retenuALaValidation = false;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return false; }
};

template <>
struct GenreResultat<Resultat::CasCommande> : detail::SansRaccourci
{
    using Cas = Resultat::CasCommande;
    static constexpr GenreSection section = GenreSection::commandes;
    static QString id(const Cas &cas) { return u"commande:"_s + cas.commande.identifiant; }
    static constexpr bool retenuALaValidation = false;
    static bool retenu(const Cas &cas, const GenresResultat::CommandeRetenable &commandeRetenable)
    {
        // The predicate is tested before it is called: when it is empty, no command is retained.
        return commandeRetenable && commandeRetenable(cas.commande.identifiant);
    }
};

template <>
struct GenreResultat<Resultat::CasAppli>
{
    using Cas = Resultat::CasAppli;
    static constexpr GenreSection section = GenreSection::applis;
    static QString id(const Cas &cas) { return u"appli:"_s + cas.appli.url.cheminFichier(); }
    static constexpr bool retenuALaValidation = true;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return true; }
    static constexpr bool devientRaccourci = true;
    // `vide` arrives by value and is filled in place. Only the title, kind and target are
    // replaced; everything else, including the identifier, stays as the caller set it.
    static std::optional<RaccourciPerso> brouillon(const Cas &cas, RaccourciPerso vide)
    {
        vide.titre = cas.appli.titre;
        vide.genre = RaccourciPerso::Genre::appli;
        vide.cible = cas.appli.url.cheminFichier();
        return vide;
    }
};

template <>
struct GenreResultat<Resultat::CasFichier>
{
    using Cas = Resultat::CasFichier;
    static constexpr GenreSection section = GenreSection::fichiers;
    static QString id(const Cas &cas) { return u"fichier:"_s + cas.fichier.url.cheminFichier(); }
    static constexpr bool retenuALaValidation = true;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return true; }
    static constexpr bool devientRaccourci = true;
    static std::optional<RaccourciPerso> brouillon(const Cas &cas, RaccourciPerso vide)
    {
        vide.titre = cas.fichier.nom;
        vide.genre = RaccourciPerso::Genre::fichier;
        vide.cible = cas.fichier.url.cheminFichier();
        return vide;
    }
};

template <>
struct GenreResultat<Resultat::CasPage>
{
    using Cas = Resultat::CasPage;
    static constexpr GenreSection section = GenreSection::pages;
    // The identity goes through `PagesWeb::cle`, while the draft below takes the text of the
    // address itself, so the two strings should not be used for one another.
    static QString id(const Cas &cas) { return u"page:"_s + PagesWeb::cle(cas.page.url); }
    static constexpr bool retenuALaValidation = true;
    // Jamais une page dont l'adresse porte un secret.
    static bool retenu(const Cas &cas, const GenresResultat::CommandeRetenable &)
    {
        return !AdressesSensibles::porteUnSecret(cas.page.url);
    }
    static constexpr bool devientRaccourci = true;
    // Unlike the drafts for applications and files, this one leaves `genre` alone: the result
    // carries the kind already set in `vide`, which the caller must choose accordingly.
    static std::optional<RaccourciPerso> brouillon(const Cas &cas, RaccourciPerso vide)
    {
        vide.titre = cas.page.titreAffiche();
        vide.cible = cas.page.url.texte();
        return vide;
    }
};

template <>
struct GenreResultat<Resultat::CasWeb> : detail::SansRaccourci
{
    using Cas = Resultat::CasWeb;
    static constexpr GenreSection section = GenreSection::web;
    // A constant, as for the calculation: the text being searched plays no part in the identity.
    static QString id(const Cas &) { return u"web"_s; }
    static constexpr bool retenuALaValidation = false;
    static bool retenu(const Cas &, const GenresResultat::CommandeRetenable &) { return false; }
};

namespace {

// Inside a visitor `decltype(c)` is a const reference, such as `const Resultat::CasWeb &`, while
// the specialisations are written for the bare type.
template <typename Cas>
using GenreDe = GenreResultat<std::remove_cvref_t<Cas>>;

// Chaque section titrée a un genre et un seul : le bloc de tête, `meilleurs`, n'en a pas.
template <std::size_t... rangs>
constexpr bool sectionsUniques(std::index_sequence<rangs...>)
{
    constexpr std::array<GenreSection, sizeof...(rangs)> sections{
        GenreResultat<std::variant_alternative_t<rangs, Resultat::Cas>>::section...};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections[i] == GenreSection::meilleurs)
            return false;
        // Comparing with the earlier entries is enough to meet each pair once.
        for (std::size_t j = 0; j < i; ++j) {
            if (sections[i] == sections[j])
                return false;
        }
    }
    return true;
}

// The number of kinds must equal the numeric value of `meilleurs`. If the enumeration counts up
// from zero and ends there, this and the uniqueness check below mean that each titled section has
// exactly one kind; adding a section or a kind alone stops the build.
static_assert(std::variant_size_v<Resultat::Cas> == std::size_t(GenreSection::meilleurs));
static_assert(sectionsUniques(std::make_index_sequence<std::variant_size_v<Resultat::Cas>>()));

} // namespace

QString Resultat::id() const
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::id(c); }, cas);
}

namespace GenresResultat {

GenreSection section(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::section; }, resultat.cas);
}

bool retenuALaValidation(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::retenuALaValidation; }, resultat.cas);
}

bool retenu(const Resultat &resultat, const CommandeRetenable &commandeRetenable)
{
    // The predicate is passed to whichever kind is held, but only the command kind consults it.
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::retenu(c, commandeRetenable); }, resultat.cas);
}

bool devientRaccourci(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::devientRaccourci; }, resultat.cas);
}

std::optional<RaccourciPerso> brouillon(const Resultat &resultat, RaccourciPerso vide)
{
    // The lambda captures `vide` by reference and `std::visit` calls it once, so the move happens
    // at most once. Applications, files and pages take the draft over; a shortcut ignores it and
    // returns its own copy, and the remaining kinds return nothing.
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::brouillon(c, std::move(vide)); }, resultat.cas);
}

} // namespace GenresResultat

} // namespace corvane
