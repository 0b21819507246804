/*
 * Holds what the installation message says and displays it in a card that follows it. A setter
 * that really changes a value emits changements(), which makes the card rebuild its model from the
 * state; the view keeps no copy of its own.
 */
#include "Corvane/MisesAJour/VueMessageInstallation.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QVBoxLayout>

namespace corvane {

EtatMessageInstallation::EtatMessageInstallation(QObject *parent)
    : SourceChangements(parent)
{}

void EtatMessageInstallation::definirDuree(DureeInstallation::Arrondi duree)
{
    // The same duration emits nothing, which spares the card a useless refresh when the state is
    // filled in again before a message.
    if (duree_ == duree)
        return;
    duree_ = duree;
    Q_EMIT changements();
}

void EtatMessageInstallation::definirRaison(std::optional<QString> raison)
{
    if (raison_ == raison)
        return;
    raison_ = std::move(raison);
    Q_EMIT changements();
}

VueMessageInstallation::VueMessageInstallation(EtatMessageInstallation &etat, QWidget *parent)
    : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    // The state is captured by reference and read at each refresh, which is why it must outlive
    // the view.
    carte_ = new CarteAvis([&etat] { return modele(etat); }, this);
    disposition->addWidget(carte_);
    connect(&etat, &SourceChangements::changements, carte_, &CarteAvis::actualiser);
}

QString VueMessageInstallation::texte(const DureeInstallation::Arrondi &duree)
{
    if (duree.unite == DureeInstallation::Arrondi::Unite::secondes)
        return Localisation::texte(u"Environ %1 secondes.").arg(duree.valeur);
    // One minute has its own sentence because of the singular: 1 gives "Environ 1 minute.", 3
    // gives "Environ 3 minutes.".
    if (duree.valeur == 1)
        return Localisation::texte(u"Environ 1 minute.");
    return Localisation::texte(u"Environ %1 minutes.").arg(duree.valeur);
}

CarteAvis::Modele VueMessageInstallation::modele(const EtatMessageInstallation &etat)
{
    CarteAvis::Modele modele;
    modele.titre = Localisation::texte(u"Mise à jour en cours : nouvelle version d'Pimlet.");
    // A reason to wait replaces the estimated duration, which would mean little while the
    // installation has not begun.
    modele.texte = etat.raison() ? Localisation::texte(u"Elle s'installe dès la fin de ce qui est en cours dans "
                                                       u"Pimlet, puis il se relance tel que vous l'avez laissé.")
                                 : texte(etat.duree());
    modele.attente = etat.raison();
    return modele;
}

} // namespace corvane
