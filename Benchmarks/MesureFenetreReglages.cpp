#include <benchmark/benchmark.h>

#include "MesureAffichee.h"
#include "ReglagesMesures.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/VueReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// La fenêtre des réglages ouverte pour la première fois : la vue bâtie, mise dans sa fenêtre, disposée et
// peinte hors écran.
void OuvrirLaFenetreDesReglages(benchmark::State &mesure)
{
    mesures::chargerPolices();
    mesures::EtatReglagesMesure etat;
    const std::vector<double> durees =
        mesures::mesurerOuvertures(mesure, VueReglages::Magasins::sansDelegue(etat.etat));
    // La toute première ouverture du processus (polices et styles encore à charger), gardée d'une série à
    // l'autre.
    static const double premiere = durees.front();
    mesure.counters["premiere_us"] = premiere;
}
BENCHMARK(OuvrirLaFenetreDesReglages)->Unit(benchmark::kMillisecond);

// Un clic dans la barre latérale : la barre, le bandeau et une page neuve, disposés et repeints.
void ChangerDOnglet(benchmark::State &mesure)
{
    mesures::EtatReglagesMesure etat;
    auto *vue = new VueReglages(VueReglages::Magasins::sansDelegue(etat.etat), false, Localisation::partagee());
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    mesures::disposerEtPeindre(fenetre, image);
    std::vector<double> durees;
    std::size_t i = 0;
    for (auto _ : mesure) {
        QElapsedTimer chrono;
        chrono.start();
        etat.etat.setOnglet(ongletsReglages[++i % ongletsReglages.size()]);
        mesures::disposerEtPeindre(fenetre, image);
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(ChangerDOnglet)->Unit(benchmark::kMillisecond);

// L'utilisateur change de langue : tout le contenu refait, disposé et repeint.
void ReconstruireApresChangementDeLangue(benchmark::State &mesure)
{
    mesures::EtatReglagesMesure etat;
    auto *vue = new VueReglages(VueReglages::Magasins::sansDelegue(etat.etat), false, Localisation::partagee());
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    mesures::disposerEtPeindre(fenetre, image);
    std::vector<double> durees;
    bool anglais = false;
    for (auto _ : mesure) {
        anglais = !anglais;
        QElapsedTimer chrono;
        chrono.start();
        Localisation::partagee().appliquer(anglais ? LangueInterface::en : LangueInterface::fr);
        mesures::disposerEtPeindre(fenetre, image);
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(ReconstruireApresChangementDeLangue)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
