#include <benchmark/benchmark.h>

#include "Corvane/Application/Preferences.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ApplisOuvertesSimulees.h"
#include "Plateforme/Simule/DisquesSimules.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Systeme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Des noms tirés toujours de la même façon, pour que les mesures se comparent d'un jour à l'autre.
QString nom(std::mt19937 &hasard)
{
    static const QStringList syllabes{u"no"_s,  u"ta"_s,  u"ri"_s,  u"mu"_s,  u"pel"_s, u"cor"_s, u"van"_s,
                                      u"ste"_s, u"lio"_s, u"gra"_s, u"phe"_s, u"dor"_s, u"sim"_s, u"ka"_s};
    QString n;
    const int morceaux = 2 + int(hasard() % 3);
    for (int i = 0; i < morceaux; ++i)
        n += syllabes[qsizetype(hasard() % syllabes.size())];
    n[0] = n[0].toUpper();
    return n;
}

void attendreQue(const std::function<bool()> &condition)
{
    QDeadlineTimer limite(std::chrono::seconds(30));
    while (!condition() && !limite.hasExpired())
        QCoreApplication::processEvents();
}

// Une frappe dans la barre : `modifierSaisie`, la composition sur 1 000 applications, 5 000 pages, 200
// raccourcis et les lignes de commandes refaites à chaque composition, système compris. Le 99e centile
// de chaque frappe est rendu en microsecondes.
void UneFrappeDansLaBarre(benchmark::State &etat)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    auto systeme = plateforme::systemeSimule();
    Preferences preferences(*systeme.defauts);
    std::mt19937 hasard(7);

    QList<ElementAppli> applis;
    for (int i = 0; i < 1000; ++i) {
        const QString titre = nom(hasard) + u' ' + nom(hasard);
        applis.append({Adresse::depuisChemin(u"/usr/share/applications/"_s + titre + u".desktop"_s),
                       titre,
                       {titre, nom(hasard)}});
    }
    QList<ElementPage> pages;
    const QDateTime maintenant = systeme.horloge->maintenant();
    for (int i = 0; i < 5000; ++i) {
        const QString site = nom(hasard).toLower() + u".fr"_s;
        pages.append(ElementPage(*Adresse::analyser(u"https://"_s + site + u"/"_s + nom(hasard).toLower()),
                                 nom(hasard) + u' ' + nom(hasard), qint64(hasard() % 40), qint64(hasard() % 5),
                                 maintenant.addSecs(-qint64(hasard() % 2'000'000)), hasard() % 10 == 0));
    }
    QList<RaccourciPerso> raccourcis;
    for (int i = 0; i < 200; ++i) {
        RaccourciPerso r;
        r.id = QUuid::createUuid();
        r.mot = nom(hasard).toLower();
        r.titre = nom(hasard) + u" {query}"_s;
        r.cible = u"https://"_s + r.mot + u".fr/?q={query}"_s;
        raccourcis.append(r);
    }

    SourceApplis sourceApplis(*systeme.horloge, [&](LangueInterface) { return applis; });
    SourcePagesWeb sourcePages(preferences, *systeme.horloge, [&](const QSet<SourcePages> &, const QDateTime &) {
        return LecturePages{pages, {}};
    });
    RelaisConnector relais(Agent::talvir(), preferences.adresseRelais(), *systeme.transport,
                           [] { return std::optional<QString>(); });
    ModeleBarre modele(Agent::talvir(), relais, sourceApplis, sourcePages,
                       {*systeme.horloge, *systeme.planificateur, *systeme.defauts, *systeme.recherche,
                        *systeme.espaceTravail, *systeme.pressePapiers, *systeme.catalogue, *systeme.montreur,
                        *systeme.avertisseur});
    modele.raccourcisPerso = [&] { return raccourcis; };
    // Comme au démarrage : les commandes du programme puis celles du système pour le texte du moment.
    plateforme::ApplisOuvertesSimulees ouvertes;
    for (int i = 0; i < 15; ++i)
        ouvertes.applis.append({1000 + i, nom(hasard), u"a%1.desktop"_s.arg(i), {}, true});
    plateforme::DisquesSimules disques;
    disques.volumes = {{u"/"_s, {}, false, false, true}, {u"/media/cle"_s, u"CLE"_s, true, true, false}};
    CommandesSysteme systemeBarre(
        ouvertes, disques, *systeme.horloge,
        {*systeme.alimentation, *systeme.corbeille, *systeme.audio, *systeme.avertisseur, *systeme.planificateur});
    modele.commandes = [&] {
        QList<ElementCommande> liste;
        for (int i = 0; i < 12; ++i)
            liste.append({u"espaces.lancer.%1"_s.arg(i), u"Passer à l'espace %1"_s.arg(i), {}, u"square"_s, {}});
        liste.append(systemeBarre.elements(modele.saisie()));
        return liste;
    };
    bool applisPretes = false, pagesPretes = false;
    QObject::connect(&sourceApplis, &SourceApplis::listeRangee, [&] { applisPretes = true; });
    QObject::connect(&sourcePages, &SourcePagesWeb::lectureRangee, [&] { pagesPretes = true; });
    sourceApplis.rafraichirSiBesoin(LangueInterface::fr);
    sourcePages.rafraichirSiBesoin(true);
    attendreQue([&] { return applisPretes && pagesPretes; });
    modele.sourceChangee();

    const QStringList frappes{u"n"_s,     u"no"_s,     u"not"_s,   u"nota"_s, u"notan"_s, u"nota"_s,    u"not"_s,
                              u"no"_s,    u"n"_s,      u""_s,      u"v"_s,    u"ve"_s,    u"vei"_s,     u"veil"_s,
                              u"veill"_s, u"veille"_s, u"ta ri"_s, u"12*3"_s, u"quit"_s,  u"quitter"_s, u""_s};
    // 50 frappes par seconde sur l'horloge du programme : la liste des disques n'est relue qu'une fois en 5 s.
    auto &temps = static_cast<plateforme::TempsVirtuel &>(*systeme.horloge);
    const int lecturesAvant = disques.lectures;
    std::vector<double> durees;
    qsizetype i = 0;
    for (auto _ : etat) {
        temps.avancer(std::chrono::milliseconds(20));
        const auto debut = std::chrono::steady_clock::now();
        modele.modifierSaisie(frappes[i++ % frappes.size()]);
        durees.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
        benchmark::DoNotOptimize(modele.sections());
    }
    std::sort(durees.begin(), durees.end());
    if (!durees.empty()) {
        etat.counters["p50_us"] = durees[durees.size() / 2];
        etat.counters["p99_us"] = durees[std::min(durees.size() - 1, durees.size() * 99 / 100)];
    }
    etat.counters["disques_lus"] = disques.lectures - lecturesAvant;
    etat.counters["secondes"] = double(durees.size()) * 0.02;
}
BENCHMARK(UneFrappeDansLaBarre)->Unit(benchmark::kMicrosecond)->Iterations(2000);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
