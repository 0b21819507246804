/*
 * Sets up a whole command bar on simulated platform services and fills it with generated data, so
 * that benchmarks can time it without a real desktop. The members are wired together while the
 * data lists are still empty; the constructor body then fills the lists, registers the commands,
 * refreshes both sources and runs the event loop until both have signalled or time runs out, and
 * then tells the model. The lambdas capture this and read the lists when called, so the object has
 * to stay where it was built. Names come from one seeded generator, so adding or moving a draw
 * shifts what follows.
 */
#pragma once

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/EntourageMuet.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <random>

namespace mesures {

using namespace Qt::StringLiterals;

// Des noms tirés toujours de la même façon, pour que les mesures se comparent d'un jour à l'autre.
inline QString nom(std::mt19937 &hasard)
{
    static const QStringList syllabes{u"no"_s,  u"ta"_s,  u"ri"_s,  u"mu"_s,  u"pel"_s, u"cor"_s, u"van"_s,
                                      u"ste"_s, u"lio"_s, u"gra"_s, u"phe"_s, u"dor"_s, u"sim"_s, u"ka"_s};
    QString n;
    // Two to four syllables. With draws 4, 15, 2 and 14, 4 % 3 = 1 gives three pieces, then
    // indexes 1, 2 and 0 pick "ta", "ri" and "no", hence "Tarino".
    const int morceaux = 2 + int(hasard() % 3);
    for (int i = 0; i < morceaux; ++i)
        n += syllabes[qsizetype(hasard() % syllabes.size())];
    // At least two syllables were added, so the first character exists.
    n[0] = n[0].toUpper();
    return n;
}

// Turns the event loop of the calling thread, since queued work is delivered only while events are
// processed. The condition is tested before the first turn, so one that already holds costs no
// wait.
inline void attendreQue(const std::function<bool()> &condition)
{
    // Real time, not the simulated clock: a source that stays silent ends the wait after 30
    // seconds instead of hanging the run.
    QDeadlineTimer limite(std::chrono::seconds(30));
    while (!condition() && !limite.hasExpired())
        QCoreApplication::processEvents();
}

// La barre de la mesure de la composition : 1 000 applications, 5 000 pages, 200 raccourcis, les commandes
// du programme et celles du système inscrites dans une table comme au démarrage, sources lues avant la première
// frappe.
struct BarreMesuree
{
    // Declared first, so it is built before the other members and destroyed after them.
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    // Members below are built from services reached through this one, so it has to stay above
    // them.
    plateforme::Systeme systeme = plateforme::systemeSimule();
    corvane::Preferences preferences{*systeme.defauts};
    std::mt19937 hasard{7};
    QList<corvane::ElementAppli> applis;
    QList<corvane::ElementPage> pages;
    QList<corvane::RaccourciPerso> raccourcis;
    // The list is still empty here; the lambda reads it at call time, after the constructor body
    // has filled it, and ignores the language asked for.
    corvane::SourceApplis sourceApplis{*systeme.horloge, [this](corvane::LangueInterface) { return applis; }};
    corvane::SourcePagesWeb sourcePages{preferences, *systeme.horloge,
                                        [this](const QSet<corvane::SourcePages> &, const QDateTime &) {
                                            return corvane::LecturePages{pages, {}};
                                        }};
    corvane::RelaisConnector relais{corvane::Agent::talvir(), preferences.adresseRelais(), *systeme.transport,
                                    []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }};
    // Le carnet de la mesure ; les autres fils ne servent pas.
    corvane::ModeleBarre::Entourage entourage()
    {
        // Starts from the muted set and replaces a single callback, so the model sees the 200
        // shortcuts and nothing else from its surroundings.
        corvane::ModeleBarre::Entourage entourage = essais::entourageMuet();
        entourage.raccourcisPerso = [this] { return raccourcis; };
        return entourage;
    }
    // Has to follow the relay and the two sources it receives, and also the shortcut list, because
    // entourage() runs during this initialisation.
    corvane::ModeleBarre modele{corvane::Agent::talvir(),
                                relais,
                                sourceApplis,
                                sourcePages,
                                {*systeme.horloge, *systeme.planificateur, *systeme.defauts, *systeme.recherche,
                                 *systeme.espaceTravail, *systeme.pressePapiers, *systeme.catalogue, *systeme.montreur,
                                 *systeme.avertisseur},
                                entourage()};
    plateforme::ApplisOuvertesSimulees ouvertes;
    plateforme::DisquesSimules disques;
    corvane::TableCommandes table;
    corvane::CommandesSysteme systemeBarre{
        ouvertes,
        disques,
        *systeme.horloge,
        {*systeme.alimentation, *systeme.corbeille, *systeme.audio, *systeme.avertisseur, *systeme.planificateur},
        // Aucune ligne n'est lancée : aucune question ne se pose.
        [](const corvane::CommandesSysteme::Confirmation &) { return false; }};

    // Des frappes de toutes sortes : lettres ajoutées et retirées, calcul, commandes du système.
    const QStringList frappes{u"n"_s,     u"no"_s,     u"not"_s,   u"nota"_s, u"notan"_s, u"nota"_s,    u"not"_s,
                              u"no"_s,    u"n"_s,      u""_s,      u"v"_s,    u"ve"_s,    u"vei"_s,     u"veil"_s,
                              u"veill"_s, u"veille"_s, u"ta ri"_s, u"12*3"_s, u"quit"_s,  u"quitter"_s, u""_s};

    BarreMesuree()
    {
        for (int i = 0; i < 1000; ++i) {
            const QString titre = nom(hasard) + u' ' + nom(hasard);
            applis.append({corvane::Adresse::depuisChemin(u"/usr/share/applications/"_s + titre + u".desktop"_s),
                           titre,
                           {titre, nom(hasard)}});
        }
        // Read once, so that the ages of all 5,000 pages count back from the same instant.
        const QDateTime maintenant = systeme.horloge->maintenant();
        for (int i = 0; i < 5000; ++i) {
            const QString site = nom(hasard).toLower() + u".fr"_s;
            // The parsed address is dereferenced unchecked, so the generated text must form a
            // valid one. Ages reach just under 2,000,000 seconds, about 23 days, and roughly one
            // page in ten gets the final flag.
            pages.append(
                corvane::ElementPage(*corvane::Adresse::analyser(u"https://"_s + site + u"/"_s + nom(hasard).toLower()),
                                     nom(hasard) + u' ' + nom(hasard), qint64(hasard() % 40), qint64(hasard() % 5),
                                     maintenant.addSecs(-qint64(hasard() % 2'000'000)), hasard() % 10 == 0));
        }
        for (int i = 0; i < 200; ++i) {
            corvane::RaccourciPerso r;
            r.id = QUuid::createUuid();
            r.mot = nom(hasard).toLower();
            r.titre = nom(hasard) + u" {query}"_s;
            r.cible = u"https://"_s + r.mot + u".fr/?q={query}"_s;
            raccourcis.append(r);
        }
        // Comme au démarrage : les commandes du programme puis celles du système.
        for (int i = 0; i < 15; ++i)
            ouvertes.applis.append({1000 + i, nom(hasard), u"a%1.desktop"_s.arg(i), {}, true});
        disques.volumes = {{u"/"_s, {}, false, false, true}, {u"/media/cle"_s, u"CLE"_s, true, true, false}};
        table.ajouter([] {
            QList<corvane::ElementCommande> liste;
            for (int i = 0; i < 12; ++i)
                liste.append({u"espaces.lancer.%1"_s.arg(i), u"Passer à l'espace %1"_s.arg(i), {}, u"square"_s, {}});
            return liste;
        });
        // Follows the program's own commands, and precedes lireCommandes, which is given the table
        // once both groups are in it.
        systemeBarre.inscrire(table);
        modele.lireCommandes(table);
        bool applisPretes = false, pagesPretes = false;
        QObject::connect(&sourceApplis, &corvane::SourceApplis::listeRangee, [&] { applisPretes = true; });
        QObject::connect(&sourcePages, &corvane::SourcePagesWeb::lectureRangee, [&] { pagesPretes = true; });
        sourceApplis.rafraichirSiBesoin(corvane::LangueInterface::fr);
        sourcePages.rafraichirSiBesoin(true);
        attendreQue([&] { return applisPretes && pagesPretes; });
        // Comes after the wait, when the lists behind both sources have been read.
        modele.sourceChangee();
    }

    // The cast is not checked at run time: it holds as long as systemeSimule() provides a
    // TempsVirtuel as its clock.
    plateforme::TempsVirtuel &temps() { return static_cast<plateforme::TempsVirtuel &>(*systeme.horloge); }
};

} // namespace mesures
