#include "CorvaneCore/Compte/MoteurSynchro.h"

#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QSet>

namespace corvane {

CarnetRaccourcis MoteurSynchro::oublierLesSupprimesPendantLAbsence(const CarnetRaccourcis &local,
                                                                   const QList<CarnetPartage> &autres,
                                                                   const QList<CarnetPartage> &temoins,
                                                                   const QDateTime &derniereSynchro)
{
    if (temoins.isEmpty())
        return local;
    QSet<QUuid> identifiants;
    QSet<QString> cles;
    for (const CarnetPartage &carnet : autres) {
        for (const RaccourciPerso &r : carnet.raccourcis) {
            identifiants.insert(r.id);
            cles.insert(SynchroRaccourcis::cle(r));
        }
    }
    CarnetRaccourcis resultat = local;
    resultat.raccourcis.removeIf([&](const RaccourciPerso &r) {
        if (r.modifieLe && r.modifieLe->isValid() && *r.modifieLe > derniereSynchro)
            return false;
        return !identifiants.contains(r.id) && !cles.contains(SynchroRaccourcis::cle(r));
    });
    return resultat;
}

} // namespace corvane
