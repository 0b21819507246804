/*
 * Times Rangement::planifier on an invented crowded desktop, first with the rules alone, then with
 * a saved arrangement as well. Both measures get their input from bureau(), called before the
 * timed loop, so building the data costs nothing in the result. Counts, titles and frames are the
 * same from run to run; the random ids and the arrangement's date are not.
 */
#include <benchmark/benchmark.h>

#include "CorvaneCore/Fenetres/Rangement.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Trois écrans, soixante fenêtres de six applications, dix règles de six cases : un bureau chargé.
struct Bureau
{
    QList<EcranDecrit> ecrans;
    QList<FenetrePresente> presentes;
    QList<RegleGrille> regles;
    Disposition disposition;
};

const QStringList mots{u"Veille"_s,  u"Agenda"_s,  u"Courrier"_s, u"Projets"_s, u"Lecture"_s, u"Notes"_s,
                       u"Réunion"_s, u"Facture"_s, u"Écriture"_s, u"Tableau"_s, u"Boîte"_s,   u"Équipe"_s};

// Six applications share the windows. A rule takes appli(r + c) for c from 0 to 5, so its six
// cells name each application once.
QString appli(int i)
{
    return u"com.exemple.appli"_s + QString::number(i % 6);
}

Bureau bureau()
{
    Bureau b;
    b.ecrans = {
        EcranDecrit{u"E-integre"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)},
        EcranDecrit{u"E-dell"_s, u"Moniteur DELL"_s, QRectF(1440, 0, 2560, 1440), QRectF(1440, 0, 2560, 1440)},
        EcranDecrit{u"E-jn"_s, u"JAPANNEXT"_s, QRectF(-3840, 0, 3840, 2160), QRectF(-3840, 0, 3840, 2100)},
    };
    for (int i = 0; i < 60; ++i) {
        // For i = 1 this gives "(1) Agenda — Écriture 1": a leading counter, two words, then the
        // window's own number.
        const QString titre = u"("_s + QString::number(i % 7) + u") "_s + mots[i % mots.size()] + u" — "_s +
                              mots[(i * 5 + 3) % mots.size()] + u" "_s + QString::number(i);
        b.presentes.append(
            FenetrePresente{1000 + i, appli(i), titre, QRectF(40.0 * (i % 10), 30.0 * (i / 10), 800, 600)});
    }
    for (int r = 0; r < 10; ++r) {
        RegleGrille regle;
        regle.id = QUuid::createUuid();
        regle.nom = u"Règle "_s + QString::number(r);
        // Screens are named in two ways: by a lower-case fragment of the name (r = 0 gives "dell"
        // for "Moniteur DELL") or by the full identifier.
        regle.ecran = r % 3 == 0 ? u"dell"_s : (r % 3 == 1 ? u"japannext"_s : u"E-integre"_s);
        regle.colonnes = 3;
        regle.lignes = 2;
        regle.margeHaut = 30;
        if (r % 2 == 0)
            regle.auDessusDe = CibleFenetre{QUuid::createUuid(), appli(r + 1), mots[r % mots.size()],
                                            CibleFenetre::ModeTitre::contient};
        for (int c = 0; c < 6; ++c) {
            // Values 0, 1 and 2 of ModeTitre serve two cells each, so the title modes are mixed
            // within a rule.
            const auto mode = static_cast<CibleFenetre::ModeTitre>(c % 3);
            regle.cases.append(CibleFenetre{QUuid::createUuid(), appli(r + c), mots[(r * 6 + c) % mots.size()], mode});
        }
        b.regles.append(regle);
    }
    b.disposition = Disposition{QUuid::createUuid(), u"Bureau"_s, QDateTime::currentDateTimeUtc(), b.ecrans, {}};
    // The first 40 of the 60 windows are saved, without counter or number: i = 1 is stored as
    // "Agenda — Écriture", so saved and present titles differ. Screens are dealt out in turn,
    // whatever the frame.
    for (int i = 0; i < 40; ++i) {
        const FenetrePresente &f = b.presentes[i];
        b.disposition.fenetres.append(
            FenetreEnregistree{f.appli, f.appli, mots[i % mots.size()] + u" — "_s + mots[(i * 5 + 3) % mots.size()],
                               b.ecrans[i % 3].identifiant, f.cadre});
    }
    return b;
}

void planSeulementDesRegles(benchmark::State &etat)
{
    const Bureau b = bureau();
    for (auto _ : etat)
        benchmark::DoNotOptimize(Rangement::planifier(std::nullopt, b.regles, b.ecrans, b.presentes, {}));
}

void planAvecDisposition(benchmark::State &etat)
{
    const Bureau b = bureau();
    // The optional is made here so that copying the arrangement stays out of the timing.
    const std::optional<Disposition> disposition = b.disposition;
    for (auto _ : etat)
        benchmark::DoNotOptimize(Rangement::planifier(disposition, b.regles, b.ecrans, b.presentes, {}));
}

} // namespace

BENCHMARK(planSeulementDesRegles)->Unit(benchmark::kMicrosecond);
BENCHMARK(planAvecDisposition)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
