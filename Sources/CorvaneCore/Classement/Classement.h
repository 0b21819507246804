#pragma once

#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Classement/BlocMeilleurs.h"
#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Classement/OrdreSections.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "CorvaneCore/Raccourcis/TrouveRaccourcis.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "CorvaneCore/TextesRapides/TrouveTextesRapides.h"

#include <QDateTime>
#include <QList>
#include <QStringView>

// Les sections de la barre pour ce qui est tapé : le seul endroit où toutes les sources se
// rencontrent. Une fonction pure, qui n'attend aucune source et ne lit que son entrée.
namespace corvane::Classement {

// Un raccourci et ses noms préparés quand le carnet change.
using RaccourciPrepare = TrouveRaccourcis::Prepare;
using TrouveRaccourcis::preparer;

// Les raccourcis actifs qui peuvent donner une trouvaille pour ce texte : le mot exact, une
// recherche suivie de sa requête, ou un score sur le mot ou le titre. La recherche des raccourcis
// n'y trouve rien de moins que dans tout le carnet, et dans le même ordre.
QList<RaccourciPerso> raccourcisPossibles(const QList<RaccourciPrepare> &raccourcis, QStringView texte);

// Ce qu'une composition lit, sans rien en copier : tout doit vivre le temps de l'appel. Les listes
// préparées le sont par `preparer` quand leur source change, jamais à chaque frappe.
struct EntreeComposition
{
    QStringView saisie;
    const Agent &agent;
    // Tout le carnet, inactifs compris.
    const QList<RaccourciPrepare> &raccourcis;
    // Les textes actifs.
    const TrouveTextesRapides::Prepares &textesRapides;
    const QList<CommandePreparee> &commandes;
    const QList<AppliPreparee> &applis;
    // Ce que la recherche de fichiers a rendu jusqu'ici.
    const QList<FichierPrepare> &fichiers;
    // Vide quand les pages sont coupées, préparé avec l'heure de sa livraison.
    const PagesPreparees &pages;
    bool adressesTapees = true;
    // Nul quand aucun n'est chargé.
    const Apprentissage *apprentissage = nullptr;
    QStringView separateurDecimal;
    QDateTime maintenant;
};

// Au plus une section par sorte, jamais vide ; la recherche sur le web toujours la dernière.
QList<SectionResultats> composer(const EntreeComposition &entree);

} // namespace corvane::Classement
