#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace corvane::DatesRelatives {

// « il y a 3 h », « 2 days ago » : l'écart de `date` à `maintenant` dans la plus grande unité du calendrier
// qui n'est pas nulle (années, mois, semaines, jours, heures, minutes, secondes), en style court, dans la
// langue de `locale`. Une date à venir se dit « dans … ».
QString format(const QDateTime &date, const QDateTime &maintenant, const QLocale &locale);

} // namespace corvane::DatesRelatives
