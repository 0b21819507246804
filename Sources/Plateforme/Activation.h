#pragma once

#include <QtGlobal>

#include <optional>

namespace plateforme {

// La fenêtre active du bureau. La barre prend le clavier en s'ouvrant (X11 n'a pas de panneau qui reçoive
// les touches sans être activé) et le rend en se fermant à la fenêtre qui l'avait, pour que ce qu'elle
// colle arrive là où l'utilisateur tapait. Fil principal.
class Activation
{
public:
    virtual ~Activation() = default;

    // La fenêtre active maintenant ; rien quand le bureau n'en dit aucune.
    virtual std::optional<quint64> fenetreActive() const = 0;
    // Demande au bureau d'activer cette fenêtre ; faux quand la demande n'a pas pu partir.
    virtual bool activer(quint64 fenetre) = 0;
};

} // namespace plateforme
