#include <benchmark/benchmark.h>

#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "CorvaneCore/TextesRapides/DetecteurTextesRapides.h"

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
