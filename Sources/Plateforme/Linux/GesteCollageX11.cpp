#include "Plateforme/Linux/GesteCollageX11.h"

#include "Plateforme/Linux/ConnexionX11.h"

#include <QStringView>

#include <xcb/xcb.h>

#include <array>

namespace plateforme::GesteCollageX11 {

namespace {

// Les noms d'instance ou de classe des terminaux, en minuscules. Contrôle-V n'y colle pas : un terminal le passe
// au programme qui tourne dedans (^V).
// La famille d'xterm : Maj-Inser y colle la sélection PRIMARY (UXTerm est xterm sous une autre classe).
constexpr std::array<QStringView, 6> familleXterm{u"xterm", u"uxterm", u"rxvt", u"urxvt", u"urxvtc", u"rxvt-unicode"};
// Les terminaux de VTE (GNOME Terminal et Console, Xfce Terminal, MATE Terminal, Terminator, Tilix, LXTerminal…),
// Konsole, kitty, Alacritty, QTerminal : Contrôle-Maj-V y colle le presse-papiers.
constexpr std::array<QStringView, 19> familleControleMaj{u"gnome-terminal",
                                                         u"gnome-terminal-server",
                                                         u"org.gnome.console",
                                                         u"kgx",
                                                         u"xfce4-terminal",
                                                         u"mate-terminal",
                                                         u"terminator",
                                                         u"tilix",
                                                         u"com.gexperts.tilix",
                                                         u"lxterminal",
                                                         u"guake",
                                                         u"tilda",
                                                         u"sakura",
                                                         u"roxterm",
                                                         u"konsole",
                                                         u"org.kde.konsole",
                                                         u"kitty",
                                                         u"alacritty",
                                                         u"qterminal"};

template <std::size_t N>
bool connu(const std::array<QStringView, N> &famille, const ClasseFenetre &classe)
{
    const QString instance = classe.instance.toLower();
    const QString nom = classe.classe.toLower();
    for (const QStringView connu : famille) {
        if (nom == connu || instance == connu)
            return true;
    }
    return false;
}

// WM_CLASS d'une fenêtre, vide quand elle n'en porte pas.
QByteArray propriete(xcb_connection_t *connexion, xcb_window_t fenetre)
{
    const ReponseProprieteX reponse(xcb_get_property_reply(
        connexion, xcb_get_property(connexion, 0, fenetre, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    return octets(reponse);
}

} // namespace

std::optional<ClasseFenetre> lireClasse(const QByteArray &propriete)
{
    const qsizetype fin = propriete.indexOf('\0');
    const QByteArray instance = fin < 0 ? propriete : propriete.left(fin);
    QByteArray classe = fin < 0 ? QByteArray() : propriete.mid(fin + 1);
    if (const qsizetype finClasse = classe.indexOf('\0'); finClasse >= 0)
        classe.truncate(finClasse);
    if (instance.isEmpty() && classe.isEmpty())
        return std::nullopt;
    // Des noms en Latin-1, comme les chaînes STRING d'X.
    return ClasseFenetre{QString::fromLatin1(instance), QString::fromLatin1(classe)};
}

GesteCollage geste(const std::optional<ClasseFenetre> &classe)
{
    if (classe && connu(familleXterm, *classe))
        return GesteCollage::majInser;
    if (classe && connu(familleControleMaj, *classe))
        return GesteCollage::controleMajV;
    return GesteCollage::controleV;
}

std::optional<ClasseFenetre> classeDuFocus(xcb_connection_t *connexion)
{
    const ReponseX<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connexion, xcb_get_input_focus(connexion), nullptr));
    xcb_window_t fenetre = focus ? focus->focus : XCB_NONE;
    // Quelques étages au plus : le client est près de la fenêtre qui a le clavier.
    for (int etage = 0; etage < 8 && fenetre != XCB_NONE && fenetre != XCB_INPUT_FOCUS_POINTER_ROOT; ++etage) {
        if (const QByteArray classe = propriete(connexion, fenetre); !classe.isEmpty())
            return lireClasse(classe);
        const ReponseX<xcb_query_tree_reply_t> arbre(
            xcb_query_tree_reply(connexion, xcb_query_tree(connexion, fenetre), nullptr));
        fenetre = arbre && arbre->parent != arbre->root ? arbre->parent : XCB_NONE;
    }
    return std::nullopt;
}

} // namespace plateforme::GesteCollageX11
