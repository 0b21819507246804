#pragma once

#include "CorvaneCore/Lecture/Lecture.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

struct sqlite3_stmt;

namespace corvane {

// Lire les lignes d'une base SQLite qui appartient à une autre application, l'historique d'un
// navigateur : jamais ouverte là où elle est, mais copiée avec ses journaux dans un dossier
// temporaire neuf, supprimé avant le retour quoi qu'il arrive. Aucun état partagé hors de la
// mémoire que l'appelant donne : plusieurs lectures peuvent courir en même temps sur des fils
// différents.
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

// Une base plus grosse, journaux compris, n'est pas copiée : elle est laissée de côté, illisible.
inline constexpr qint64 tailleMax = 256LL * 1024 * 1024;

// Ce qui dit qu'une base n'a pas changé depuis sa dernière copie : la taille et la date de
// modification de la base et de chacun de ses journaux.
struct Empreinte
{
    struct Fichier
    {
        // -1 : absent.
        qint64 taille = -1;
        qint64 modificationNs = 0;

        bool operator==(const Fichier &) const = default;
    };
    std::array<Fichier, 1 + suffixesJournal.size()> fichiers{};

    bool operator==(const Empreinte &) const = default;

    static Empreinte de(const QString &base);
};

// Ce que la dernière copie de chaque base a donné, avec son empreinte : une base qui n'a pas changé
// depuis n'est ni recopiée ni relue. Une mémoire sert une seule requête, de tous les fils à la fois.
template <typename Valeur>
class Memoire
{
public:
    std::optional<Lecture<QList<Valeur>>> reprendre(const QString &base, const Empreinte &empreinte) const
    {
        const std::lock_guard garde(verrou_);
        const std::shared_ptr<const Gardee> gardee = lues_.value(base);
        if (!gardee || gardee->empreinte != empreinte)
            return std::nullopt;
        return gardee->lecture;
    }
    void garder(const QString &base, const Empreinte &empreinte, Lecture<QList<Valeur>> lecture)
    {
        auto gardee = std::make_shared<const Gardee>(Gardee{empreinte, std::move(lecture)});
        const std::lock_guard garde(verrou_);
        lues_.insert(base, std::move(gardee));
    }

private:
    struct Gardee
    {
        Empreinte empreinte;
        Lecture<QList<Valeur>> lecture;
    };
    mutable std::mutex verrou_;
    QHash<QString, std::shared_ptr<const Gardee>> lues_;
};

namespace detail {
// Comment finit un parcours : toutes les lignes lues (pas d'erreur), une erreur, ou une base laissée
// de côté pour sa taille.
struct Parcours
{
    std::optional<ErreurLecture> erreur;
    bool tropGrosse = false;
};
// Copie, ouvre, prépare, lie ?1 à `limite` et passe chaque ligne à `pourChaqueLigne`.
[[nodiscard]] Parcours parcourir(const QString &base, const char *requete, qint64 limite,
                                 const std::function<void(const Ligne &)> &pourChaqueLigne,
                                 const QString &racineTemporaire);
} // namespace detail

// Exécute `requete` (UTF-8) sur une copie de la base `base`, son premier paramètre lié à
// `limite`, et rend dans l'ordre des lignes ce que `ligne` en tire ; une ligne pour laquelle il
// ne rend rien est sautée. Une erreur en cours de route rend `illisible`, jamais une liste
// partielle. Le dossier temporaire est créé dans `racineTemporaire` (celui du système quand il
// est vide). Avec une `memoire`, une base inchangée depuis sa dernière lecture réussie, ou depuis
// qu'elle a été laissée de côté, rend la même chose sans copie. Ne lève jamais.
template <typename LecteurLigne,
          typename Valeur = typename std::invoke_result_t<LecteurLigne &, const Ligne &>::value_type>
[[nodiscard]] Lecture<QList<Valeur>> lire(const QString &base, const char *requete, qint64 limite, LecteurLigne &&ligne,
                                          const QString &racineTemporaire = QString(),
                                          Memoire<Valeur> *memoire = nullptr)
{
    std::optional<Empreinte> empreinte;
    if (memoire) {
        empreinte = Empreinte::de(base);
        if (std::optional<Lecture<QList<Valeur>>> deja = memoire->reprendre(base, *empreinte))
            return std::move(*deja);
    }
    QList<Valeur> valeurs;
    const detail::Parcours parcours = detail::parcourir(
        base, requete, limite,
        [&](const Ligne &courante) {
            if (std::optional<Valeur> valeur = ligne(courante))
                valeurs.append(std::move(*valeur));
        },
        racineTemporaire);
    Lecture<QList<Valeur>> lecture =
        parcours.erreur ? Lecture<QList<Valeur>>(*parcours.erreur) : Lecture<QList<Valeur>>(std::move(valeurs));
    // Une copie ratée peut réussir au prochain essai : seules les issues qui tiennent à la base se gardent.
    if (memoire && (!parcours.erreur || parcours.tropGrosse))
        memoire->garder(base, *empreinte, lecture);
    return lecture;
}

} // namespace BaseCopiee
} // namespace corvane
