/*
 * Times how long the results list takes to replace forty rows with forty others and paint them
 * into an off-screen image. One function builds the data, called with 0 and 1 so that the two
 * lists carry different titles. The benchmark then sets up a bar model on the simulated system,
 * with sources that return nothing, and shows the two lists in turn. Each duration is kept so that
 * percentiles can be noted after the loop.
 */
#include "MesureAffichee.h"

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Barre/EntourageMuet.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Deux listes de 40 lignes en six sections, de tous les genres qui se dessinent autrement.
QList<SectionResultats> sections(int variante)
{
    // The variant shifts the number in each title: index 3 gives "Tiroir 3" in list 0 and "Tiroir
    // 103" in list 1, while identifiers and addresses stay the same in both.
    const auto nom = [&](const QString &base, int i) { return base + u' ' + QString::number(variante * 100 + i); };
    SectionResultats meilleurs{GenreSection::meilleurs, {}};
    SectionResultats commandes{GenreSection::commandes, {}};
    SectionResultats applis{GenreSection::applis, {}};
    SectionResultats pages{GenreSection::pages, {}};
    SectionResultats fichiers{GenreSection::fichiers, {}};
    SectionResultats web{GenreSection::web, {}};
    for (int i = 0; i < 4; ++i)
        meilleurs.resultats.append(Resultat::calcul(variante * 10 + i + 0.5));
    // Three kinds at ten rows each make 30; with the 4 calculations above, the 5 files and the
    // single web row below, the total is 40.
    for (int i = 0; i < 10; ++i) {
        commandes.resultats.append(Resultat::commande(
            {u"essai.%1"_s.arg(i), nom(u"Ranger le tiroir"_s, i), u"Tiroir"_s, u"power"_s, {u"tiroir"_s}}));
        applis.resultats.append(Resultat::appli(
            {Adresse::depuisChemin(u"/usr/share/applications/a%1.desktop"_s.arg(i)), nom(u"Tiroir"_s, i), {}}));
        pages.resultats.append(Resultat::page(ElementPage(*Adresse::analyser(u"https://tiroir%1.fr/page"_s.arg(i)),
                                                          nom(u"Page du tiroir"_s, i), 3, 1, {}, i % 3 == 0)));
    }
    for (int i = 0; i < 5; ++i) {
        fichiers.resultats.append(Resultat::fichier(
            {Adresse::depuisChemin(u"/home/ana/Documents/tiroir%1.txt"_s.arg(i)), nom(u"tiroir"_s, i), {}, {}}));
    }
    web.resultats.append(Resultat::web(u"tiroir"_s, *Adresse::analyser(u"https://duckduckgo.com/?q=tiroir"_s)));
    return {meilleurs, commandes, applis, pages, fichiers, web};
}

// Une liste de 40 lignes refaite pour d'autres résultats : les lignes, la mise en page, puis le dessin de la vue
// dans une image. Le 99e centile est rendu en microsecondes.
void QuaranteLignesRefaites(benchmark::State &etat)
{
    // Declaration order matters down to the view: objects are built from those above them and
    // destroyed in reverse, so the view goes before its model and icons.
    RemplacementLocalisation francais(LangueInterface::fr);
    auto systeme = plateforme::systemeSimule();
    Preferences preferences(*systeme.defauts);
    SourceApplis sourceApplis(*systeme.horloge, [](LangueInterface) { return QList<ElementAppli>(); });
    SourcePagesWeb sourcePages(preferences, *systeme.horloge,
                               [](const QSet<SourcePages> &, const QDateTime &) { return LecturePages{}; });
    RelaisConnector relais(Agent::talvir(), preferences.adresseRelais(), *systeme.transport,
                           []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    ModeleBarre modele(Agent::talvir(), relais, sourceApplis, sourcePages,
                       {*systeme.horloge, *systeme.planificateur, *systeme.defauts, *systeme.recherche,
                        *systeme.espaceTravail, *systeme.pressePapiers, *systeme.catalogue, *systeme.montreur,
                        *systeme.avertisseur},
                       essais::entourageMuet());
    plateforme::SourceIconesSimulee sourceIcones;
    Icones icones(sourceIcones);
    vues::VueResultats vue(modele, icones, [] { return true; });
    vue.resize(680, 404);
    const QList<SectionResultats> listes[2] = {sections(0), sections(1)};
    // Only the first section is counted; 36 stands for the other five (10 + 10 + 10 + 5 + 1), so
    // changing their loops means changing it too. SkipWithError does not return, but the loop
    // below then runs no iteration.
    if (listes[0][0].resultats.size() + 36 != 40)
        etat.SkipWithError("la liste n'a pas 40 lignes");
    QImage image(680, 404, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> durees;
    int i = 0;
    for (auto _ : etat) {
        const auto debut = std::chrono::steady_clock::now();
        // Alternating the lists means no iteration shows the titles already on screen.
        vue.afficher(listes[i++ % 2], 1);
        // No event loop runs here, so the layout is forced now; the height read on the next line
        // depends on it.
        vue.widget()->layout()->activate();
        vue.widget()->resize(680, vue.widget()->minimumSizeHint().height());
        // Clears the previous iteration's pixels, which transparent areas would otherwise let
        // through.
        image.fill(Qt::transparent);
        vue.widget()->render(&image);
        durees.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - debut).count());
    }
    mesures::noterCentiles(etat, durees);
    etat.counters["lignes"] = double(vue.lignes().size());
}
// The fixed count gives the percentiles 300 samples, 150 for each list.
BENCHMARK(QuaranteLignesRefaites)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
