#include "CorvaneCore/Classement/Classement.h"

#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Classement/Calcul.h"
#include "CorvaneCore/Classement/Correspondance.h"
#include "CorvaneCore/Classement/RechercheWeb.h"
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

} // namespace

RaccourciPrepare::RaccourciPrepare(RaccourciPerso raccourci_)
    : raccourci(std::move(raccourci_))
    , motNormalise(raccourci.motNormalise())
    , mot(raccourci.mot)
    , titre(raccourci.titreAffiche(u""))
{}

QList<RaccourciPrepare> preparer(const QList<RaccourciPerso> &raccourcis)
{
    QList<RaccourciPrepare> resultat;
    resultat.reserve(raccourcis.size());
    for (const RaccourciPerso &raccourci : raccourcis)
        resultat.append(RaccourciPrepare(raccourci));
    return resultat;
}

QList<RaccourciPerso> raccourcisPossibles(const QList<RaccourciPrepare> &raccourcis, QStringView texte)
{
    const QString plie = Correspondance::normaliser(Correspondance::resserrer(texte));
    QList<RaccourciPerso> possibles;
    if (plie.isEmpty())
        return possibles;
    for (const RaccourciPrepare &prepare : raccourcis) {
        if (!prepare.raccourci.actif)
            continue;
        const bool exact = prepare.motNormalise == plie;
        const bool avecRequete = prepare.raccourci.estRecherche() && plie.size() > prepare.motNormalise.size() &&
                                 plie.startsWith(prepare.motNormalise) && plie[prepare.motNormalise.size()] == u' ';
        if (exact || avecRequete || Correspondance::score(plie, prepare.mot) ||
            Correspondance::score(plie, prepare.titre))
            possibles.append(prepare.raccourci);
    }
    return possibles;
}

QList<SectionResultats> composer(QStringView saisie, const Agent &agent, const QList<RaccourciPrepare> &raccourcis,
                                 const QList<TexteRapide> &textesRapides, const QList<CommandePreparee> &commandes,
                                 const QList<AppliPreparee> &applis, const QList<FichierPrepare> &fichiers,
                                 const PagesPreparees &pages, bool adressesTapees, const Apprentissage *apprentissage,
                                 QStringView separateurDecimal, const QDateTime &maintenant)
{
    // Analyse et sorties anticipées.
    const AnalyseSaisie analyse(saisie, agent);
    const QString &texte = analyse.texte;
    if (texte.isEmpty())
        return {};
    const SectionResultats sectionAgent{GenreSection::agent, {Resultat::agent(agent, texte)}};
    if (analyse.agentImpose)
        return {sectionAgent};
    const QString requete = Correspondance::normaliser(texte);
    const qsizetype compacte = longueurCompacte(requete);
    const OrdreNoms ordre;

    // Les applications retenues et la règle des deux caractères : à deux caractères, seuls les
    // titres qui correspondent au niveau des mots comptent.
    const std::vector<AppliScoree> scorees = scorerApplis(requete, applis);
    std::vector<const AppliScoree *> prises;
    prises.reserve(scorees.size());
    for (const AppliScoree &appli : scorees) {
        if (compacte != 2 || appli.titre.value_or(0) >= seuilMots)
            prises.push_back(&appli);
    }

    TrouveRaccourcis::Trouvailles trouvailles =
        TrouveRaccourcis::chercher(texte, raccourcisPossibles(raccourcis, texte));
    if (compacte == 2)
        trouvailles.autres.removeIf([](const auto &approche) { return approche.correspondance < seuilMots; });
    const QList<TrouveRaccourcis::Approche> &approches = trouvailles.autres;
    QList<Resultat> exacts;
    exacts.reserve(trouvailles.exacts.size());
    bool toutesRecherches = true;
    for (const TrouveRaccourcis::Trouve &trouve : std::as_const(trouvailles.exacts)) {
        exacts.append(Resultat::raccourci(trouve.raccourci, trouve.requete));
        toutesRecherches = toutesRecherches && trouve.raccourci.estRecherche();
    }

    // Le bloc de tête.
    bool teteMontree = false;
    QList<Resultat> tete;
    if (compacte >= 2) {
        const Rangs rangs = apprentissage ? apprentissage->rangs(texte) : Rangs();
        const QList<CandidatTete> candidats = blocDeTete(approches, prises, rangs, ordre);
        if (!toutesRecherches) {
            teteMontree = true;
            tete = exacts;
            for (const CandidatTete &candidat : candidats)
                tete.append(candidat.resultat);
        } else if (!candidats.isEmpty()) {
            bool montrer = true;
            if (!exacts.isEmpty()) {
                // Une recherche tapée avec sa requête ne cède la tête qu'à un nom très proche, et
                // jamais quand l'utilisateur a déjà choisi cette recherche pour cette saisie.
                const bool fort = std::any_of(candidats.begin(), candidats.end(),
                                              [](const CandidatTete &c) { return c.correspondance >= seuilFort; });
                QSet<QString> identites;
                for (const Resultat &exact : std::as_const(exacts))
                    identites.insert(exact.id());
                const QSet<QString> identitesExacts = identites;
                for (const CandidatTete &candidat : candidats)
                    identites.insert(candidat.resultat.id());
                const std::optional<QString> prefere =
                    apprentissage ? apprentissage->prefere(texte, identites) : std::nullopt;
                montrer = fort && !(prefere && identitesExacts.contains(*prefere));
            }
            if (montrer) {
                teteMontree = true;
                for (const CandidatTete &candidat : candidats)
                    tete.append(candidat.resultat);
            }
        }
    }
    QSet<QString> identitesTete;
    bool applisEnTete = false;
    for (const Resultat &resultat : std::as_const(tete)) {
        identitesTete.insert(resultat.id());
        applisEnTete = applisEnTete || resultat.genre() == Resultat::Genre::appli;
    }

    // Les autres raccourcis : ceux que la tête ne montre pas, au plus quatre.
    QList<Resultat> restants;
    std::optional<qint64> meilleurRestants;
    for (const TrouveRaccourcis::Approche &approche : approches) {
        if (restants.size() == TrouveRaccourcis::autresMax)
            break;
        Resultat resultat = Resultat::raccourci(approche.element.raccourci, QString());
        if (identitesTete.contains(resultat.id()))
            continue;
        restants.append(std::move(resultat));
        meilleurRestants = plusHaut(meilleurRestants, approche.correspondance);
    }
    SectionResultats sectionRaccourcis{GenreSection::raccourcis, {}};
    SectionNotee autresRaccourcis{{GenreSection::raccourcis, {}}, std::nullopt};
    if (!exacts.isEmpty() && (!teteMontree || toutesRecherches)) {
        sectionRaccourcis.resultats = exacts + restants;
    } else {
        autresRaccourcis.section.resultats = restants;
        autresRaccourcis.meilleur = meilleurRestants;
    }

    // Les sources.
    SectionResultats sectionTextes{GenreSection::textesRapides, {}};
    for (const TexteRapide &texteRapide : TrouveTextesRapides::chercher(texte, textesRapides))
        sectionTextes.resultats.append(Resultat::texteRapide(texteRapide));

    const std::optional<double> valeur = Calcul::evaluer(texte, separateurDecimal);
    SectionResultats sectionCalcul{GenreSection::calcul, {}};
    if (valeur)
        sectionCalcul.resultats.append(Resultat::calcul(*valeur));

    // Un seul tri des applications ; sans celles de la tête, l'ordre des autres ne change pas.
    const std::vector<const AppliScoree *> triees = trierApplis(prises, ordre);
    std::optional<qint64> meilleurApplis;
    for (std::size_t i = 0; i < triees.size() && i < std::size_t(applisMax); ++i)
        meilleurApplis = plusHaut(meilleurApplis, triees[i]->noms);
    QList<Note<ElementAppli>> applisClassees;
    for (const AppliScoree *appli : triees) {
        if (applisClassees.size() == applisMax)
            break;
        if (applisEnTete && identitesTete.contains(Resultat::appli(appli->appli->appli).id()))
            continue;
        applisClassees.append({appli->appli->appli, *appli->noms});
    }
    SectionNotee sectionApplis = notes(applisClassees, GenreSection::applis, Resultat::appli);
    SectionNotee sectionPages = notes(classerPagesPliees(texte, requete, pages, adressesTapees, maintenant),
                                      GenreSection::pages, Resultat::page);
    SectionNotee sectionFichiers =
        notes(classerFichiersPlies(requete, fichiers, maintenant), GenreSection::fichiers, Resultat::fichier);

    // Les lettres éparses ne servent qu'à défaut de toute correspondance au niveau des mots.
    std::optional<qint64> meilleurAilleurs = plusHaut(meilleurApplis, sectionPages.meilleur);
    for (qsizetype i = 0; i < approches.size() && i < TrouveRaccourcis::autresMax; ++i)
        meilleurAilleurs = plusHaut(meilleurAilleurs, approches[i].correspondance);
    const bool lettresEparses = exacts.isEmpty() && meilleurAilleurs.value_or(0) < seuilMots;
    SectionNotee sectionCommandes =
        notes(classerCommandesPliees(requete, commandes, lettresEparses), GenreSection::commandes, Resultat::commande);

    // L'ordre des sections titrées.
    QList<SectionResultats> ordonnees =
        ordonner({autresRaccourcis, sectionCommandes, sectionApplis, sectionPages, sectionFichiers});
    const auto estForte = [&](GenreSection genre) {
        for (const SectionNotee *notee : {&sectionCommandes, &sectionApplis, &sectionPages}) {
            if (notee->section.genre == genre)
                return notee->meilleur.value_or(0) >= seuilFort;
        }
        return false;
    };
    const bool debutDeCommande = estDebutDeCommande(texte, sectionCommandes.meilleur);
    const bool commandesEnHaut =
        debutDeCommande && teteMontree && !tete.isEmpty() && tete.first().genre() != Resultat::Genre::raccourci;
    if (debutDeCommande) {
        SectionResultats commandesPlacees = ordonnees.takeAt(indiceDe(ordonnees, GenreSection::commandes));
        if (!commandesEnHaut)
            ordonnees.prepend(std::move(commandesPlacees));
    }
    if (analyse.ressembleADemande && !debutDeCommande)
        ordonnees.prepend(sectionAgent);
    else
        ordonnees.append(sectionAgent);
    retirerVides(ordonnees);

    if (!exacts.isEmpty() && toutesRecherches) {
        qsizetype position = 0;
        if (!teteMontree) {
            for (qsizetype i = 0; i < ordonnees.size(); ++i) {
                if (estForte(ordonnees[i].genre)) {
                    position = i + 1;
                    break;
                }
            }
        }
        ordonnees.insert(position, sectionRaccourcis);
    }
    const bool calculEvident = valeur && Calcul::estEvident(texte);
    if (valeur && !calculEvident) {
        qsizetype position = ordonnees.size();
        while (position > 0 && ordonnees[position - 1].genre == GenreSection::agent)
            --position;
        ordonnees.insert(position, sectionCalcul);
    }

    // Le choix appris remonte en tête de sa section, et sa section en tête des sections titrées.
    if (apprentissage) {
        QSet<QString> identites;
        for (const SectionResultats &section : std::as_const(ordonnees)) {
            for (const Resultat &resultat : section.resultats)
                identites.insert(resultat.id());
        }
        if (const std::optional<QString> prefere = apprentissage->prefere(texte, identites))
            ordonnees = remonter(*prefere, std::move(ordonnees));
    }

    // L'assemblage.
    QList<SectionResultats> resultat{sectionTextes};
    if (!toutesRecherches)
        resultat.append(teteMontree ? SectionResultats{GenreSection::meilleurs, tete} : sectionRaccourcis);
    if (calculEvident)
        resultat.append(sectionCalcul);
    if (commandesEnHaut)
        resultat.append(sectionCommandes.section);
    if (toutesRecherches && teteMontree)
        resultat.append({GenreSection::meilleurs, tete});
    resultat.append(ordonnees);
    if (const std::optional<Adresse> adresse = RechercheWeb::adresse(texte))
        resultat.append({GenreSection::web, {Resultat::web(texte, *adresse)}});
    retirerVides(resultat);
    return resultat;
}

} // namespace corvane::Classement
