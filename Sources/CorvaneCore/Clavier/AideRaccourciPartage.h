#pragma once

#include "CorvaneCore/Clavier/Raccourci.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

// L'avis donné quand la touche d'ouverture est partagée avec une autre fonction du système : la
// combinaison enregistrée ainsi, et une autre à proposer à sa place.
struct AideRaccourciPartage
{
    Raccourci raccourci;
    std::optional<Raccourci> repli;

    // Le repli n'est gardé que s'il est une autre combinaison que `raccourci` et qu'il est libre.
    static AideRaccourciPartage pour(const Raccourci &raccourci, const Raccourci &repli,
                                     const std::function<bool(const Raccourci &)> &repliLibre);

    // Le code de la touche, « - », puis les modificateurs bruts : « 49-2 » pour Option-Espace.
    QString cle() const;
    // L'avis se montre une fois par combinaison, jamais plus : `dejaDits` tient les clés déjà montrées.
    bool montrerFenetre(const QSet<QString> &dejaDits) const { return !dejaDits.contains(cle()); }

    // Le titre de l'avis, dans la langue de l'interface.
    QString titre() const;
    // Ce qu'il demande de faire : essayer la touche, puis changer de raccourci ou passer au repli.
    QString consigne() const;

    friend bool operator==(const AideRaccourciPartage &, const AideRaccourciPartage &) = default;
};

} // namespace corvane
