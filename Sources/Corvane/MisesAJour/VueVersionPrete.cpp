/*
 * Shows the card for a downloaded version and keeps it in step with a small observable state. The
 * state holds the reason an installation is waiting and the user's choice; a setter that really
 * changes one of them emits a signal, and the card refreshes itself on it. The card's content is
 * computed from the state each time the model function runs, so the widget keeps no second copy of
 * these values.
 */
#include "Corvane/MisesAJour/VueVersionPrete.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QVBoxLayout>

namespace corvane {

using InstallationAutomatique::Attente;

EtatVersionPrete::EtatVersionPrete(std::optional<Attente> raison, std::optional<ChoixMiseAJour> choix, QObject *parent)
    : SourceChangements(parent)
    , raison_(raison)
    , choix_(choix)
{}

void EtatVersionPrete::definirRaison(std::optional<Attente> raison)
{
    // Setting the same reason again, or an empty one over an empty one, emits nothing, so callers
    // may report the reason as often as they like without redrawing the card.
    if (raison_ == raison)
        return;
    raison_ = raison;
    // Emitted after the assignment: a slot that rebuilds the card during the signal already reads
    // the new reason.
    Q_EMIT changements();
}

void EtatVersionPrete::definirChoix(std::optional<ChoixMiseAJour> choix)
{
    if (choix_ == choix)
        return;
    choix_ = choix;
    Q_EMIT changements();
}

VueVersionPrete::VueVersionPrete(QString version, EtatVersionPrete &etat, std::function<void()> installer,
                                 std::function<void()> plusTard, plateforme::Planificateur &planificateur,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // The version and both callbacks are owned by the closure, but the state is captured by
    // reference, so a model built later reads the current values. This is why the state has to
    // outlive the view.
    carte_ = new CarteMiseAJour([version = std::move(version), &etat, installer = std::move(installer),
                                 plusTard = std::move(plusTard)] { return modele(version, etat, installer, plusTard); },
                                planificateur, this);
    disposition->addWidget(carte_);
    // The card is the receiver, so Qt drops the connection when the card is destroyed, even if the
    // state lives on.
    connect(&etat, &SourceChangements::changements, carte_, &CarteMiseAJour::actualiser);
}

std::optional<QString> VueVersionPrete::explication(Attente raison)
{
    // Seules les raisons qui peuvent retenir une installation demandée ont leur phrase.
    switch (raison) {
    case Attente::barreOuverte:
        return Localisation::texte(u"La barre de Pimlet est ouverte.");
    case Attente::actionEnCours:
        return Localisation::texte(u"Pimlet range des fenêtres ou s'occupe d'un espace de travail.");
    case Attente::collageEnCours:
        return Localisation::texte(u"Un texte rapide est en train d'être collé.");
    case Attente::conversationEnCours:
        return Localisation::texte(
            u"Une réponse de votre assistant n'a pas encore été lue : ouvrez la barre pour la voir.");
    case Attente::saisieEnCours:
        return Localisation::texte(u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la.");
    case Attente::texteRapideModifie:
        return Localisation::texte(u"Un texte rapide modifié n'est pas enregistré : enregistrez-le ou annulez vos "
                                   u"changements dans les Réglages.");
    case Attente::editionEnCours:
        return Localisation::texte(u"Un texte tapé dans les Réglages n'est pas encore validé.");
    // These cases are listed without a sentence, rather than covered by a default, so that the
    // compiler can warn when a new reason is added and not handled here.
    case Attente::fenetreOuverte:
    case Attente::interactionRecente:
    case Attente::frappeRecente:
        break;
    }
    return std::nullopt;
}

QString VueVersionPrete::note(std::optional<ChoixMiseAJour> choix)
{
    // An empty optional never equals a value, so a user who has not chosen yet gets the same note
    // as one who asked to be consulted: installation when Pimlet is next closed.
    if (choix == ChoixMiseAJour::automatique)
        return Localisation::texte(u"Plus tard : elle s'installera quand vous ne vous servirez pas de Pimlet.");
    return Localisation::texte(u"Plus tard : elle s'installera à la prochaine fermeture de Pimlet.");
}

CarteMiseAJour::Modele VueVersionPrete::modele(const QString &version, const EtatVersionPrete &etat,
                                               std::function<void()> installer, std::function<void()> plusTard)
{
    CarteMiseAJour::Modele modele;
    modele.titre = Localisation::texte(u"La version %1 est prête").arg(version);
    modele.texte = Localisation::texte(u"Installer maintenant : elle s'installe dès la fin de ce qui est en cours "
                                       u"dans Pimlet, puis il se relance en quelques secondes, tel que vous l'avez "
                                       u"laissé.");
    // A reason without a sentence leaves the card with no waiting text, exactly as when nothing
    // holds the installation back.
    if (etat.raison())
        modele.attente = explication(*etat.raison());
    modele.secondaire = CarteMiseAJour::Bouton{Localisation::texte(u"Plus tard"), std::move(plusTard)};
    modele.principal = CarteMiseAJour::Bouton{Localisation::texte(u"Installer maintenant"), std::move(installer)};
    modele.note = note(etat.choix());
    return modele;
}

} // namespace corvane
