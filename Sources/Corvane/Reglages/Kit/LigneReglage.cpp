/*
 * Builds a settings row with wrapping texts on the left and fixed-size controls on the right. The
 * texts share one column widget carrying a single opacity effect, so they fade together while the
 * controls stay outside it. suivreActivite sets that effect at the end of construction and again
 * on each EnabledChange, which Qt also delivers when a parent is disabled.
 */
#include "Corvane/Reglages/Kit/LigneReglage.h"

#include "Corvane/Reglages/Kit/StyleKit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace corvane {

DetailLigne::DetailLigne(const QString &texte, Ton ton, QWidget *parent)
    : TexteReglages(texte, StyleKit::police(12.5), couleurDuTon(ton), parent)
    , ton_(ton)
{
    // En plus de l'espace de la colonne.
    setContentsMargins(0, 2, 0, 0);
}

void DetailLigne::changerTon(Ton ton)
{
    ton_ = ton;
    changerCouleur(couleurDuTon(ton));
}

const CouleurCharte &DetailLigne::couleurDuTon(Ton ton)
{
    switch (ton) {
    case Ton::ambre:
        return CharteReglages::ambre;
    case Ton::erreur:
        return CharteReglages::rouge;
    case Ton::neutre:
        // Neutral leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        break;
    }
    return CharteReglages::texte2;
}

LigneReglage::LigneReglage(const QString &titre, const std::optional<QString> &explication, QWidget *detail,
                           const QList<QWidget *> &droite, QWidget *parent)
    : QWidget(parent)
    , colonne_(new QWidget(this))
    , detail_(detail)
    , voile_(new QGraphicsOpacityEffect(colonne_))
{
    auto *ligne = new QHBoxLayout(this);
    ligne->setContentsMargins(16, 10, 16, 10);
    ligne->setSpacing(18);
    setMinimumHeight(hauteurMin);

    auto *textes = new QVBoxLayout(colonne_);
    textes->setContentsMargins(0, 0, 0, 0);
    textes->setSpacing(2);
    titre_ = new TexteReglages(titre, StyleKit::police(13.5, QFont::Medium), CharteReglages::texte1, colonne_);
    textes->addWidget(titre_);
    if (explication) {
        explication_ = new TexteReglages(*explication, StyleKit::police(12.5), CharteReglages::texte2, colonne_);
        textes->addWidget(explication_);
    }
    if (detail_) {
        detail_->setParent(colonne_);
        textes->addWidget(detail_);
    }
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    colonne_->setSizePolicy(politique);
    // The column takes ownership of the effect and deletes it, so voile_ must not be used once the
    // column is gone.
    colonne_->setGraphicsEffect(voile_);
    // The stretch gives the texts what is left: in a row 600 wide with one control of 80, the
    // column gets 600 - 32 - 18 - 80 = 470.
    ligne->addWidget(colonne_, 1, Qt::AlignVCenter);

    if (!droite.isEmpty()) {
        auto *commandes = new QHBoxLayout;
        commandes->setSpacing(10);
        for (QWidget *vue : droite) {
            vue->setParent(this);
            // Fixed both ways, a control keeps its size hint however wide or tall the row becomes.
            vue->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            commandes->addWidget(vue, 0, Qt::AlignVCenter);
        }
        ligne->addLayout(commandes);
        ligne->setAlignment(commandes, Qt::AlignVCenter);
    }
    suivreActivite();
}

double LigneReglage::opaciteTextes() const
{
    return voile_->opacity();
}

void LigneReglage::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::EnabledChange)
        suivreActivite();
    QWidget::changeEvent(evenement);
}

void LigneReglage::suivreActivite()
{
    voile_->setOpacity(isEnabled() ? 1.0 : StyleKit::opaciteInactive);
    // Pleine, la ligne se dessine sans passer par une image.
    voile_->setEnabled(!isEnabled());
}

} // namespace corvane
