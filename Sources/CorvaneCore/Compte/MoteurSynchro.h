#pragma once

#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"

#include <QDateTime>
#include <QList>

namespace corvane {

// Le moteur de synchronisation : ici, la règle pure qu'une passe applique après une longue absence.
class MoteurSynchro
{
public:
    // Oublie les raccourcis que les autres Macs ont supprimés pendant l'absence : inchangés ici depuis
    // la dernière passe finie et tenus par aucun carnet reçu, ni par identifiant ni par clé. Sans
    // témoin (un Mac déjà connu à la dernière passe), rien ne part. Aucune marque n'est ajoutée.
    static CarnetRaccourcis oublierLesSupprimesPendantLAbsence(const CarnetRaccourcis &local,
                                                               const QList<CarnetPartage> &autres,
                                                               const QList<CarnetPartage> &temoins,
                                                               const QDateTime &derniereSynchro);
};

} // namespace corvane
