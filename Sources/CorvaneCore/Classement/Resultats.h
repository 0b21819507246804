#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstddef>
#include <type_traits>
#include <variant>

namespace corvane {

// Une proposition de la barre. Chaque cas porte ce qu'il faut pour l'exécuter ; l'égalité
// compare le cas et tout son contenu, l'identité (`id`) est plus grossière.
struct Resultat
{
    // Envoyer `demande` à l'assistant.
    struct CasAgent
    {
        Agent agent;
        QString demande;
        friend bool operator==(const CasAgent &, const CasAgent &) = default;
    };
    // Ouvrir un raccourci ; `requete` remplacera sa marque (vide sans requête tapée).
    struct CasRaccourci
    {
        RaccourciPerso raccourci;
        QString requete;
        friend bool operator==(const CasRaccourci &, const CasRaccourci &) = default;
    };
    struct CasTexteRapide
    {
        TexteRapide texte;
        friend bool operator==(const CasTexteRapide &, const CasTexteRapide &) = default;
    };
    struct CasCalcul
    {
        double valeur = 0;
        friend bool operator==(const CasCalcul &, const CasCalcul &) = default;
    };
    struct CasCommande
    {
        ElementCommande commande;
        friend bool operator==(const CasCommande &, const CasCommande &) = default;
    };
    struct CasAppli
    {
        ElementAppli appli;
        friend bool operator==(const CasAppli &, const CasAppli &) = default;
    };
    struct CasFichier
    {
        ElementFichier fichier;
        friend bool operator==(const CasFichier &, const CasFichier &) = default;
    };
    struct CasPage
    {
        ElementPage page;
        friend bool operator==(const CasPage &, const CasPage &) = default;
    };
    // Chercher `requete` sur le web à l'adresse `adresse`.
    struct CasWeb
    {
        QString requete;
        Adresse adresse;
        friend bool operator==(const CasWeb &, const CasWeb &) = default;
    };

    // Le numéro d'un cas est son rang dans cette liste, celui de `Genre`.
    using Cas = std::variant<CasAgent, CasRaccourci, CasTexteRapide, CasCalcul, CasCommande, CasAppli, CasFichier,
                             CasPage, CasWeb>;
    enum class Genre
    {
        agent,
        raccourci,
        texteRapide,
        calcul,
        commande,
        appli,
        fichier,
        page,
        web,
    };

    Cas cas;

    static Resultat agent(Agent agent, QString demande);
    static Resultat raccourci(RaccourciPerso raccourci, QString requete);
    static Resultat texteRapide(TexteRapide texte);
    static Resultat calcul(double valeur);
    static Resultat commande(ElementCommande commande);
    static Resultat appli(ElementAppli appli);
    static Resultat fichier(ElementFichier fichier);
    static Resultat page(ElementPage page);
    static Resultat web(QString requete, Adresse adresse);

    Genre genre() const { return static_cast<Genre>(cas.index()); }
    template <typename C>
    const C *si() const
    {
        return std::get_if<C>(&cas);
    }

    // L'identité stable : clé de l'apprentissage, et ce qui retrouve une proposition d'une liste
    // à l'autre. Ni la question, ni la requête tapée, ni le titre d'une page n'en font partie. Chaque genre
    // donne la sienne (GenresResultat.cpp).
    QString id() const;

    friend bool operator==(const Resultat &, const Resultat &) = default;
};

namespace detail {
template <Resultat::Genre genre, typename Cas>
inline constexpr bool casAuRang = std::is_same_v<std::variant_alternative_t<std::size_t(genre), Resultat::Cas>, Cas>;
} // namespace detail

// `Resultat::genre` lit le genre au rang du cas : `Genre` et `Cas` restent dans le même ordre.
static_assert(std::variant_size_v<Resultat::Cas> == std::size_t(Resultat::Genre::web) + 1);
static_assert(detail::casAuRang<Resultat::Genre::agent, Resultat::CasAgent> &&
              detail::casAuRang<Resultat::Genre::raccourci, Resultat::CasRaccourci> &&
              detail::casAuRang<Resultat::Genre::texteRapide, Resultat::CasTexteRapide> &&
              detail::casAuRang<Resultat::Genre::calcul, Resultat::CasCalcul> &&
              detail::casAuRang<Resultat::Genre::commande, Resultat::CasCommande> &&
              detail::casAuRang<Resultat::Genre::appli, Resultat::CasAppli> &&
              detail::casAuRang<Resultat::Genre::fichier, Resultat::CasFichier> &&
              detail::casAuRang<Resultat::Genre::page, Resultat::CasPage> &&
              detail::casAuRang<Resultat::Genre::web, Resultat::CasWeb>);

size_t qHash(const Resultat &resultat, size_t graine = 0);

// Les sortes de sections ; `meilleurs`, le bloc de tête, sans titre, vient après toutes les autres.
enum class GenreSection
{
    textesRapides,
    raccourcis,
    calcul,
    agent,
    commandes,
    applis,
    pages,
    fichiers,
    web,
    meilleurs,
};

constexpr bool aUnTitre(GenreSection genre)
{
    return genre != GenreSection::meilleurs;
}

// Le nom du cas, tel que l'écrivent les rapports et les essais.
QString nomDuCas(GenreSection genre);

// Un groupe de la barre, les meilleures propositions d'abord. Une liste de sections n'a jamais
// deux sections d'une même sorte : la sorte sert d'identité.
struct SectionResultats
{
    GenreSection genre = GenreSection::meilleurs;
    QList<Resultat> resultats;

    GenreSection id() const { return genre; }

    friend bool operator==(const SectionResultats &, const SectionResultats &) = default;
};

size_t qHash(const SectionResultats &section, size_t graine = 0);

} // namespace corvane
