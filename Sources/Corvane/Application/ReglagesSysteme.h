#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/PanneauxSysteme.h"

#include <functional>

namespace corvane {

// L'ouverture des panneaux des réglages du système, avec repli sur leur accueil.
class ReglagesSysteme
{
public:
    explicit ReglagesSysteme(plateforme::PanneauxSysteme &panneaux);

    // Le nom du panneau au journal.
    static const char *nom(plateforme::Panneau panneau);

    // Ouvre le panneau ; absent ou refusé, le journalise et ouvre l'accueil quand le système en a un. Faux quand ni
    // l'un ni l'autre ne s'est ouvert.
    bool ouvrir(plateforme::Panneau panneau);

    // Le bouton d'une vue qui ouvre ce panneau : absent quand le système ne l'a pas, et la vue n'offre pas de bouton.
    static BranchementFacultatif<void()> bouton(plateforme::PanneauxSysteme &panneaux, plateforme::Panneau panneau);

private:
    plateforme::PanneauxSysteme &panneaux_;
};

} // namespace corvane
