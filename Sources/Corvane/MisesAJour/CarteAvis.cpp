/*
 * Draws a small notice from a model that it reads again through a function whenever it has to
 * redraw. Each redraw replaces the whole content widget instead of editing its labels, so lines
 * can come and go freely. The labels determine the size of the content, and the card then adjusts
 * itself to it.
 */
#include "Corvane/MisesAJour/CarteAvis.h"

#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

CarteAvis::CarteAvis(std::function<Modele()> modele, QWidget *parent)
    : QWidget(parent)
    , lireModele_(std::move(modele))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The function is called during construction, so it must already be able to answer.
    modele_ = lireModele_();
    construire();
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &CarteAvis::actualiser);
}

void CarteAvis::actualiser()
{
    modele_ = lireModele_();
    construire();
}

void CarteAvis::construire()
{
    // L'ancien contenu part au tour suivant : un de ses boutons est peut-être en train de répondre.
    if (contenu_) {
        // Deferred deletion leaves the old widget alive for now; taken out of the layout and
        // hidden, it no longer counts in the size.
        layout()->removeWidget(contenu_);
        contenu_->hide();
        contenu_->deleteLater();
    }
    setLocale(Localisation::partagee().locale());
    contenu_ = new QWidget(this);
    layout()->addWidget(contenu_);

    auto *ligne = new QHBoxLayout(contenu_);
    ligne->setContentsMargins(margeHorizontale, margeVerticale, margeHorizontale, margeVerticale);
    ligne->setSpacing(espacementImage);
    // The content follows the size its own layout asks for, which lets a longer text widen the
    // card.
    ligne->setSizeConstraint(QLayout::SetFixedSize);

    auto *image = new QLabel(contenu_);
    image->setPixmap(imageMascotte(hauteurImage));
    image->setFixedSize(hauteurImage, hauteurImage);
    image->setAlignment(Qt::AlignCenter);
    ligne->addWidget(image, 0, Qt::AlignVCenter);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    ligne->addLayout(colonne);

    auto *titre = etiquetteCarte(modele_.titre, 15, QFont::Bold, false, contenu_);
    titre->setObjectName(u"titre"_s);
    colonne->addWidget(titre);
    auto *texte = etiquetteCarte(modele_.texte, 12.5, QFont::Normal, false, contenu_);
    texte->setObjectName(u"texte"_s);
    estomper(texte);
    colonne->addWidget(texte);
    if (modele_.attente) {
        auto *attente = etiquetteCarte(*modele_.attente, 12.5, QFont::Medium, false, contenu_);
        attente->setObjectName(u"attente"_s);
        colonne->addWidget(attente);
    }
    // Under a visible parent a new child starts hidden, and layouts skip hidden widgets, so it has
    // to be shown before the size is computed.
    if (isVisible())
        contenu_->show();
    adjustSize();
    updateGeometry();
}

} // namespace corvane
