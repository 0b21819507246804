#pragma once

#include "CorvaneCore/Fondations/Branchement.h"

#include <QObject>

namespace corvane {

// Les touches que le menu de l'icône montre, Ctrl+Q pour quitter et Ctrl+, pour les réglages, reçues partout où le
// programme a le clavier : la barre, les réglages, l'accueil, le menu ouvert. Un filtre sur toute l'application,
// posé au démarrage : les filtres posés après lui passent avant, et gardent une touche qu'ils prennent (la barre
// ouvre elle-même ses réglages ; l'enregistrement d'une touche d'ouverture prend toutes les touches). Fil principal.
class TouchesProgramme : public QObject
{
    Q_OBJECT

public:
    // Données à la construction : ni valeur par défaut ni fonction vide.
    struct Actions
    {
        Branchement<void()> quitter;
        Branchement<void()> ouvrirReglages;
    };

    explicit TouchesProgramme(Actions actions, QObject *parent = nullptr);
    ~TouchesProgramme() override;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    Actions actions_;
};

} // namespace corvane
