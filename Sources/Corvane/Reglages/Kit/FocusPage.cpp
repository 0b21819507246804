/*
 * Keeps a page's focus mark and the real keyboard focus in step, both ways. Setting a mark makes
 * the matching link take the focus, and a focus event seen by the filter sets or clears the mark.
 * The exchange settles because definir ignores an unchanged value and suivre leaves alone a widget
 * that already has the focus.
 */
#include "Corvane/Reglages/Kit/FocusPage.h"

#include <QFocusEvent>

namespace corvane {

void FocusPage::definir(std::optional<int> valeur)
{
    if (valeur == valeur_)
        return;
    valeur_ = valeur;
    Q_EMIT change(valeur_);
}

LienFocus::LienFocus(FocusPage &focus, int repere, QWidget &saisie)
    : QObject(&saisie)
    , focus_(&focus)
    , repere_(repere)
    , saisie_(saisie)
{
    saisie.installEventFilter(this);
    connect(&focus, &FocusPage::change, this, &LienFocus::suivre);
}

void LienFocus::suivre()
{
    if (enFocus() && !saisie_.hasFocus())
        saisie_.setFocus(Qt::OtherFocusReason);
    Q_EMIT change();
}

bool LienFocus::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == &saisie_ && focus_) {
        if (evenement->type() == QEvent::FocusIn) {
            focus_->definir(repere_);
            Q_EMIT change();
        } else if (evenement->type() == QEvent::FocusOut) {
            // Le focus part ailleurs : la page n'a plus de champ, sauf si un autre a déjà pris le sien.
            const auto raison = static_cast<QFocusEvent *>(evenement)->reason();
            if (enFocus() && raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason)
                focus_->definir(std::nullopt);
            Q_EMIT change();
        }
    }
    // The event is only observed: the base returns false, so the input still handles it.
    return QObject::eventFilter(objet, evenement);
}

} // namespace corvane
