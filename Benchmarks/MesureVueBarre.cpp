#include <benchmark/benchmark.h>

#include "BarreMesuree.h"
#include "MesureAffichee.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Plateforme/Simule/ActivationSimulee.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Les réveils des fils des pools de Qt (nommés « Thread (pooled) ») : chaque tâche donnée à un fil endormi le
// réveille, et il se rendort après, d'où un changement de contexte volontaire par tâche (moins quand un fil déjà
// réveillé en enchaîne plusieurs). Un fil apparu entre deux relevés compte de zéro.
QHash<QString, qint64> reveilsDesFilsDuPool()
{
    QHash<QString, qint64> reveils;
    const QDir fils(u"/proc/self/task"_s);
    for (const QString &fil : fils.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile nom(fils.filePath(fil + u"/comm"_s));
        if (!nom.open(QIODevice::ReadOnly) || nom.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile etat(fils.filePath(fil + u"/status"_s));
        if (!etat.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &ligne : etat.readAll().split('\n')) {
            if (ligne.startsWith("voluntary_ctxt_switches:"))
                reveils.insert(fil, ligne.mid(ligne.indexOf(':') + 1).trimmed().toLongLong());
        }
    }
    return reveils;
}

qint64 reveilsDepuis(const QHash<QString, qint64> &avant)
{
    qint64 total = 0;
    const QHash<QString, qint64> apres = reveilsDesFilsDuPool();
    for (auto fil = apres.cbegin(); fil != apres.cend(); ++fil)
        total += fil.value() - avant.value(fil.key(), 0);
    return total;
}

// Une frappe dans le champ de la barre jusqu'à la barre redessinée : le modèle recompose, la vue se
// reprend, le panneau change de hauteur s'il le faut, la mise en page se fait et le tout se peint dans une
// image, la liste des résultats comprise. Rendu hors écran. Le 99e centile est rendu en microsecondes.
void UneFrappeJusquALaBarreRedessinee(benchmark::State &etat)
{
    mesures::BarreMesuree barre;
    plateforme::ActivationSimulee activation;
    ControleurBarre controleur(
        barre.modele, [](std::optional<OngletReglages>) {}, activation, *barre.systeme.fenetres);
    Icones icones(*barre.systeme.icones);
    controleur.vue().garnir({icones, [] { return true; }, *barre.systeme.horloge, *barre.systeme.planificateur,
                             *barre.systeme.espaceTravail});
    controleur.afficher();
    mesures::attendreQue([&] { return controleur.vue().saisie().champ().hasFocus(); });
    ChampTexte &champ = controleur.vue().saisie().champ();
    // La plus haute barre de recherche : une seule image pour toutes les frappes.
    QImage image(680, 500, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> durees;
    // Les parts moyennes : frappe (modèle et vue), tour de boucle, dessin dans l'image.
    double frappe = 0, boucle = 0, rendu = 0;
    qsizetype i = 0;
    // Le premier tour des frappes trace une fois ce que les suivants recopient : ses tâches sont comptées à part.
    QHash<QString, qint64> reveilsAvant = reveilsDesFilsDuPool();
    qint64 reveilsPremierTour = 0;
    for (auto _ : etat) {
        if (i == barre.frappes.size()) {
            reveilsPremierTour = reveilsDepuis(reveilsAvant);
            reveilsAvant = reveilsDesFilsDuPool();
        }
        barre.temps().avancer(std::chrono::milliseconds(20));
        const QString voulu = barre.frappes[i++ % barre.frappes.size()];
        const QString avant = champ.text();
        // Une seule touche : la lettre ajoutée ou l'effacement arrière au bout du texte, sinon le texte voulu
        // tapé sur tout le texte sélectionné.
        int cle = Qt::Key_Backspace;
        QString texte;
        champ.end(false);
        if (voulu.size() == avant.size() + 1 && voulu.startsWith(avant))
            texte = voulu.right(1);
        else if (voulu.size() + 1 != avant.size() || !avant.startsWith(voulu)) {
            champ.selectAll();
            texte = voulu;
        }
        if (!texte.isEmpty())
            cle = texte.at(0).toUpper().unicode();

        using Horloge = std::chrono::steady_clock;
        const auto debut = Horloge::now();
        QKeyEvent pression(QEvent::KeyPress, cle, Qt::NoModifier, texte);
        QApplication::sendEvent(&champ, &pression);
        const auto frappee = Horloge::now();
        // La hauteur reprise au tour suivant, la mise en page et le dessin du panneau.
        QCoreApplication::processEvents();
        const auto servie = Horloge::now();
        image.fill(Qt::transparent);
        {
            QPainter peintre(&image);
            controleur.panneau().render(&peintre);
        }
        const auto fin = Horloge::now();
        const auto us = [](auto duree) { return std::chrono::duration<double, std::micro>(duree).count(); };
        durees.push_back(us(fin - debut));
        frappe += us(frappee - debut);
        boucle += us(servie - frappee);
        rendu += us(fin - servie);
        benchmark::DoNotOptimize(image.constBits());
        if (barre.modele.saisie() != voulu)
            etat.SkipWithError("la frappe n'a pas donné le texte voulu");
    }
    const qint64 reveils = reveilsDepuis(reveilsAvant);
    mesures::noterCentiles(etat, durees);
    const double n = double(std::max<size_t>(durees.size(), 1));
    etat.counters["frappe_us"] = frappe / n;
    etat.counters["boucle_us"] = boucle / n;
    etat.counters["rendu_us"] = rendu / n;
    etat.counters["redimensionnements"] = controleur.redimensionnements();
    // Aucune tâche de pool n'est attendue d'une frappe qui ne montre rien de neuf : ce qui en lance une se voit ici.
    etat.counters["taches_pool_par_frappe"] =
        double(reveils) / double(std::max<qsizetype>(qsizetype(durees.size()) - barre.frappes.size(), 1));
    etat.counters["taches_pool_premier_tour"] = double(reveilsPremierTour);
}
BENCHMARK(UneFrappeJusquALaBarreRedessinee)->Unit(benchmark::kMicrosecond)->Iterations(1000);

} // namespace

int main(int argc, char **argv)
{
    return mesures::lancerAvecWidgets(argc, argv);
}
