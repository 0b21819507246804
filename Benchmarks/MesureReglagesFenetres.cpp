/*
 * Measures saving the window settings to a file and loading them back. reglages() builds one large
 * set of data, and both measures prepare it before their timed loop, so the loops contain nothing
 * but ecrire() or lire(). Each measure uses its own temporary folder and reports the file size
 * beside the time, which lets a change in duration be set against a change in volume.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Fichiers.h"

#include <QFileInfo>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// A fixed instant, so the dates written don't depend on when the measure runs.
const QDateTime date = QDateTime::fromSecsSinceEpoch(1'714'564'800, Qt::UTC);

// Des réglages d'environ 2 Mo : beaucoup d'espaces, chacun avec trois jeux d'écrans, leurs fenêtres,
// leurs pages et leurs icônes.
ReglagesFenetres reglages()
{
    // Three sets: the built-in screen alone, the same screen with a second one, and a different
    // screen alone. The first two share an identifier, so a set is told apart by all its screens
    // together.
    const QList<QList<EcranDecrit>> jeux{
        {EcranDecrit{u"37D8832A-2D66-02CA-B9F7-8F30A301B230"_s, u"Écran intégré"_s, QRectF(0, 0, 1512, 982),
                     QRectF(0, 38, 1512, 944)}},
        {EcranDecrit{u"37D8832A-2D66-02CA-B9F7-8F30A301B230"_s, u"Écran intégré"_s, QRectF(0, 0, 1512, 982),
                     QRectF(0, 38, 1512, 944)},
         EcranDecrit{u"9C1E4F2B-7A3D-4B5C-8E6F-0A1B2C3D4E5F"_s, u"DELL U2720Q"_s, QRectF(1512, -458, 2560, 1440),
                     QRectF(1512, -420, 2560, 1402)}},
        {EcranDecrit{u"ecran-3"_s, u"LG"_s, QRectF(0, 0, 1920, 1080), QRectF(0, 25, 1920, 1055)}},
    };
    ReglagesFenetres r;
    // In all, 60 spaces with three sets each give 180 arrangements, 2,880 windows and 1,800 icon
    // positions.
    for (int s = 0; s < 60; ++s) {
        Setup setup;
        setup.id = QUuid::createUuid();
        setup.nom = u"Espace "_s + QString::number(s);
        setup.modifieLe = date;
        for (int a = 0; a < 8; ++a)
            setup.applis.append(
                AppliNommee{u"com.exemple.appli"_s + QString::number(a), u"Appli "_s + QString::number(a)});
        // The parsed address is dereferenced without a test, so the text built here must remain
        // one that Adresse::analyser accepts.
        for (int p = 0; p < 10; ++p)
            setup.pages.append(
                PageSetup{*Adresse::analyser(u"https://site"_s + QString::number(p) + u".exemple.fr/page?x=1"_s),
                          u"Une page "_s + QString::number(p), u"com.google.Chrome"_s});
        for (const QList<EcranDecrit> &ecrans : jeux) {
            Disposition d{QUuid::createUuid(), setup.nom, date, ecrans, {}};
            // Sixteen windows over eight applications, two each. Some coordinates are fractional,
            // f = 3 giving x = 37.5, so the file doesn't hold whole numbers alone.
            for (int f = 0; f < 16; ++f)
                d.fenetres.append(FenetreEnregistree{u"com.exemple.appli"_s + QString::number(f % 8),
                                                     u"Appli "_s + QString::number(f % 8),
                                                     u"Document "_s + QString::number(f), ecrans.first().identifiant,
                                                     QRectF(12.5 * f, 40 + f, 800, 600.5)});
            setup.dispositions.append(d);
            PlaceIcones icones{ecrans, date, {}};
            for (int i = 0; i < 10; ++i)
                icones.icones.append(PlaceIcone{u"Fichier "_s + QString::number(i), QPointF(1400, 60 + 112 * i)});
            setup.icones.append(icones);
        }
        r.setups.append(setup);
    }
    for (int g = 0; g < 10; ++g)
        r.regles.append(RegleGrille::modeleAgentsTelegram());
    return r;
}

// Écrire le fichier, comme le rangeur après chaque changement.
void Ecrire(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"fenetres.json"_s);
    const ReglagesFenetres source = reglages();
    // Each pass writes to the same path, so from the second pass on a file is already there.
    for (auto _ : etat)
        source.ecrire(chemin);
    // Read after the loop, because the file doesn't exist before the first pass.
    etat.counters["octets"] = double(QFileInfo(chemin).size());
}
BENCHMARK(Ecrire)->Unit(benchmark::kMillisecond);

// Le relire, comme le rangeur au démarrage.
void Lire(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"fenetres.json"_s);
    // Written once, outside the timing; the passes then read the same unchanged file.
    reglages().ecrire(chemin);
    for (auto _ : etat)
        benchmark::DoNotOptimize(ReglagesFenetres::lire(chemin));
    etat.counters["octets"] = double(QFileInfo(chemin).size());
}
BENCHMARK(Lire)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
