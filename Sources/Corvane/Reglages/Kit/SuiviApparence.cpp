/*
 * Chooses between light and dark and passes the result to CharteReglages. A change of desktop
 * preference or of application palette leads to mettreAJour, which reads both sources again, so no
 * earlier choice is stored here. The desktop object is held by reference and must outlive this
 * one.
 */
#include "Corvane/Reglages/Kit/SuiviApparence.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace corvane {

SuiviApparence::SuiviApparence(plateforme::ApparenceBureau &bureau, QObject *parent)
    : QObject(parent)
    , bureau_(bureau)
{
    connect(&bureau_, &plateforme::ApparenceBureau::changee, this, &SuiviApparence::mettreAJour);
    // Sans préférence du bureau, un changement de palette (de thème) change l'apparence.
    if (qApp)
        qApp->installEventFilter(this);
    // The first call applies the current state without waiting for a change.
    mettreAJour();
}

Apparence SuiviApparence::retenue(plateforme::ApparenceBureau::Preference preference, const QPalette &palette)
{
    using Preference = plateforme::ApparenceBureau::Preference;
    switch (preference) {
    case Preference::sombre:
        return Apparence::sombre;
    case Preference::claire:
        return Apparence::claire;
    case Preference::aucune:
        break;
    }
    // Un fond plus sombre que le gris moyen : un thème sombre.
    return palette.color(QPalette::Window).lightness() < 128 ? Apparence::sombre : Apparence::claire;
}

bool SuiviApparence::eventFilter(QObject *objet, QEvent *evenement)
{
    // A filter on the application sees the events of its other objects too, hence the test on the
    // receiver. The event is not consumed here.
    if (objet == qApp && evenement->type() == QEvent::ApplicationPaletteChange)
        mettreAJour();
    return QObject::eventFilter(objet, evenement);
}

void SuiviApparence::mettreAJour()
{
    CharteReglages::suivre(retenue(bureau_.preference(), QGuiApplication::palette()));
}

} // namespace corvane
