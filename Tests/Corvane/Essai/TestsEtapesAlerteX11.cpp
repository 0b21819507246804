// L'étape « alerte-clavier » du vrai programme sur un bureau X : le panneau de confirmation prend le clavier,
// le programme le dit, et la touche tapée comme une personne le ferait lui répond.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class AlerteClavierX11 : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(maison_.isValid());
        ASSERT_TRUE(serveur().demarrerGestionnaire());
    }

    // Le programme en vérification sur les ports simulés ; seul le panneau est une vraie fenêtre du serveur.
    void lancer()
    {
        auto environnement = QProcessEnvironment::systemEnvironment();
        for (const char *variable :
             {"DBUS_SESSION_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "WAYLAND_DISPLAY"})
            environnement.remove(QString::fromLatin1(variable));
        environnement.insert(u"HOME"_s, maison_.path());
        // Un bus de session qui n'existe pas, plutôt que dbus-launch lancé d'un fil du programme.
        environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + maison_.filePath(u"aucun-bus"_s));
        environnement.insert(u"TMPDIR"_s, maison_.path());
        environnement.insert(u"XDG_RUNTIME_DIR"_s, execution_.path());
        environnement.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environnement.insert(u"PIMLET_PLATEFORME"_s, u"simulee"_s);
        environnement.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        pimlet_.setProcessEnvironment(environnement);
        pimlet_.start(QStringLiteral(PIMLET_EXECUTABLE), {u"--essai"_s, u"alerte-clavier"_s, u"--langue"_s, u"fr"_s});
        ASSERT_TRUE(pimlet_.waitForStarted(borne::patienceMs));
    }

    void TearDown() override
    {
        if (pimlet_.state() != QProcess::NotRunning) {
            pimlet_.kill();
            pimlet_.waitForFinished(5000);
        }
    }

    // Lit la sortie jusqu'à ce qu'elle contienne ce texte, ou que le programme s'arrête. Ce qu'il a écrit
    // avant de finir est lu avant de conclure.
    bool attendreSortie(const QString &texte)
    {
        const QDeadlineTimer limite(borne::patience);
        while (true) {
            sortie_ += QString::fromUtf8(pimlet_.readAllStandardOutput());
            if (sortie_.contains(texte))
                return true;
            if (limite.hasExpired() || pimlet_.state() == QProcess::NotRunning)
                return false;
            pimlet_.waitForReadyRead(100);
        }
    }

    // La frappe a fait tourner la boucle d'événements : la fin du programme a pu y être vue déjà.
    QStringList lignesFinales()
    {
        EXPECT_TRUE(borne::attendreFin(pimlet_));
        sortie_ += QString::fromUtf8(pimlet_.readAllStandardOutput());
        QString texte = sortie_;
        if (texte.endsWith(u'\n'))
            texte.chop(1);
        return texte.split(u'\n');
    }

    QTemporaryDir maison_;
    QTemporaryDir execution_;
    QProcess pimlet_;
    QString sortie_;
};

} // namespace

TEST_F(AlerteClavierX11, LeClavierRepondAuPanneauSansRienExecuter)
{
    for (const QString &touche : {u"Escape"_s, u"Return"_s}) {
        sortie_.clear();
        lancer();
        // Le panneau n'est touché qu'une fois qu'il a le clavier : le programme le dit lui-même.
        ASSERT_TRUE(attendreSortie(u"confirmation au clavier : "_s))
            << sortie_.toStdString() << pimlet_.readAllStandardError().toStdString();
        const auto frappe = serveur().executer(u"xdotool"_s, {u"key"_s, touche});
        ASSERT_TRUE(frappe.fini && frappe.code == 0) << frappe.erreurs.toStdString();
        const QStringList lignes = lignesFinales();
        ASSERT_EQ(lignes.size(), 3) << sortie_.toStdString();
        EXPECT_TRUE(lignes.at(0).startsWith(u"confirmation affichée : « "_s)) << lignes.at(0).toStdString();
        EXPECT_TRUE(QRegularExpression(u"^confirmation au clavier : niveau 9, cadre -?\\d+,-?\\d+ 440×\\d+ sur l'écran "
                                       u"\\d+,\\d+ \\d+×\\d+$"_s)
                        .match(lignes.at(1))
                        .hasMatch())
            << lignes.at(1).toStdString();
        EXPECT_EQ(lignes.at(2), u"confirmation : annulée (aucune commande exécutée)"_s) << touche.toStdString();
        EXPECT_EQ(pimlet_.exitCode(), 0);
    }
}
