#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace Qt::StringLiterals;
using namespace corvane;

TEST(ReglagesFenetres, CopieDeCote)
{
    const QTimeZone utc(0);
    const QTimeZone plusDeux(2 * 3600);
    const QDateTime moment(QDate(2024, 5, 1), QTime(6, 30, 5, 999), Qt::UTC);
    struct Cas
    {
        QString chemin;
        QDateTime le;
        QTimeZone fuseau;
        QString attendu;
    };
    const QString longNom = QString(200, u'n') + u".json"_s;
    const Cas cas[] = {
        {u"/d/fenetres.json"_s, moment, utc, u"/d/fenetres.json.illisible-20240501-063005"_s},
        {u"/d/fenetres.json"_s, moment, plusDeux, u"/d/fenetres.json.illisible-20240501-083005"_s},
        {u"/d/notes"_s, moment, utc, u"/d/notes.illisible-20240501-063005"_s},
        {u"fenetres.json"_s, moment, utc, u"fenetres.json.illisible-20240501-063005"_s},
        {u"/d/"_s + longNom, moment, utc, u"/d/"_s + longNom + u".illisible-20240501-063005"_s},
        {u"/d/e/"_s, moment, utc, u"/d/e.illisible-20240501-063005"_s},
        // Le jour et l'année suivent le fuseau.
        {u"/d/f"_s, QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC), plusDeux,
         u"/d/f.illisible-20250101-013000"_s},
        {u"/d/f"_s, QDateTime(QDate(2024, 5, 1), QTime(1, 2, 3), plusDeux), utc, u"/d/f.illisible-20240430-230203"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.attendu.toStdString());
        EXPECT_EQ(ReglagesFenetres::copieDeCote(c.chemin, c.le, c.fuseau), c.attendu);
    }
}

TEST(ReglagesFenetres, CopieDeCoteEnChiffresASCII)
{
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString nom =
        ReglagesFenetres::copieDeCote(u"/d/f"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), Qt::UTC), QTimeZone(0));
    QLocale::setDefault(avant);
    EXPECT_EQ(nom, u"/d/f.illisible-20240501-083005"_s);
}
