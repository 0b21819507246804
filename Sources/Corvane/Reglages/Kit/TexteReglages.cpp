/*
 * Shows one piece of text in a colour looked up at each paint, either wrapped or cut with an
 * ellipsis on a single line, and tells the layout how much room it needs. Measuring and painting
 * share largeurTexte for the wrapping width and the same prepared text and wrap flag; if they
 * differed, the reserved height would no longer match the drawn lines. Changes that can alter the
 * size call updateGeometry, while colour and centring only repaint.
 */
#include "Corvane/Reglages/Kit/TexteReglages.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace corvane {

namespace {

// Height given to the measuring rectangle, 1 048 576, far beyond a real text, so that only the
// width constrains the wrapping.
constexpr int hauteurSansFin = 1 << 20;

} // namespace

TexteReglages::TexteReglages(QString texte, QFont police, const CouleurCharte &couleur, QWidget *parent)
    : QWidget(parent)
    , texte_(std::move(texte))
    , couleur_(couleur)
{
    setFont(police);
    // Avant le nom : le nommer crée déjà l'interface d'accessibilité.
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
    setAccessibleName(texte_);
    StyleKit::suivreCharte(this);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Without this flag in the policy, layouts would not ask heightForWidth and wrapped lines
    // could lack room.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
}

void TexteReglages::changerTexte(const QString &texte)
{
    if (texte == texte_)
        return;
    texte_ = texte;
    setAccessibleName(texte_);
    updateGeometry();
    update();
}

void TexteReglages::changerCouleur(const CouleurCharte &couleur)
{
    couleur_ = couleur;
    update();
}

void TexteReglages::uneLigne(bool seule)
{
    uneLigne_ = seule;
    QSizePolicy politique = sizePolicy();
    politique.setHeightForWidth(!seule);
    // Ignored lets the layout go narrower than the full text, which is what makes the ellipsis
    // useful; wrapped text goes back to Preferred.
    politique.setHorizontalPolicy(seule ? QSizePolicy::Ignored : QSizePolicy::Preferred);
    setSizePolicy(politique);
    updateGeometry();
}

void TexteReglages::limiterLargeur(int largeur)
{
    largeurMax_ = largeur;
    updateGeometry();
}

void TexteReglages::marquerTitre()
{
    StyleKit::declarerAccessible(this, QAccessible::Heading);
}

void TexteReglages::centrer(bool centre)
{
    centre_ = centre;
    update();
}

// Takes the full widget width and removes the margins itself, so callers must not subtract them
// first. With margins of 10 on each side and a limit of 200, a width of 300 gives min(280, 200) =
// 200, and a width of 15 gives 1 rather than -5.
int TexteReglages::largeurTexte(int largeur) const
{
    const QMargins marges = contentsMargins();
    return std::max(1, std::min(largeur - marges.left() - marges.right(), largeurMax_));
}

QRectF TexteReglages::encombrement(int largeur) const
{
    const QFontMetricsF mesures(font());
    if (uneLigne_)
        return {0, 0, mesures.horizontalAdvance(texte_), mesures.height()};
    return mesures.boundingRect(QRectF(0, 0, largeurTexte(largeur), hauteurSansFin), Qt::TextWordWrap,
                                Localisation::pourLaMiseEnPage(texte_));
}

QSize TexteReglages::sizeHint() const
{
    const QMargins marges = contentsMargins();
    const QFontMetricsF mesures(font());
    // Sans largeur offerte : tout le texte sur une ligne, dans la limite donnée.
    const double naturelle = std::min<double>(mesures.horizontalAdvance(texte_), largeurMax_);
    // Rounded up, because a column even a fraction too narrow would push the last word to a second
    // line: 80.2 with margins of 4 and 4 gives 89.
    const int largeur = int(std::ceil(naturelle)) + marges.left() + marges.right();
    return {largeur,
            uneLigne_ ? int(std::ceil(mesures.height())) + marges.top() + marges.bottom() : heightForWidth(largeur)};
}

QSize TexteReglages::minimumSizeHint() const
{
    const QMargins marges = contentsMargins();
    const QFontMetricsF mesures(font());
    // Un mot par ligne au pire ; sur une ligne, l'ellipse seule.
    return {int(std::ceil(mesures.horizontalAdvance(QStringLiteral("…")))) + marges.left() + marges.right(),
            int(std::ceil(mesures.height())) + marges.top() + marges.bottom()};
}

int TexteReglages::heightForWidth(int largeur) const
{
    const QMargins marges = contentsMargins();
    // An empty text takes no height beyond the margins.
    const double hauteur = texte_.isEmpty() ? 0 : encombrement(largeur).height();
    return int(std::ceil(hauteur)) + marges.top() + marges.bottom();
}

void TexteReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    peintre.setPen(couleur_.couleur());
    peintre.setFont(font());
    const QRect cadre = contentsRect();
    if (uneLigne_) {
        const QString coupe = QFontMetricsF(font()).elidedText(texte_, Qt::ElideRight, cadre.width());
        peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, coupe);
        return;
    }
    // The column starts at the left edge and stops at the width limit, so centred lines are
    // centred in it and not in the widget: 500 wide with a limit of 300 and no margins, the middle
    // is at 150.
    const QRectF zone(cadre.left(), cadre.top(), largeurTexte(width()), cadre.height());
    peintre.drawText(zone, (centre_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap,
                     Localisation::pourLaMiseEnPage(texte_));
}

void TexteReglages::changeEvent(QEvent *evenement)
{
    // The measures come from the font, so a new one makes the earlier size hints stale.
    if (evenement->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
    QWidget::changeEvent(evenement);
}

} // namespace corvane
