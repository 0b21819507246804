#include <benchmark/benchmark.h>

#include "MesureAffichee.h"

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/VueReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// L'état des réglages sur le système simulé, comme au démarrage du programme.
struct EtatMesure
{
    RemplacementLocalisation francais{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::TouchesGlobalesSimulees touches;
    plateforme::SessionSimulee session;
    plateforme::ClavierSimule clavier;
    EtatReglages etat{Raccourci::parDefaut(), [](const Raccourci &) { return IssueRaccourci::enregistre(); }, [] {},
                      Raccourci::parDefaut(), EtatReglages::Dependances{temps, temps, touches, session, clavier}};
};

// Disposée de haut en bas, puis peinte dans l'image, comme au premier affichage.
void disposerEtPeindre(QWidget &fenetre, QImage &image)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QLayout *disposition = fenetre.layout())
        disposition->activate();
    fenetre.adjustSize();
    QPainter peintre(&image);
    fenetre.render(&peintre);
}

// La fenêtre des réglages ouverte pour la première fois : la vue bâtie, mise dans sa fenêtre, disposée et
// peinte hors écran.
void OuvrirLaFenetreDesReglages(benchmark::State &mesure)
{
    // Le programme a déjà dessiné sa barre quand on ouvre ses réglages : les polices du système sont chargées.
    {
        QLabel texte(u"Pimlet"_s);
        QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
        texte.render(&image);
    }
    EtatMesure etat;
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> durees;
    for (auto _ : mesure) {
        QElapsedTimer chrono;
        chrono.start();
        {
            auto *vue = new VueReglages(VueReglages::Magasins{etat.etat}, false, Localisation::partagee());
            FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
            disposerEtPeindre(fenetre, image);
            benchmark::DoNotOptimize(image.constBits());
        }
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
    // La toute première ouverture du processus (polices et styles encore à charger), gardée d'une série à
    // l'autre.
    static const double premiere = durees.front();
    mesure.counters["premiere_us"] = premiere;
}
BENCHMARK(OuvrirLaFenetreDesReglages)->Unit(benchmark::kMillisecond);

// Un clic dans la barre latérale : la barre, le bandeau et une page neuve, disposés et repeints.
void ChangerDOnglet(benchmark::State &mesure)
{
    EtatMesure etat;
    auto *vue = new VueReglages(VueReglages::Magasins{etat.etat}, false, Localisation::partagee());
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    disposerEtPeindre(fenetre, image);
    std::vector<double> durees;
    std::size_t i = 0;
    for (auto _ : mesure) {
        QElapsedTimer chrono;
        chrono.start();
        etat.etat.setOnglet(ongletsReglages[++i % ongletsReglages.size()]);
        disposerEtPeindre(fenetre, image);
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(ChangerDOnglet)->Unit(benchmark::kMillisecond);

// L'utilisateur change de langue : tout le contenu refait, disposé et repeint.
void ReconstruireApresChangementDeLangue(benchmark::State &mesure)
{
    EtatMesure etat;
    auto *vue = new VueReglages(VueReglages::Magasins{etat.etat}, false, Localisation::partagee());
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    disposerEtPeindre(fenetre, image);
    std::vector<double> durees;
    bool anglais = false;
    for (auto _ : mesure) {
        anglais = !anglais;
        QElapsedTimer chrono;
        chrono.start();
        Localisation::partagee().appliquer(anglais ? LangueInterface::en : LangueInterface::fr);
        disposerEtPeindre(fenetre, image);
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
