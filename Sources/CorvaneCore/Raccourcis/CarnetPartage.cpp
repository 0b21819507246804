/*
 * Converts the shared notebook and its deletion marks to and from JSON, and hashes them
 * consistently with their equality. Reading goes from bytes to JSON to a full `CarnetPartage`, and
 * only then does `lire` compare the version; writing follows the opposite path through `versJSON`
 * and `donnees`. Decoding is all or nothing: a required key that is missing or mistyped raises an
 * error instead of giving a partial notebook.
 */
#include "CorvaneCore/Raccourcis/CarnetPartage.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace corvane {

QJsonValue MarqueSuppression::versJSON() const
{
    QJsonObject objet{{u"id"_s, JSONEncoder::uuid(id)}, {u"le"_s, JSONEncoder::date(le)}};
    // Tests presence, not content: an empty key is written, an absent one is omitted, so the
    // difference survives a round trip.
    if (cle)
        objet.insert(u"cle"_s, *cle);
    return objet;
}

MarqueSuppression MarqueSuppression::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    MarqueSuppression marque;
    marque.id = DecodageJSON::requis(objet, u"id", DecodageJSON::uuid);
    marque.cle = DecodageJSON::optionnel(objet, u"cle", DecodageJSON::texte);
    marque.le = DecodageJSON::requis(objet, u"le", DecodageJSON::date);
    return marque;
}

size_t qHash(const MarqueSuppression &marque, size_t graine)
{
    // `has_value` is hashed separately because `value_or` gives the same empty text for an absent
    // key and an empty one, which are not equal.
    return qHashMulti(graine, marque.id, marque.cle.has_value(), marque.cle.value_or(QString()), marque.le);
}

CarnetPartage::CarnetPartage(QString nomMac, QList<RaccourciPerso> raccourcis, QMap<QString, QString> paquets,
                             QList<MarqueSuppression> supprimes, QStringList pretsProposes)
    : nomMac(std::move(nomMac))
    , raccourcis(std::move(raccourcis))
    , paquets(std::move(paquets))
    , supprimes(std::move(supprimes))
    , pretsProposes(std::move(pretsProposes))
{}

CarnetPartage CarnetPartage::lire(const QByteArray &octets)
{
    // Tout le carnet est décodé avant de regarder la version : un échec de décodage prime.
    CarnetPartage carnet = depuisJSON(DecodageJSON::lire(octets));
    // This limit goes with `versionActuelle` = 1: both numbers have to move together. Versions 1,
    // 0 or below pass.
    if (carnet.version >= 2)
        throw Erreur(carnet.version);
    return carnet;
}

namespace {

QMap<QString, QString> lirePaquets(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    QMap<QString, QString> paquets;
    // Each value is required to be text, so one bad entry makes the whole notebook fail.
    for (auto it = objet.begin(); it != objet.end(); ++it)
        paquets.insert(it.key(), DecodageJSON::requis(objet, it.key(), DecodageJSON::texte));
    return paquets;
}

} // namespace

CarnetPartage CarnetPartage::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    CarnetPartage carnet;
    // The version is only stored here. A caller that must refuse newer notebooks goes through
    // `lire`.
    carnet.version = DecodageJSON::requis(objet, u"version", DecodageJSON::entier);
    carnet.nomMac = DecodageJSON::requis(objet, u"nomMac", DecodageJSON::texte);
    carnet.raccourcis = DecodageJSON::requis(objet, u"raccourcis", [](const QJsonValue &v) {
        return DecodageJSON::elements(v, RaccourciPerso::depuisJSON);
    });
    carnet.paquets = DecodageJSON::requis(objet, u"paquets", lirePaquets);
    carnet.supprimes = DecodageJSON::requis(objet, u"supprimes", [](const QJsonValue &v) {
        return DecodageJSON::elements(v, MarqueSuppression::depuisJSON);
    });
    carnet.pretsProposes = DecodageJSON::requis(
        objet, u"pretsProposes", [](const QJsonValue &v) { return DecodageJSON::elements(v, DecodageJSON::texte); });
    return carnet;
}

QJsonValue CarnetPartage::versJSON() const
{
    QJsonArray tableauRaccourcis;
    for (const RaccourciPerso &raccourci : raccourcis)
        tableauRaccourcis.append(raccourci.versJSON());
    QJsonObject objetPaquets;
    for (auto it = paquets.begin(); it != paquets.end(); ++it)
        objetPaquets.insert(it.key(), it.value());
    QJsonArray tableauSupprimes;
    for (const MarqueSuppression &marque : supprimes)
        tableauSupprimes.append(marque.versJSON());
    // These names must match those `depuisJSON` requires. Empty lists are written too, since a
    // missing key would make the reading fail.
    return QJsonObject{
        {u"version"_s, version},
        {u"nomMac"_s, nomMac},
        {u"raccourcis"_s, tableauRaccourcis},
        {u"paquets"_s, objetPaquets},
        {u"supprimes"_s, tableauSupprimes},
        {u"pretsProposes"_s, QJsonArray::fromStringList(pretsProposes)},
    };
}

QByteArray CarnetPartage::donnees() const
{
    return JSONEncoder::reglages().encoder(versJSON());
}

size_t qHash(const CarnetPartage &carnet, size_t graine)
{
    // Values are combined in sequence, so list order counts, as it does for equality. `QMap`
    // iterates by sorted key, so two equal maps give the same hash whatever their insertion order.
    QtPrivate::QHashCombine combiner;
    graine = combiner(graine, carnet.version);
    graine = combiner(graine, carnet.nomMac);
    for (const RaccourciPerso &raccourci : carnet.raccourcis)
        graine = combiner(graine, raccourci);
    for (auto it = carnet.paquets.begin(); it != carnet.paquets.end(); ++it) {
        graine = combiner(graine, it.key());
        graine = combiner(graine, it.value());
    }
    for (const MarqueSuppression &marque : carnet.supprimes)
        graine = combiner(graine, marque);
    for (const QString &pret : carnet.pretsProposes)
        graine = combiner(graine, pret);
    return graine;
}

} // namespace corvane
