#include "commun/Patience.h"

#include "Plateforme/Linux/PanneauxSystemeLinux.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using plateforme::PanneauxSystemeLinux;
using Programme = PanneauxSystemeLinux::Programme;

namespace {

// Un PATH joué : seuls ces programmes y sont, sous /usr/bin.
std::function<QString(const QString &)> installes(const QSet<QString> &programmes)
{
    return [programmes](const QString &nom) { return programmes.contains(nom) ? u"/usr/bin/"_s + nom : QString(); };
}

} // namespace

// Le bureau en service dit quel programme ouvre ses raccourcis clavier ; sans programme installé, ou sur un bureau
// qui n'en a pas (openbox, IceWM), il n'y en a pas, et rien ne s'ouvre.
TEST(PanneauxSystemeLinux, LesReglagesDuClavierDuBureauEnService)
{
    const QSet<QString> tous{u"gnome-control-center"_s, u"systemsettings"_s, u"kcmshell5"_s, u"xfwm4-settings"_s,
                             u"xfce4-keyboard-settings"_s};
    const struct
    {
        const char *bureau;
        QSet<QString> programmes;
        std::optional<Programme> attendu;
    } cas[] = {
        {"GNOME", tous, Programme{u"/usr/bin/gnome-control-center"_s, {u"keyboard"_s}}},
        {"ubuntu:GNOME", tous, Programme{u"/usr/bin/gnome-control-center"_s, {u"keyboard"_s}}},
        {"KDE", tous, Programme{u"/usr/bin/systemsettings"_s, {u"kcm_keys"_s}}},
        {"KDE", {u"kcmshell5"_s}, Programme{u"/usr/bin/kcmshell5"_s, {u"kcm_keys"_s}}},
        {"XFCE", tous, Programme{u"/usr/bin/xfwm4-settings"_s, {}}},
        {"XFCE", {u"xfce4-keyboard-settings"_s}, Programme{u"/usr/bin/xfce4-keyboard-settings"_s, {}}},
        {"xfce", tous, Programme{u"/usr/bin/xfwm4-settings"_s, {}}},
        {"GNOME", {u"systemsettings"_s}, std::nullopt},
        {"openbox", tous, std::nullopt},
        {"ICEWM", tous, std::nullopt},
        {"", tous, std::nullopt},
    };
    for (const auto &c : cas) {
        PanneauxSystemeLinux panneaux(QString::fromUtf8(c.bureau), installes(c.programmes));
        EXPECT_EQ(panneaux.reglagesClavier(), c.attendu) << c.bureau;
        EXPECT_EQ(panneaux.a(plateforme::Panneau::clavier), c.attendu.has_value()) << c.bureau;
        if (!c.attendu) {
            EXPECT_FALSE(panneaux.ouvrir(plateforme::Panneau::clavier)) << c.bureau;
        }
        // Les autres panneaux n'existent sur aucun bureau.
        for (const plateforme::Panneau autre : {plateforme::Panneau::accueil, plateforme::Panneau::accessibilite,
                                                plateforme::Panneau::fichiers, plateforme::Panneau::ouvertureSession}) {
            EXPECT_FALSE(panneaux.a(autre)) << c.bureau;
            EXPECT_FALSE(panneaux.ouvrir(autre)) << c.bureau;
        }
    }
}

// Pour de vrai : le programme du bureau est lancé avec son argument, et le programme n'attend pas qu'il finisse.
TEST(PanneauxSystemeLinux, OuvrirLanceLeProgrammeDuBureau)
{
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const QString trace = dossier.filePath(u"lance"_s);
    QFile script(dossier.filePath(u"gnome-control-center"_s));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(u"#!/bin/sh\nprintf '%s' \"$*\" > '%1.tmp' && mv '%1.tmp' '%1'\n"_s.arg(trace).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    PanneauxSystemeLinux panneaux(u"GNOME"_s, [chemin = dossier.path()](const QString &nom) {
        return QStandardPaths::findExecutable(nom, {chemin});
    });
    ASSERT_TRUE(panneaux.a(plateforme::Panneau::clavier));
    ASSERT_TRUE(panneaux.ouvrir(plateforme::Panneau::clavier));
    ASSERT_TRUE(borne::attendreQue([&] { return QFile::exists(trace); }));
    QFile lu(trace);
    ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
    EXPECT_EQ(lu.readAll(), QByteArray("keyboard"));
}
