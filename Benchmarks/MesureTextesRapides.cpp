#include <benchmark/benchmark.h>

#include "Corvane/TextesRapides/SurveillanceFrappe.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "CorvaneCore/TextesRapides/DetecteurTextesRapides.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Des mots plausibles : un symbole de tête, des lettres, parfois un accent ou un chiffre.
QList<TexteRapide> textes(int nombre)
{
    static const QStringList prefixes{u"/"_s, u";"_s, u"!"_s, u""_s, u"::"_s};
    static const QStringList racines{u"rdv"_s, u"adr"_s, u"tél"_s,  u"sig"_s, u"merci"_s,
                                     u"bjr"_s, u"cdt"_s, u"iban"_s, u"été"_s, u"dispo"_s};
    QList<TexteRapide> liste;
    for (int i = 0; i < nombre; ++i) {
        const QString mot = prefixes.at(i % prefixes.size()) + racines.at(i % racines.size()) + QString::number(i);
        liste.append(TexteRapide{
            QUuid::createUuid(), mot,
            u"Bonjour,\nVoici le texte numéro "_s + QString::number(i) + u" pour {date} à {heure}."_s, i % 9 != 0});
    }
    return liste;
}

// Une frappe ordinaire : des mots, des espaces, un retour, quelques effacements, et de temps en temps un mot.
QList<ToucheFrappe> frappe()
{
    const QString phrase = u"Bonjour Élise, voici le compte rendu de la réunion /rdv10 et merci pour tout ;adr11\n"_s;
    QList<ToucheFrappe> touches;
    for (int tour = 0; tour < 20; ++tour) {
        for (const QChar c : phrase)
            touches.append(ToucheFrappe::texte(QString(c)));
        touches.append(ToucheFrappe::effacement());
        touches.append(ToucheFrappe::remiseAZero());
    }
    return touches;
}

// Une touche reçue par le détecteur de 200 textes rapides ; le temps affiché est celui d'une touche.
void DetecterUneTouche(benchmark::State &etat)
{
    DetecteurTextesRapides detecteur(textes(200));
    const QList<ToucheFrappe> touches = frappe();
    qsizetype i = 0;
    for (auto _ : etat) {
        benchmark::DoNotOptimize(detecteur.recevoir(touches.at(i)));
        i = (i + 1) % touches.size();
    }
}
BENCHMARK(DetecterUneTouche);

// Une pression de touche reçue par la surveillance de la frappe, 200 textes rapides écoutés : la
// classification, le détecteur et la décision (un déclenchement remis au tour suivant quand un mot est
// reconnu). Le temps affiché est celui d'une pression.
void SurveillerUnePression(benchmark::State &etat)
{
    plateforme::TempsVirtuel temps;
    plateforme::ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    ColleurTexte colleur(clavier, presse, temps, temps);
    qint64 declenchements = 0;
    SurveillanceFrappe surveillance(clavier, colleur, temps,
                                    [&](const TexteRapide &, qsizetype, plateforme::Duree) { ++declenchements; });
    surveillance.ecouter(textes(200));

    const QString phrase = u"Bonjour Élise, voici le compte rendu de la réunion /rdv10 et merci ;adr11\n"_s;
    QList<plateforme::EvenementEntree> pressions;
    for (const QChar c : phrase)
        pressions.append({plateforme::EvenementEntree::Genre::toucheEnfoncee,
                          static_cast<quint16>(c == u'\n' ? 36 : 0),
                          QString(c),
                          0,
                          0,
                          {}});
    pressions.append({plateforme::EvenementEntree::Genre::toucheEnfoncee, 51, u"\b"_s, 0, 0, {}});
    pressions.append({plateforme::EvenementEntree::Genre::toucheEnfoncee, 123, QString(QChar(0xF702)), 0, 0, {}});
    pressions.append({plateforme::EvenementEntree::Genre::clicGauche, 0, std::nullopt, 0, 0, {}});
    qsizetype i = 0;
    for (auto _ : etat) {
        clavier.presser(pressions.at(i));
        if (++i == pressions.size()) {
            i = 0;
            // Les déclenchements remis au tour suivant partent ici, hors mesure.
            etat.PauseTiming();
            temps.avancer(plateforme::Duree::zero());
            etat.ResumeTiming();
        }
    }
    etat.counters["declenchements"] = static_cast<double>(declenchements);
}
BENCHMARK(SurveillerUnePression);

// Écrire puis relire un carnet de 5 000 textes rapides.
void EcrireEtRelireLeCarnet(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"textes-rapides.json"_s);
    const CarnetTextesRapides carnet(textes(5000));
    for (auto _ : etat) {
        carnet.ecrire(chemin);
        benchmark::DoNotOptimize(CarnetTextesRapides::lire(chemin));
    }
}
BENCHMARK(EcrireEtRelireLeCarnet)->Unit(benchmark::kMillisecond);

void LireLeCarnet(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"textes-rapides.json"_s);
    CarnetTextesRapides(textes(5000)).ecrire(chemin);
    for (auto _ : etat)
        benchmark::DoNotOptimize(CarnetTextesRapides::lire(chemin));
}
BENCHMARK(LireLeCarnet)->Unit(benchmark::kMillisecond);

void EcrireLeCarnet(benchmark::State &etat)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"textes-rapides.json"_s);
    const CarnetTextesRapides carnet(textes(5000));
    for (auto _ : etat)
        carnet.ecrire(chemin);
}
BENCHMARK(EcrireLeCarnet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
