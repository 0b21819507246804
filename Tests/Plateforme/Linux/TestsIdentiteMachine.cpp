/*
 * Checks how the machine's identifier is read from a list of candidate files: they are tried in
 * order, and the first one holding a valid identifier wins.
 */
#include "Plateforme/Linux/IdentiteMachineLinux.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using plateforme::IdentiteMachineLinux;

namespace {

void ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(contenu);
}

} // namespace

TEST(IdentiteMachineLinux, LePremierFichierQuiTientUnIdentifiantLEmporte)
{
    QTemporaryDir dossier;
    const QString systemd = dossier.filePath(u"machine-id"_s);
    const QString dbus = dossier.filePath(u"dbus-machine-id"_s);
    // Upper case with a line feed at the end: the expected values show both normalised away.
    ecrire(dbus, "0123456789ABCDEF0123456789ABCDEF\n");

    struct Ligne
    {
        const char *nom;
        // Nullopt means no file at all, as opposed to an empty one.
        std::optional<QByteArray> systemd;
        std::optional<QString> attendu;
    } const cas[] = {
        {"systemd", QByteArray("fedcba9876543210fedcba9876543210\n"), u"fedcba9876543210fedcba9876543210"_s},
        {"absent", std::nullopt, u"0123456789abcdef0123456789abcdef"_s},
        {"vide", QByteArray(), u"0123456789abcdef0123456789abcdef"_s},
        {"pas encore initialisé", QByteArray("uninitialized\n"), u"0123456789abcdef0123456789abcdef"_s},
    };
    for (const Ligne &c : cas) {
        // Clears the previous row's file, without which the absent case would read the systemd
        // identifier again.
        QFile::remove(systemd);
        if (c.systemd)
            ecrire(systemd, *c.systemd);
        EXPECT_EQ(IdentiteMachineLinux({systemd, dbus}).materiel(), c.attendu) << c.nom;
    }
    EXPECT_EQ(IdentiteMachineLinux({dossier.filePath(u"rien"_s)}).materiel(), std::nullopt);
}
