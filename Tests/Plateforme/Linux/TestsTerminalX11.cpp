// Une application de terminal lancée pour de vrai : le terminal du bureau (xterm, sous le nom que Debian lui
// donne) s'ouvre sur le serveur X de l'essai, et le programme y trouve un terminal sur son entrée.
#include "commun/ServeurX.h"
#include "commun/VariableDetournee.h"

#include "Plateforme/Linux/EspaceTravailLinux.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

using namespace Qt::StringLiterals;
using plateforme::EspaceTravailLinux;

namespace {

class TerminalSurX : public SurServeurX
{
protected:
    QTemporaryDir dossier;
    // Rendu à la fin de l'essai.
    std::optional<VariableDetournee> chemin;

    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        const QString xterm = QStandardPaths::findExecutable(u"xterm"_s);
        if (xterm.isEmpty())
            GTEST_SKIP() << "xterm n'est pas installé";
        // Seul terminal possible : x-terminal-emulator, qui est xterm, devant le chemin de recherche.
        ASSERT_TRUE(QDir(dossier.path()).mkdir(u"bin"_s));
        ASSERT_TRUE(QFile::link(xterm, dossier.filePath(u"bin/x-terminal-emulator"_s)));
        chemin.emplace("PATH", dossier.filePath(u"bin"_s) + u':' + qEnvironmentVariable("PATH"));
    }

    // Une entrée dont le programme note s'il a un terminal sur son entrée, puis finit.
    QString entree(const QString &nom, bool terminal) const
    {
        const QString script = dossier.filePath(nom + u".sh"_s);
        QFile fichier(script);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("#!/bin/sh\nif [ -t 0 ]; then r=terminal; else r=aucun; fi\n"
                      "echo $r > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
        fichier.close();
        fichier.setPermissions(fichier.permissions() | QFileDevice::ExeOwner);
        const QString chemin = dossier.filePath(nom + u".desktop"_s);
        QFile desktop(chemin);
        EXPECT_TRUE(desktop.open(QIODevice::WriteOnly));
        desktop.write("[Desktop Entry]\nType=Application\nName=" + nom.toUtf8() +
                      "\nTerminal=" + (terminal ? "true" : "false") + "\nExec=\"" + script.toUtf8() + "\" \"" +
                      dossier.filePath(nom + u".marque"_s).toUtf8() + "\"\n");
        desktop.close();
        return chemin;
    }
};

TEST_F(TerminalSurX, LApplicationDeTerminalTourneDansUnTerminalEtLesAutresSansTerminal)
{
    EspaceTravailLinux espace;
    const struct
    {
        QString nom;
        bool terminal;
        QByteArray trouve;
    } cas[] = {
        {u"editeur"_s, true, "terminal\n"},
        {u"fenetre"_s, false, "aucun\n"},
    };
    for (const auto &c : cas) {
        bool arrivee = false;
        std::optional<QString> erreur;
        espace.lancerAppli(corvane::Adresse::depuisChemin(entree(c.nom, c.terminal)),
                           [&](const std::optional<QString> &issue) {
                               arrivee = true;
                               erreur = issue;
                           });
        ASSERT_TRUE(attendreQue([&] { return arrivee; }));
        EXPECT_EQ(erreur, std::nullopt) << erreur.value_or(QString()).toStdString();
        QFile marque(dossier.filePath(c.nom + u".marque"_s));
        ASSERT_TRUE(attendreQue([&] { return marque.exists(); })) << c.nom.toStdString();
        ASSERT_TRUE(marque.open(QIODevice::ReadOnly));
        EXPECT_EQ(marque.readAll(), c.trouve) << c.nom.toStdString();
    }
}

} // namespace
