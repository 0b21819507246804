#pragma once

#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Classement/BlocMeilleurs.h"
#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Classement/OrdreSections.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QDateTime>
#include <QList>
#include <QStringView>

// Les sections de la barre pour ce qui est tapé : le seul endroit où toutes les sources se
// rencontrent. Une fonction pure, qui n'attend aucune source et ne lit que ses arguments.
namespace corvane::Classement {

// Un raccourci et ses noms préparés quand le carnet change : la frappe n'examine en entier que
// ceux dont un nom peut correspondre.
struct RaccourciPrepare
{
    explicit RaccourciPrepare(RaccourciPerso raccourci);

    RaccourciPerso raccourci;
    QString motNormalise;
    Correspondance::NomPrepare mot;
    Correspondance::NomPrepare titre;

    bool operator==(const RaccourciPrepare &autre) const { return raccourci == autre.raccourci; }
};

QList<RaccourciPrepare> preparer(const QList<RaccourciPerso> &raccourcis);

// Les raccourcis actifs qui peuvent donner une trouvaille pour ce texte : le mot exact, une
// recherche suivie de sa requête, ou un score sur le mot ou le titre. La recherche des raccourcis
// n'y trouve rien de moins que dans tout le carnet, et dans le même ordre.
QList<RaccourciPerso> raccourcisPossibles(const QList<RaccourciPrepare> &raccourcis, QStringView texte);

// Les listes préparées le sont par `preparer` quand leur source change, jamais à chaque frappe.
// `raccourcis` : tout le carnet, inactifs compris ; `textesRapides` : les textes actifs ;
// `fichiers` : ce que la recherche de fichiers a rendu jusqu'ici ; `pages` : vide quand les pages
// sont coupées, préparé avec l'heure de sa livraison ; `apprentissage` : nul quand aucun n'est chargé.
// Au plus une section par sorte, jamais vide ; la recherche sur le web toujours la dernière.
QList<SectionResultats> composer(QStringView saisie, const Agent &agent, const QList<RaccourciPrepare> &raccourcis,
                                 const QList<TexteRapide> &textesRapides, const QList<CommandePreparee> &commandes,
                                 const QList<AppliPreparee> &applis, const QList<FichierPrepare> &fichiers,
                                 const PagesPreparees &pages, bool adressesTapees, const Apprentissage *apprentissage,
                                 QStringView separateurDecimal, const QDateTime &maintenant);

} // namespace corvane::Classement
