#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace corvane {

// Ce que ce Mac retient de la synchronisation du compte d'une session à l'autre : « synchro.json »,
// à côté du carnet des raccourcis. Sans version.
struct EtatSynchro
{
    enum class Reprise
    {
        reprendre,
        macRecopie,
        appareilInconnu,
    };

    static constexpr QStringView nomFichier = u"synchro.json";

    QString compte;
    // Le repère du serveur après le dernier téléchargement qui n'a rien ignoré.
    qint64 repere = 0;
    std::optional<QDateTime> derniereSynchro;
    // SHA-256 du dernier carnet déposé, 64 chiffres hexadécimaux minuscules.
    std::optional<QString> empreinteDepot;
    std::optional<QDateTime> depotLe;
    qint64 autresAppareils = 0;
    // Triés ; vide (et non absent) une fois une passe finie sans autre Mac.
    std::optional<QStringList> appareilsConnus;
    std::optional<QString> appareil;
    std::optional<QDateTime> copieFaiteLe;

    EtatSynchro() = default;
    EtatSynchro(QString compte, std::optional<QString> appareil);

    // Lève ErreurFichier (fichier absent compris) ou ErreurDecodage.
    static EtatSynchro lire(const QString &chemin);
    // Écriture atomique, lisible de son seul utilisateur (0600) : l'état voisine une session. Un lien
    // symbolique à sa place est remplacé lui-même, jamais suivi. Ne crée pas le dossier. Lève ErreurEncodage
    // ou ErreurFichier (un dossier à sa place compris) ; l'ancien fichier reste alors entier.
    void ecrire(const QString &chemin) const;

    QJsonObject versJSON() const;
    static EtatSynchro depuisJSON(const QJsonValue &valeur);

    Reprise reprise(const QString &surLAppareil) const;

    friend bool operator==(const EtatSynchro &, const EtatSynchro &) = default;
};

} // namespace corvane
