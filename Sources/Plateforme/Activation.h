#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>

namespace plateforme {

// La fenêtre active : le processus qui la tient et son cadre à l'écran, sans décorations.
struct FenetreDevant
{
    qint64 pid = 0;
    QRectF cadre;
    bool operator==(const FenetreDevant &) const = default;
};

// La fenêtre active du bureau. La barre prend le clavier en s'ouvrant (X11 n'a pas de panneau qui reçoive
// les touches sans être activé) et le rend en se fermant à la fenêtre qui l'avait, pour que ce qu'elle
// colle arrive là où l'utilisateur tapait. Fil principal.
class Activation
{
public:
    virtual ~Activation() = default;

    // La fenêtre active maintenant ; rien quand le bureau n'en dit aucune.
    virtual std::optional<quint64> fenetreActive() const = 0;
    // Son processus et son cadre ; rien quand le bureau ne les dit pas.
    virtual std::optional<FenetreDevant> fenetreDevant() const = 0;
    // Demande au bureau d'activer cette fenêtre ; faux quand la demande n'a pas pu partir.
    virtual bool activer(quint64 fenetre) = 0;
};

} // namespace plateforme
