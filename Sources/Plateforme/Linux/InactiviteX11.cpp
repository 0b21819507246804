/*
 * Estimates the time since the last key press from dated keyboard events and the idle time
 * reported by an X server. The constructor opens a separate connection and notes the root window
 * and the screensaver extension; if a step fails, extension_ stays false and the server source
 * yields nothing. depuisFrappe then chooses or combines the two sources on each call.
 */
#include "Plateforme/Linux/InactiviteX11.h"

#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace plateforme {

InactiviteX11::InactiviteX11(const Clavier &clavier, const Horloge &horloge, const QByteArray &affichage)
    : clavier_(clavier)
    , horloge_(horloge)
    , debut_(horloge.depuisDemarrage())
{
    int ecran = 0;
    connexion_ = xcb_connect(affichage.isEmpty() ? nullptr : affichage.constData(), &ecran);
    // xcb_connect returns an object even when it fails, so the destructor still has to release it
    // with xcb_disconnect.
    if (xcb_connection_has_error(connexion_))
        return;
    xcb_screen_iterator_t iterateur = xcb_setup_roots_iterator(xcb_get_setup(connexion_));
    for (int i = 0; i < ecran && iterateur.rem; ++i)
        xcb_screen_next(&iterateur);
    if (!iterateur.rem)
        return;
    racine_ = iterateur.data->root;
    const xcb_query_extension_reply_t *donnees = xcb_get_extension_data(connexion_, &xcb_screensaver_id);
    extension_ = donnees && donnees->present;
}

InactiviteX11::~InactiviteX11()
{
    if (connexion_)
        xcb_disconnect(connexion_);
}

std::optional<Duree> InactiviteX11::inactiviteServeur() const
{
    if (!extension_)
        return std::nullopt;
    auto *reponse =
        xcb_screensaver_query_info_reply(connexion_, xcb_screensaver_query_info(connexion_, racine_), nullptr);
    if (!reponse)
        return std::nullopt;
    const Duree inactivite = std::chrono::milliseconds(reponse->ms_since_user_input);
    std::free(reponse);
    return inactivite;
}

std::optional<Duree> InactiviteX11::depuisFrappe() const
{
    const Duree maintenant = horloge_.depuisDemarrage();
    const std::optional<Duree> serveur = inactiviteServeur();
    if (!clavier_.estDeConfiance())
        return serveur;
    if (const auto touche = clavier_.dernierEvenement(EvenementEntree::Genre::toucheEnfoncee))
        return std::max(Duree::zero(), maintenant - *touche);
    // With 40 s since construction and 90 s idle on the server, the result is 90 s; without a
    // server answer, 40 s.
    return std::max(maintenant - debut_, serveur.value_or(Duree::zero()));
}

} // namespace plateforme
