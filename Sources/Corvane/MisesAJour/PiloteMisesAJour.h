#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/MisesAJour/ErreurMiseAJour.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/TransportHttp.h"

#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace corvane {

// Ce que le programme montre des mises à jour que le cadre lui confie.
class PiloteMisesAJour
{
public:
    // Le domaine des erreurs du programme lui-même.
    static constexpr QStringView domaine = u"Pimlet.MisesAJour";
    static constexpr auto delaiNotes = std::chrono::seconds(15);

    // Les points d'une page de notes, lue en GET ; rien quand elle ne répond pas 200, n'est pas du web, dépasse
    // la taille permise ou ne donne aucun point. Seule l'annulation lève.
    static QCoro::Task<std::optional<QStringList>> nouveautes(plateforme::TransportHttp &transport, Adresse adresse,
                                                              plateforme::Annulation annulation = {});

    // Le refus d'une version plus ancienne que celle qui tourne ; le texte n'est pas traduit.
    static ErreurDomaine erreurVersionPlusAncienne(const QString &versionAffichee);
};

} // namespace corvane
