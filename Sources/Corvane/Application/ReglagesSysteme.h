#pragma once

#include "Plateforme/PanneauxSysteme.h"

#include <QUrl>

namespace corvane {

// Les adresses des panneaux des Réglages Système, et leur ouverture avec repli sur l'accueil.
class ReglagesSysteme
{
public:
    explicit ReglagesSysteme(plateforme::PanneauxSysteme &panneaux);

    static const QUrl &siri();
    static const QUrl &clavier();
    // La page d'accueil des Réglages Système.
    static const QUrl &accueil();
    // La liste « accès complet au disque » de Confidentialité et sécurité.
    static const QUrl &accesComplet();
    // La liste « Accessibilité » de Confidentialité et sécurité.
    static const QUrl &accessibilite();
    // Les éléments ouverts à l'ouverture de session.
    static const QUrl &ouvertureSession();

    // Ouvre le panneau ; refusé, le journalise et ouvre l'accueil (dont le refus est tu). Faux quand ni l'un
    // ni l'autre ne s'est ouvert (un bureau Linux n'a aucun de ces panneaux).
    bool ouvrir(const QUrl &adresse);

private:
    plateforme::PanneauxSysteme &panneaux_;
};

} // namespace corvane
