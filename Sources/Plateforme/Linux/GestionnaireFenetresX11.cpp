#include "Plateforme/Linux/GestionnaireFenetresX11.h"

#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"
#include "Plateforme/Linux/SelectionX11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include <xcb/xcb.h>

namespace plateforme {

namespace {

// L'événement natif quand c'est un FocusIn du serveur X ; nul sinon.
const xcb_focus_in_event_t *focusIn(const QByteArray &type, const void *message)
{
    if (type != "xcb_generic_event_t")
        return nullptr;
    const auto *evenement = static_cast<const xcb_generic_event_t *>(message);
    if ((evenement->response_type & 0x7f) != XCB_FOCUS_IN)
        return nullptr;
    return static_cast<const xcb_focus_in_event_t *>(message);
}

// Le faux retour est un FocusIn en mode NotifyUngrab. Quand le gestionnaire n'a pas encore donné le clavier à la
// barre, la fenêtre qui l'avait est encore l'accueil ou les réglages : Qt l'activerait et lui enverrait les touches
// tapées dans la barre.
class FauxRetoursTus final : public GestionnaireFenetres::Tenue, public QAbstractNativeEventFilter
{
public:
    explicit FauxRetoursTus(quint32 fenetre)
        : fenetre_(fenetre)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const xcb_focus_in_event_t *focus = focusIn(type, message);
        return focus && focus->mode == XCB_NOTIFY_MODE_UNGRAB && focus->event != fenetre_;
    }

private:
    quint32 fenetre_;
};

} // namespace

void GestionnaireFenetresX11::horsDesListes(quint64 fenetre)
{
    FenetreAuxiliaireX11::horsDesListes(fenetre);
}

bool GestionnaireFenetresX11::compositionActive() const
{
    return FenetreAuxiliaireX11::compositionActive();
}

std::optional<quint16> GestionnaireFenetresX11::codeReference(quint32 codeNatif) const
{
    // Le code natif d'une touche reçue par Qt est, sous X11, le code de la touche du serveur : un octet.
    if (codeNatif == 0 || codeNatif > 0xFF)
        return std::nullopt;
    return ClavierX11::codeReference(static_cast<quint8>(codeNatif));
}

std::optional<bool> GestionnaireFenetresX11::aLeClavier(quint64 fenetre) const
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion || fenetre == 0)
        return std::nullopt;
    xcb_get_input_focus_reply_t *reponse =
        xcb_get_input_focus_reply(connexion, xcb_get_input_focus(connexion), nullptr);
    if (!reponse)
        return std::nullopt;
    const bool elle = reponse->focus == xcb_window_t(fenetre);
    std::free(reponse);
    return elle;
}

bool GestionnaireFenetresX11::donneLeClavier(const QByteArray &type, const void *message) const
{
    // Comme Qt : ni le clavier qui suit la souris, ni la prise d'un grab.
    const xcb_focus_in_event_t *focus = focusIn(type, message);
    return focus && focus->mode != XCB_NOTIFY_MODE_GRAB && focus->detail != XCB_NOTIFY_DETAIL_POINTER;
}

void GestionnaireFenetresX11::amorcerSaisie(quint64 fenetre)
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion || fenetre == 0)
        return;
    // Une touche du serveur à laquelle la disposition ne donne aucun symbole : reçue, elle n'écrit rien.
    const xcb_setup_t *installation = xcb_get_setup(connexion);
    const int premiere = installation->min_keycode, derniere = installation->max_keycode;
    xcb_get_keyboard_mapping_reply_t *table = xcb_get_keyboard_mapping_reply(
        connexion, xcb_get_keyboard_mapping(connexion, xcb_keycode_t(premiere), quint8(derniere - premiere + 1)),
        nullptr);
    if (!table)
        return;
    const xcb_keysym_t *symboles = xcb_get_keyboard_mapping_keysyms(table);
    const int parTouche = table->keysyms_per_keycode;
    const int lus = xcb_get_keyboard_mapping_keysyms_length(table);
    std::optional<xcb_keycode_t> muette;
    for (int i = 0; !muette && (i + 1) * parTouche <= lus; ++i) {
        if (std::all_of(symboles + i * parTouche, symboles + (i + 1) * parTouche,
                        [](xcb_keysym_t s) { return s == XCB_NO_SYMBOL; }))
            muette = xcb_keycode_t(premiere + i);
    }
    std::free(table);
    if (!muette)
        return;
    xcb_key_press_event_t touche{};
    touche.response_type = XCB_KEY_PRESS;
    touche.detail = *muette;
    touche.time = XCB_CURRENT_TIME;
    touche.root = xcb_setup_roots_iterator(installation).data->root;
    touche.event = xcb_window_t(fenetre);
    touche.child = XCB_NONE;
    touche.same_screen = 1;
    // Sans masque, l'événement va au seul programme qui a créé la fenêtre : le nôtre.
    xcb_send_event(connexion, 0, xcb_window_t(fenetre), XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&touche));
    xcb_flush(connexion);
}

void GestionnaireFenetresX11::envoyerDemandes()
{
    if (xcb_connection_t *connexion = SelectionX11::connexionQt())
        xcb_flush(connexion);
}

quint32 GestionnaireFenetresX11::poserRepere()
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion)
        return 0;
    // Une demande sans réponse ni effet : seul compte son numéro dans le fil.
    return xcb_no_operation(connexion).sequence;
}

bool GestionnaireFenetresX11::viderDecouverteCouverte(const QByteArray &type, void *message, quint32 repere,
                                                      const QRegion &couverte, qreal ratio) const
{
    if (type != "xcb_generic_event_t" || repere == 0 || ratio <= 0)
        return false;
    auto *evenement = static_cast<xcb_generic_event_t *>(message);
    if ((evenement->response_type & 0x7f) != XCB_EXPOSE)
        return false;
    // Le numéro d'un événement est celui de la dernière demande du programme que le serveur avait lue quand il
    // l'a fait : avant le repère, la découverte précède tout ce qui a été peint et envoyé après lui.
    if (qint32(evenement->full_sequence - repere) >= 0)
        return false;
    auto *exposition = reinterpret_cast<xcb_expose_event_t *>(evenement);
    // En pixels indépendants, arrondie vers l'extérieur : la zone n'est jamais réduite.
    const int gauche = int(std::floor(exposition->x / ratio)), haut = int(std::floor(exposition->y / ratio));
    const int droite = int(std::ceil((exposition->x + exposition->width) / ratio));
    const int bas = int(std::ceil((exposition->y + exposition->height) / ratio));
    if (!QRegion(QRect(QPoint(gauche, haut), QPoint(droite - 1, bas - 1))).subtracted(couverte).isEmpty())
        return false;
    // Vidé plutôt que tu : Qt suit le compte des expositions qui se suivent et attend la dernière.
    exposition->width = 0;
    exposition->height = 0;
    return true;
}

std::unique_ptr<GestionnaireFenetres::Tenue> GestionnaireFenetresX11::taireRetoursDuClavier(quint64 fenetre)
{
    return std::make_unique<FauxRetoursTus>(quint32(fenetre));
}

} // namespace plateforme
