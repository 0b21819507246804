/*
 * Shows the state of a permission as a coloured capsule with a symbol and a text. The genre
 * selects the symbol, the foreground colour and the background together at paint time. sizeHint
 * and paintEvent lay out the same margins and font, so a change to one must be made in the other
 * or the text may be cut.
 */
#include "Corvane/Reglages/Kit/Pastille.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QFont policePastille()
{
    return OutilsControles::police(12.5, QFont::DemiBold);
}

} // namespace

QString Pastille::symbole(Genre genre)
{
    return genre == Genre::accordee ? u"checkmark"_s : u"clock"_s;
}

Pastille::Pastille(Genre genre, const QString &texte, QWidget *parent)
    : QWidget(parent)
    , genre_(genre)
    , texte_(texte)
{
    setAccessibleName(texte);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    CharteReglages::repeindre(this);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
}

void Pastille::definir(Genre genre, const QString &texte)
{
    genre_ = genre;
    texte_ = texte;
    setAccessibleName(texte);
    // The size policy is fixed, so the layout must ask sizeHint again when the text changes;
    // update alone would repaint at the old width.
    updateGeometry();
    update();
}

QSize Pastille::sizeHint() const
{
    // The fixed parts add up to 8 + 10.5 + 6 + 10 = 34.5. A text 50 wide gives 84.5, rounded up to
    // 85.
    const double largeur =
        margeAvant + coteSymbole + ecart + QFontMetricsF(policePastille()).horizontalAdvance(texte_) + margeApres;
    return QSize(int(std::ceil(largeur)), int(hauteur));
}

void Pastille::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const bool accordee = genre_ == Genre::accordee;
    const QColor couleur = (accordee ? CharteReglages::vert : CharteReglages::ambre).couleur();
    const QRectF forme(0, 0, width(), hauteur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush((accordee ? CharteReglages::vertFond : CharteReglages::ambreFond).couleur());
    peintre.drawRoundedRect(forme, hauteur / 2, hauteur / 2);
    // The symbol is centred in the height: (24 - 10.5) / 2 leaves 6.75 above and below.
    const QRectF cadreSymbole(margeAvant, (hauteur - coteSymbole) / 2, coteSymbole, coteSymbole);
    OutilsControles::dessinerSymbole(peintre, cadreSymbole, symbole(genre_), couleur, 1.8);
    peintre.setFont(policePastille());
    peintre.setPen(couleur);
    peintre.drawText(QRectF(cadreSymbole.right() + ecart, 0, width() - cadreSymbole.right() - ecart, hauteur),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texte_);
}

} // namespace corvane
