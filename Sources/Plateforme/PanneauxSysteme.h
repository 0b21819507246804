#pragma once

#include <QUrl>

namespace plateforme {

// L'ouverture des panneaux des réglages du système par leur adresse.
class PanneauxSysteme
{
public:
    virtual ~PanneauxSysteme() = default;

    // Faux quand le système refuse l'adresse.
    [[nodiscard]] virtual bool ouvrir(const QUrl &adresse) = 0;
};

} // namespace plateforme
