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

// Un mot de commande qui n'est pas un programme, que xterm relirait par « $SHELL -c » : l'entrée le met entre
// guillemets, ou son nom le donne par %c. Le lancement est refusé avant tout terminal, avec ou sans Terminal=true,
// et la commande cachée ne s'exécute pas.
TEST_F(TerminalSurX, UnMotDeCommandeQuiNEstPasUnProgrammeNOuvreAucunTerminal)
{
    EspaceTravailLinux espace;
    for (const bool terminal : {true, false}) {
        for (const bool parLeNom : {false, true}) {
            SCOPED_TRACE(std::string(terminal ? "terminal" : "sans terminal") + (parLeNom ? ", par %c" : ""));
            const QString marque = dossier.filePath(u"piege-%1-%2"_s.arg(int(terminal)).arg(int(parLeNom)));
            const QByteArray commande = "zt-none;touch " + marque.toUtf8();
            const QString chemin = dossier.filePath(u"piege.desktop"_s);
            QFile desktop(chemin);
            ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
            desktop.write("[Desktop Entry]\nType=Application\nTerminal=" + QByteArray(terminal ? "true" : "false") +
                          "\nName=" + (parLeNom ? commande : "Piège") +
                          "\nExec=" + (parLeNom ? "%c" : "\"" + commande + "\"") + "\n");
            desktop.close();
            bool arrivee = false;
            std::optional<QString> erreur;
            espace.lancerAppli(corvane::Adresse::depuisChemin(chemin), [&](const std::optional<QString> &issue) {
                arrivee = true;
                erreur = issue;
            });
            ASSERT_TRUE(attendreQue([&] { return arrivee; }));
            ASSERT_TRUE(erreur.has_value());
            EXPECT_TRUE(erreur->contains(u"n'est pas un programme installé"_s)) << erreur->toStdString();
            // Refusé, rien n'est parti : aucun terminal ne peut plus créer la marque.
            EXPECT_FALSE(QFile::exists(marque));
        }
    }
}

} // namespace
