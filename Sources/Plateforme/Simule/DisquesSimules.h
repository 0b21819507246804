#pragma once

#include "Plateforme/Disques.h"

namespace plateforme {

// Des volumes en mémoire. Une éjection est notée et retire le volume de la liste, comme le vrai système
// une fois le support parti.
class DisquesSimules final : public Disques
{
public:
    QList<VolumeMonte> volumes;
    // La table des montages ne se lit pas.
    bool illisible = false;
    bool refuser = false;
    // Ces volumes-là refusent de partir.
    QList<QString> cheminsRefuses;

    QList<QString> ejections;
    mutable int lectures = 0;

    std::optional<QList<VolumeMonte>> lister() const override;
    [[nodiscard]] bool ejecter(const QString &chemin) override;
};

} // namespace plateforme
