/*
 * Adds a command row that is rebuilt whenever versionEnAttenteChange fires, plus a search command.
 */
#include "Corvane/MisesAJour/PortMisesAJour.h"

#include <QPointer>

namespace corvane {

void PortMisesAJour::inscrireCommandes(TableCommandes &table)
{
    // Both closures can outlive the port: the row then comes back empty and the search does
    // nothing.
    const QPointer<PortMisesAJour> moi(this);
    const TableCommandes::Place place =
        table.ajouter([moi] { return moi ? QList<ElementCommande>{moi->element()} : QList<ElementCommande>(); });
    connect(this, &PortMisesAJour::versionEnAttenteChange, &table, [&table, place] { table.refaire(place); });
    table.inscrire(identifiantRechercher, [moi] {
        if (moi)
            moi->rechercher();
    });
}

} // namespace corvane
