#pragma once

#include "Plateforme/Automatisation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace plateforme {

// Le bureau et ses icônes, que tient le gestionnaire de fichiers : on les lit toutes d'un coup et on les place par
// leur nom, comme le font les deux gestionnaires de son script. S'y ajoutent les préférences des domaines qui
// disent comment le bureau se range. Fil principal.
class Bureau
{
public:
    using InfosErreur = Automatisation::InfosErreur;

    // Ce que rend la lecture : des listes parallèles telles que le gestionnaire les donne. Leurs longueurs et la
    // forme des positions se vérifient au-dessus.
    struct Lecture
    {
        QStringList noms;
        // Chacune devrait tenir deux nombres, x puis y, dans l'espace des cadres d'écrans.
        QList<QList<double>> positions;
        QStringList genres;
        QList<std::optional<QDateTime>> dates;
        // La classe de chaque élément (« cdis » pour un disque).
        QList<CodeAE> classes;
        // Le rangement de la présentation du bureau ; vide quand il n'a pas pu être lu.
        QString arrangement;

        bool operator==(const Lecture &) const = default;
    };

    virtual ~Bureau() = default;

    // Tous les éléments du bureau, dans l'ordre du gestionnaire de fichiers ; ou l'erreur de l'appel.
    [[nodiscard]] virtual std::variant<Lecture, InfosErreur> lire() = 0;
    // Place chaque élément nommé à (x, y), indice par indice ; rend le nombre d'éléments placés. Un élément qui
    // ne se place pas est passé, sauf quand le refus de piloter ou un gestionnaire injoignable arrête tout.
    [[nodiscard]] virtual std::variant<int, InfosErreur> placer(const QStringList &noms, const QList<qint32> &x,
                                                                const QList<qint32> &y) = 0;
    // Les préférences d'un domaine, clé par clé ; vide pour un domaine inconnu.
    virtual QVariantMap preferences(const QString &domaine) const = 0;
};

} // namespace plateforme
