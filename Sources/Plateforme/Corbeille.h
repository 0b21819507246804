#pragma once

namespace plateforme {

// La corbeille de l'utilisateur. Fil principal.
class Corbeille
{
public:
    virtual ~Corbeille() = default;

    // Supprime définitivement tout ce qu'elle contient ; faux quand un élément est resté.
    [[nodiscard]] virtual bool vider() = 0;
    // La montre dans le gestionnaire de fichiers ; faux quand le bureau ne l'ouvre pas.
    [[nodiscard]] virtual bool afficher() = 0;
};

} // namespace plateforme
