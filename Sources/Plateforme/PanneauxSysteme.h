#pragma once

namespace plateforme {

// Les panneaux des réglages du système que le programme peut demander.
enum class Panneau
{
    // L'accueil des réglages, où l'on se replie quand un panneau refuse de s'ouvrir.
    accueil,
    // Les raccourcis clavier du bureau en service.
    clavier,
    // La liste des applications permises à piloter les autres (Accessibilité).
    accessibilite,
    // La liste des applications permises à lire tous les fichiers.
    fichiers,
    // Les éléments ouverts à l'ouverture de session.
    ouvertureSession,
};

// L'ouverture des panneaux des réglages du système. Chaque système dit lesquels il a : une vue n'offre de bouton
// que pour ceux-là.
class PanneauxSysteme
{
public:
    virtual ~PanneauxSysteme() = default;

    // Le système en service a ce panneau.
    [[nodiscard]] virtual bool a(Panneau panneau) const = 0;
    // L'ouvre ; faux quand le système ne l'a pas, ou qu'il ne s'ouvre pas.
    [[nodiscard]] virtual bool ouvrir(Panneau panneau) = 0;
};

} // namespace plateforme
