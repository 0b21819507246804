#include <benchmark/benchmark.h>

#include "MesureAffichee.h"
#include "ReglagesMesures.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/ModeleListeTextesRapides.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/PressePapiersSimule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

constexpr int nombreTextes = 5000;

// Des textes rapides comme on en écrit : un mot court, quelques lignes avec des accents, un lien, une marque.
QList<TexteRapide> textesMesure()
{
    QList<TexteRapide> textes;
    textes.reserve(nombreTextes);
    for (int i = 0; i < nombreTextes; ++i) {
        textes.append(TexteRapide{
            QUuid::createUuid(), u"/mot%1"_s.arg(i),
            u"Bonjour,\n\nVoici le lien de prise de rendez-vous n° %1 : https://agenda.exemple.fr/réserver/%1\n"
            u"Bien cordialement,\nÉlise Durand — {date}"_s.arg(i),
            i % 5 != 0});
    }
    return textes;
}

// Le carnet de 5 000 textes dans un dossier temporaire, le vrai magasin qui le lit, et l'état des réglages sur
// le système simulé.
struct CarnetTextesMesure : mesures::EtatReglagesMesure
{
    QTemporaryDir dossier;
    plateforme::PressePapiersSimule presse;
    std::unique_ptr<TextesRapides> magasin;

    CarnetTextesMesure()
    {
        CarnetTextesRapides(textesMesure()).ecrire(dossier.filePath(u"textes-rapides.json"_s));
        auto colleur = std::make_shared<ColleurTexte>(clavier, presse, temps, temps);
        magasin = std::make_unique<TextesRapides>(dossier.path(), false, clavier, colleur, temps, temps);
        etat.setOnglet(OngletReglages::textes);
    }
};

// Une frappe dans la recherche sur 5 000 textes : la recherche pliée, chaque mot et chaque texte (pliés quand
// le carnet a changé) comparés. But : moins de 5 ms.
void FiltrerCinqMilleTextesAChaqueFrappe(benchmark::State &mesure)
{
    const ModeleListeTextesRapides modele(textesMesure());
    const QStringList frappes{u"é"_s,   u"él"_s,   u"éli"_s,   u"élis"_s,   u"élise"_s,   u"/"_s,        u"/m"_s,
                              u"/mo"_s, u"/mot"_s, u"/mot4"_s, u"/mot49"_s, u"/mot499"_s, u"RESERVER"_s, u"zz"_s};
    std::vector<double> durees;
    qsizetype rang = 0;
    for (auto _ : mesure) {
        const QString &frappe = frappes.at(rang++ % frappes.size());
        QElapsedTimer chrono;
        chrono.start();
        benchmark::DoNotOptimize(modele.rangsTrouves(frappe));
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(FiltrerCinqMilleTextesAChaqueFrappe)->Unit(benchmark::kMicrosecond);

// La même frappe dans le vrai champ de la liste : le filtre, puis les lignes qui paraissent rebâties.
void TaperDansLaRechercheDeLaListe(benchmark::State &mesure)
{
    mesures::chargerPolices();
    CarnetTextesMesure carnet;
    ListeTextesRapides liste(*carnet.magasin);
    liste.resize(262, 600);
    QImage image(262, 600, QImage::Format_ARGB32_Premultiplied);
    mesures::disposerEtPeindre(liste, image);
    const QStringList frappes{u"é"_s, u"él"_s, u"éli"_s, u"élis"_s, u"élise"_s, u""_s, u"/mot4"_s, u"/mot49"_s};
    std::vector<double> durees;
    qsizetype rang = 0;
    for (auto _ : mesure) {
        const QString &frappe = frappes.at(rang++ % frappes.size());
        QElapsedTimer chrono;
        chrono.start();
        liste.chercher(frappe);
        mesures::disposerEtPeindre(liste, image);
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
    }
    mesures::noterCentiles(mesure, durees);
}
BENCHMARK(TaperDansLaRechercheDeLaListe)->Unit(benchmark::kMillisecond);

// L'onglet des textes rapides ouvert sur 5 000 textes : la page, ses lignes visibles et la place de l'éditeur,
// disposées et peintes dans la fenêtre des réglages, hors écran. But : moins de 150 ms.
void OuvrirLaPageDeCinqMilleTextes(benchmark::State &mesure)
{
    mesures::chargerPolices();
    CarnetTextesMesure carnet;
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(carnet.etat);
    magasins.textesRapides = carnet.magasin.get();
    mesures::mesurerOuvertures(mesure, magasins, [&] { carnet.magasin->definirFiche(std::nullopt); });
}
BENCHMARK(OuvrirLaPageDeCinqMilleTextes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
