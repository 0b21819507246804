#pragma once

#include "commun/ServeurX.h"

#include <QDir>
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>

#include <cmath>

// Un bureau X avec openbox, et une entrée de bureau « Rangée » pour la fenêtre d'essai, dans un dossier de
// données à soi : le rangeur la retrouve par sa classe de fenêtre.
class SurBureauOpenbox : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(donnees.isValid());
        ASSERT_TRUE(QDir(donnees.path()).mkpath(QStringLiteral("applications")));
        QFile entree(donnees.filePath(QStringLiteral("applications/org.exemple.Rangee.desktop")));
        ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
        entree.write("[Desktop Entry]\nType=Application\nName=Rangée\nExec=" PIMLET_FENETRE_X11
                     "\nStartupWMClass=FenetreX11\n");
        entree.close();
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
    }

    // Le gestionnaire arrondit et décore : deux points d'écart restent la même place.
    static bool cadresProches(const QRectF &a, const QRectF &b)
    {
        return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2 && std::abs(a.width() - b.width()) <= 2 &&
               std::abs(a.height() - b.height()) <= 2;
    }

    QTemporaryDir donnees;
};
