#include "Plateforme/Linux/Affichage.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace plateforme {

namespace {

bool defini(const char *variable)
{
    const char *valeur = std::getenv(variable);
    return valeur && *valeur;
}

} // namespace

bool plateformeQtImposee()
{
    const char *valeur = std::getenv("QT_QPA_PLATFORM");
    return valeur && *valeur && std::strncmp(valeur, "wayland", 7) != 0;
}

std::optional<QString> raisonSansAffichage()
{
    // Une plateforme Qt imposée (hors écran…) se charge elle-même de l'affichage.
    if (plateformeQtImposee())
        return std::nullopt;
    if (!defini("DISPLAY")) {
        if (defini("WAYLAND_DISPLAY"))
            return corvane::Localisation::texte(u"Pimlet a besoin de X11 : sous Wayland, il passe par Xwayland, mais "
                                                u"DISPLAY n'est pas défini (Xwayland ne tourne pas).");
        return corvane::Localisation::texte(u"aucun affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini.");
    }
    xcb_connection_t *connexion = xcb_connect(nullptr, nullptr);
    const bool erreur = xcb_connection_has_error(connexion) != 0;
    xcb_disconnect(connexion);
    if (erreur)
        return corvane::Localisation::texte(u"l'affichage %1 ne répond pas.")
            .arg(QString::fromLocal8Bit(std::getenv("DISPLAY")));
    return std::nullopt;
}

} // namespace plateforme
