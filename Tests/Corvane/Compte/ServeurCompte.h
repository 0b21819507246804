#pragma once

#include "Plateforme/Linux/ServeurBoucle.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Un serveur des comptes joué en boucle locale, sur un compte en mémoire : codes et liens de connexion (avec
// la preuve S256), sessions, Macs du compte, carnets déposés et téléchargés par pages. Chaque requête passe
// d'abord par `incident`, qui peut imposer une réponse (statut, corps mal formé, lenteur) à la place du jeu
// normal. Les essais du client et, plus tard, ceux de la synchronisation s'en servent.
class ServeurCompte
{
public:
    using Reponse = ServeurBoucle::Reponse;
    using Recue = ServeurBoucle::Recue;

    struct Appareil
    {
        QString nom;
        std::optional<QDateTime> synchroLe;
    };

    struct Depot
    {
        QString appareil;
        QString nom;
        // Le carnet tel que reçu, objet JSON.
        QJsonObject carnet;
        qint64 rang = 0;
    };

    ServeurCompte();

    // La réponse à une requête, incident compris, comme le serveur l'écrirait : les essais en temps virtuel
    // jouent ainsi le même compte sans passer par le réseau.
    Reponse repondre(const Recue &recue);

    // L'adresse de base, sous un chemin pour vérifier que le client l'y garde.
    QUrl adresse() const { return serveur.adresse(QStringLiteral("/compte/")); }

    // Réglages du jeu.
    QString codeEnvoye = QStringLiteral("123456");
    int essaisMax = 3;
    int appareilsMax = 3;
    int taillePage = 2;
    qint64 tailleMaxCarnet = 256 * 1024;
    // Le début des jetons de session : un essai qui cherche le jeton partout le veut introuvable par hasard.
    QString prefixeJeton = QStringLiteral("session-");
    // Une réponse imposée, ou rien pour le jeu normal.
    std::function<std::optional<Reponse>(const Recue &)> incident;

    // L'état du compte, lisible et modifiable par les essais.
    QString email;
    QString defi;
    QString lienEnvoye;
    int essais = 0;
    QHash<QString, QString> sessions; // jeton → appareil
    QMap<QString, Appareil> appareils;
    QList<Depot> depots;
    qint64 dernierRang = 0;
    QDateTime horloge = QDateTime::fromString(QStringLiteral("2024-05-01T10:00:00Z"), Qt::ISODate);

    ServeurBoucle serveur;

private:
    Reponse jouer(const Recue &recue);
    std::optional<QString> appareilDuJeton(const Recue &recue) const;
    Reponse code(const QJsonObject &corps);
    Reponse connexion(const QJsonObject &corps);
    Reponse listeAppareils(const QString &appareil) const;
    Reponse retrait(const Recue &recue);
    Reponse deposer(const QString &appareil, const QJsonObject &corps);
    Reponse recevoir(const QString &appareil, const Recue &recue) const;

    int compteurJetons_ = 0;
};
