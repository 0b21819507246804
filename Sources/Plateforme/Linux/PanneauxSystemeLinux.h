#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/PanneauxSysteme.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace plateforme {

// Un bureau Linux n'a qu'un des panneaux : les réglages des raccourcis clavier du bureau en service
// (XDG_CURRENT_DESKTOP). GNOME, KDE et Xfce en ont chacun un programme ; un autre bureau, ou un programme absent,
// n'en a pas. Ni accueil des réglages, ni listes d'autorisations, ni éléments de session : X11 n'a pas ces droits.
class PanneauxSystemeLinux final : public PanneauxSysteme
{
public:
    struct Programme
    {
        QString executable;
        QStringList arguments;

        friend bool operator==(const Programme &, const Programme &) = default;
    };

    using Trouver = corvane::Branchement<QString(const QString &)>;

    // `bureau` : la valeur de XDG_CURRENT_DESKTOP (des noms séparés par « : ») ; `trouver` rend le chemin d'un
    // exécutable du PATH, vide quand il n'y est pas (celui du système : `dansLePath`).
    PanneauxSystemeLinux(QString bureau, Trouver trouver);

    [[nodiscard]] bool a(Panneau panneau) const override;
    [[nodiscard]] bool ouvrir(Panneau panneau) override;

    // Le programme des réglages du clavier de ce bureau, chemin complet ; rien sans lui.
    std::optional<Programme> reglagesClavier() const;

    // XDG_CURRENT_DESKTOP, tel que la session le donne.
    static QString courant();
    // Le chemin de l'exécutable de ce nom dans le PATH ; vide quand il n'y est pas.
    static QString dansLePath(const QString &nom);

private:
    QString bureau_;
    Trouver trouver_;
};

} // namespace plateforme
