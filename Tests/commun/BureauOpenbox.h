#pragma once

#include "commun/ServeurX.h"

#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Plateforme/Linux/BureauLinux.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Linux/ServeurFenetresX11.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/InactiviteSimulee.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRectF>
#include <QTemporaryDir>

#include <cmath>

// Un bureau X avec openbox, une entrée de bureau « Rangée » pour la fenêtre d'essai, dans un dossier de
// données à soi (le rangeur la retrouve par sa classe de fenêtre), et le lecteur sur le vrai serveur.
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
    plateforme::PlanificateurQt planificateur;
    plateforme::ServeurFenetresX11 serveurFenetres{{donnees.path()}, planificateur};
    corvane::LecteurFenetres lecteur{serveurFenetres};
};

// Un rangeur sur le vrai serveur de fenêtres et le bureau Linux, ses autres ports simulés ; personne ne tape
// pendant l'essai.
struct RangeurSurBureau
{
    RangeurSurBureau(plateforme::ServeurFenetresX11 &serveur, plateforme::Planificateur &planificateur,
                     const QString &fichier)
        : rangeur(fichier, {serveur, defauts, horloge, planificateur, inactivite, activation, catalogue, bureau},
                  corvane::PortRangeur::sansDelegue())
    {
        inactivite.derniereFrappe.reset();
    }

    plateforme::HorlogeSysteme horloge;
    plateforme::DefautsMemoire defauts;
    plateforme::InactiviteSimulee inactivite{horloge};
    plateforme::ActivationSimulee activation;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::BureauLinux bureau;
    corvane::RangeurFenetres rangeur;
};
