/*
 * Finds out, before Qt starts, whether an X11 display can be reached, and keeps a translated
 * reason when it cannot. The constructor reads the environment first and only then tries a real
 * connection, which the destructor closes.
 */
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
    // Only the first seven letters are compared, so "wayland-egl" counts as Wayland too; an empty
    // value counts as unset.
    const char *valeur = std::getenv("QT_QPA_PLATFORM");
    return valeur && *valeur && std::strncmp(valeur, "wayland", 7) != 0;
}

SondeAffichage::SondeAffichage()
{
    // Une plateforme Qt imposée (hors écran…) se charge elle-même de l'affichage.
    if (plateformeQtImposee())
        return;
    if (!defini("DISPLAY")) {
        if (defini("WAYLAND_DISPLAY"))
            raison_ = corvane::Localisation::texte(u"Pimlet a besoin de X11 : sous Wayland, il passe par Xwayland, "
                                                   u"mais DISPLAY n'est pas défini (Xwayland ne tourne pas).");
        else
            raison_ = corvane::Localisation::texte(u"aucun affichage : ni DISPLAY ni WAYLAND_DISPLAY n'est défini.");
        return;
    }
    connexion_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connexion_) != 0)
        raison_ = corvane::Localisation::texte(u"l'affichage %1 ne répond pas.")
                      .arg(QString::fromLocal8Bit(std::getenv("DISPLAY")));
}

SondeAffichage::~SondeAffichage()
{
    // Null when the constructor returned early. A connection that failed is still an object to
    // release, so the error state is not tested here.
    if (connexion_)
        xcb_disconnect(connexion_);
}

} // namespace plateforme
