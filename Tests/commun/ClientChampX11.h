#pragma once

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include <QProcess>
#include <QString>

#include <functional>

// L'autre application à champ de texte (ChampX11), lancée pour de vrai sur le serveur de l'essai, et ce qu'elle a
// dit sur sa sortie : si son champ a eu le clavier, son texte, son curseur et ce qui y est choisi.
class ClientChampX11
{
public:
    ClientChampX11() = default;
    ~ClientChampX11() { arreter(); }
    ClientChampX11(const ClientChampX11 &) = delete;
    ClientChampX11 &operator=(const ClientChampX11 &) = delete;

    // Faux si elle ne démarre pas.
    bool lancer()
    {
        processus_.start(QStringLiteral(PIMLET_CHAMP_X11), {});
        return processus_.waitForStarted(borne::patienceMs);
    }

    void arreter()
    {
        if (processus_.state() == QProcess::NotRunning)
            return;
        processus_.kill();
        processus_.waitForFinished();
    }

    // Les lignes qu'elle a écrites depuis la dernière lecture.
    void lire()
    {
        while (processus_.canReadLine()) {
            const QString ligne = QString::fromUtf8(processus_.readLine()).chopped(1);
            if (ligne == QStringLiteral("actif")) {
                actif = true;
            } else if (ligne.startsWith(QStringLiteral("champ "))) {
                const qsizetype espace = ligne.indexOf(u' ', 6);
                curseur = ligne.mid(6, espace - 6).toInt();
                texte = ligne.mid(espace + 1);
            } else if (ligne.startsWith(QStringLiteral("selection "))) {
                choix = ligne.mid(10);
            }
        }
    }

    // Lit ce qu'elle dit, en servant la boucle et le serveur, jusqu'à la condition ; faux au bout de la patience.
    bool attendre(const std::function<bool()> &condition)
    {
        return borne::attendreQue(
            [&] {
                lire();
                return condition();
            },
            borne::patience, [] { ServeurX::rattraper(); });
    }

    bool actif = false;
    QString texte;
    int curseur = -1;
    QString choix;

private:
    QProcess processus_;
};
