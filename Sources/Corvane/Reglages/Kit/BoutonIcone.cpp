/*
 * Draws and runs a small square button showing one symbol. Painting, hit testing and size all
 * derive from the same square, inset by the focus margin, so they agree. The static functions need
 * no instance, so other code can draw the same button and test positions against it.
 */
#include "Corvane/Reglages/Kit/BoutonIcone.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QKeyEvent>
#include <QPainter>

namespace corvane {

BoutonIcone::BoutonIcone(const QString &symbole, const QString &nom, QWidget *parent)
    : QAbstractButton(parent)
    , symbole_(symbole)
{
    // The text is never painted, only symbole_ is; the name serves the tooltip and accessibility.
    setText(nom);
    setAccessibleName(nom);
    setToolTip(nom);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CharteReglages::repeindre(this);
}

namespace {

QRectF carre(const QPointF &origine)
{
    const double m = OutilsControles::margeFocus;
    return QRectF(origine.x() + m, origine.y() + m, BoutonIcone::cote, BoutonIcone::cote);
}

} // namespace

QSize BoutonIcone::encombrement()
{
    // The margin counts on both sides, leaving room for the focus ring around the square.
    const int c = int(cote) + 2 * OutilsControles::margeFocus;
    return QSize(c, c);
}

QSize BoutonIcone::sizeHint() const
{
    return encombrement();
}

bool BoutonIcone::touche(const QPointF &position)
{
    // Tested at origin zero, so a click in the focus margin misses.
    return carre(QPointF()).contains(position);
}

void BoutonIcone::dessiner(QPainter &peintre, const QPointF &origine, const QString &symbole, bool enfonce, bool focus)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = carre(origine);
    if (focus)
        OutilsControles::dessinerAnneauFocus(peintre, cadre, 6);
    const QColor couleur = (enfonce ? CharteReglages::texte1 : CharteReglages::texte2).couleur();
    // Le symbole à la taille d'un texte de 13 : environ 12 points de côté.
    const QRectF place(cadre.center().x() - 6, cadre.center().y() - 6, 12, 12);
    // Three attempts in order: the shared drawing, then SymbolesReglages if it knows the name, and
    // last the string itself as text.
    if (!OutilsControles::dessinerSymbole(peintre, place, symbole, couleur, 1.5)) {
        if (SymbolesReglages::connu(symbole)) {
            SymbolesReglages::dessiner(peintre, cadre, symbole, couleur, 13);
        } else {
            peintre.setFont(OutilsControles::police(13, QFont::Medium));
            peintre.setPen(couleur);
            peintre.drawText(cadre, Qt::AlignCenter | Qt::TextSingleLine, symbole);
        }
    }
    peintre.restore();
}

void BoutonIcone::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // Opacity is set here, outside dessiner(), so a direct caller of dessiner() chooses its own.
    peintre.setOpacity(OutilsControles::opacite(*this));
    dessiner(peintre, QPointF(), symbole_, isDown(), hasFocus());
}

void BoutonIcone::keyPressEvent(QKeyEvent *evenement)
{
    // A true result ends the handling here; other keys reach the base class, which deals with
    // Space.
    if (!StyleKit::entreePresse(*this, *evenement))
        QAbstractButton::keyPressEvent(evenement);
}

bool BoutonIcone::hitButton(const QPoint &position) const
{
    return touche(QPointF(position));
}

} // namespace corvane
