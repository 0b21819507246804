#include "Corvane/Reglages/Kit/BoutonIcone.h"

#include "Corvane/Reglages/Kit/CharteReglages.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"

#include <QKeyEvent>
#include <QPainter>

namespace corvane {

BoutonIcone::BoutonIcone(const QString &symbole, const QString &nom, QWidget *parent)
    : QAbstractButton(parent)
    , symbole_(symbole)
{
    setText(nom);
    setAccessibleName(nom);
    setToolTip(nom);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CharteReglages::repeindre(this);
}

QSize BoutonIcone::sizeHint() const
{
    const int c = int(cote) + 2 * OutilsControles::margeFocus;
    return QSize(c, c);
}

QRectF BoutonIcone::carre() const
{
    const double m = OutilsControles::margeFocus;
    return QRectF(m, m, cote, cote);
}

void BoutonIcone::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const QRectF cadre = carre();
    if (hasFocus())
        OutilsControles::dessinerAnneauFocus(peintre, cadre, 6);
    const QColor couleur = (isDown() ? CharteReglages::texte1 : CharteReglages::texte2).couleur();
    // Le symbole à la taille d'un texte de 13 : environ 12 points de côté.
    const QRectF symbole(cadre.center().x() - 6, cadre.center().y() - 6, 12, 12);
    if (OutilsControles::dessinerSymbole(peintre, symbole, symbole_, couleur, 1.5))
        return;
    if (SymbolesReglages::connu(symbole_)) {
        SymbolesReglages::dessiner(peintre, cadre, symbole_, couleur, 13);
        return;
    }
    peintre.setFont(OutilsControles::police(13, QFont::Medium));
    peintre.setPen(couleur);
    peintre.drawText(cadre, Qt::AlignCenter | Qt::TextSingleLine, symbole_);
}

void BoutonIcone::keyPressEvent(QKeyEvent *evenement)
{
    if (!StyleKit::entreePresse(*this, *evenement))
        QAbstractButton::keyPressEvent(evenement);
}

bool BoutonIcone::hitButton(const QPoint &position) const
{
    return carre().contains(QPointF(position));
}

} // namespace corvane
