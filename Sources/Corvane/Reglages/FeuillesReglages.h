#pragma once

#include "Corvane/Reglages/PresentateurFiche.h"
#include "CorvaneCore/Applis/ElementAppli.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Planificateur.h"

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class CarteAlerte;
class Icones;
class Raccourcis;
class TextesRapides;

// Les applications que la fiche d'un raccourci offre à « Choisir… », telles que la barre les connaît, et leurs
// icônes ; sans liste, le sélecteur de fichiers du bureau.
struct ApplisFiche
{
    std::function<QList<ElementAppli>()> liste;
    Icones *icones = nullptr;
};

// Le sélecteur de la fiche d'un raccourci : pour une application, la liste des applications quand il y en a une ;
// sinon, et pour un fichier, celui du bureau.
std::function<std::optional<QString>(RaccourciPerso::Genre genre, QWidget *parent)> selecteurFiche(ApplisFiche applis);

// Les deux feuilles de la fenêtre des réglages, chacune suivant son magasin : la fiche d'un raccourci et la
// question d'un texte rapide dont les changements seraient perdus. Chacune ne termine que la sienne.
struct PresentateursFiches
{
    std::unique_ptr<PresentateurFiche<RaccourciPerso>> raccourci;
    std::unique_ptr<PresentateurFiche<TexteRapide>> abandon;

    // La fenêtre est suivie sans être tenue ; les magasins, le planificateur et le système de fenêtres doivent
    // survivre aux présentateurs.
    static PresentateursFiches creer(QWidget *fenetre, Raccourcis &raccourcis, TextesRapides &textesRapides,
                                     plateforme::Planificateur &planificateur,
                                     plateforme::GestionnaireFenetres &fenetres, ApplisFiche applis = {});
};

// La carte qui demande d'abandonner les changements du texte rapide en cours d'édition : « Abandonner » passe au
// texte qui attend, Annuler garde l'édition.
CarteAlerte *carteAbandon(TextesRapides &textesRapides, plateforme::Planificateur &planificateur);

} // namespace corvane
