/*
 * Shows a short notice in a card, either that a search is running or that the program is up to
 * date. The view keeps the notice it was built with, and the static functions turn it into a title
 * and a text, so the wording can be obtained without creating a widget.
 */
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QVBoxLayout>

namespace corvane {

VueAvisMiseAJour::VueAvisMiseAJour(Avis avis, QWidget *parent)
    : QWidget(parent)
    , avis_(std::move(avis))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // The view keeps to the size its card asks for and cannot be stretched.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    // The function holds its own copy of the notice and does not depend on the view's members.
    carte_ = new CarteAvis([avis = avis_] { return modele(avis); }, this);
    disposition->addWidget(carte_);
}

QString VueAvisMiseAJour::titre(const Avis &avis)
{
    switch (avis.genre) {
    case Avis::Genre::rechercheEnCours:
        return Localisation::texte(u"Recherche en cours…");
    case Avis::Genre::aJour:
        // Handled by the return after the switch, so the function still returns a text for a value
        // outside the enumeration.
        break;
    }
    return Localisation::texte(u"Pimlet est à jour");
}

QString VueAvisMiseAJour::texte(const Avis &avis)
{
    switch (avis.genre) {
    case Avis::Genre::rechercheEnCours:
        return Localisation::texte(u"Pimlet vous prévient dès qu'elle est finie.");
    case Avis::Genre::aJour:
        break;
    }
    return Localisation::texte(u"Version %1").arg(avis.version);
}

CarteAvis::Modele VueAvisMiseAJour::modele(const Avis &avis)
{
    return {titre(avis), texte(avis), std::nullopt};
}

} // namespace corvane
