#pragma once

#include "Plateforme/Bureau.h"

#include <QHash>
#include <QPointF>

namespace plateforme {

// Un bureau en mémoire : ses éléments, le rangement de sa présentation, les préférences de ses domaines, et les
// échecs que les essais y programment, avec les numéros d'erreur du gestionnaire de fichiers.
class BureauSimule final : public Bureau
{
public:
    struct Element
    {
        QString nom;
        QPointF position;
        QString genre;
        std::optional<QDateTime> modifieLe;
        bool estDisque = false;
        // Son placement échoue avec ce numéro : passé, ou tout arrêté pour un refus ou une absence.
        std::optional<int> echecPlacement;
    };

    // Un appel de placement reçu.
    struct Placement
    {
        QStringList noms;
        QList<qint32> x;
        QList<qint32> y;

        bool operator==(const Placement &) const = default;
    };

    // Les numéros qui arrêtent le placement au lieu de passer l'élément.
    static bool arreteLePlacement(int numero);

    QList<Element> elements;
    QString arrangement;
    // Les domaines de préférences, par nom.
    QHash<QString, QVariantMap> domaines;
    // La prochaine lecture, ou chaque placement, échoue avec ce numéro (rien : pas de numéro).
    std::optional<std::optional<int>> echecLecture;
    std::optional<std::optional<int>> echecPlacement;
    // Remplace la réponse tirée des éléments : une réponse mal formée.
    std::optional<Lecture> reponseLecture;

    // Les relevés.
    int lectures = 0;
    QList<Placement> placements;

    std::variant<Lecture, InfosErreur> lire() override;
    std::variant<int, InfosErreur> placer(const QStringList &noms, const QList<qint32> &x,
                                          const QList<qint32> &y) override;
    QVariantMap preferences(const QString &domaine) const override { return domaines.value(domaine); }

    // L'élément de ce nom, le premier ; rien quand il n'y en a pas.
    const Element *element(const QString &nom) const;
};

} // namespace plateforme
