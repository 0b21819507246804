/*
 * Checks how the paste shortcut is chosen for an X11 window. The raw WM_CLASS property is first
 * split into an instance and a class, then that pair selects Shift+Insert, Ctrl+Shift+V or, for
 * whatever is not a known terminal, plain Ctrl+V. The two steps are tested separately, each from
 * its own table.
 */
#include "Plateforme/Linux/GesteCollageX11.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>

using namespace Qt::StringLiterals;
using plateforme::GesteCollage;
using plateforme::GesteCollageX11::ClasseFenetre;

namespace {

// WM_CLASS tel que les clients l'écrivent : l'instance, un zéro, la classe, un zéro.
QByteArray wmClass(const QByteArray &instance, const QByteArray &classe)
{
    // The zeros are appended as single characters; inside a C string literal, the first one would
    // end the conversion to QByteArray.
    return instance + '\0' + classe + '\0';
}

TEST(GesteCollage, ChaqueFamilleDeTerminauxASonGesteEtLesAutresFenetresControleV)
{
    const struct
    {
        const char *nom;
        // The instance comes first, then the class, as in the property. Nullopt stands for a
        // window that gives neither, and it falls back to Ctrl+V.
        std::optional<ClasseFenetre> classe;
        GesteCollage geste;
    } cas[] = {
        {"xterm", ClasseFenetre{u"xterm"_s, u"XTerm"_s}, GesteCollage::majInser},
        {"uxterm", ClasseFenetre{u"xterm"_s, u"UXTerm"_s}, GesteCollage::majInser},
        {"urxvt", ClasseFenetre{u"urxvt"_s, u"URxvt"_s}, GesteCollage::majInser},
        {"rxvt", ClasseFenetre{u"rxvt"_s, u"Rxvt"_s}, GesteCollage::majInser},
        // xterm -class : son instance le dit encore.
        {"xterm sous une autre classe", ClasseFenetre{u"xterm"_s, u"Travail"_s}, GesteCollage::majInser},
        {"GNOME Terminal", ClasseFenetre{u"gnome-terminal-server"_s, u"Gnome-terminal"_s}, GesteCollage::controleMajV},
        {"Xfce Terminal", ClasseFenetre{u"xfce4-terminal"_s, u"Xfce4-terminal"_s}, GesteCollage::controleMajV},
        {"MATE Terminal", ClasseFenetre{u"mate-terminal"_s, u"Mate-terminal"_s}, GesteCollage::controleMajV},
        {"LXTerminal", ClasseFenetre{u"lxterminal"_s, u"Lxterminal"_s}, GesteCollage::controleMajV},
        {"Terminator", ClasseFenetre{u"terminator"_s, u"Terminator"_s}, GesteCollage::controleMajV},
        {"Tilix", ClasseFenetre{u"tilix"_s, u"Tilix"_s}, GesteCollage::controleMajV},
        {"Konsole", ClasseFenetre{u"konsole"_s, u"konsole"_s}, GesteCollage::controleMajV},
        {"kitty", ClasseFenetre{u"kitty"_s, u"kitty"_s}, GesteCollage::controleMajV},
        {"Alacritty", ClasseFenetre{u"Alacritty"_s, u"Alacritty"_s}, GesteCollage::controleMajV},
        {"QTerminal", ClasseFenetre{u"qterminal"_s, u"qterminal"_s}, GesteCollage::controleMajV},
        {"un éditeur", ClasseFenetre{u"gedit"_s, u"Gedit"_s}, GesteCollage::controleV},
        {"un navigateur", ClasseFenetre{u"Navigator"_s, u"firefox"_s}, GesteCollage::controleV},
        {"une classe inconnue", ClasseFenetre{u"zorglub"_s, u"Zorglub"_s}, GesteCollage::controleV},
        // Un nom qui en contient un de la table n'en est pas un.
        {"un nom voisin", ClasseFenetre{u"xterminal-notes"_s, u"Xterm-like"_s}, GesteCollage::controleV},
        {"une fenêtre sans classe", std::nullopt, GesteCollage::controleV},
    };
    for (const auto &c : cas) {
        // Names the row in any failure, since every row goes through the same assertion.
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(plateforme::GesteCollageX11::geste(c.classe), c.geste);
    }
}

TEST(GesteCollage, LaProprieteWmClassSeLitEnDeuxNoms)
{
    const struct
    {
        // Rows with a zero inside give their length explicitly: urxvt, a zero and URxvt make 5 + 1
        // + 5 = 11 bytes.
        QByteArray propriete;
        // A single missing name is left empty and the other is kept; only when both are empty does
        // the reading give nullopt.
        std::optional<ClasseFenetre> classe;
    } cas[] = {
        {wmClass("xterm", "XTerm"), ClasseFenetre{u"xterm"_s, u"XTerm"_s}},
        // Sans le zéro final, ou avec l'instance seule.
        {QByteArray("urxvt\0URxvt", 11), ClasseFenetre{u"urxvt"_s, u"URxvt"_s}},
        {QByteArray("konsole\0", 8), ClasseFenetre{u"konsole"_s, QString()}},
        {QByteArray("\0Lxterminal\0", 12), ClasseFenetre{QString(), u"Lxterminal"_s}},
        {QByteArray(), std::nullopt},
        {QByteArray("\0\0", 2), std::nullopt},
    };
    for (const auto &c : cas) {
        // The conversion keeps the zeros, as std::string carries its own length.
        SCOPED_TRACE(c.propriete.toStdString());
        EXPECT_EQ(plateforme::GesteCollageX11::lireClasse(c.propriete), c.classe);
    }
}

} // namespace
