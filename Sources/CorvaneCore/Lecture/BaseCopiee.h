#pragma once

#include "CorvaneCore/Lecture/Lecture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

struct sqlite3_stmt;

namespace corvane {

// Lire les lignes d'une base SQLite qui appartient à une autre application, l'historique d'un
// navigateur : jamais ouverte là où elle est, mais copiée avec ses journaux dans un dossier
// temporaire neuf, supprimé avant le retour quoi qu'il arrive. Aucun état partagé : plusieurs
// lectures peuvent courir en même temps sur des fils différents.
namespace BaseCopiee {

// Les fichiers annexes copiés avec la base. Le fichier de mémoire partagée (« -shm ») ne l'est
// pas : SQLite le reconstruit depuis le « -wal » copié, alors qu'une copie de celui de la base
// vivante pourrait décrire un autre état du journal.
inline constexpr std::array<const char *, 2> suffixesJournal{"-journal", "-wal"};

// La ligne où se tient la requête, valable le temps d'un appel au lecteur de lignes. Une colonne
// hors de la requête se lit comme NULL.
class Ligne
{
public:
    explicit Ligne(sqlite3_stmt *requete)
        : requete_(requete)
    {}

    // Rien pour NULL.
    std::optional<QString> texte(int colonne) const;
    qint64 entier(int colonne) const;
    double reel(int colonne) const;

private:
    bool existe(int colonne) const;

    sqlite3_stmt *requete_;
};

namespace detail {
// Copie, ouvre, prépare, lie ?1 à `limite` et passe chaque ligne à `pourChaqueLigne`. Rien quand
// toutes les lignes ont été lues.
[[nodiscard]] std::optional<ErreurLecture> parcourir(const QString &base, const char *requete, qint64 limite,
                                                     const std::function<void(const Ligne &)> &pourChaqueLigne,
                                                     const QString &racineTemporaire);
} // namespace detail

// Exécute `requete` (UTF-8) sur une copie de la base `base`, son premier paramètre lié à
// `limite`, et rend dans l'ordre des lignes ce que `ligne` en tire ; une ligne pour laquelle il
// ne rend rien est sautée. Une erreur en cours de route rend `illisible`, jamais une liste
// partielle. Le dossier temporaire est créé dans `racineTemporaire` (celui du système quand il
// est vide). Ne lève jamais.
template <typename LecteurLigne>
[[nodiscard]] auto lire(const QString &base, const char *requete, qint64 limite, LecteurLigne &&ligne,
                        const QString &racineTemporaire = QString())
    -> Lecture<QList<typename std::invoke_result_t<LecteurLigne &, const Ligne &>::value_type>>
{
    using Valeur = typename std::invoke_result_t<LecteurLigne &, const Ligne &>::value_type;
    QList<Valeur> valeurs;
    const std::optional<ErreurLecture> erreur = detail::parcourir(
        base, requete, limite,
        [&](const Ligne &courante) {
            if (std::optional<Valeur> valeur = ligne(courante))
                valeurs.append(std::move(*valeur));
        },
        racineTemporaire);
    if (erreur)
        return *erreur;
    return valeurs;
}

} // namespace BaseCopiee
} // namespace corvane
