#pragma once

#include <QUrl>

namespace plateforme {

// L'ouverture des panneaux des réglages du système par leur adresse, et celle des réglages des raccourcis clavier
// du bureau en service.
class PanneauxSysteme
{
public:
    virtual ~PanneauxSysteme() = default;

    // Faux quand le système refuse l'adresse.
    [[nodiscard]] virtual bool ouvrir(const QUrl &adresse) = 0;
    // Le bureau en service a des réglages des raccourcis clavier installés.
    [[nodiscard]] virtual bool aReglagesClavier() const = 0;
    // Les ouvre ; faux quand il n'y en a pas, ou qu'ils ne démarrent pas.
    [[nodiscard]] virtual bool ouvrirReglagesClavier() = 0;
};

} // namespace plateforme
