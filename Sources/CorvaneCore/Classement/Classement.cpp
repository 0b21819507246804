#include "CorvaneCore/Classement/Classement.h"

#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Classement/Calcul.h"
#include "CorvaneCore/Classement/RechercheWeb.h"
#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Raccourcis/TrouveRaccourcis.h"
#include "CorvaneCore/TextesRapides/TrouveTextesRapides.h"

#include <QSet>

#include <algorithm>

namespace corvane::Classement {

namespace {

constexpr qint64 seuilMots = 501;
constexpr qint64 seuilFort = 801;

qsizetype longueurCompacte(const QString &plie)
{
    QString compact = plie;
    compact.remove(u' ');
    return Texte::longueur(compact);
}

std::optional<qint64> plusHaut(std::optional<qint64> a, std::optional<qint64> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

bool estVide(const SectionResultats &section)
{
    return section.resultats.isEmpty();
}

void retirerVides(QList<SectionResultats> &sections)
{
    sections.removeIf(estVide);
}

qsizetype indiceDe(const QList<SectionResultats> &sections, GenreSection genre)
{
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections[i].genre == genre)
            return i;
    }
    return -1;
}

// La saisie telle que les étapes la lisent : le texte rogné, sa forme pliée et le nombre de
// caractères perçus de celle-ci sans ses espaces.
struct Frappe
{
    const QString &texte;
    QString requete;
    qsizetype compacte = 0;
};

// Ce que les étapes se partagent : les applications scorées une seule fois et les raccourcis
// trouvés, déjà passés par la règle des deux caractères.
struct Candidats
{
    // `prises` et les applications triées pointent dans ce tableau.
    std::vector<AppliScoree> scorees;
    std::vector<const AppliScoree *> prises;
    QList<Resultat> exacts;
    QList<TrouveRaccourcis::Approche> approches;
    // Vrai aussi sans raccourci exact.
    bool toutesRecherches = true;
};

// Le bloc de tête et ce qu'il montre déjà, que les sections titrées ne répètent pas.
struct Tete
{
    bool montree = false;
    QList<Resultat> resultats;
    QSet<QString> identites;
    bool applis = false;
};

// Les raccourcis hors de la tête : ils vont avec les exacts dans `section` quand ceux-ci ne sont
// pas montrés en tête, sinon seuls dans `autres`, rangés parmi les sections titrées.
struct AutresRaccourcis
{
    SectionResultats section{GenreSection::raccourcis, {}};
    SectionNotee autres{{GenreSection::raccourcis, {}}, std::nullopt};
};

// Une section par source ; `valeur` est le résultat du calcul, s'il y en a un.
struct Sources
{
    SectionResultats textes{GenreSection::textesRapides, {}};
    std::optional<double> valeur;
    SectionResultats calcul{GenreSection::calcul, {}};
    SectionNotee commandes;
    SectionNotee applis;
    SectionNotee pages;
    SectionNotee fichiers;
};

// Les sections titrées dans leur ordre, et ce que l'assemblage place au-dessus d'elles.
struct Ordre
{
    QList<SectionResultats> sections;
    bool commandesEnHaut = false;
    bool calculEvident = false;
};

// Les applications retenues et la règle des deux caractères : à deux caractères, seuls les titres
// qui correspondent au niveau des mots comptent, et les raccourcis au-dessus de 500.
Candidats trouver(const Frappe &frappe, const EntreeComposition &entree)
{
    Candidats candidats;
    // La section n'ordonne que ses `applisMax` premières applications, plus autant que la tête a de
    // résultats : ceux-ci n'y sont pas répétés.
    candidats.scorees =
        scorerApplis(frappe.requete, entree.applis, std::size_t(applisMax + raccourcisTeteMax + applisTeteMax));
    candidats.prises.reserve(candidats.scorees.size());
    for (const AppliScoree &appli : candidats.scorees) {
        if (frappe.compacte != 2 || appli.titre.value_or(0) >= seuilMots)
            candidats.prises.push_back(&appli);
    }

    TrouveRaccourcis::Trouvailles trouvailles = TrouveRaccourcis::chercher(frappe.texte, entree.raccourcis);
    if (frappe.compacte == 2)
        trouvailles.autres.removeIf([](const auto &approche) { return approche.correspondance < seuilMots; });
    candidats.approches = std::move(trouvailles.autres);
    candidats.exacts.reserve(trouvailles.exacts.size());
    for (const TrouveRaccourcis::Trouve &trouve : std::as_const(trouvailles.exacts)) {
        candidats.exacts.append(Resultat::raccourci(trouve.raccourci, trouve.requete));
        candidats.toutesRecherches = candidats.toutesRecherches && trouve.raccourci.estRecherche();
    }
    return candidats;
}

// Une recherche tapée avec sa requête ne cède la tête qu'à un nom très proche, et jamais quand
// l'utilisateur a déjà choisi cette recherche pour cette saisie.
bool recherchesCedent(const QString &texte, const QList<Resultat> &exacts, const QList<CandidatTete> &candidats,
                      const Apprentissage *apprentissage)
{
    if (exacts.isEmpty())
        return true;
    const bool fort = std::any_of(candidats.begin(), candidats.end(),
                                  [](const CandidatTete &c) { return c.correspondance >= seuilFort; });
    QSet<QString> identites;
    for (const Resultat &exact : exacts)
        identites.insert(exact.id());
    const QSet<QString> identitesExacts = identites;
    for (const CandidatTete &candidat : candidats)
        identites.insert(candidat.resultat.id());
    const std::optional<QString> prefere = apprentissage ? apprentissage->prefere(texte, identites) : std::nullopt;
    return fort && !(prefere && identitesExacts.contains(*prefere));
}

Tete composerTete(const Frappe &frappe, const Candidats &candidats, const Apprentissage *apprentissage,
                  const OrdreNoms &ordreNoms)
{
    Tete tete;
    if (frappe.compacte >= 2) {
        const Rangs rangs = apprentissage ? apprentissage->rangs(frappe.texte) : Rangs();
        const QList<CandidatTete> meilleurs = blocDeTete(candidats.approches, candidats.prises, rangs, ordreNoms);
        if (!candidats.toutesRecherches) {
            tete.montree = true;
            tete.resultats = candidats.exacts;
        } else if (!meilleurs.isEmpty()) {
            tete.montree = recherchesCedent(frappe.texte, candidats.exacts, meilleurs, apprentissage);
        }
        if (tete.montree) {
            for (const CandidatTete &candidat : meilleurs)
                tete.resultats.append(candidat.resultat);
        }
    }
    for (const Resultat &resultat : std::as_const(tete.resultats)) {
        tete.identites.insert(resultat.id());
        tete.applis = tete.applis || resultat.genre() == Resultat::Genre::appli;
    }
    return tete;
}

// Ceux que la tête ne montre pas, au plus quatre.
AutresRaccourcis rangerAutresRaccourcis(const Candidats &candidats, const Tete &tete)
{
    QList<Resultat> restants;
    std::optional<qint64> meilleur;
    for (const TrouveRaccourcis::Approche &approche : candidats.approches) {
        if (restants.size() == TrouveRaccourcis::autresMax)
            break;
        Resultat resultat = Resultat::raccourci(approche.element.raccourci, QString());
        if (tete.identites.contains(resultat.id()))
            continue;
        restants.append(std::move(resultat));
        meilleur = plusHaut(meilleur, approche.correspondance);
    }
    AutresRaccourcis autres;
    if (!candidats.exacts.isEmpty() && (!tete.montree || candidats.toutesRecherches)) {
        autres.section.resultats = candidats.exacts + restants;
    } else {
        autres.autres.section.resultats = std::move(restants);
        autres.autres.meilleur = meilleur;
    }
    return autres;
}

Sources classerSources(const Frappe &frappe, const EntreeComposition &entree, const Candidats &candidats,
                       const Tete &tete, const OrdreNoms &ordreNoms)
{
    Sources sources;
    for (const TexteRapide &texteRapide : TrouveTextesRapides::chercher(frappe.texte, entree.textesRapides))
        sources.textes.resultats.append(Resultat::texteRapide(texteRapide));

    sources.valeur = Calcul::evaluer(frappe.texte, entree.separateurDecimal);
    if (sources.valeur)
        sources.calcul.resultats.append(Resultat::calcul(*sources.valeur));

    // Un seul tri des applications ; sans celles de la tête, l'ordre des autres ne change pas : il suffit
    // d'ordonner autant d'applications que la section en montre, plus celles que la tête peut en prendre.
    const std::vector<const AppliScoree *> triees =
        trierApplis(candidats.prises, ordreNoms, std::size_t(applisMax + tete.resultats.size()));
    std::optional<qint64> meilleurApplis;
    for (std::size_t i = 0; i < triees.size() && i < std::size_t(applisMax); ++i)
        meilleurApplis = plusHaut(meilleurApplis, triees[i]->noms);
    QList<Note<ElementAppli>> applisClassees;
    for (const AppliScoree *appli : triees) {
        if (applisClassees.size() == applisMax)
            break;
        if (tete.applis && tete.identites.contains(appli->appli->identite))
            continue;
        applisClassees.append({appli->appli->appli, *appli->noms});
    }
    sources.applis = notes(applisClassees, GenreSection::applis, Resultat::appli);
    sources.pages =
        notes(classerPagesPliees(frappe.texte, frappe.requete, entree.pages, entree.adressesTapees, entree.maintenant),
              GenreSection::pages, Resultat::page);
    sources.fichiers = notes(classerFichiersPlies(frappe.requete, entree.fichiers, entree.maintenant),
                             GenreSection::fichiers, Resultat::fichier);

    // Les lettres éparses ne servent qu'à défaut de toute correspondance au niveau des mots.
    std::optional<qint64> meilleurAilleurs = plusHaut(meilleurApplis, sources.pages.meilleur);
    for (qsizetype i = 0; i < candidats.approches.size() && i < TrouveRaccourcis::autresMax; ++i)
        meilleurAilleurs = plusHaut(meilleurAilleurs, candidats.approches[i].correspondance);
    const bool lettresEparses = candidats.exacts.isEmpty() && meilleurAilleurs.value_or(0) < seuilMots;
    sources.commandes = notes(classerCommandesPliees(frappe.requete, entree.commandes, lettresEparses),
                              GenreSection::commandes, Resultat::commande);
    return sources;
}

Ordre ordonnerSections(const Frappe &frappe, const AnalyseSaisie &analyse, const SectionResultats &sectionAgent,
                       const Candidats &candidats, const Tete &tete, const AutresRaccourcis &autres,
                       const Sources &sources, const Apprentissage *apprentissage)
{
    Ordre ordre;
    QList<SectionResultats> &sections = ordre.sections;
    sections = ordonner({autres.autres, sources.commandes, sources.applis, sources.pages, sources.fichiers});
    const auto estForte = [&](GenreSection genre) {
        for (const SectionNotee *notee : {&sources.commandes, &sources.applis, &sources.pages}) {
            if (notee->section.genre == genre)
                return notee->meilleur.value_or(0) >= seuilFort;
        }
        return false;
    };
    const bool debutDeCommande = estDebutDeCommande(frappe.texte, sources.commandes.meilleur);
    ordre.commandesEnHaut = debutDeCommande && tete.montree && !tete.resultats.isEmpty() &&
                            tete.resultats.first().genre() != Resultat::Genre::raccourci;
    if (debutDeCommande) {
        SectionResultats commandesPlacees = sections.takeAt(indiceDe(sections, GenreSection::commandes));
        if (!ordre.commandesEnHaut)
            sections.prepend(std::move(commandesPlacees));
    }
    if (analyse.ressembleADemande && !debutDeCommande)
        sections.prepend(sectionAgent);
    else
        sections.append(sectionAgent);
    retirerVides(sections);

    if (!candidats.exacts.isEmpty() && candidats.toutesRecherches) {
        qsizetype position = 0;
        if (!tete.montree) {
            for (qsizetype i = 0; i < sections.size(); ++i) {
                if (estForte(sections[i].genre)) {
                    position = i + 1;
                    break;
                }
            }
        }
        sections.insert(position, autres.section);
    }
    ordre.calculEvident = sources.valeur && Calcul::estEvident(frappe.texte);
    if (sources.valeur && !ordre.calculEvident) {
        qsizetype position = sections.size();
        while (position > 0 && sections[position - 1].genre == GenreSection::agent)
            --position;
        sections.insert(position, sources.calcul);
    }

    // Le choix appris remonte en tête de sa section, et sa section en tête des sections titrées. Sans
    // choix appris pour cette saisie, inutile de calculer les identités montrées.
    if (apprentissage && apprentissage->choix().contains(Correspondance::normaliser(frappe.texte))) {
        QSet<QString> identites;
        for (const SectionResultats &section : std::as_const(sections)) {
            for (const Resultat &resultat : section.resultats)
                identites.insert(resultat.id());
        }
        if (const std::optional<QString> prefere = apprentissage->prefere(frappe.texte, identites))
            sections = remonter(*prefere, std::move(sections));
    }
    return ordre;
}

QList<SectionResultats> assembler(const Frappe &frappe, const Candidats &candidats, Tete tete, AutresRaccourcis autres,
                                  Sources sources, Ordre ordre)
{
    QList<SectionResultats> resultat{std::move(sources.textes)};
    if (!candidats.toutesRecherches) {
        resultat.append(tete.montree ? SectionResultats{GenreSection::meilleurs, std::move(tete.resultats)}
                                     : std::move(autres.section));
    }
    if (ordre.calculEvident)
        resultat.append(std::move(sources.calcul));
    if (ordre.commandesEnHaut)
        resultat.append(std::move(sources.commandes.section));
    if (candidats.toutesRecherches && tete.montree)
        resultat.append({GenreSection::meilleurs, std::move(tete.resultats)});
    resultat.append(std::move(ordre.sections));
    if (const std::optional<Adresse> adresse = RechercheWeb::adresse(frappe.texte))
        resultat.append({GenreSection::web, {Resultat::web(frappe.texte, *adresse)}});
    retirerVides(resultat);
    return resultat;
}

} // namespace

QList<RaccourciPerso> raccourcisPossibles(const QList<RaccourciPrepare> &raccourcis, QStringView texte)
{
    const QString plie = Correspondance::normaliser(Correspondance::resserrer(texte));
    QList<RaccourciPerso> possibles;
    if (plie.isEmpty())
        return possibles;
    const Correspondance::RequetePreparee preparee(plie);
    for (const RaccourciPrepare &prepare : raccourcis) {
        if (!prepare.raccourci.actif)
            continue;
        const bool exact = prepare.motNormalise == plie;
        const bool avecRequete = plie.size() > prepare.motNormalise.size() &&
                                 plie[prepare.motNormalise.size()] == u' ' && plie.startsWith(prepare.motNormalise) &&
                                 prepare.raccourci.estRecherche();
        if (exact || avecRequete || Correspondance::score(preparee, prepare.mot) ||
            Correspondance::score(preparee, prepare.titre))
            possibles.append(prepare.raccourci);
    }
    return possibles;
}

QList<SectionResultats> composer(const EntreeComposition &entree)
{
    const AnalyseSaisie analyse(entree.saisie, entree.agent);
    if (analyse.texte.isEmpty())
        return {};
    const SectionResultats sectionAgent{GenreSection::agent, {Resultat::agent(entree.agent, analyse.texte)}};
    if (analyse.agentImpose)
        return {sectionAgent};
    QString requete = Correspondance::normaliser(analyse.texte);
    const qsizetype compacte = longueurCompacte(requete);
    const Frappe frappe{analyse.texte, std::move(requete), compacte};
    const OrdreNoms ordreNoms;

    const Candidats candidats = trouver(frappe, entree);
    Tete tete = composerTete(frappe, candidats, entree.apprentissage, ordreNoms);
    AutresRaccourcis autres = rangerAutresRaccourcis(candidats, tete);
    Sources sources = classerSources(frappe, entree, candidats, tete, ordreNoms);
    Ordre ordre =
        ordonnerSections(frappe, analyse, sectionAgent, candidats, tete, autres, sources, entree.apprentissage);
    return assembler(frappe, candidats, std::move(tete), std::move(autres), std::move(sources), std::move(ordre));
}

} // namespace corvane::Classement
