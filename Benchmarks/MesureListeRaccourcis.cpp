/*
 * Times three gestures of the settings window on a book of 2,000 shortcuts: opening the list,
 * switching one shortcut on or off, and opening the form of one shortcut. Each measure builds its
 * own temporary book, then paints into an image instead of on a screen. The last two time every
 * pass by hand, in microseconds, and hand these durations over for percentiles at the end.
 */
#include <benchmark/benchmark.h>

#include "MesureAffichee.h"
#include "ReglagesMesures.h"

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Un carnet de 2 000 raccourcis de chaque genre dans un dossier temporaire, le magasin qui le lit, et l'état des
// réglages sur le système simulé.
struct CarnetMesure : mesures::EtatReglagesMesure
{
    // The order of the fields matters: icones takes a reference to sourceIcones, which must exist
    // first. Fields are destroyed in reverse, so the store goes before the icons and before the
    // folder is removed from disk.
    QTemporaryDir dossier;
    plateforme::SourceIconesSimulee sourceIcones;
    Icones icones{sourceIcones};
    // A pointer, because the store can be made only in the constructor's body, once the book's
    // file is written.
    std::unique_ptr<Raccourcis> magasin;

    explicit CarnetMesure(int nombre)
    {
        CarnetRaccourcis carnet;
        for (int i = 0; i < nombre; ++i) {
            RaccourciPerso r;
            r.id = QUuid::createUuid();
            r.mot = u"mot%1"_s.arg(i);
            r.actif = i % 7 != 0;
            // The kinds take turns: of 2,000 shortcuts, 667 are addresses, 667 applications and
            // 666 files.
            switch (i % 3) {
            case 0:
                r.genre = RaccourciPerso::Genre::adresse;
                r.titre = u"Recherche %1"_s.arg(i);
                r.cible = u"https://site%1.exemple.fr/chercher?q={query}"_s.arg(i);
                break;
            case 1:
                r.genre = RaccourciPerso::Genre::appli;
                r.titre = u"Application %1"_s.arg(i);
                r.cible = u"/usr/share/applications/appli%1.desktop"_s.arg(i);
                break;
            default:
                r.genre = RaccourciPerso::Genre::fichier;
                r.titre = u"Document %1.pdf"_s.arg(i);
                // arg replaces both %1 at once: 2 gives "dossier 2/Document 2.pdf".
                r.cible = u"/home/moi/Documents/dossier %1/Document %1.pdf"_s.arg(i);
            }
            carnet.raccourcis.append(r);
        }
        // The file has to be on disk before the next line makes the store that reads it.
        carnet.ecrire(dossier.filePath(u"raccourcis.json"_s));
        magasin = std::make_unique<Raccourcis>(dossier.path(), LangueInterface::fr, temps, Raccourcis::sansCatalogue());
        // Chosen before any view is built, so that the window opens straight on the shortcuts
        // page.
        etat.setOnglet(OngletReglages::raccourcis);
    }
};

// L'onglet des raccourcis ouvert sur 2 000 raccourcis : la page et ses lignes bâties, disposées et peintes
// dans la fenêtre des réglages, hors écran.
void OuvrirLaListeDeDeuxMilleRaccourcis(benchmark::State &mesure)
{
    mesures::chargerPolices();
    CarnetMesure carnet(2000);
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(carnet.etat);
    // These are bare pointers into carnet, which must outlive the views built from them.
    magasins.raccourcis = carnet.magasin.get();
    magasins.icones = &carnet.icones;
    mesures::mesurerOuvertures(mesure, magasins);
}
BENCHMARK(OuvrirLaListeDeDeuxMilleRaccourcis)->Unit(benchmark::kMillisecond);

// Un interrupteur basculé dans la liste de 2 000 : le carnet réécrit, la liste remise à jour et repeinte.
void BasculerUnRaccourciDansLaListe(benchmark::State &mesure)
{
    mesures::chargerPolices();
    CarnetMesure carnet(2000);
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(carnet.etat);
    magasins.raccourcis = carnet.magasin.get();
    magasins.icones = &carnet.icones;
    auto *vue = new VueReglages(magasins, false, Localisation::partagee());
    FenetreSimple fenetre(u"Réglages de Pimlet"_s, vue);
    QImage image(VueReglages::largeur, VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    // A first layout and painting outside the loop, so that the passes measure an update and not
    // the first opening.
    mesures::disposerEtPeindre(fenetre, image);
    // Shortcut 1 is active at the start, since 1 % 7 is not 0. This agrees with actif = true
    // below: the first pass switches it off and each pass makes a real change.
    const QUuid id = carnet.magasin->carnet().raccourcis.at(1).id;
    bool actif = true;
    std::vector<double> durees;
    for (auto _ : mesure) {
        actif = !actif;
        QElapsedTimer chrono;
        chrono.start();
        carnet.magasin->activer(id, actif);
        // Nothing runs the event loop here, so events queued by the change are handled now, within
        // the measured time.
        QCoreApplication::processEvents();
        mesures::disposerEtPeindre(fenetre, image);
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(BasculerUnRaccourciDansLaListe)->Unit(benchmark::kMillisecond);

// La fiche d'un raccourci ouverte : bâtie, disposée et peinte hors écran.
void OuvrirLaFiche(benchmark::State &mesure)
{
    mesures::chargerPolices();
    CarnetMesure carnet(2000);
    // A copy of shortcut 0, an address that starts switched off because 0 % 7 is 0.
    const RaccourciPerso edite = carnet.magasin->carnet().raccourcis.first();
    QImage image(FicheRaccourci::largeur, 600, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> durees;
    for (auto _ : mesure) {
        QElapsedTimer chrono;
        chrono.start();
        auto fiche = std::make_unique<FicheRaccourci>(*carnet.magasin, edite);
        mesures::disposerEtPeindre(*fiche, image);
        benchmark::DoNotOptimize(image.constBits());
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
        // The duration is already recorded, and the pause keeps the form's destruction out of the
        // library's own timing too.
        mesure.PauseTiming();
        fiche.reset();
        // Objects given to deleteLater wait for an event loop; without this call they could pile
        // up from one pass to the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mesure.ResumeTiming();
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(OuvrirLaFiche)->Unit(benchmark::kMillisecond);

} // namespace

// QWidgets need a QApplication before the first of them is made, and BENCHMARK_MAIN creates none.
int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
