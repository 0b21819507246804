#include <benchmark/benchmark.h>

#include "Corvane/Fenetres/CoursRangement.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Une poignée de fenêtre comme le serveur en rend : une nouvelle à chaque lecture, reconnue par son numéro.
struct ElementMesure final : plateforme::ElementFenetre
{
    explicit ElementMesure(int id)
        : id(id)
    {}
    bool meme(const ElementFenetre &autre) const override
    {
        const auto *mesure = dynamic_cast<const ElementMesure *>(&autre);
        return mesure && mesure->id == id;
    }
    const int id;
};

const QStringList motsTour{u"Veille"_s,  u"Agenda"_s,  u"Courrier"_s, u"Projets"_s, u"Lecture"_s, u"Notes"_s,
                           u"Réunion"_s, u"Facture"_s, u"Écriture"_s, u"Tableau"_s, u"Boîte"_s,   u"Équipe"_s};

QString appliTour(int i)
{
    return u"org.exemple.Appli"_s + QString::number(i % 10) + u".desktop"_s;
}

// Deux écrans, deux cents fenêtres de dix applications, vingt règles de six cases : le premier tour d'un
// rangement, où toutes les fenêtres sont nouvelles et presque toutes à déplacer.
struct BureauTour
{
    QList<EcranDecrit> ecrans;
    QList<FenetreAX> lues;
    QList<RegleGrille> regles;
};

BureauTour bureauTour()
{
    BureauTour b;
    b.ecrans = {
        EcranDecrit{u"E-integre"_s, u"Écran intégré"_s, QRectF(0, 0, 1920, 1080), QRectF(0, 32, 1920, 1048)},
        EcranDecrit{u"E-dell"_s, u"DELL U2720Q"_s, QRectF(1920, 0, 2560, 1440), QRectF(1920, 0, 2560, 1440)},
    };
    for (int i = 0; i < 200; ++i) {
        const QString titre = u"("_s + QString::number(i % 7) + u") "_s + motsTour[i % motsTour.size()] + u" — "_s +
                              motsTour[(i * 5 + 3) % motsTour.size()] + u" "_s + QString::number(i);
        b.lues.append(FenetreAX{std::make_shared<ElementMesure>(i), appliTour(i), u"Appli"_s, titre,
                                QRectF(20.0 * (i % 40), 15.0 * (i / 40), 800, 600)});
    }
    for (int r = 0; r < 20; ++r) {
        RegleGrille regle;
        regle.id = QUuid::createUuid();
        regle.nom = u"Règle "_s + QString::number(r);
        regle.ecran = r % 2 == 0 ? u"dell"_s : u"E-integre"_s;
        regle.colonnes = 3;
        regle.lignes = 2;
        regle.margeHaut = 30;
        if (r % 4 == 0)
            regle.auDessusDe = CibleFenetre{QUuid::createUuid(), appliTour(r + 1), motsTour[r % motsTour.size()],
                                            CibleFenetre::ModeTitre::contient};
        for (int c = 0; c < 6; ++c) {
            const auto mode = static_cast<CibleFenetre::ModeTitre>(c % 3);
            regle.cases.append(
                CibleFenetre{QUuid::createUuid(), appliTour(r * 6 + c), motsTour[(r * 6 + c) % motsTour.size()], mode});
        }
        b.regles.append(regle);
    }
    return b;
}

// Un tour sans le serveur : numéroter, planifier, choisir les déplacements, juger ce qui est relu (chaque
// fenêtre arrivée où on la voulait).
void tourDeRangement(benchmark::State &etat)
{
    const BureauTour b = bureauTour();
    qsizetype deplacees = 0;
    for (auto _ : etat) {
        CoursRangement cours;
        const CoursRangement::Deplacements deplacements = cours.preparer(b.lues, std::nullopt, b.regles, b.ecrans);
        QList<std::optional<QRectF>> relus;
        relus.reserve(deplacements.demandes.size());
        for (const auto &demande : deplacements.demandes)
            relus.append(demande.second);
        benchmark::DoNotOptimize(cours.juger(deplacements.ids, relus));
        deplacees = deplacements.ids.size();
    }
    etat.counters["deplacees"] = double(deplacees);
}

} // namespace

BENCHMARK(tourDeRangement)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
