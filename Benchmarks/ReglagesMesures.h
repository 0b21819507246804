#pragma once

// Ce que partagent les mesures de la fenêtre des réglages : l'état des réglages sur le système simulé, les
// polices chargées d'avance, une vue disposée puis peinte hors écran et l'ouverture chronométrée de la fenêtre.

#include "MesureAffichee.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/VueReglages.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace mesures {

// L'état des réglages sur le système simulé, comme au démarrage du programme, l'interface en français.
struct EtatReglagesMesure
{
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::TouchesGlobalesSimulees touches;
    plateforme::SessionSimulee session;
    plateforme::ClavierSimule clavier;
    plateforme::GestionnaireFenetresSimule fenetres;
    corvane::EtatReglages etat{corvane::Raccourci::parDefaut(),
                               [](const corvane::Raccourci &) { return corvane::IssueRaccourci::enregistre(); }, [] {},
                               corvane::Raccourci::parDefaut(),
                               corvane::EtatReglages::Dependances{temps, temps, touches, session, clavier, fenetres,
                                                                  corvane::EtatReglages::sonde(touches)}};
};

// Le programme a déjà dessiné sa barre quand on ouvre ses réglages : les polices du système sont chargées.
inline void chargerPolices()
{
    QLabel texte(QStringLiteral("Pimlet"));
    QImage image(64, 32, QImage::Format_ARGB32_Premultiplied);
    texte.render(&image);
}

// Disposée de haut en bas puis peinte dans l'image, comme au premier affichage : à sa taille idéale, ou à la
// largeur donnée et à la hauteur qui lui va.
inline void disposerEtPeindre(QWidget &vue, QImage &image, int largeur = 0)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (QLayout *disposition = vue.layout())
        disposition->activate();
    if (largeur > 0)
        vue.resize(largeur, vue.heightForWidth(largeur) > 0 ? vue.heightForWidth(largeur) : vue.sizeHint().height());
    else
        vue.adjustSize();
    QPainter peintre(&image);
    vue.render(&peintre);
}

// La fenêtre des réglages ouverte sur ces magasins à chaque tour : la vue bâtie, mise dans sa fenêtre, disposée et
// peinte hors écran. `avantChaqueTour` remet l'état d'avant l'ouverture ; lui et la fermeture restent hors de la
// mesure. Rend les durées des tours, en microsecondes, déjà notées en centiles.
inline std::vector<double> mesurerOuvertures(benchmark::State &mesure, const corvane::VueReglages::Magasins &magasins,
                                             const std::function<void()> &avantChaqueTour = {})
{
    QImage image(corvane::VueReglages::largeur, corvane::VueReglages::hauteur, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> durees;
    for (auto _ : mesure) {
        if (avantChaqueTour) {
            mesure.PauseTiming();
            avantChaqueTour();
            mesure.ResumeTiming();
        }
        QElapsedTimer chrono;
        chrono.start();
        auto *vue = new corvane::VueReglages(magasins, false, corvane::Localisation::partagee());
        auto fenetre = std::make_unique<corvane::FenetreSimple>(QStringLiteral("Réglages de Pimlet"), vue);
        disposerEtPeindre(*fenetre, image);
        benchmark::DoNotOptimize(image.constBits());
        durees.push_back(double(chrono.nsecsElapsed()) / 1000.0);
        mesure.PauseTiming();
        fenetre.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mesure.ResumeTiming();
    }
    noterCentiles(mesure, durees);
    return durees;
}

} // namespace mesures
