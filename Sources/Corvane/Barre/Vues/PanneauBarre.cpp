#include "Corvane/Barre/Vues/PanneauBarre.h"

#include "Plateforme/Linux/FenetreAuxiliaireX11.h"

#include <QEvent>
#include <QResizeEvent>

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

} // namespace corvane
