/*
 * Converts desktop sort orders and saved icon places to and from their stored form, and picks the
 * saved place that suits the screens now present. Reading and writing mirror each other:
 * PlaceIcones handles its list through PlaceIcone, which relies on the two point helpers, so a key
 * changed on one side must change on the other. A place read without a date gets passeLointain(),
 * which makes it lose to any later-dated one in choisir.
 */
#include "CorvaneCore/Fenetres/PlaceIcones.h"

#include "CorvaneCore/Fenetres/CodageFenetres.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace corvane {

QDateTime passeLointain()
{
    // UTC is explicit so that the value is the same instant whatever the machine's time zone.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

namespace TrisBureau {

QString valeurBrute(TriBureau tri)
{
    switch (tri) {
    case TriBureau::nom:
        return u"nom"_s;
    case TriBureau::type:
        return u"type"_s;
    case TriBureau::date:
        return u"date"_s;
    }
    return u"nom"_s;
}

std::optional<TriBureau> depuis(QStringView valeurBrute)
{
    // Searching through valeurBrute keeps a single spelling for both directions. An order left out
    // of tous could be written but not read back.
    for (const TriBureau tri : tous) {
        if (TrisBureau::valeurBrute(tri) == valeurBrute)
            return tri;
    }
    return std::nullopt;
}

QString libelle(TriBureau tri)
{
    switch (tri) {
    case TriBureau::nom:
        return Localisation::texte(u"Par nom");
    case TriBureau::type:
        return Localisation::texte(u"Par type");
    case TriBureau::date:
        return Localisation::texte(u"Par date de modification");
    }
    return {};
}

} // namespace TrisBureau

std::optional<QList<IconeBureau>> IconeBureau::assembler(const QList<QString> &noms, const QList<QPointF> &positions,
                                                         const QList<QString> &genres,
                                                         const QList<std::optional<QDateTime>> &dates,
                                                         const QList<bool> &disques)
{
    const qsizetype n = noms.size();
    // Lengths are checked before any indexing, because the loop reads all five lists with one
    // index. Five empty lists give an empty list, not nullopt.
    if (positions.size() != n || genres.size() != n || dates.size() != n || disques.size() != n)
        return std::nullopt;
    QList<IconeBureau> icones;
    icones.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        icones.append(IconeBureau{noms[i], positions[i], genres[i], dates[i], disques[i]});
    return icones;
}

QJsonValue pointJSON(const QPointF &point)
{
    return QJsonArray{point.x(), point.y()};
}

QPointF pointDepuisJSON(const QJsonValue &valeur)
{
    const QJsonArray deux = DecodageJSON::tableau(valeur);
    // Exactly two entries are required: [10, 20, 30] throws rather than dropping its third number.
    if (deux.size() != 2)
        throw ErreurDecodage({}, u"point illisible : attendu [x, y]"_s);
    return QPointF(DecodageJSON::reel(deux.at(0)), DecodageJSON::reel(deux.at(1)));
}

QJsonValue PlaceIcone::versJSON() const
{
    return QJsonObject{{u"nom"_s, nom}, {u"position"_s, pointJSON(position)}};
}

PlaceIcone PlaceIcone::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return PlaceIcone{DecodageJSON::requis(objet, u"nom", DecodageJSON::texte),
                      DecodageJSON::requis(objet, u"position", pointDepuisJSON)};
}

bool PlaceIcones::memesEcrans(const QList<EcranDecrit> &autres) const
{
    return EcranDecrit::identifiants(ecrans) == EcranDecrit::identifiants(autres);
}

std::optional<PlaceIcones> PlaceIcones::choisir(const QList<PlaceIcones> &liste, const QList<EcranDecrit> &ecrans)
{
    const PlaceIcones *meilleure = nullptr;
    for (const PlaceIcones &candidate : liste) {
        // One recorded screen without a match rules the place out: recorded for two screens, it is
        // skipped when only one is matched.
        if (CorrespondanceEcrans::associer(candidate.ecrans, ecrans).size() != candidate.ecrans.size())
            continue;
        // The strict comparison leaves the earlier entry of the list in place on equal dates. The
        // pointer into liste means that only the winner is copied, on return.
        if (!meilleure || candidate.enregistreeLe > meilleure->enregistreeLe)
            meilleure = &candidate;
    }
    if (!meilleure)
        return std::nullopt;
    return *meilleure;
}

QJsonValue PlaceIcones::versJSON() const
{
    return QJsonObject{{u"ecrans"_s, CodageFenetres::tableauDe(ecrans)},
                       {u"enregistreeLe"_s, JSONEncoder::date(enregistreeLe)},
                       {u"icones"_s, CodageFenetres::tableauDe(icones)}};
}

PlaceIcones PlaceIcones::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    using CodageFenetres::liste;
    PlaceIcones place;
    place.ecrans =
        DecodageJSON::optionnel(objet, u"ecrans", liste(&EcranDecrit::depuisJSON)).value_or(QList<EcranDecrit>());
    place.enregistreeLe =
        DecodageJSON::optionnel(objet, u"enregistreeLe", DecodageJSON::date).value_or(passeLointain());
    place.icones =
        DecodageJSON::optionnel(objet, u"icones", liste(&PlaceIcone::depuisJSON)).value_or(QList<PlaceIcone>());
    return place;
}

} // namespace corvane
