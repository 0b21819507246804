/*
 * Measures and paints a field's name and optional hint, side by side or stacked. placer chooses
 * the arrangement for a given width, and both heightForWidth and paintEvent go through it, so the
 * height requested from the layout matches what is drawn. sizeHint asks for the width at which
 * everything sits on one line.
 */
#include "Corvane/Reglages/Kit/EtiquetteChamp.h"

#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QFont policeNom()
{
    return OutilsControles::police(13, QFont::Medium);
}

QFont policeConsigne()
{
    return OutilsControles::police(12);
}

constexpr int drapeauxTexte = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// La boîte d'un texte qui va à la ligne dans cette largeur.
QSizeF boite(const QFont &police, const QString &texte, double largeur)
{
    // The height of 1e6 lets the text wrap onto as many lines as it needs, and the minimum width
    // of 1 keeps the rectangle valid when a layout probes with 0.
    return QFontMetricsF(police)
        .boundingRect(QRectF(0, 0, std::max(1.0, largeur), 1e6), drapeauxTexte, Localisation::pourLaMiseEnPage(texte))
        .size();
}

} // namespace

bool EtiquetteChamp::surUneLigne(double largeur, double largeurNom, std::optional<double> largeurConsigne)
{
    if (!largeurConsigne)
        return true;
    // The limit is inclusive: a name of 80 and a hint of 110 fit in 200, since 80 + 10 + 110 =
    // 200, but stack at 199.
    return largeurNom + ecartLigne + *largeurConsigne <= largeur;
}

EtiquetteChamp::EtiquetteChamp(const QString &titre, std::optional<QString> consigne, QWidget *parent)
    : QWidget(parent)
    , titre_(titre)
    , consigne_(std::move(consigne))
{
    setAccessibleName(consigne_ ? titre_ + u", "_s + *consigne_ : titre_);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Minimum);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    CharteReglages::repeindre(this);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
}

EtiquetteChamp::Placement EtiquetteChamp::placer(double largeur) const
{
    const QFontMetricsF mesureNom(policeNom());
    const QFontMetricsF mesureConsigne(policeConsigne());
    const double largeurNom = mesureNom.horizontalAdvance(titre_);
    const std::optional<double> largeurConsigne =
        consigne_ ? std::optional(mesureConsigne.horizontalAdvance(*consigne_)) : std::nullopt;
    Placement placement;
    if (surUneLigne(largeur, largeurNom, largeurConsigne)) {
        placement.nom = QRectF(QPointF(0, 0), boite(policeNom(), titre_, largeur));
        if (consigne_) {
            // Sur les lignes de base : la consigne descend de la différence des hauteurs au-dessus de la ligne.
            const double decalage = mesureNom.ascent() - mesureConsigne.ascent();
            // The extra point keeps rounding from wrapping a hint that was measured to fit
            // exactly.
            const QSizeF taille = boite(policeConsigne(), *consigne_, *largeurConsigne + 1);
            // The hint is pushed to the right edge: in a width of 300, a box 90 wide starts at
            // 210.
            placement.consigne = QRectF(QPointF(largeur - taille.width(), decalage), taille);
        }
        return placement;
    }
    // Only a label with a hint gets here, because surUneLigne accepts any width without one. That
    // is what makes the dereference of consigne_ below valid.
    placement.nom = QRectF(QPointF(0, 0), boite(policeNom(), titre_, largeur));
    const QSizeF taille = boite(policeConsigne(), *consigne_, largeur);
    placement.consigne = QRectF(QPointF(0, placement.nom.bottom() + ecartPile), taille);
    return placement;
}

QSize EtiquetteChamp::sizeHint() const
{
    const QFontMetricsF mesureNom(policeNom());
    double largeur = mesureNom.horizontalAdvance(titre_);
    if (consigne_)
        largeur += ecartLigne + QFontMetricsF(policeConsigne()).horizontalAdvance(*consigne_);
    // Rounding up matters: for 120.4, truncating to 120 would fail the one-line test in placer and
    // make the preferred size a stacked one.
    const int l = int(std::ceil(largeur));
    return QSize(l, heightForWidth(l));
}

int EtiquetteChamp::heightForWidth(int largeur) const
{
    const Placement placement = placer(largeur);
    // Without a hint its rectangle stays empty with a bottom of 0, so the name alone sets the
    // height.
    return int(std::ceil(std::max(placement.nom.bottom(), placement.consigne.bottom())));
}

void EtiquetteChamp::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const Placement placement = placer(width());
    peintre.setFont(policeNom());
    peintre.setPen(CharteReglages::texte1.couleur());
    peintre.drawText(placement.nom, drapeauxTexte, Localisation::pourLaMiseEnPage(titre_));
    if (consigne_) {
        peintre.setFont(policeConsigne());
        peintre.setPen(CharteReglages::texte3.couleur());
        peintre.drawText(placement.consigne, drapeauxTexte, Localisation::pourLaMiseEnPage(*consigne_));
    }
}

} // namespace corvane
