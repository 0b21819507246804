#include "Corvane/Barre/Vues/PanneauBarre.h"

#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

#include <QEvent>
#include <QResizeEvent>

#include <xcb/xcb.h>

namespace corvane {

PanneauBarre::PanneauBarre()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("barre"));
    setWindowTitle(QStringLiteral("Pimlet"));
    resize(largeur, hauteurInitiale);
}

void PanneauBarre::definirContenu(QWidget *contenu)
{
    delete contenu_;
    contenu_ = contenu;
    contenu_->setParent(this);
    contenu_->setGeometry(rect());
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
    if (contenu_)
        contenu_->setGeometry(rect());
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
