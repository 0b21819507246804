// Installer : sur demande, tout de suite quand rien ne retient, sinon par la carte de la version prête qui dit ce
// qui retient et laisse installer maintenant ou plus tard ; l'installation elle-même, qui écrit d'abord le relevé
// de la relance.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/OutilsMisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <memory>

namespace corvane {

namespace {

using InstallationAutomatique::Attente;
using OutilsMisesAJour::ouInconnue;

} // namespace

// --- Installer ---

void MisesAJour::installerSurDemande()
{
    if (!installer_)
        return;
    const std::optional<Attente> a = InstallationAutomatique::attenteSurDemande(utilisation());
    if (!a) {
        qCInfo(Journal::majs, "installation demandée de %s : relance", qUtf8Printable(ouInconnue(versionPrete_)));
        installerMaintenant(installer_, false);
        return;
    }
    qCInfo(Journal::majs, "installation demandée de %s, en attente : %s", qUtf8Printable(ouInconnue(versionPrete_)),
           qUtf8Printable(InstallationAutomatique::brut(*a)));
    montrerVersionPrete(a);
}

void MisesAJour::installerMaintenant(std::function<void()> bloc, bool automatique)
{
    installer_ = nullptr;
    relanceDecidee_ = true;
    installationDemandee_ = false;
    installationAutomatique_ = automatique;
    oublierRetenue();
    fermerVersionPrete();
    ecrireRelance(automatique);
    if (bloc)
        bloc();
}

// --- La version prête ---

void MisesAJour::montrerVersionPrete(std::optional<Attente> raison)
{
    if (visible(versionPreteAffichee_)) {
        if (etatVersionPrete_)
            etatVersionPrete_->definirRaison(raison);
        return;
    }
    fermerPanneau(versionPreteAffichee_);
    etatVersionPrete_ = std::make_unique<EtatVersionPrete>(raison, choix_);
    QPointer<MisesAJour> moi(this);
    auto installer = [moi] {
        if (!moi)
            return;
        qCInfo(Journal::majs, "installer maintenant : pressé");
        moi->installationDemandee_ = true;
        moi->fermerVersionPrete();
        moi->derniereAttente_.reset();
        moi->surveillerSiBesoin();
        moi->relire();
    };
    auto plusTard = [moi] {
        if (!moi)
            return;
        qCInfo(Journal::majs, "installer plus tard : pressé");
        moi->fermerVersionPrete();
    };
    versionPreteAffichee_ = new PanneauMiseAJour(
        new VueVersionPrete(ouInconnue(versionPrete_), *etatVersionPrete_, installer, plusTard, planificateur_), true,
        etatVersionPrete_.get(), planificateur_, fenetres_);
    versionPreteAffichee_->montrer();
    surveillerSiBesoin();
}

void MisesAJour::fermerVersionPrete()
{
    fermerPanneau(versionPreteAffichee_);
    // L'état part après le panneau qui le montre.
    if (etatVersionPrete_)
        etatVersionPrete_.release()->deleteLater();
}

PanneauMiseAJour *MisesAJour::panneauVersionPrete() const
{
    return versionPreteAffichee_;
}

} // namespace corvane
