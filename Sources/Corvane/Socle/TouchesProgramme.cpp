#include "Corvane/Socle/TouchesProgramme.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace corvane {

TouchesProgramme::TouchesProgramme(Actions actions, QObject *parent)
    : QObject(parent)
    , actions_(std::move(actions))
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TouchesProgramme::~TouchesProgramme()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool TouchesProgramme::eventFilter(QObject *objet, QEvent *evenement)
{
    // Chez le contrôle qui a le clavier : la fenêtre du système qui reçoit la touche avant lui la lui passe, et,
    // prise ici, elle ne remonte pas vers ses parents.
    if (evenement->type() != QEvent::KeyPress || !objet->isWidgetType())
        return false;
    const auto *touche = static_cast<const QKeyEvent *>(evenement);
    if ((touche->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    // La lettre et le signe tels que la disposition du clavier les nomme, comme le menu les écrit.
    switch (touche->key()) {
    case Qt::Key_Q:
        if (!touche->isAutoRepeat())
            actions_.quitter();
        return true;
    case Qt::Key_Comma:
        if (!touche->isAutoRepeat())
            actions_.ouvrirReglages();
        return true;
    default:
        return false;
    }
}

} // namespace corvane
