#pragma once

// Ce que partagent les mesures de la fenêtre des réglages : l'état des réglages sur le système simulé, les
// polices chargées d'avance et une vue disposée puis peinte hors écran.

#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QWidget>

namespace mesures {

// L'état des réglages sur le système simulé, comme au démarrage du programme, l'interface en français.
struct EtatReglagesMesure
{
    corvane::RemplacementLocalisation francais{corvane::LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    plateforme::TouchesGlobalesSimulees touches;
    plateforme::SessionSimulee session;
    plateforme::ClavierSimule clavier;
    corvane::EtatReglages etat{corvane::Raccourci::parDefaut(),
                               [](const corvane::Raccourci &) { return corvane::IssueRaccourci::enregistre(); }, [] {},
                               corvane::Raccourci::parDefaut(),
                               corvane::EtatReglages::Dependances{temps, temps, touches, session, clavier}};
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

} // namespace mesures
