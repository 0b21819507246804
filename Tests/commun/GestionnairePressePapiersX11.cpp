// Un petit gestionnaire de presse-papiers, comme celui d'une session : il tient la sélection CLIPBOARD_MANAGER et
// écrit « pret ». À la demande SAVE_TARGETS d'une application qui s'en va, il lit le texte (UTF8_STRING) qu'elle
// tient sur CLIPBOARD, écrit « garde » suivi de ce texte sur une ligne, lui répond, puis prend CLIPBOARD et sert ce
// texte. Il s'arrête de lui-même au bout d'une minute.

#include "ClientSelectionXcb.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

using Horloge = std::chrono::steady_clock;

using clientXcb::atome;
using clientXcb::notifier;
using clientXcb::Reponse;

} // namespace

// Connects to the X server, takes the manager selection with a hidden window, then answers
// selection requests one at a time until the minute is up. A save request makes the program a
// client in turn: it converts CLIPBOARD through `lire`, which waits in `attendreNotification`, and
// only then replies. The saved text lives in `garde_`, which decides whether later CLIPBOARD
// requests are served or refused. Returns 1 if the connection or the selection can't be had, 0 at
// the deadline.
int main()
{
    xcb_connection_t *cx = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(cx))
        return 1;
    const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(cx)).data;
    const xcb_atom_t gestionnaire = atome(cx, "CLIPBOARD_MANAGER");
    const xcb_atom_t presse = atome(cx, "CLIPBOARD");
    const xcb_atom_t sauver = atome(cx, "SAVE_TARGETS");
    const xcb_atom_t cibles = atome(cx, "TARGETS");
    const xcb_atom_t utf8 = atome(cx, "UTF8_STRING");
    const xcb_atom_t garde = atome(cx, "GARDE_DU_GESTIONNAIRE");

    // Never mapped: it exists to own selections and to carry the property into which the other
    // application writes its content.
    const xcb_window_t fenetre = xcb_generate_id(cx);
    xcb_create_window(cx, XCB_COPY_FROM_PARENT, fenetre, ecran->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(cx, fenetre, gestionnaire, XCB_CURRENT_TIME);
    // Taking a selection brings no reply, so ownership is confirmed by asking the server; « pret »
    // must not be written before that.
    const Reponse<xcb_get_selection_owner_reply_t> proprietaire(
        xcb_get_selection_owner_reply(cx, xcb_get_selection_owner(cx, gestionnaire), nullptr));
    if (!proprietaire || proprietaire->owner != fenetre)
        return 1;
    std::fputs("pret\n", stdout);
    std::fflush(stdout);

    // One deadline shared by the main loop and the nested wait, so an owner that never answers
    // can't hold the program past it.
    const auto fin = Horloge::now() + std::chrono::minutes(1);
    // Le prochain événement qui convient, avant la fin ; les demandes d'autres clients attendent.
    const auto attendreNotification = [&]() -> Reponse<xcb_selection_notify_event_t> {
        for (;;) {
            if (Horloge::now() >= fin || xcb_connection_has_error(cx))
                return nullptr;
            // The queue is emptied before polling: xcb may already have read events off the
            // socket, and `poll` would not report those.
            if (Reponse<xcb_generic_event_t> evenement{xcb_poll_for_event(cx)}) {
                // The top bit marks an event sent by another client, as this reply is: 31 arrives
                // as 159, and 159 & 0x7f gives 31 again.
                if ((evenement->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
                    return Reponse<xcb_selection_notify_event_t>(
                        reinterpret_cast<xcb_selection_notify_event_t *>(evenement.release()));
                continue;
            }
            // At most 100 ms, so that the deadline and the connection are checked again even when
            // nothing arrives.
            pollfd lecture{xcb_get_file_descriptor(cx), POLLIN, 0};
            ::poll(&lecture, 1, 100);
        }
    };
    // La valeur de CLIPBOARD pour cette cible, lue dans notre propriété ; rien sans réponse.
    const auto lire = [&](xcb_atom_t cible, xcb_timestamp_t moment) -> std::optional<std::string> {
        xcb_convert_selection(cx, fenetre, presse, cible, garde, moment);
        // Requests stay in xcb's buffer until flushed; without this the owner might not see the
        // request while we wait for its answer.
        xcb_flush(cx);
        const auto avis = attendreNotification();
        // A reply without a property is the owner's refusal.
        if (!avis || avis->property == XCB_NONE)
            return std::nullopt;
        // Reads and deletes the property in one request. The length counts 4-byte units, so 1 <<
        // 20 allows 4 MiB.
        const Reponse<xcb_get_property_reply_t> valeur(xcb_get_property_reply(
            cx, xcb_get_property(cx, 1, fenetre, garde, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
        if (!valeur)
            return std::nullopt;
        return std::string(static_cast<const char *>(xcb_get_property_value(valeur.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(valeur.get())));
    };

    // Empty until a text has been read; a saved text of zero length still counts as present.
    std::optional<std::string> garde_;
    for (;;) {
        if (Horloge::now() >= fin)
            return 0;
        pollfd lecture{xcb_get_file_descriptor(cx), POLLIN, 0};
        ::poll(&lecture, 1, 100);
        while (const Reponse<xcb_generic_event_t> evenement{xcb_poll_for_event(cx)}) {
            if ((evenement->response_type & 0x7f) != XCB_SELECTION_REQUEST)
                continue;
            const auto demande = *reinterpret_cast<const xcb_selection_request_event_t *>(evenement.get());
            // Older clients may leave the property unset; the target's name then serves as the
            // property.
            const xcb_atom_t propriete = demande.property == XCB_NONE ? demande.target : demande.property;
            if (demande.selection == gestionnaire && demande.target == sauver) {
                // Les cibles d'abord, puis le texte s'il y est.
                bool texte = false;
                if (const std::optional<std::string> liste = lire(cibles, demande.time)) {
                    // The list is packed 4-byte atoms: 12 bytes give offsets 0, 4 and 8, and an
                    // incomplete tail is ignored.
                    for (std::size_t i = 0; i + 4 <= liste->size(); i += 4) {
                        xcb_atom_t une = XCB_NONE;
                        std::memcpy(&une, liste->data() + i, sizeof une);
                        texte = texte || une == utf8;
                    }
                }
                if (texte)
                    garde_ = lire(utf8, demande.time);
                std::printf("garde %s\n", garde_ ? garde_->c_str() : "(rien)");
                std::fflush(stdout);
                // Answered only once the text is in hand, since the application may quit, taking
                // its selection with it, as soon as it hears back.
                notifier(cx, demande, garde_ ? propriete : XCB_NONE);
                if (garde_) {
                    xcb_set_selection_owner(cx, fenetre, presse, XCB_CURRENT_TIME);
                    xcb_flush(cx);
                }
            } else if (demande.selection == presse && garde_ && demande.target == cibles) {
                const xcb_atom_t liste[] = {cibles, utf8};
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, XCB_ATOM_ATOM, 32, 2,
                                    liste);
                notifier(cx, demande, propriete);
            } else if (demande.selection == presse && garde_ && demande.target == utf8) {
                // Format 8, so the length is in bytes, unlike the target list above, which counts
                // 32-bit atoms.
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, utf8, 8,
                                    static_cast<uint32_t>(garde_->size()), garde_->data());
                notifier(cx, demande, propriete);
            } else {
                // A refusal is sent too, so that the requestor isn't left waiting.
                notifier(cx, demande, XCB_NONE);
            }
        }
        // A broken connection also yields no event, so it has to be told apart from a quiet one
        // here.
        if (xcb_connection_has_error(cx))
            return 1;
    }
}
