#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonObject>
#include <QTimeZone>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// L'origine des dates rangées : le 1er janvier 2001 à minuit UTC.
qint64 origineMs()
{
    static const qint64 origine = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return origine;
}

QJsonValue encoderDate(const QDateTime &date)
{
    if (!date.isValid())
        throw ErreurEncodage("date invalide");
    return static_cast<double>(date.toMSecsSinceEpoch() - origineMs()) / 1000.0;
}

QDateTime decoderDate(const QJsonValue &valeur)
{
    const double secondes = DecodageJSON::reel(valeur);
    // Au-delà de quelques centaines de milliers d'années, la conversion en millisecondes déborderait.
    if (!std::isfinite(secondes) || std::fabs(secondes) > 1e13)
        throw ErreurDecodage(QString(), u"date hors de portée"_s);
    return QDateTime::fromMSecsSinceEpoch(origineMs() + std::llround(secondes * 1000.0), QTimeZone::utc());
}

QByteArray compact(const QJsonValue &valeur)
{
    JSONEncoder encodeur;
    encodeur.indente = false;
    return encodeur.encoder(valeur);
}

} // namespace

namespace ChoixMisesAJour {

QString brut(ChoixMiseAJour choix)
{
    switch (choix) {
    case ChoixMiseAJour::automatique:
        return u"automatique"_s;
    case ChoixMiseAJour::demander:
        return u"demander"_s;
    }
    return QString();
}

std::optional<ChoixMiseAJour> depuisBrut(QStringView texte)
{
    for (const ChoixMiseAJour choix : tous) {
        if (brut(choix) == texte)
            return choix;
    }
    return std::nullopt;
}

std::optional<ChoixMiseAJour> depuisValeurEnregistree(const std::optional<QString> &valeur)
{
    if (!valeur)
        return std::nullopt;
    return depuisBrut(*valeur);
}

} // namespace ChoixMisesAJour

namespace InstallationAutomatique {

QJsonValue ReglagesOuverts::versJSON() const
{
    return QJsonObject{{u"onglet"_s, onglet}, {u"auClavier"_s, auClavier}};
}

ReglagesOuverts ReglagesOuverts::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"onglet", DecodageJSON::texte),
            DecodageJSON::requis(objet, u"auClavier", DecodageJSON::booleen)};
}

QJsonValue Relance::versJSON() const
{
    QJsonObject objet{{u"versionAvant"_s, versionAvant},
                      {u"compilationAvant"_s, compilationAvant},
                      {u"instant"_s, encoderDate(instant)}};
    if (reglages)
        objet.insert(u"reglages"_s, reglages->versJSON());
    if (automatique)
        objet.insert(u"automatique"_s, *automatique);
    return objet;
}

Relance Relance::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Relance relance;
    relance.versionAvant = DecodageJSON::requis(objet, u"versionAvant", DecodageJSON::texte);
    relance.compilationAvant = DecodageJSON::requis(objet, u"compilationAvant", DecodageJSON::texte);
    relance.instant = DecodageJSON::requis(objet, u"instant", decoderDate);
    relance.reglages = DecodageJSON::optionnel(objet, u"reglages", ReglagesOuverts::depuisJSON);
    relance.automatique = DecodageJSON::optionnel(objet, u"automatique", DecodageJSON::booleen);
    return relance;
}

QByteArray Relance::encoder() const
{
    return compact(versJSON());
}

Relance Relance::decoder(const QByteArray &octets)
{
    return depuisJSON(DecodageJSON::lire(octets));
}

} // namespace InstallationAutomatique

QJsonValue EssaisInstallation::versJSON() const
{
    return QJsonObject{{u"compilation"_s, compilation}, {u"nombre"_s, nombre}, {u"dernier"_s, encoderDate(dernier)}};
}

EssaisInstallation EssaisInstallation::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"compilation", DecodageJSON::texte),
            DecodageJSON::requis(objet, u"nombre", DecodageJSON::entier),
            DecodageJSON::requis(objet, u"dernier", decoderDate)};
}

QByteArray EssaisInstallation::encoder() const
{
    return compact(versJSON());
}

EssaisInstallation EssaisInstallation::decoder(const QByteArray &octets)
{
    return depuisJSON(DecodageJSON::lire(octets));
}

} // namespace corvane
