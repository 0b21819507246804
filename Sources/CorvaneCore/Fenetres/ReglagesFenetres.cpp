#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString ReglagesFenetres::horodatage(const QDateTime &le, const QTimeZone &fuseau)
{
    // Chiffres ASCII et calendrier grégorien quels que soient les réglages de l'utilisateur :
    // aucun passage par QLocale.
    const QDateTime local = le.toTimeZone(fuseau);
    const QDate jour = local.date();
    const QTime heure = local.time();
    return QString::asprintf("%04d%02d%02d-%02d%02d%02d", jour.year(), jour.month(), jour.day(), heure.hour(),
                             heure.minute(), heure.second());
}

QString ReglagesFenetres::copieDeCote(const QString &chemin, const QDateTime &le, const QTimeZone &fuseau)
{
    // Le nom vient se coller au dernier composant : une barre finale ne compte pas.
    QString base = chemin;
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + u".illisible-"_s + horodatage(le, fuseau);
}

} // namespace corvane
