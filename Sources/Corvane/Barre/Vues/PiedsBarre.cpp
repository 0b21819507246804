#include "Corvane/Barre/Vues/PiedsBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/Touche.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace corvane::vues {

void EtiquetteLigne::paintEvent(QPaintEvent *evenement)
{
    if (alignment() != (Qt::AlignLeft | Qt::AlignVCenter) || margin() != 0 || indent() > 0 || frameWidth() != 0 ||
        textFormat() != Qt::PlainText) {
        QLabel::paintEvent(evenement);
        return;
    }
    QPainter peintre(this);
    peintre.setFont(font());
    // Le groupe de couleurs que QLabel prendrait, selon l'état de la fenêtre.
    const QPalette::ColorGroup groupe =
        !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    peintre.setPen(palette().color(groupe, foregroundRole()));
    StyleBarre::ecrireLigne(peintre, QRectF(contentsRect()), text(), Qt::ElideNone);
}

Indication::Indication(const QString &titre, const QStringList &touches, QWidget *parent)
    : QWidget(parent)
    , valeur_{titre, touches}
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(4);
    auto *etiquette = new EtiquetteLigne(titre);
    etiquette->setTextFormat(Qt::PlainText);
    etiquette->setFont(StyleBarre::police(11.5, QFont::Medium));
    StyleBarre::colorer(etiquette, StyleBarre::secondaire(palette()));
    rangee->addWidget(etiquette, 0, Qt::AlignVCenter);
    for (const QString &touche : touches)
        rangee->addWidget(new Touche(touche), 0, Qt::AlignVCenter);
    setAccessibleName(titre + u' ' + touches.join(u' '));
}

RangeeIndications::RangeeIndications(QWidget *parent)
    : QWidget(parent)
    , texte_(new EtiquetteLigne)
    , droite_(new QWidget)
    , rangee_(new QHBoxLayout(droite_))
{
    setFixedHeight(int(Mesures::pied));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *pied = new QHBoxLayout(this);
    pied->setContentsMargins(16, 0, 16, 0);
    pied->setSpacing(14);
    texte_->setTextFormat(Qt::PlainText);
    pied->addWidget(texte_, 0, Qt::AlignVCenter);
    pied->addStretch(1);
    pied->addWidget(droite_);
    rangee_->setContentsMargins(0, 0, 0, 0);
    rangee_->setSpacing(14);
}

QSize RangeeIndications::sizeHint() const
{
    return {680, int(Mesures::pied)};
}

void RangeeIndications::afficherIndications(const QList<corvane::Indication> &indications)
{
    if (indications == indications_ && !montrees_.isEmpty())
        return;
    indications_ = indications;
    // Chaque vue qui paraît dans une fenêtre montrée demande au serveur X où est le pointeur, un aller-retour
    // chacune : la rangée cachée le temps du changement, elles paraissent avec elle, en un seul.
    const bool ensemble = droite_->isVisible();
    if (ensemble)
        droite_->hide();
    for (Indication *montree : std::as_const(montrees_)) {
        rangee_->removeWidget(montree);
        montree->hide();
    }
    montrees_.clear();
    // Les pieds n'ont que quelques indications : chacune est faite une fois, puis cachée et remontrée. La
    // refaire à chaque changement du choix coûtait une milliseconde à la frappe.
    for (qsizetype i = 0; i < indications.size(); ++i) {
        const corvane::Indication &indication = indications[i];
        const QString cle = QString::number(i) + u'\n' + indication.titre + u'\n' + indication.touches.join(u'\n');
        Indication *&vue = faites_[cle];
        if (!vue)
            vue = new Indication(indication, droite_);
        rangee_->addWidget(vue, 0, Qt::AlignVCenter);
        // Montrée tout de suite, et peinte avec le reste de la frappe, plutôt qu'au tour suivant de la boucle.
        vue->show();
        montrees_.append(vue);
    }
    if (ensemble)
        droite_->show();
}

PiedBarre::PiedBarre(ModeleBarre &modele, std::function<bool()> accessibilite, QWidget *parent)
    : RangeeIndications(parent)
    , modele_(modele)
    , accessibilite_(std::move(accessibilite))
{
    // Le nom du programme, tel quel dans toutes les langues.
    texte()->setText(u"Pimlet"_s);
    texte()->setFont(StyleBarre::police(11, QFont::DemiBold));
    StyleBarre::colorer(texte(), StyleBarre::tertiaire(palette()));
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &PiedBarre::suivreModele);
}

void PiedBarre::suivreModele()
{
    afficherIndications(corvane::PiedBarre::indications(modele_, accessibilite_ ? accessibilite_() : false));
}

PiedNommer::PiedNommer(ModeleBarre &modele, QWidget *parent)
    : RangeeIndications(parent)
    , modele_(modele)
{
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &PiedNommer::suivreModele);
}

void PiedNommer::suivreModele()
{
    const bool remplacer = modele_.aRemplacer().has_value();
    texte()->setText(corvane::PiedNommer::titre(modele_));
    texte()->setFont(StyleBarre::police(remplacer ? 12 : 11, QFont::DemiBold));
    StyleBarre::colorer(texte(), remplacer ? StyleBarre::primaire(palette()) : StyleBarre::tertiaire(palette()));
    afficherIndications(corvane::PiedNommer::indications(modele_));
}

} // namespace corvane::vues
