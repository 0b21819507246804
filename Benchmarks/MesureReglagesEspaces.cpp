/*
 * Measures the settings page for spaces on simulated system services: building and painting the
 * page, preparing the list of applications to add, and making changes one after another.
 * PageMesuree writes a large settings file in a temporary folder and builds a RangeurFenetres on
 * it; the page and the row models both work through that object. The last measure also checks its
 * own outcome, by reading the file again and comparing each space with the number of toggles it
 * received.
 */
#include <benchmark/benchmark.h>

#include "MesureAffichee.h"
#include "ReglagesMesures.h"

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Espaces/ModeleLigneEspace.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/BureauSimule.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/InactiviteSimulee.h"
#include "Plateforme/Simule/ServeurFenetresSimule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Together these give 250 arrangements and 5,000 windows in the settings file.
constexpr int nombreEspaces = 50;
constexpr int dispositionsParEspace = 5;
constexpr int fenetresParDisposition = 20;

// L'état des réglages et le rangeur sur le système simulé, avec 50 espaces de 5 dispositions de 20 fenêtres.
struct PageMesuree : mesures::EtatReglagesMesure
{
    QTemporaryDir dossier;
    plateforme::ServeurFenetresSimule serveur{temps};
    plateforme::DefautsMemoire defauts;
    plateforme::InactiviteSimulee inactivite{temps};
    plateforme::ActivationSimulee activation;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::BureauSimule bureau;
    // Declared after the simulated services and the folder, so it is destroyed before them.
    std::unique_ptr<RangeurFenetres> rangeur;

    PageMesuree()
    {
        ReglagesFenetres reglages;
        for (int e = 0; e < nombreEspaces; ++e) {
            Setup setup;
            setup.id = QUuid::createUuid();
            setup.nom = u"Espace %1"_s.arg(e);
            for (int a = 0; a < 6; ++a)
                setup.applis.append(AppliNommee{u"org.exemple.Appli%1"_s.arg(a), u"Appli %1"_s.arg(a)});
            for (int d = 0; d < dispositionsParEspace; ++d) {
                Disposition disposition;
                disposition.id = QUuid::createUuid();
                disposition.nom = setup.nom;
                disposition.enregistreeLe = QDateTime(QDate(2026, 3, 1 + d), QTime(9, d), QTimeZone::utc());
                // Each arrangement of a space has its own screen, ECRAN-0 to ECRAN-4, and its
                // windows refer to that screen's identifier.
                disposition.ecrans = {EcranDecrit{u"ECRAN-%1"_s.arg(d), u"Écran %1"_s.arg(d), QRectF(0, 0, 1920, 1080),
                                                  QRectF(0, 0, 1920, 1080)}};
                for (int f = 0; f < fenetresParDisposition; ++f) {
                    disposition.fenetres.append(FenetreEnregistree{
                        u"org.exemple.Appli%1"_s.arg(f % 6), u"Appli %1"_s.arg(f % 6), u"Document %1"_s.arg(f),
                        disposition.ecrans.first().identifiant, QRectF(f * 10, f * 10, 800, 600)});
                }
                setup.dispositions.append(disposition);
            }
            reglages.setups.append(setup);
        }
        // The file has to be on disk before the RangeurFenetres is built on the same path.
        reglages.ecrire(chemin());
        rangeur =
            std::make_unique<RangeurFenetres>(chemin(),
                                              RangeurFenetres::Services{serveur, defauts, temps, temps, inactivite,
                                                                        activation, catalogue, bureau, nullptr},
                                              PortRangeur::sansDelegue());
    }

    QString chemin() const { return dossier.filePath(u"fenetres.json"_s); }
};

// La page des espaces bâtie et peinte : pliée comme à l'ouverture (0), ou tout déplié comme les images (1).
void BatirEtPeindreLaPageDesEspaces(benchmark::State &mesure)
{
    mesures::chargerPolices();
    PageMesuree page;
    // A static switch shared by the whole process. It is set before the view is built, and put
    // back to false after the loop so that later measures don't inherit it.
    VueReglagesEspaces::toutDeplier = mesure.range(0) == 1;
    // One image serves all the passes, which keeps its allocation out of the timing.
    QImage image(670, 700, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> durees;
    for (auto _ : mesure) {
        // A separate clock records each pass, since noterCentiles needs the individual durations
        // and the framework's loop doesn't keep them.
        QElapsedTimer chrono;
        chrono.start();
        {
            QWidget colonne;
            auto *pile = new QVBoxLayout(&colonne);
            // The layout gives the view to colonne as its child, so it is deleted with colonne at
            // the end of this block, and that destruction is timed.
            pile->addWidget(new VueReglagesEspaces(*page.rangeur, page.etat));
            mesures::disposerEtPeindre(colonne, image, 670);
            benchmark::DoNotOptimize(image.constBits());
        }
        // No event loop runs between passes, so objects released with deleteLater() would pile up.
        // Their deletion is forced here, still within the measured time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nanoseconds become microseconds: 2,500,000 is stored as 2500.
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    VueReglagesEspaces::toutDeplier = false;
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(BatirEtPeindreLaPageDesEspaces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Le menu « Ajouter une application » sur 1 000 applications ouvertes, noms mêlés de chiffres et d'accents.
void ProposerMilleApplications(benchmark::State &mesure)
{
    RemplacementLocalisation francais{LangueInterface::fr};
    QList<AppliOuverte> ouvertes;
    const QStringList racines{u"Éditeur"_s, u"appli"_s, u"Zed"_s, u"Outil"_s, u"écran"_s, u"Mail"_s, u"notes"_s};
    for (int i = 0; i < 1000; ++i) {
        // Identifiers wrap at 990, so the last ten applications reuse A0 to A9 under other process
        // numbers. The multiplication scatters the numbers in the names: i = 1 gives "appli 919"
        // and i = 2 gives "Zed 838", so the list does not arrive sorted.
        ouvertes.append(AppliOuverte{qint32(i + 1), u"org.exemple.A%1"_s.arg(i % 990),
                                     u"%1 %2"_s.arg(racines.at(i % racines.size())).arg((i * 7919) % 1000)});
    }
    // One identifier matches no open application; the other, A3, is already open.
    const QStringList enPlus{u"org.exemple.Absente"_s, u"org.exemple.A3"_s};
    for (auto _ : mesure) {
        QList<ChoixAppli> choix = ChoixAppli::proposees(ouvertes, enPlus, [](const QString &id) { return id; });
        benchmark::DoNotOptimize(choix.data());
    }
}
BENCHMARK(ProposerMilleApplications)->Unit(benchmark::kMicrosecond);

ino_t inode(const QString &chemin)
{
    struct stat etat
    {};
    // A failed stat() gives 0. Otherwise a changed number means the file was replaced: the new
    // file exists beside the old one until the rename, so the two can't share an inode.
    return ::stat(QFile::encodeName(chemin).constData(), &etat) == 0 ? etat.st_ino : 0;
}

// Des modifications l'une après l'autre, chacune depuis la ligne de son espace : aucune ne perd la
// précédente, et chacune écrit le fichier une fois (une écriture atomique remplace le fichier).
void ModificationsSuccessives(benchmark::State &mesure)
{
    // A fresh page for each call of this function, so the toggles counted below start from
    // untouched settings.
    PageMesuree page;
    std::vector<std::unique_ptr<ModeleLigneEspace>> lignes;
    // One model per space, in the order of the settings. The list must not be empty, as its size
    // is used as a divisor below.
    for (const Setup &setup : page.rangeur->reglages().setups)
        lignes.push_back(std::make_unique<ModeleLigneEspace>(*page.rangeur, setup, false, [] {}));
    std::size_t i = 0;
    qint64 modifications = 0;
    qint64 ecritures = 0;
    for (auto _ : mesure) {
        ModeleLigneEspace &ligne = *lignes[i++ % lignes.size()];
        // i has already moved on, so i - 1 names the row just chosen and can't go below zero. The
        // row receives the current setup first, because changes made through other rows have
        // altered the settings since its last turn.
        ligne.actualiser(page.rangeur->reglages().setups.at(qsizetype((i - 1) % lignes.size())));
        const ino_t avant = inode(page.chemin());
        ligne.definirMasquerLesAutres(!ligne.setup().masquerLesAutres);
        // Counts at most one write per change. Both inode readings fall inside the timed loop.
        ecritures += inode(page.chemin()) != avant ? 1 : 0;
        ++modifications;
    }
    // Le fichier relu tient chaque bascule.
    const ReglagesFenetres lus = ReglagesFenetres::lire(page.chemin());
    qint64 perdues = 0;
    for (qsizetype s = 0; s < lus.setups.size(); ++s) {
        // Toggles received by space s, rounded up since rows are served in turn. With 50 rows and
        // 120 changes, space 19 gets (120 - 19 + 49) / 50 = 3 and space 20 gets 149 / 50 = 2. With
        // few changes, the added 49 keeps the numerator from going negative.
        const qint64 fois = (modifications - s + qint64(lignes.size()) - 1) / qint64(lignes.size());
        // An odd number of toggles must leave the option on. This relies on it being off at the
        // start, as PageMesuree leaves it at its default.
        if (lus.setups.at(s).masquerLesAutres != (fois % 2 == 1))
            ++perdues;
    }
    mesure.counters["ecritures_par_modification"] = modifications ? double(ecritures) / double(modifications) : 0;
    mesure.counters["espaces_perdus"] = double(perdues);
}
BENCHMARK(ModificationsSuccessives)->Unit(benchmark::kMicrosecond);

} // namespace

// Widgets can't be created before a QApplication exists, so this program has its own main instead
// of BENCHMARK_MAIN.
int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
