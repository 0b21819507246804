/*
 * Feeds key presses to a detector and turns a recognised word into a call to declenche_. ecouter
 * registers the input monitor first, then the observers; moniteur_ being set marks the whole as
 * running, and arreter undoes it all. A match found in recevoir goes through planificateur_, so
 * the trigger runs outside the event handler. Callbacks hold a QPointer and do nothing once this
 * object is gone.
 */
#include "Corvane/TextesRapides/SurveillanceFrappe.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QPointer>

namespace corvane {

using plateforme::AvisSysteme;
using plateforme::EvenementEntree;

SurveillanceFrappe::SurveillanceFrappe(plateforme::Clavier &clavier, ColleurTexte &colleur,
                                       plateforme::Planificateur &planificateur, Declencheur declenche, QObject *parent)
    : QObject(parent)
    , clavier_(clavier)
    , colleur_(colleur)
    , planificateur_(planificateur)
    , declenche_(std::move(declenche))
{}

SurveillanceFrappe::~SurveillanceFrappe()
{
    arreter();
}

void SurveillanceFrappe::ecouter(const QList<TexteRapide> &textes)
{
    // The detector is replaced even while listening, so a word half typed under the old list is
    // lost; the monitor and observers stay as they are.
    detecteur_ = DetecteurTextesRapides(textes);
    if (detecteur_.estVide()) {
        arreter();
        return;
    }
    if (moniteur_)
        return;
    const QPointer<SurveillanceFrappe> soi(this);
    moniteur_ = clavier_.surveiller([soi](const EvenementEntree &evenement) {
        if (soi)
            soi->recevoir(evenement);
    });
    // Sans surveillance, rien à observer : l'écoute reste coupée.
    if (!moniteur_) {
        qCCritical(Journal::general, "surveillance de la frappe refusée par le système");
        return;
    }
    for (const AvisSysteme avis : {AvisSysteme::applicationActivee, AvisSysteme::reveil, AvisSysteme::sessionInactive,
                                   AvisSysteme::ecransEnVeille}) {
        observateurs_.append(clavier_.observer(avis, [soi] {
            if (soi)
                soi->detecteur_.oublier();
        }));
    }
    // The cached key code depends on the keyboard layout, so it is filled now and again at each
    // change of input source.
    colleur_.rafraichirCodeV();
    observateurs_.append(clavier_.observer(AvisSysteme::sourceDeSaisieChangee, [soi] {
        if (soi)
            soi->colleur_.rafraichirCodeV();
    }));
    qCInfo(Journal::general, "surveillance de la frappe : démarrée");
}

void SurveillanceFrappe::arreter()
{
    // Makes repeated calls harmless, such as an empty list followed by destruction.
    if (!moniteur_)
        return;
    clavier_.retirerSurveillance(*moniteur_);
    moniteur_.reset();
    for (const plateforme::Clavier::Jeton jeton : std::as_const(observateurs_))
        clavier_.retirerObservateur(jeton);
    observateurs_.clear();
    // With the observers gone, nothing would refresh this code after a layout change; the next
    // paste looks it up again.
    colleur_.oublierCodeV();
    detecteur_.oublier();
    qCInfo(Journal::general, "surveillance de la frappe : arrêtée");
}

void SurveillanceFrappe::recevoir(const EvenementEntree &evenement)
{
    if (evenement.genre != EvenementEntree::Genre::toucheEnfoncee) {
        detecteur_.oublier();
        return;
    }
    if (evenement.marque == ColleurTexte::marqueSynthetique)
        return;
    // Either bit of the mask is enough: 0x100000 & 0x140000 is non-zero, while 0x80000 gives zero
    // there and counts only as Option.
    const ToucheFrappe touche = ToucheFrappe::classer(evenement.code, evenement.caracteres,
                                                      (evenement.drapeaux & drapeauxCommandeOuControle) != 0,
                                                      (evenement.drapeaux & drapeauOption) != 0);
    std::optional<TexteRapide> reconnu = detecteur_.recevoir(touche);
    if (!reconnu)
        return;
    // Après le retour du gestionnaire : les touches qui arrivent d'ici là nourrissent encore le détecteur.
    planificateur_.apres(plateforme::Duree::zero(), [soi = QPointer<SurveillanceFrappe>(this),
                                                     texte = std::move(*reconnu), moment = evenement.horodatage] {
        // The moment passed is that of the key that completed the word, not of this call, so input
        // arriving in between can still be recognised as later.
        if (soi)
            soi->declenche_(texte, Texte::longueur(texte.mot), moment);
    });
}

} // namespace corvane
