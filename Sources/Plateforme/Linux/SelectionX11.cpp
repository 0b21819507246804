/*
 * Puts blocking questions to the X server through xcb: the number of an atom, and the window that
 * owns a selection. Each lookup waits for its reply and gives 0 on failure, so a failed atom can
 * be passed straight to the owner query, which turns 0 away.
 */
#include "Plateforme/Linux/SelectionX11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace plateforme::SelectionX11 {

xcb_connection_t *connexionQt()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

quint32 atome(xcb_connection_t *connexion, const char *nom)
{
    if (!connexion)
        return 0;
    const auto longueur = static_cast<quint16>(std::strlen(nom));
    // The 0 before the length asks the server to create a missing atom.
    xcb_intern_atom_reply_t *reponse =
        xcb_intern_atom_reply(connexion, xcb_intern_atom(connexion, 0, longueur, nom), nullptr);
    if (!reponse)
        return 0;
    const quint32 valeur = reponse->atom;
    std::free(reponse);
    return valeur;
}

quint32 proprietaire(xcb_connection_t *connexion, quint32 selection)
{
    if (!connexion || !selection)
        return 0;
    xcb_get_selection_owner_reply_t *reponse =
        xcb_get_selection_owner_reply(connexion, xcb_get_selection_owner(connexion, selection), nullptr);
    if (!reponse)
        return 0;
    const quint32 fenetre = reponse->owner;
    std::free(reponse);
    return fenetre;
}

} // namespace plateforme::SelectionX11
