/*
 * Holds the appearance in force and the single notice that announces its changes. An imposed
 * appearance wins over the followed one, and both setters go through changer. Colours are resolved
 * at each call, so a widget that reads them while painting only has to repaint.
 */
#include "Corvane/Reglages/Kit/CharteReglages.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace corvane {

namespace {

// Le fil principal seul lit et change l'apparence.
struct EtatApparence
{
    Apparence suivie = Apparence::claire;
    std::optional<Apparence> imposee;
};

EtatApparence &etat()
{
    static EtatApparence unique;
    return unique;
}

void changer(const std::function<void(EtatApparence &)> &modifier)
{
    // The resulting appearance is compared, not the stored fields: with sombre imposed, following
    // claire and then sombre is recorded but announces nothing.
    const Apparence avant = CharteReglages::apparence();
    modifier(etat());
    const Apparence apres = CharteReglages::apparence();
    if (apres != avant)
        Q_EMIT CharteReglages::avis().changee(apres);
}

} // namespace

QColor Teinte::couleur() const
{
    QColor resultat((rvb >> 16) & 0xFF, (rvb >> 8) & 0xFF, rvb & 0xFF);
    resultat.setAlphaF(float(std::clamp(opacite, 0.0, 1.0)));
    return resultat;
}

QColor CouleurCharte::pour(Apparence apparence) const
{
    return (apparence == Apparence::sombre ? sombre_ : clair_).couleur();
}

QColor CouleurCharte::couleur() const
{
    return pour(CharteReglages::apparence());
}

Apparence CharteReglages::apparence()
{
    return etat().imposee.value_or(etat().suivie);
}

void CharteReglages::suivre(Apparence apparence)
{
    changer([apparence](EtatApparence &e) { e.suivie = apparence; });
}

// Passing nullopt lifts the imposed value, and the last followed one, kept up to date meanwhile,
// applies again.
void CharteReglages::imposer(std::optional<Apparence> apparence)
{
    changer([apparence](EtatApparence &e) { e.imposee = apparence; });
}

AvisApparence &CharteReglages::avis()
{
    static AvisApparence unique;
    return unique;
}

void CharteReglages::repeindre(QWidget *vue)
{
    // With vue as context, Qt drops the connection when the widget dies, so the lambda cannot run
    // on a dead pointer.
    QObject::connect(&avis(), &AvisApparence::changee, vue, [vue] {
        vue->update();
        for (QWidget *enfant : vue->findChildren<QWidget *>())
            enfant->update();
    });
}

} // namespace corvane
