#pragma once

#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "Corvane/MisesAJour/EtatPilote.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/Planificateur.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace corvane {

// Le contenu du panneau du pilote : la carte de l'étape de son état, rien sans étape. Une autre étape, charge
// comprise, donne une carte neuve (dont les boutons attendent leur seconde) ; la même étape redessine la carte
// en place.
class VuePiloteMisesAJour : public QWidget
{
    Q_OBJECT

public:
    // Les gestes des boutons, fournis par le pilote, tous à la construction.
    struct Actions
    {
        Branchement<void()> installer;
        Branchement<void()> plusTard;
        Branchement<void()> ignorer;
        Branchement<void()> enSavoirPlus;
        Branchement<void()> annuler;
        Branchement<void()> fermer;
    };

    // L'état et le planificateur doivent survivre à la vue.
    VuePiloteMisesAJour(EtatPilote &etat, Actions actions, plateforme::Planificateur &planificateur,
                        QWidget *parent = nullptr);

    // La carte d'une étape, lue dans l'état.
    static CarteMiseAJour::Modele carte(const EtatPilote &etat, const EtatPilote::Etape &etape, const Actions &actions);
    // Le titre et le texte d'une carte d'information ; le titre nomme la version de l'état.
    static QString titre(const EtatPilote::Information &information, const QString &version);
    static QString texte(const EtatPilote::Information &information);
    // Le texte de la carte du téléchargement.
    static QString progression(const EtatPilote &etat);
    // Un nombre d'octets à lire, dans la langue donnée ; zéro en toutes lettres, plafonné à 2^63 − 1.
    static QString taille(quint64 octets, const QLocale &locale);

    // La carte à l'écran ; nulle sans étape.
    CarteMiseAJour *carteMontree() const { return carte_; }

    QSize sizeHint() const override;

private:
    void suivre();

    EtatPilote &etat_;
    Actions actions_;
    plateforme::Planificateur &planificateur_;
    QPointer<CarteMiseAJour> carte_;
    std::optional<EtatPilote::Etape> etapeMontree_;
};

} // namespace corvane
