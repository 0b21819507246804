// Ce que partagent les petits clients X des essais qui tiennent une sélection : la libération des réponses de xcb,
// les atomes par leur nom et la réponse à une demande.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace clientXcb {

struct Liberer
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};
template <typename T>
using Reponse = std::unique_ptr<T, Liberer>;

inline xcb_atom_t atome(xcb_connection_t *cx, const char *nom)
{
    const Reponse<xcb_intern_atom_reply_t> reponse(
        xcb_intern_atom_reply(cx, xcb_intern_atom(cx, 0, static_cast<uint16_t>(std::strlen(nom)), nom), nullptr));
    return reponse ? reponse->atom : xcb_atom_t(XCB_ATOM_NONE);
}

inline void notifier(xcb_connection_t *cx, const xcb_selection_request_event_t &demande, xcb_atom_t propriete)
{
    xcb_selection_notify_event_t avis{};
    avis.response_type = XCB_SELECTION_NOTIFY;
    avis.time = demande.time;
    avis.requestor = demande.requestor;
    avis.selection = demande.selection;
    avis.target = demande.target;
    avis.property = propriete;
    xcb_send_event(cx, 0, demande.requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&avis));
    xcb_flush(cx);
}

} // namespace clientXcb
