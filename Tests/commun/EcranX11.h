#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

// Ce que l'écran d'un vrai serveur X montre, lu comme une personne le voit : la racine, ce qui est peint dessus,
// sans gestionnaire de composition. Et un gestionnaire de composition fictif, qui tient sa sélection sans rien
// composer.
namespace ecranX11 {

struct Liberer
{
    void operator()(void *pointeur) const { std::free(pointeur); }
};

inline xcb_connection_t *connexionDeQt()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

inline const xcb_screen_t *ecran()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connexionDeQt())).data;
}

// Un fond blanc uni sur la racine : ce qu'on doit voir là où une fenêtre n'est pas.
inline void fondBlanc()
{
    xcb_connection_t *connexion = connexionDeQt();
    const quint32 blanc = ecran()->white_pixel;
    xcb_change_window_attributes(connexion, ecran()->root, XCB_CW_BACK_PIXEL, &blanc);
    xcb_clear_area(connexion, 0, ecran()->root, 0, 0, 0, 0);
    xcb_flush(connexion);
}

// Ce que montre l'écran dans cette zone, tel que le serveur l'affiche ; vide si la zone sort de l'écran.
inline QImage image(const QRect &zone)
{
    xcb_connection_t *connexion = connexionDeQt();
    const std::unique_ptr<xcb_get_image_reply_t, Liberer> reponse(
        xcb_get_image_reply(connexion,
                            xcb_get_image(connexion, XCB_IMAGE_FORMAT_Z_PIXMAP, ecran()->root, qint16(zone.x()),
                                          qint16(zone.y()), quint16(zone.width()), quint16(zone.height()), ~0u),
                            nullptr));
    if (!reponse)
        return {};
    // Profondeur 24 sur 32 bits par point, comme Xvfb la sert.
    return QImage(xcb_get_image_data(reponse.get()), zone.width(), zone.height(), QImage::Format_RGB32).copy();
}

inline QRgb pixel(QPoint point)
{
    const QImage lue = image(QRect(point, QSize(1, 1)));
    return lue.isNull() ? QRgb(0) : lue.pixel(0, 0);
}

// Prend la sélection d'un gestionnaire de composition de l'écran 0 ; rend la fenêtre qui la tient, à détruire
// pour la lâcher.
inline std::optional<xcb_window_t> tenirLaComposition()
{
    xcb_connection_t *connexion = connexionDeQt();
    const xcb_window_t fenetre = xcb_generate_id(connexion);
    xcb_create_window(connexion, XCB_COPY_FROM_PARENT, fenetre, ecran()->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::unique_ptr<xcb_intern_atom_reply_t, Liberer> atome(xcb_intern_atom_reply(
        connexion, xcb_intern_atom(connexion, 0, quint16(std::strlen("_NET_WM_CM_S0")), "_NET_WM_CM_S0"), nullptr));
    if (!atome)
        return std::nullopt;
    xcb_set_selection_owner(connexion, fenetre, atome->atom, XCB_CURRENT_TIME);
    xcb_flush(connexion);
    return fenetre;
}

inline void lacherLaComposition(xcb_window_t fenetre)
{
    xcb_destroy_window(connexionDeQt(), fenetre);
    xcb_flush(connexionDeQt());
}

} // namespace ecranX11
