#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace corvane {

// Un document illisible : JSON invalide, clé manquante, type inattendu, date ou UUID mal écrits.
class ErreurDecodage : public std::runtime_error
{
public:
    // `chemin` situe la valeur fautive (« supprimes[2].le »), vide pour le document entier.
    ErreurDecodage(const QString &chemin, const QString &probleme);

    QString chemin;
    QString probleme;
};

// Un carnet écrit par une version plus récente du programme : on ne le fusionne ni ne le réécrit.
class ErreurVersionCarnet : public std::runtime_error
{
public:
    explicit ErreurVersionCarnet(qint64 versionPlusRecente);
    qint64 versionPlusRecente;
    bool operator==(const ErreurVersionCarnet &autre) const { return versionPlusRecente == autre.versionPlusRecente; }
};

// Lecture des fichiers de données et des réponses JSON. Les conversions refusent une valeur du
// mauvais type au lieu de la convertir : un fichier douteux doit échouer, pas se lire de travers.
namespace DecodageJSON {

// N'importe quel JSON valide, y compris un scalaire seul.
QJsonValue lire(const QByteArray &octets);

// Conversions d'une valeur ; chacune lève ErreurDecodage sur un autre type.
QJsonObject objet(const QJsonValue &valeur);
QJsonArray tableau(const QJsonValue &valeur);
QString texte(const QJsonValue &valeur);
// Un nombre entier représentable sur 64 bits (1.0 passe, 1.5 et true non).
qint64 entier(const QJsonValue &valeur);
double reel(const QJsonValue &valeur);
bool booleen(const QJsonValue &valeur);
// Date internet à la seconde : AAAA-MM-JJTHH:MM:SS suivi de Z ou ±HH:MM ; une fraction de
// seconde est refusée. Rend le moment en UTC.
QDateTime date(const QJsonValue &valeur);
// Les 36 caractères standard, en majuscules ou minuscules.
QUuid uuid(const QJsonValue &valeur);
// Rectangle écrit [[x, y], [largeur, hauteur]], quatre nombres.
QRectF rectangle(const QJsonValue &valeur);

namespace detail {
[[noreturn]] void manquant(QStringView cle, bool nul);
[[noreturn]] void relancerSousCle(const ErreurDecodage &erreur, QStringView cle);
[[noreturn]] void relancerSousIndice(const ErreurDecodage &erreur, qsizetype indice);

template <typename Conversion>
using Resultat = std::decay_t<std::invoke_result_t<Conversion &, const QJsonValue &>>;
} // namespace detail

// Membre obligatoire : absent ou null est une erreur. `conversion` est l'une des fonctions
// ci-dessus ou celle d'un enregistrement ; le chemin de l'erreur est complété au passage.
template <typename Conversion>
detail::Resultat<Conversion> requis(const QJsonObject &objet, QStringView cle, Conversion conversion)
{
    const QJsonValue valeur = objet.value(cle);
    if (valeur.isUndefined() || valeur.isNull())
        detail::manquant(cle, valeur.isNull());
    try {
        return conversion(valeur);
    } catch (const ErreurDecodage &erreur) {
        detail::relancerSousCle(erreur, cle);
    }
}

// Membre facultatif : absent et null se lisent pareil, comme une absence.
template <typename Conversion>
std::optional<detail::Resultat<Conversion>> optionnel(const QJsonObject &objet, QStringView cle, Conversion conversion)
{
    const QJsonValue valeur = objet.value(cle);
    if (valeur.isUndefined() || valeur.isNull())
        return std::nullopt;
    try {
        return conversion(valeur);
    } catch (const ErreurDecodage &erreur) {
        detail::relancerSousCle(erreur, cle);
    }
}

// Un tableau dont chaque élément passe par `conversion` ; un seul élément fautif fait échouer le tout.
template <typename Conversion>
QList<detail::Resultat<Conversion>> elements(const QJsonValue &valeur, Conversion conversion)
{
    const QJsonArray tab = tableau(valeur);
    QList<detail::Resultat<Conversion>> resultat;
    resultat.reserve(tab.size());
    for (qsizetype i = 0; i < tab.size(); ++i) {
        try {
            resultat.append(conversion(tab.at(i)));
        } catch (const ErreurDecodage &erreur) {
            detail::relancerSousIndice(erreur, i);
        }
    }
    return resultat;
}

// Ce qu'une version plus récente a écrit : chaque élément du tableau `cle` qui se décode est gardé, le
// reste est laissé de côté ; une clé absente ou qui n'est pas un tableau donne une liste vide.
template <typename Conversion>
QList<detail::Resultat<Conversion>> elementsAuMieux(const QJsonObject &objet, QStringView cle, Conversion conversion)
{
    QList<detail::Resultat<Conversion>> lus;
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isArray())
        return lus;
    for (const QJsonValue &element : valeur.toArray()) {
        try {
            lus.append(conversion(element));
        } catch (const ErreurDecodage &) {
        }
    }
    return lus;
}

// La version d'un carnet, lue avant tout le reste : rendue quand `valeur` est un objet dont la clé
// « version » dépasse `versionActuelle`, rien sinon. Une version qui n'est pas un entier lève
// ErreurDecodage. Un carnet plus récent peut porter ce que ce programme ne sait pas lire, et ne doit
// pas pour autant passer pour illisible : il serait mis de côté puis remplacé.
std::optional<qint64> versionPlusRecente(const QJsonValue &valeur, qint64 versionActuelle);

} // namespace DecodageJSON
} // namespace corvane
