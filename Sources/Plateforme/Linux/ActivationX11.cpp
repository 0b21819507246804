/*
 * Finds the active X11 window, its process and its place on screen, and asks for a given window to
 * receive the keyboard. The queries start from a property of the root window, read through one
 * helper that also tells activer whether a window manager is present. That answer decides between
 * setting the focus directly and sending the manager a request. Reads wait for the server's reply,
 * whereas activer only sends.
 */
#include "Plateforme/Linux/ActivationX11.h"

#include "Plateforme/Linux/SelectionX11.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace plateforme {

namespace {

// xcb allocates replies with malloc, so they must go back through free; the default deleter of
// unique_ptr would call delete.
struct Liberer
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};

xcb_window_t racine(xcb_connection_t *connexion)
{
    // Takes the first screen of the connection; 0 stands for no screen, and callers test for it.
    const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
    return ecran ? ecran->root : 0;
}

// La première valeur d'une propriété de fenêtres de la racine, ou rien.
std::optional<xcb_window_t> fenetreDeLaRacine(xcb_connection_t *connexion, const char *nom)
{
    const quint32 atome = SelectionX11::atome(connexion, nom);
    const xcb_window_t r = racine(connexion);
    if (!atome || !r)
        return std::nullopt;
    // The length of 1 counts 32-bit units, so at most one window identifier comes back. A property
    // that is absent or of another type yields a reply without a value, which the format and
    // length checks reject before the read.
    std::unique_ptr<xcb_get_property_reply_t, Liberer> reponse(
        xcb_get_property_reply(connexion, xcb_get_property(connexion, 0, r, atome, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reponse || reponse->format != 32 || xcb_get_property_value_length(reponse.get()) < 4)
        return std::nullopt;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reponse.get()));
}

} // namespace

std::optional<quint64> ActivationX11::fenetreActive() const
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion)
        return std::nullopt;
    const auto active = fenetreDeLaRacine(connexion, "_NET_ACTIVE_WINDOW");
    if (!active || *active == XCB_NONE)
        return std::nullopt;
    return *active;
}

std::optional<FenetreDevant> ActivationX11::fenetreDevant() const
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion)
        return std::nullopt;
    const auto active = fenetreDeLaRacine(connexion, "_NET_ACTIVE_WINDOW");
    const quint32 atomePid = SelectionX11::atome(connexion, "_NET_WM_PID");
    if (!active || *active == XCB_NONE || !atomePid)
        return std::nullopt;
    // Les trois demandes partent ensemble ; chaque réponse est lue, même quand une autre manque.
    const auto demandePid = xcb_get_property(connexion, 0, *active, atomePid, XCB_ATOM_CARDINAL, 0, 1);
    const auto demandeTaille = xcb_get_geometry(connexion, *active);
    // The geometry reply gives a position relative to the parent, often a frame added by the
    // window manager. Translating the window's own origin gives root coordinates: at (4, 28)
    // inside a borderless frame at (100, 50), the result is (104, 78).
    const auto demandePlace = xcb_translate_coordinates(connexion, *active, racine(connexion), 0, 0);
    std::unique_ptr<xcb_get_property_reply_t, Liberer> pid(xcb_get_property_reply(connexion, demandePid, nullptr));
    std::unique_ptr<xcb_get_geometry_reply_t, Liberer> taille(
        xcb_get_geometry_reply(connexion, demandeTaille, nullptr));
    std::unique_ptr<xcb_translate_coordinates_reply_t, Liberer> place(
        xcb_translate_coordinates_reply(connexion, demandePlace, nullptr));
    if (!pid || pid->format != 32 || xcb_get_property_value_length(pid.get()) < 4 || !taille || !place)
        return std::nullopt;
    return FenetreDevant{*static_cast<const quint32 *>(xcb_get_property_value(pid.get())),
                         QRectF(place->dst_x, place->dst_y, taille->width, taille->height)};
}

bool ActivationX11::activer(quint64 fenetre)
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    const xcb_window_t r = connexion ? racine(connexion) : 0;
    // X11 identifiers have 32 bits: a larger value would be cut by the cast below and could name
    // another window.
    if (!r || fenetre == 0 || fenetre > 0xFFFFFFFFu)
        return false;
    const auto cible = static_cast<xcb_window_t>(fenetre);
    if (!fenetreDeLaRacine(connexion, "_NET_SUPPORTING_WM_CHECK")) {
        // Aucun gestionnaire : personne d'autre ne donne le clavier.
        xcb_set_input_focus(connexion, XCB_INPUT_FOCUS_POINTER_ROOT, cible, XCB_CURRENT_TIME);
        // xcb buffers requests, so without the flush this one could stay unsent. True means the
        // request was sent, not that the window has the keyboard.
        xcb_flush(connexion);
        return true;
    }
    // Source 2 (un outil du bureau) : le gestionnaire ne la traite pas comme une application qui vole le
    // clavier, puisque c'est l'utilisateur qui ferme la barre.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = cible;
    message.type = SelectionX11::atome(connexion, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = 0;
    if (!message.type)
        return false;
    // The event goes to the root, with the masks a window manager listens on there; the target
    // window is named only inside the message.
    xcb_send_event(connexion, 0, r, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(connexion);
    return true;
}

} // namespace plateforme
