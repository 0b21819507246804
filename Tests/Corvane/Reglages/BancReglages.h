#pragma once

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace essais {

// Le banc des réglages, comme le pilote de la barre sert les essais de la barre : un dossier personnel
// temporaire, l'interface en français, le temps virtuel, le registre des touches, la session et le clavier
// simulés, la touche d'ouverture et l'état des réglages qui la tient. Chaque page des réglages y prend les
// magasins qu'elle modifie ; chaque essai part d'un banc neuf.
class BancReglages
{
public:
    corvane::RemplacementLocalisation enFrancais{corvane::LangueInterface::fr};
    QTemporaryDir maison;
    plateforme::TempsVirtuel temps;
    plateforme::TouchesGlobalesSimulees touches;
    plateforme::SessionSimulee session;
    plateforme::ClavierSimule clavier;
    // Les touches reçues portent les codes du serveur X : ceux que traduit le jumeau de X11, même hors écran.
    plateforme::GestionnaireFenetresX11 fenetres;
    corvane::RaccourciGlobal global{touches, [] {}};
    // Ce que l'état a demandé à la touche d'ouverture : les touches à enregistrer, les retraits.
    QList<corvane::Raccourci> appliques;
    int suspensions = 0;
    std::unique_ptr<corvane::EtatReglages> etat;

    // L'état des réglages sur cette touche et ce repli, le dossier personnel du banc valant « accès complet ».
    corvane::EtatReglages &creerEtat(const corvane::Raccourci &raccourci = corvane::Raccourci::parDefaut(),
                                     const corvane::Raccourci &repli = corvane::Raccourci::parDefaut())
    {
        etat = std::make_unique<corvane::EtatReglages>(
            raccourci,
            [this](const corvane::Raccourci &cle) {
                appliques.append(cle);
                return global.enregistrer(cle);
            },
            [this] {
                ++suspensions;
                global.retirer();
            },
            repli,
            corvane::EtatReglages::Dependances{temps, temps, touches, session, clavier, fenetres,
                                               corvane::EtatReglages::sonde(touches), maison.path()});
        return *etat;
    }

    // Une autre application tient déjà cette combinaison.
    void occuper(const corvane::Raccourci &cle, plateforme::TouchesGlobalesSimulees::Occupation occupation,
                 qint32 statut)
    {
        touches.occuper(cle.codeTouche, corvane::RaccourciGlobal::modificateursSysteme(cle.modificateurs), occupation,
                        statut);
    }
};

} // namespace essais
