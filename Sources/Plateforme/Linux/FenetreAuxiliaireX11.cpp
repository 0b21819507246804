/*
 * Works over Qt's own X connection, both to add two atoms to a window's state property and to ask
 * whether a selection has an owner. Both functions get the connection and their atoms through
 * SelectionX11; without a connection, the first does nothing and the second answers true. Nothing
 * is kept between calls.
 */
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

#include "Plateforme/Linux/SelectionX11.h"

#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace plateforme::FenetreAuxiliaireX11 {

namespace {

struct LibererReponse
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};

} // namespace

void horsDesListes(quint64 fenetre)
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion || fenetre == 0)
        return;
    const quint32 etat = SelectionX11::atome(connexion, "_NET_WM_STATE");
    if (!etat)
        return;
    // Les états déjà posés restent : on ajoute les deux nôtres.
    QList<xcb_atom_t> atomes;
    // Blocks until the server answers, and reads at most 1024 atoms. A property not yet set comes
    // back with type None, fails the test below and leaves the list empty.
    const std::unique_ptr<xcb_get_property_reply_t, LibererReponse> reponse(xcb_get_property_reply(
        connexion, xcb_get_property(connexion, 0, xcb_window_t(fenetre), etat, XCB_ATOM_ATOM, 0, 1024), nullptr));
    if (reponse && reponse->format == 32 && reponse->type == XCB_ATOM_ATOM) {
        const auto *valeurs = static_cast<const xcb_atom_t *>(xcb_get_property_value(reponse.get()));
        const int nombre = xcb_get_property_value_length(reponse.get()) / int(sizeof(xcb_atom_t));
        atomes = QList<xcb_atom_t>(valeurs, valeurs + nombre);
    }
    for (const char *nom : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const quint32 atome = SelectionX11::atome(connexion, nom);
        if (atome && !atomes.contains(atome))
            atomes.append(atome);
    }
    xcb_change_property(connexion, XCB_PROP_MODE_REPLACE, xcb_window_t(fenetre), etat, XCB_ATOM_ATOM, 32,
                        quint32(atomes.size()), atomes.constData());
    // No reply is awaited after the change, so without this it could sit in the client buffer.
    xcb_flush(connexion);
}

bool compositionActive()
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion)
        return true;
    // L'écran de l'affichage : « :1.0 » ou « :1 », l'écran 0 par défaut.
    const QByteArray affichage = qgetenv("DISPLAY");
    const qsizetype point = affichage.lastIndexOf('.');
    // In ":1.0" the dot follows the colon and the screen is 0; in "a.b:1" it belongs to the host
    // name.
    const int ecran = point > affichage.lastIndexOf(':') ? affichage.mid(point + 1).toInt() : 0;
    const QByteArray nom = "_NET_WM_CM_S" + QByteArray::number(ecran);
    const quint32 selection = SelectionX11::atome(connexion, nom.constData());
    return selection != 0 && SelectionX11::proprietaire(connexion, selection) != 0;
}

} // namespace plateforme::FenetreAuxiliaireX11
