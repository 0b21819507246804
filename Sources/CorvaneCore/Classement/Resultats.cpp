/*
 * Builds the bar's proposals, hashes them and gives section kinds their text names. Each factory
 * wraps its arguments in one alternative of the variant, whose rank then serves as the kind. A
 * section's hash goes through the hash of the proposals it holds, and both hashes take in the
 * fields that equality compares.
 */
#include "CorvaneCore/Classement/Resultats.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Merges one lambda per case into a single callable. The using declaration puts their operators in
// one overload set, from which std::visit picks by type; a case left without a lambda does not
// compile.
template <typename... Fonctions>
struct Visiteur : Fonctions...
{
    using Fonctions::operator()...;
};
// Lets the braces at the point of use deduce the lambda types, which cannot be written out.
template <typename... Fonctions>
Visiteur(Fonctions...) -> Visiteur<Fonctions...>;

} // namespace

Resultat Resultat::agent(Agent agent, QString demande)
{
    // The inner type picks the alternative and the outer braces fill cas, the sole member.
    return {CasAgent{std::move(agent), std::move(demande)}};
}

Resultat Resultat::raccourci(RaccourciPerso raccourci, QString requete)
{
    return {CasRaccourci{std::move(raccourci), std::move(requete)}};
}

Resultat Resultat::texteRapide(TexteRapide texte)
{
    return {CasTexteRapide{std::move(texte)}};
}

Resultat Resultat::calcul(double valeur)
{
    return {CasCalcul{valeur}};
}

Resultat Resultat::commande(ElementCommande commande)
{
    return {CasCommande{std::move(commande)}};
}

Resultat Resultat::appli(ElementAppli appli)
{
    return {CasAppli{std::move(appli)}};
}

Resultat Resultat::fichier(ElementFichier fichier)
{
    return {CasFichier{std::move(fichier)}};
}

Resultat Resultat::page(ElementPage page)
{
    return {CasPage{std::move(page)}};
}

Resultat Resultat::web(QString requete, Adresse adresse)
{
    return {CasWeb{std::move(requete), std::move(adresse)}};
}

size_t qHash(const Resultat &resultat, size_t graine)
{
    // Les qHash de corvane cachent ceux de Qt pour les types de base.
    using ::qHash;
    // The rank enters the seed before the lambdas capture it, so cases whose contents hash alike
    // still start from different seeds.
    graine = qHash(static_cast<quint64>(resultat.cas.index()), graine);
    return std::visit(
        Visiteur{
            [graine](const Resultat::CasAgent &c) { return qHashMulti(graine, c.agent, c.demande); },
            [graine](const Resultat::CasRaccourci &c) { return qHashMulti(graine, c.raccourci, c.requete); },
            [graine](const Resultat::CasTexteRapide &c) { return qHash(c.texte, graine); },
            [graine](const Resultat::CasCalcul &c) { return qHash(c.valeur, graine); },
            [graine](const Resultat::CasCommande &c) { return qHash(c.commande, graine); },
            [graine](const Resultat::CasAppli &c) { return qHash(c.appli, graine); },
            [graine](const Resultat::CasFichier &c) { return qHash(c.fichier, graine); },
            [graine](const Resultat::CasPage &c) { return qHash(c.page, graine); },
            [graine](const Resultat::CasWeb &c) { return qHashMulti(graine, c.requete, c.adresse); },
        },
        resultat.cas);
}

size_t qHash(const SectionResultats &section, size_t graine)
{
    // The list is hashed in order, as equality compares it: the same proposals shuffled make
    // another section.
    return qHashMulti(graine, static_cast<int>(section.genre), section.resultats);
}

QString nomDuCas(GenreSection genre)
{
    // No default label, so the compiler can warn about a new kind left without a name.
    switch (genre) {
    case GenreSection::textesRapides:
        return u"textesRapides"_s;
    case GenreSection::raccourcis:
        return u"raccourcis"_s;
    case GenreSection::calcul:
        return u"calcul"_s;
    case GenreSection::agent:
        return u"agent"_s;
    case GenreSection::commandes:
        return u"commandes"_s;
    case GenreSection::applis:
        return u"applis"_s;
    case GenreSection::pages:
        return u"pages"_s;
    case GenreSection::fichiers:
        return u"fichiers"_s;
    case GenreSection::web:
        return u"web"_s;
    case GenreSection::meilleurs:
        return u"meilleurs"_s;
    }
    return u"?"_s;
}

} // namespace corvane
