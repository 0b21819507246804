#pragma once

#include "Corvane/Barre/CommandesSysteme.h"
#include "Plateforme/Simule/AlimentationSimulee.h"
#include "Plateforme/Simule/AvertisseurSimule.h"
#include "Plateforme/Simule/CorbeilleSimulee.h"
#include "Plateforme/Simule/SortieAudioSimulee.h"

// Ce sur quoi les commandes système agissent, simulé : rien ne s'éteint, ne se vide ni ne sonne.
struct ActionsSimulees
{
    plateforme::AlimentationSimulee alimentation;
    plateforme::CorbeilleSimulee corbeille;
    plateforme::SortieAudioSimulee audio;
    plateforme::AvertisseurSimule avertisseur;

    corvane::CommandesSysteme::Actions pour(plateforme::Planificateur &planificateur)
    {
        return {alimentation, corbeille, audio, avertisseur, planificateur};
    }

    // Personne ne répond à la question d'un geste qui se confirme : non.
    static bool sansReponse(const corvane::Confirmation &) { return false; }
};
