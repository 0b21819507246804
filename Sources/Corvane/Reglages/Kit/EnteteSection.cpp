/*
 * Lays out a page header as one row: the title above the introduction on the left, then an
 * optional action widget on the right.
 */
#include "Corvane/Reglages/Kit/EnteteSection.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

EnteteSection::EnteteSection(const QString &titre, const QString &introduction, QWidget *action, QWidget *parent)
    : QWidget(parent)
    , action_(action)
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(0, 0, 0, 0);
    ligne->setSpacing(20);

    auto *textes = new QVBoxLayout;
    textes->setSpacing(5);
    QFont policeTitre = PoliceMarque::titre(30);
    // Absolute spacing does not scale with the font, so this value goes with the size 30 chosen
    // just above.
    policeTitre.setLetterSpacing(QFont::AbsoluteSpacing, -0.45);
    titre_ = new TexteReglages(titre, policeTitre, CharteReglages::texte1, this);
    titre_->marquerTitre();
    textes->addWidget(titre_);
    introduction_ = new TexteReglages(introduction, StyleKit::police(13.5), CharteReglages::texte2, this);
    introduction_->limiterLargeur(largeurIntroduction);
    textes->addWidget(introduction_);
    // A stretch of 1 against the action's 0 gives the text column all the spare width.
    ligne->addLayout(textes, 1);

    // Without an action the row holds the texts alone and action() returns null.
    if (action_) {
        // À sa taille, jamais étirée ni repliée.
        action_->setParent(this);
        action_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        ligne->addWidget(action_, 0, Qt::AlignBottom);
    }
}

} // namespace corvane
