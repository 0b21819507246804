/*
 * Compares relative dates with a fixed instant and an English locale, so neither the clock nor the
 * system's settings can change the expected text.
 */
#include "CorvaneCore/Fondations/DatesRelatives.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

TEST(DatesRelatives, LaPlusGrandeUniteDuCalendrierQuiNEstPasNulle)
{
    const QLocale anglais(u"en"_s);
    const QDateTime maintenant = QDateTime::fromString(u"2024-03-01T12:00:00Z"_s, Qt::ISODate);
    // The largest unit that isn't zero wins, and the remainder is dropped: 09:30 is 2 h 30 before
    // noon and gives "2 hr. ago", and a year less one second gives 11 months.
    struct Ligne
    {
        QString date;
        QString attendu;
    } const cas[] = {
        {u"2024-03-01T11:59:15Z"_s, u"45 sec. ago"_s},
        {u"2024-03-01T09:30:00Z"_s, u"2 hr. ago"_s},
        {u"2024-02-28T12:00:00Z"_s, u"2 days ago"_s},
        {u"2024-02-16T12:00:00Z"_s, u"2 wk. ago"_s},
        // Du 31 janvier au 1er mars : un mois entier, pas deux.
        {u"2024-01-31T12:00:00Z"_s, u"1 mo. ago"_s},
        {u"2024-01-31T12:00:01Z"_s, u"1 mo. ago"_s},
        {u"2023-03-01T12:00:01Z"_s, u"11 mo. ago"_s},
        {u"2022-03-01T12:00:00Z"_s, u"2 yr. ago"_s},
        {u"2024-03-01T15:00:00Z"_s, u"in 3 hr."_s},
    };
    for (const Ligne &c : cas)
        EXPECT_EQ(DatesRelatives::format(QDateTime::fromString(c.date, Qt::ISODate), maintenant, anglais), c.attendu)
            << c.date.toStdString();
}
