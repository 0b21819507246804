#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Le choix de l'utilisateur pour les mises à jour ; absent tant qu'il n'a pas choisi.
enum class ChoixMiseAJour
{
    automatique,
    demander,
};

namespace ChoixMisesAJour {

inline constexpr std::array<ChoixMiseAJour, 2> tous{ChoixMiseAJour::automatique, ChoixMiseAJour::demander};

// « automatique » ou « demander », tel que rangé dans les préférences.
QString brut(ChoixMiseAJour choix);
// Rien pour tout autre texte, casse comprise (« Automatique » ne compte pas).
std::optional<ChoixMiseAJour> depuisBrut(QStringView brut);
// La valeur lue dans les préférences : absente ou inconnue, pas de choix.
std::optional<ChoixMiseAJour> depuisValeurEnregistree(const std::optional<QString> &valeur);

} // namespace ChoixMisesAJour

// Les deux enregistrements qui traversent une relance ou une série d'essais se rangent en JSON
// compact, les dates en secondes (réelles) depuis le 1er janvier 2001 UTC, les champs absents
// omis. Décoder lève ErreurDecodage sur une clé obligatoire manquante ou d'un autre type et
// ignore les clés en trop ; encoder lève ErreurEncodage sur une date invalide.
namespace InstallationAutomatique {

// La fenêtre des réglages telle qu'elle était avant une relance.
struct ReglagesOuverts
{
    QString onglet;         // la valeur brute de l'onglet montré
    bool auClavier = false; // la fenêtre avait le clavier

    QJsonValue versJSON() const;
    static ReglagesOuverts depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const ReglagesOuverts &, const ReglagesOuverts &) = default;
};

// Laissé juste avant qu'une mise à jour relance le programme, relu une fois au démarrage suivant.
struct Relance
{
    QString versionAvant;
    QString compilationAvant;
    QDateTime instant;
    std::optional<ReglagesOuverts> reglages;
    std::optional<bool> automatique;

    QJsonValue versJSON() const;
    static Relance depuisJSON(const QJsonValue &valeur);
    QByteArray encoder() const;
    static Relance decoder(const QByteArray &octets);

    friend bool operator==(const Relance &, const Relance &) = default;
};

} // namespace InstallationAutomatique

// Les installations sans clic déjà tentées pour une compilation.
struct EssaisInstallation
{
    QString compilation;
    qint64 nombre = 0;
    QDateTime dernier;

    static constexpr qint64 essaisMax = 2;
    static constexpr double delaiEntreEssais = 86400; // secondes

    QJsonValue versJSON() const;
    static EssaisInstallation depuisJSON(const QJsonValue &valeur);
    QByteArray encoder() const;
    static EssaisInstallation decoder(const QByteArray &octets);

    friend bool operator==(const EssaisInstallation &, const EssaisInstallation &) = default;
};

} // namespace corvane
