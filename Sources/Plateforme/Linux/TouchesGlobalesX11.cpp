/*
 * Grabs keys on the root window of an X display and reports each first press to the installed
 * receivers. enregistrer translates a key, grabs it under every lock state and files it in
 * saisies_; traiter matches incoming presses against that map and hands the number to
 * gestionnaires_; retirer undoes a grab. The object has its own X connection, which a socket
 * notifier watches from the Qt event loop. Without a connection, connexion_ stays null and
 * registrations are refused. enfoncees_ remembers the keys held down, so that repeats are dropped.
 */
#include "Plateforme/Linux/TouchesGlobalesX11.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/XkbXcb.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace plateforme {

namespace {

constexpr quint32 symboleVerrNum = 0xff7f;
// Only these modifiers count when a press is matched. The lock bits are left out, so a press with
// Caps Lock on still equals the registered mask.
constexpr quint16 pertinents = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

TouchesGlobalesX11::TouchesGlobalesX11(const QByteArray &affichage, QObject *parent)
    : QObject(parent)
{
    const QByteArray nom = affichage.isEmpty() ? qgetenv("DISPLAY") : affichage;
    if (nom.isEmpty())
        return;
    connexion_ = xcb_connect(nom.constData(), nullptr);
    if (xcb_connection_has_error(connexion_)) {
        // xcb_connect returns an object even on failure, and it must still be released. The null
        // pointer is what the other methods test.
        xcb_disconnect(connexion_);
        connexion_ = nullptr;
        return;
    }
    racine_ = xcb_setup_roots_iterator(xcb_get_setup(connexion_)).data->root;
    // Une touche tenue se répète en pressions seules, sans relâchements entre elles : on les reconnaît.
    const auto *xkb = xcb_get_extension_data(connexion_, &xcb_xkb_id);
    if (xkb && xkb->present) {
        // The extension has to be enabled for this client before its flags can be set. The replies
        // are freed unread, since only the effect matters. Without detectable repeat, a held key
        // would also send releases, which would empty enfoncees_ and make each repeat look like a
        // new press.
        std::free(xcb_xkb_use_extension_reply(connexion_, xcb_xkb_use_extension(connexion_, 1, 0), nullptr));
        std::free(xcb_xkb_per_client_flags_reply(
            connexion_,
            xcb_xkb_per_client_flags(connexion_, XCB_XKB_ID_USE_CORE_KBD,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
            nullptr));
    }
    notificateur_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connexion_), QSocketNotifier::Read);
    connect(notificateur_.get(), &QSocketNotifier::activated, this, &TouchesGlobalesX11::traiter);
}

TouchesGlobalesX11::~TouchesGlobalesX11()
{
    // The notifier must stop watching the descriptor before the connection closes it.
    notificateur_.reset();
    if (!connexion_)
        return;
    for (const auto &[reference, saisie] : saisies_)
        relacher(saisie);
    xcb_flush(connexion_);
    xcb_disconnect(connexion_);
}

quint16 TouchesGlobalesX11::masqueX(quint32 modificateurs)
{
    quint16 masque = 0;
    // For example, commande with majuscule gives 0x40 | 0x01, that is 0x41.
    if (modificateurs & commande)
        masque |= XCB_MOD_MASK_4;
    if (modificateurs & option)
        masque |= XCB_MOD_MASK_1;
    if (modificateurs & controle)
        masque |= XCB_MOD_MASK_CONTROL;
    if (modificateurs & majuscule)
        masque |= XCB_MOD_MASK_SHIFT;
    return masque;
}

quint16 TouchesGlobalesX11::masqueVerrNum() const
{
    // The modifier bit that Num Lock uses depends on the keyboard mapping, so it is looked up:
    // first the symbols of each key, then the keys bound to each modifier. The result is 0 when
    // Num Lock has no modifier or a reply fails.
    const xcb_setup_t *installation = xcb_get_setup(connexion_);
    const xcb_keycode_t premier = installation->min_keycode;
    const int nombre = installation->max_keycode - premier + 1;
    auto *table = xcb_get_keyboard_mapping_reply(
        connexion_, xcb_get_keyboard_mapping(connexion_, premier, static_cast<uint8_t>(nombre)), nullptr);
    auto *modificateurs = xcb_get_modifier_mapping_reply(connexion_, xcb_get_modifier_mapping(connexion_), nullptr);
    quint16 masque = 0;
    if (table && modificateurs) {
        const xcb_keysym_t *symboles = xcb_get_keyboard_mapping_keysyms(table);
        const int parTouche = table->keysyms_per_keycode;
        const int longueur = xcb_get_keyboard_mapping_keysyms_length(table);
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(modificateurs);
        const int parModificateur = modificateurs->keycodes_per_modifier;
        // The modifier table has eight rows of equal length, and the row number is the bit number:
        // Num Lock in row 4 gives 1 << 4, or 0x10.
        for (int modificateur = 0; modificateur < 8 && !masque; ++modificateur) {
            for (int i = 0; i < parModificateur; ++i) {
                const xcb_keycode_t code = codes[modificateur * parModificateur + i];
                // Unused slots hold 0, below the first valid keycode; going on would give a
                // negative index into the symbols.
                if (code < premier)
                    continue;
                const int debut = (code - premier) * parTouche;
                for (int j = 0; j < parTouche && debut + j < longueur; ++j) {
                    if (symboles[debut + j] == symboleVerrNum)
                        masque = static_cast<quint16>(1u << modificateur);
                }
            }
        }
    }
    std::free(table);
    std::free(modificateurs);
    return masque;
}

TouchesGlobales::Essai TouchesGlobalesX11::enregistrer(quint16 codeTouche, quint32 modificateurs, quint32 numero,
                                                       bool exclusif)
{
    const quint8 codeX = ClavierX11::codeX(codeTouche);
    if (!connexion_ || codeX == 0)
        return Essai::refus(Issue::toucheInconnue);
    if (!exclusif)
        return Essai::refus(Issue::dejaPrise);
    const quint16 masque = masqueX(modificateurs);
    // Le serveur laisse un client saisir deux fois la même touche, la seconde remplaçant la première :
    // ce que nous tenons déjà est pris, comme le serait la touche d'un autre.
    for (const auto &[reference, saisie] : saisies_) {
        if (saisie.codeX == codeX && saisie.masque == masque)
            return Essai::refus(Issue::dejaPrise);
    }

    const quint16 verrNum = masqueVerrNum();
    // A grab matches the exact modifier state, so each mix of locks needs its own. With Num Lock
    // at 0x10 and Caps Lock at 0x02, the extras are 0, 0x02, 0x10 and 0x12. The second pair is
    // skipped when it would repeat the first.
    std::vector<quint16> verrous{0, XCB_MOD_MASK_LOCK};
    if (verrNum != 0 && verrNum != XCB_MOD_MASK_LOCK) {
        verrous.push_back(verrNum);
        verrous.push_back(verrNum | XCB_MOD_MASK_LOCK);
    }
    std::vector<xcb_void_cookie_t> demandes;
    for (const quint16 verrou : verrous) {
        // All the requests are queued before the first check below, so the variants need not each
        // wait for the previous answer.
        demandes.push_back(xcb_grab_key_checked(connexion_, 1, racine_, masque | verrou, codeX, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC));
    }
    Saisie saisie{codeX, masque, {}, numero};
    Essai refus;
    for (std::size_t i = 0; i < demandes.size(); ++i) {
        xcb_generic_error_t *erreur = xcb_request_check(connexion_, demandes[i]);
        if (!erreur) {
            // Only accepted variants are recorded, so relacher gives back exactly what was
            // obtained.
            saisie.variantes.push_back(masque | verrous[i]);
            continue;
        }
        // The first error decides the answer, and later ones are just freed. An access error means
        // another client already holds the combination.
        if (refus.enregistree())
            refus = erreur->error_code == XCB_ACCESS ? Essai::refus(Issue::dejaPrise)
                                                     : Essai::refus(Issue::refusee, erreur->error_code);
        std::free(erreur);
    }
    // Les réponses ont pu amener des événements que la boucle ne verra pas venir.
    QMetaObject::invokeMethod(this, &TouchesGlobalesX11::traiter, Qt::QueuedConnection);
    if (!refus.enregistree()) {
        // Les variantes saisies sont rendues avant de répondre : la touche reste libre pour celui qui la tient.
        relacher(saisie);
        attendreLeServeur();
        if (refus.issue == Issue::refusee)
            qCCritical(corvane::Journal::general(), "saisie de touche refusée par le serveur X (erreur %d)",
                       refus.codeErreur);
        return refus;
    }
    const Reference reference = prochaineReference_++;
    saisies_[reference] = std::move(saisie);
    return {Issue::enregistree, 0, reference};
}

void TouchesGlobalesX11::relacher(const Saisie &saisie)
{
    // This only queues the requests; the caller has to flush or make a round trip for them to take
    // effect.
    for (const quint16 variante : saisie.variantes)
        xcb_ungrab_key(connexion_, saisie.codeX, racine_, variante);
}

void TouchesGlobalesX11::retirer(Reference reference)
{
    const auto trouvee = saisies_.find(reference);
    // An unknown or already removed reference is ignored, so removing twice does no harm.
    if (trouvee == saisies_.end())
        return;
    relacher(trouvee->second);
    saisies_.erase(trouvee);
    // Le relâchement part tout de suite : un autre client peut la saisir aussitôt après.
    attendreLeServeur();
}

void TouchesGlobalesX11::attendreLeServeur()
{
    // Un aller-retour : le serveur a traité tout ce qui précède.
    std::free(xcb_get_input_focus_reply(connexion_, xcb_get_input_focus(connexion_), nullptr));
}

TouchesGlobales::Jeton TouchesGlobalesX11::installer(std::function<void(quint32)> recevoir)
{
    return gestionnaires_.installer(std::move(recevoir));
}

void TouchesGlobalesX11::desinstaller(Jeton jeton)
{
    gestionnaires_.desinstaller(jeton);
}

void TouchesGlobalesX11::traiter()
{
    if (!connexion_)
        return;
    // Polling does not block, and the queue is drained completely because one wake-up of the
    // notifier can stand for several events.
    while (xcb_generic_event_t *evenement = xcb_poll_for_event(connexion_)) {
        // The high bit only marks events sent by another client and is not part of the type.
        const uint8_t type = evenement->response_type & 0x7F;
        if (type == XCB_KEY_RELEASE) {
            // The release is matched by keycode alone, so it counts even if the modifiers were let
            // go first.
            enfoncees_.erase(reinterpret_cast<const xcb_key_release_event_t *>(evenement)->detail);
        } else if (type == XCB_KEY_PRESS) {
            const auto *appui = reinterpret_cast<const xcb_key_press_event_t *>(evenement);
            const quint16 etat = appui->state & pertinents;
            std::optional<quint32> numero;
            for (const auto &[reference, saisie] : saisies_) {
                if (saisie.codeX == appui->detail && saisie.masque == etat)
                    numero = saisie.numero;
            }
            // The insertion fails while the key is already held, which drops repeats until its
            // release. The number is tested first, so presses that match no grab are not
            // remembered.
            if (numero && enfoncees_.insert(appui->detail).second)
                gestionnaires_.remettre(*numero);
        }
        std::free(evenement);
    }
}

} // namespace plateforme
