#include <gtest/gtest.h>

#include "CorvaneCore/Compte/MoteurSynchro.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using Genre = RaccourciPerso::Genre;

namespace {

QUuid uid(int n)
{
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

const QDateTime derniere = QDateTime::fromString(u"2024-01-01T10:00:00Z"_s, Qt::ISODate);

RaccourciPerso raccourci(int id, const QString &mot, const QString &cible, std::optional<QDateTime> date = {})
{
    return RaccourciPerso{uid(id), mot, u"T"_s, Genre::adresse, cible, true, std::nullopt, date};
}

CarnetPartage recu(QList<RaccourciPerso> raccourcis)
{
    return CarnetPartage(u"B"_s, std::move(raccourcis), {}, {}, {});
}

QList<QUuid> ids(const CarnetRaccourcis &carnet)
{
    QList<QUuid> liste;
    for (const RaccourciPerso &r : carnet.raccourcis)
        liste.append(r.id);
    return liste;
}

} // namespace

TEST(MoteurSynchro, OublierLesSupprimesPendantLAbsence)
{
    const RaccourciPerso ancien = raccourci(1, u"doc"_s, u"https://doc.fr"_s);
    const RaccourciPerso modifieApres = raccourci(2, u"neuf"_s, u"https://neuf.fr"_s, derniere.addSecs(1));
    const RaccourciPerso modifieALInstant = raccourci(3, u"pile"_s, u"https://pile.fr"_s, derniere);
    const RaccourciPerso memeCle = raccourci(4, u"Dépôt"_s, u"https://Depot.fr/"_s);
    RaccourciPerso google = RecherchesPretes::toutes(LangueInterface::fr).first();
    google.id = uid(5);
    CarnetRaccourcis local({ancien, modifieApres, modifieALInstant, memeCle, google}, {u"google"_s});
    local.supprimes = {MarqueSuppression{uid(9), std::nullopt, derniere}};

    RaccourciPerso googleAilleurs = RecherchesPretes::toutes(LangueInterface::de).first();
    const CarnetPartage temoin = recu({raccourci(40, u"depot"_s, u"https://depot.fr"_s)});
    const CarnetPartage inconnu = recu({googleAilleurs, ancien});

    struct Cas
    {
        const char *nom;
        QList<CarnetPartage> autres, temoins;
        QList<QUuid> restants;
    } const cas[] = {
        {"sans témoin", {temoin}, {}, ids(local)},
        {"témoin seul", {temoin}, {temoin}, {uid(2), uid(4)}},
        {"présence cherchée dans tous les reçus", {temoin, inconnu}, {temoin}, {uid(1), uid(2), uid(4), uid(5)}},
    };
    for (const Cas &c : cas) {
        const CarnetRaccourcis resultat =
            MoteurSynchro::oublierLesSupprimesPendantLAbsence(local, c.autres, c.temoins, derniere);
        EXPECT_EQ(ids(resultat), c.restants) << c.nom;
        EXPECT_EQ(resultat.pretsProposes, local.pretsProposes) << c.nom;
        EXPECT_EQ(resultat.supprimes, local.supprimes) << c.nom;
        EXPECT_EQ(resultat.version, local.version) << c.nom;
    }
}
