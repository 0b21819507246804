#include "Corvane/Barre/Vues/PanneauBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

#include <QEvent>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>

#include <xcb/xcb.h>

namespace corvane {

static_assert(PanneauBarre::hauteurFenetre == int(Mesures::hauteurMax));

PanneauBarre::PanneauBarre()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("barre"));
    setWindowTitle(QStringLiteral("Pimlet"));
    resize(largeur, hauteurFenetre);
    setMask(QRegion(0, 0, largeur, hauteurVisible_));
}

void PanneauBarre::definirHauteurVisible(int hauteur)
{
    hauteur = std::clamp(hauteur, 1, hauteurFenetre);
    if (hauteur == hauteurVisible_)
        return;
    hauteurVisible_ = hauteur;
    // La forme part au serveur avant le dessin du contenu agrandi, dans le même envoi : rien d'ancien ne
    // paraît dans la part découverte.
    setMask(QRegion(0, 0, width(), hauteurVisible_));
    if (contenu_)
        contenu_->setGeometry(0, 0, width(), hauteurVisible_);
}

QRect PanneauBarre::cadreVisible() const
{
    return {frameGeometry().topLeft(), QSize(width(), hauteurVisible_)};
}

void PanneauBarre::definirContenu(QWidget *contenu)
{
    delete contenu_;
    contenu_ = contenu;
    contenu_->setParent(this);
    contenu_->setGeometry(0, 0, width(), hauteurVisible_);
    contenu_->show();
}

void PanneauBarre::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        Q_EMIT clavierPris();
    else
        Q_EMIT clavierPerdu();
}

void PanneauBarre::showEvent(QShowEvent *evenement)
{
    plateforme::FenetreAuxiliaireX11::horsDesListes(winId());
    QWidget::showEvent(evenement);
}

void PanneauBarre::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    setMask(QRegion(0, 0, width(), hauteurVisible_));
    if (contenu_)
        contenu_->setGeometry(0, 0, width(), hauteurVisible_);
}

bool PanneauBarre::nativeEvent(const QByteArray &type, void *message, qintptr *resultat)
{
    if (type == "xcb_generic_event_t") {
        const auto *evenement = static_cast<const xcb_generic_event_t *>(message);
        if ((evenement->response_type & 0x7f) == XCB_FOCUS_IN) {
            // Comme Qt : ni le clavier qui suit la souris, ni la prise d'un grab.
            const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
            if (focus->mode != XCB_NOTIFY_MODE_GRAB && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
                Q_EMIT clavierDonneParLeServeur();
        }
    }
    return QWidget::nativeEvent(type, message, resultat);
}

} // namespace corvane
