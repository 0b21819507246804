#pragma once

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <stdexcept>

namespace corvane {

// La trace d'un raccourci supprimé, dans le carnet local comme dans le carnet partagé.
struct MarqueSuppression
{
    QUuid id;
    // La clé d'identité du raccourci supprimé (SynchroRaccourcis::cle) : une chaîne vide est une clé.
    std::optional<QString> cle;
    QDateTime le;

    // « id » et « le » toujours, « cle » seulement quand elle est présente.
    // Lève ErreurEncodage sur une date que le JSON ne sait pas dire.
    QJsonValue versJSON() const;
    // « cle » absente ou null se lit comme absente. Lève ErreurDecodage.
    static MarqueSuppression depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const MarqueSuppression &, const MarqueSuppression &) = default;
};

size_t qHash(const MarqueSuppression &marque, size_t graine = 0);

// Le carnet qu'un Mac publie sur le serveur du compte.
struct CarnetPartage
{
    static constexpr qint64 versionActuelle = 1;

    // Un carnet écrit par une version plus récente : on ne le fusionne jamais.
    using Erreur = ErreurVersionCarnet;

    CarnetPartage() = default;
    CarnetPartage(QString nomMac, QList<RaccourciPerso> raccourcis, QMap<QString, QString> paquets,
                  QList<MarqueSuppression> supprimes, QStringList pretsProposes);

    qint64 version = versionActuelle;
    QString nomMac;
    QList<RaccourciPerso> raccourcis;
    // UUID du raccourci d'application (majuscules) → identifiant de paquet de l'application.
    QMap<QString, QString> paquets;
    QList<MarqueSuppression> supprimes;
    QStringList pretsProposes;

    // Lève ErreurDecodage (rien de partiel) ou Erreur quand la version vaut 2 ou plus ; toute
    // version inférieure est gardée telle quelle.
    static CarnetPartage lire(const QByteArray &octets);
    // Les six clés toujours écrites. Lève ErreurDecodage sur une clé manquante ou mal typée.
    static CarnetPartage depuisJSON(const QJsonValue &valeur);
    QJsonValue versJSON() const;
    // Les octets en encodage des fichiers de données : l'empreinte de dépôt porte sur eux.
    // Lève ErreurEncodage.
    QByteArray donnees() const;

    friend bool operator==(const CarnetPartage &, const CarnetPartage &) = default;
};

size_t qHash(const CarnetPartage &carnet, size_t graine = 0);

} // namespace corvane
