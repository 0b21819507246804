#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// Les positions sont en points, dans l'espace des cadres d'écrans (origine en haut à gauche, y vers
// le bas) : celui où le Finder donne et prend les places du bureau.
namespace corvane {

// Le passé lointain : la date d'une fiche qui n'en a pas (1er janvier de l'an 1, minuit UTC).
QDateTime passeLointain();

// L'ordre dans lequel on aligne les éléments du bureau ; enregistré par son texte.
enum class TriBureau
{
    nom,
    type,
    date,
};

namespace TrisBureau {
inline constexpr std::array<TriBureau, 3> tous{TriBureau::nom, TriBureau::type, TriBureau::date};
QString valeurBrute(TriBureau tri);
// Lecture exacte : « Type » n'est pas « type ».
std::optional<TriBureau> depuis(QStringView valeurBrute);
// Le nom de l'ordre dans la langue de l'interface.
QString libelle(TriBureau tri);
} // namespace TrisBureau

// Un élément du bureau tel que le Finder le décrit. Jamais enregistré.
struct IconeBureau
{
    // La clé par laquelle on le retrouve.
    QString nom;
    QPointF position;
    // La sorte d'élément, dans les mots du Finder.
    QString genre;
    std::optional<QDateTime> modifieLe;
    bool estDisque = false;

    // Les cinq listes parallèles que rend le script du Finder, réunies élément par élément ; rien
    // quand leurs longueurs diffèrent.
    static std::optional<QList<IconeBureau>> assembler(const QList<QString> &noms, const QList<QPointF> &positions,
                                                       const QList<QString> &genres,
                                                       const QList<std::optional<QDateTime>> &dates,
                                                       const QList<bool> &disques);

    friend bool operator==(const IconeBureau &, const IconeBureau &) = default;
};

// La place enregistrée d'un élément du bureau.
struct PlaceIcone
{
    QString nom;
    QPointF position;

    // Position écrite [x, y] ; les deux clés sont obligatoires.
    QJsonValue versJSON() const;
    static PlaceIcone depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const PlaceIcone &, const PlaceIcone &) = default;
};

// Les places des éléments du bureau pour un jeu d'écrans.
struct PlaceIcones
{
    QList<EcranDecrit> ecrans;
    QDateTime enregistreeLe;
    // Dans l'ordre de lecture.
    QList<PlaceIcone> icones;

    // Mêmes identifiants d'écrans, sans égard à l'ordre, aux répétitions, aux noms ni aux cadres.
    bool memesEcrans(const QList<EcranDecrit> &autres) const;
    // Parmi celles dont chaque écran est retrouvé (les écrans présents peuvent être plus nombreux),
    // la plus récente ; la première à date égale.
    static std::optional<PlaceIcones> choisir(const QList<PlaceIcones> &liste, const QList<EcranDecrit> &ecrans);

    QJsonValue versJSON() const;
    // Sans « ecrans » ni « icones », des listes vides ; sans date, le passé lointain. Une clé
    // présente du mauvais type fait échouer la lecture.
    static PlaceIcones depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const PlaceIcones &, const PlaceIcones &) = default;
};

// Point écrit [x, y].
QJsonValue pointJSON(const QPointF &point);
QPointF pointDepuisJSON(const QJsonValue &valeur);

} // namespace corvane
