/*
 * Builds a titled group as a column: a heading with an optional note, then a card that takes the
 * content. The column has no spacing of its own, so the gap above the card comes from the
 * heading's bottom margin.
 */
#include "Corvane/Reglages/Kit/GroupeReglages.h"

#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"

#include <QLocale>
#include <QVBoxLayout>

namespace corvane {

TitreGroupe::TitreGroupe(const QString &titre, const std::optional<QString> &note, QWidget *parent)
    : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setSpacing(4);
    // The side margins of 4 set the heading slightly in from the card's edges, since the card
    // takes the full width.
    colonne->setContentsMargins(4, 0, 4, margeBas(note.has_value()));
    // Montré en capitales, lu tel quel.
    titre_ = new TexteReglages(locale().toUpper(titre), StyleKit::police(12, QFont::DemiBold, 0.72),
                               CharteReglages::texte2, this);
    titre_->setAccessibleName(titre);
    titre_->marquerTitre();
    colonne->addWidget(titre_);
    if (note) {
        note_ = new TexteReglages(*note, StyleKit::police(12.5), CharteReglages::texte2, this);
        colonne->addWidget(note_);
    }
}

GroupeReglages::GroupeReglages(const QString &titre, const std::optional<QString> &note,
                               const QList<QWidget *> &contenu, QWidget *parent)
    : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    titre_ = new TitreGroupe(titre, note, this);
    colonne->addWidget(titre_);
    // The card moves these widgets into its own inner stack, so rows added later have to go
    // through carte()->ajouter.
    carte_ = new CarteReglages(contenu, this);
    colonne->addWidget(carte_);
}

} // namespace corvane
