#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QRectF>
#include <QUuid>

#include <stdexcept>

namespace corvane {

// Une valeur que le JSON ne sait pas dire (nombre non fini, date hors de portée).
class ErreurEncodage : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// L'unique écrivain JSON du programme : fichiers de données et envois au serveur.
// Les clés sont toujours triées, à toutes les profondeurs, pour que la même valeur donne
// toujours les mêmes octets (l'empreinte de dépôt en dépend).
class JSONEncoder
{
public:
    // Une ligne par membre ou élément, deux espaces par niveau, « "clé" : valeur ».
    bool indente = true;
    // « / » écrit « \/ ».
    bool barresEchappees = true;

    // Fichiers de données : indenté, barres échappées. Un nouvel écrivain à chaque appel.
    static JSONEncoder reglages();
    // Carnet envoyé au serveur : compact (sans saut de ligne), barres telles quelles.
    static JSONEncoder depot();

    // Lève ErreurEncodage sur un nombre non fini, où qu'il soit.
    QByteArray encoder(const QJsonValue &valeur) const;

    // Formes standard des valeurs dans nos fichiers.
    // Date : « 2024-05-01T08:30:00Z », en UTC, à la seconde entière (la fraction est abandonnée).
    // Lève ErreurEncodage sur une date invalide ou hors des années 0 à 9999, illisible ensuite.
    static QJsonValue date(const QDateTime &moment);
    // UUID : 36 caractères, chiffres hexadécimaux en majuscules.
    static QJsonValue uuid(const QUuid &identifiant);
    // Rectangle : [[x, y], [largeur, hauteur]]. Une coordonnée non finie fera échouer l'encodage.
    static QJsonValue rectangle(const QRectF &rectangle);
};

} // namespace corvane
