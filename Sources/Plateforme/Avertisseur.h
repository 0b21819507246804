#pragma once

namespace plateforme {

// Le bip du système : ce qu'entend l'utilisateur quand la barre ne peut rien faire de sa touche.
class Avertisseur
{
public:
    virtual ~Avertisseur() = default;
    virtual void biper() = 0;
};

} // namespace plateforme
