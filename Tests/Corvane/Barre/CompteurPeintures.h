/*
 * Counts the paint events reaching each widget registered with suivre, by means of an event
 * filter; an unpainted widget reads as 0, and resetting the counts leaves the filters in place.
 */
#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>
#include <QWidget>

namespace essais {

// Compte les peintures que reçoit chaque widget suivi.
class CompteurPeintures : public QObject
{
public:
    void suivre(QWidget *widget) { widget->installEventFilter(this); }
    int peintures(QObject *widget) const { return peintures_.value(widget); }
    void remettreAZero() { peintures_.clear(); }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Paint)
            ++peintures_[objet];
        // Returning false lets the event continue, so the widget still paints itself.
        return false;
    }

private:
    QHash<QObject *, int> peintures_;
};

} // namespace essais
