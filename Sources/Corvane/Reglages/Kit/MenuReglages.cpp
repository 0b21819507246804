/*
 * Paints a combo box with the kit's button surface, its text cut to fit and a chevron, while
 * QComboBox keeps the choices and the selection. The width comes from the longest choice rather
 * than the current one, so selecting another entry does not resize the control. That measurement
 * is cached until the model's content changes. Size hint, outline and text width share the same
 * margins and must stay in step.
 */
#include "Corvane/Reglages/Kit/MenuReglages.h"

#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les marges, le chevron et son écart, comme les boutons de menu du kit.
constexpr double marge = 10;
constexpr double coteChevron = 7;
constexpr double espaceChevron = 6;

QFont policeMenu()
{
    return OutilsControles::police(13);
}

} // namespace

MenuReglages::MenuReglages(QWidget *parent)
    : QComboBox(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Dropping the cache comes first, so the size hint requested after updateGeometry() measures
    // the new entries.
    const auto oublier = [this] {
        plusLongChoix_.reset();
        updateGeometry();
    };
    connect(model(), &QAbstractItemModel::rowsInserted, this, oublier);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, oublier);
    connect(model(), &QAbstractItemModel::dataChanged, this, oublier);
    connect(model(), &QAbstractItemModel::modelReset, this, oublier);
    CharteReglages::repeindre(this);
}

double MenuReglages::largeurPlusLongChoix() const
{
    // An empty optional means not yet measured; a list without entries caches a valid 0.
    if (!plusLongChoix_) {
        const QFontMetricsF mesure(policeMenu());
        double largeur = 0;
        for (int i = 0; i < count(); ++i)
            largeur = std::max(largeur, mesure.horizontalAdvance(itemText(i)));
        plusLongChoix_ = largeur;
    }
    return *plusLongChoix_;
}

QSize MenuReglages::sizeHint() const
{
    // A longest choice of 80.4 gives 113.4, rounded up to 114; largeurTexte() then gets 81 back,
    // so the choice fits without an ellipsis.
    const double largeur = marge + largeurPlusLongChoix() + espaceChevron + coteChevron + marge;
    return QSize(int(std::ceil(largeur)) + 2 * OutilsControles::margeFocus,
                 int(BoutonReglages::hauteur) + 2 * OutilsControles::margeFocus);
}

QRectF MenuReglages::forme() const
{
    const double m = OutilsControles::margeFocus;
    // The height is fixed, whatever the widget's own; the width stops at 0 when the focus margins
    // exceed the widget.
    return QRectF(m, m, std::max(0.0, width() - 2 * m), BoutonReglages::hauteur);
}

double MenuReglages::largeurTexte() const
{
    return std::max(0.0, forme().width() - 2 * marge - espaceChevron - coteChevron);
}

QString MenuReglages::texteMontre() const
{
    return QFontMetricsF(policeMenu()).elidedText(currentText(), Qt::ElideRight, largeurTexte());
}

void MenuReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const QRectF cadre = forme();
    // The surface goes first: it lies under the text and returns the colour used for text and
    // chevron.
    const QColor couleurTexte = BoutonReglages::dessinerSurface(
        peintre, BoutonReglages::aspect(BoutonReglages::Genre::simple), cadre, hasFocus());
    peintre.setFont(policeMenu());
    peintre.setPen(couleurTexte);
    peintre.drawText(QRectF(cadre.left() + marge, cadre.top(), largeurTexte(), cadre.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texteMontre());
    const QRectF chevron(cadre.right() - marge - coteChevron, cadre.center().y() - coteChevron / 2, coteChevron,
                         coteChevron);
    OutilsControles::dessinerSymbole(peintre, chevron, u"chevron.down"_s, couleurTexte, 1.6);
}

} // namespace corvane
