/*
 * Pairs a left press with a left release inside the widget to emit cliquee.
 */
#include "Corvane/Barre/Vues/LigneCliquable.h"

#include <QMouseEvent>

namespace corvane::vues {

void LigneCliquable::mousePressEvent(QMouseEvent *evenement)
{
    // Pressing another button before the release cancels the pending click.
    appuyee_ = evenement->button() == Qt::LeftButton;
}

void LigneCliquable::mouseReleaseEvent(QMouseEvent *evenement)
{
    const bool clic =
        appuyee_ && evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint());
    appuyee_ = false;
    if (clic)
        Q_EMIT cliquee();
}

} // namespace corvane::vues
