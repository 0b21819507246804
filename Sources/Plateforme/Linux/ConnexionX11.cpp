/*
 * Opens a private X connection on first need and turns property replies into Qt containers. Atom
 * and root window lookups share the connection handed out by connexion(), which drops it and the
 * atom cache together once it reports an error.
 */
#include "Plateforme/Linux/ConnexionX11.h"

#include <xcb/xcb.h>

#include <cstring>

namespace plateforme {

QList<quint32> valeurs32(const ReponseProprieteX &reponse)
{
    QList<quint32> liste;
    if (!reponse || reponse->format != 32)
        return liste;
    const auto *debut = static_cast<const quint32 *>(xcb_get_property_value(reponse.get()));
    // The length is in bytes, so a 12-byte value gives 3 entries.
    const int nombre = xcb_get_property_value_length(reponse.get()) / 4;
    for (int i = 0; i < nombre; ++i)
        liste.append(debut[i]);
    return liste;
}

QByteArray octets(const ReponseProprieteX &reponse)
{
    if (!reponse || reponse->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reponse.get())),
                      xcb_get_property_value_length(reponse.get()));
}

ConnexionX11::~ConnexionX11()
{
    if (connexion_)
        xcb_disconnect(connexion_);
}

xcb_connection_t *ConnexionX11::connexion() const
{
    if (connexion_ && xcb_connection_has_error(connexion_)) {
        xcb_disconnect(connexion_);
        connexion_ = nullptr;
        // Atom numbers belong to one server run, so those from the lost connection may mean
        // something else on the next.
        atomes_.clear();
    }
    if (!connexion_) {
        connexion_ = xcb_connect(nullptr, nullptr);
        // xcb_connect reports failure through an error state rather than null, and the object
        // still needs xcb_disconnect to be freed.
        if (xcb_connection_has_error(connexion_)) {
            xcb_disconnect(connexion_);
            connexion_ = nullptr;
        }
    }
    return connexion_;
}

quint32 ConnexionX11::atome(const char *nom) const
{
    const auto trouve = atomes_.constFind(QByteArray(nom));
    if (trouve != atomes_.cend())
        return *trouve;
    auto *cx = connexion();
    if (!cx)
        return 0;
    const ReponseX<xcb_intern_atom_reply_t> reponse(
        xcb_intern_atom_reply(cx, xcb_intern_atom(cx, 0, static_cast<quint16>(std::strlen(nom)), nom), nullptr));
    const quint32 valeur = reponse ? reponse->atom : 0;
    // A failed request is not cached, so the next call asks again.
    if (valeur)
        atomes_.insert(QByteArray(nom), valeur);
    return valeur;
}

quint32 ConnexionX11::racine() const
{
    auto *cx = connexion();
    if (!cx)
        return 0;
    const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(cx)).data;
    return ecran ? ecran->root : 0;
}

} // namespace plateforme
