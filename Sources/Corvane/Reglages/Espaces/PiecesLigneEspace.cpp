/*
 * Builds the small widgets a space's row is made of: badge, fold button, titled blocks, framed
 * lists, removable lines, options and saved window layouts. Data enters through the constructors
 * and becomes child widgets once; user actions leave through the callbacks received, and no
 * setting is changed here. PlaceFenetres joins several of these pieces: a Depli, a forget button
 * and, when unfolded, one LigneContenu per saved window. The pieces that paint their own text
 * measure it in sizeHint with the font used in paintEvent, so the two must change together.
 * Switches and folds receive their initial state before their signal is connected, so construction
 * triggers no callback.
 */
#include "Corvane/Reglages/Espaces/PiecesLigneEspace.h"

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Reglages/Espaces/ModeleLigneEspace.h"
#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Un texte sur une ligne, coupé au milieu d'une ellipse quand il ne tient pas : le début et la fin d'une
// désignation disent plus que son milieu.
class TexteCoupeAuMilieu final : public QWidget
{
public:
    TexteCoupeAuMilieu(QString texte, QFont police, const CouleurCharte &couleur)
        : texte_(std::move(texte))
        , couleur_(couleur)
    {
        // The font is stored on the widget because both the measuring and the painting below read
        // it back through font().
        setFont(police);
        StyleKit::declarerAccessible(this, QAccessible::StaticText);
        setAccessibleName(texte_);
        StyleKit::suivreCharte(this);
        // Ignored lets the layout give this widget whatever width is left, so a long text is cut
        // instead of widening the row. The accessible name keeps the whole text even when the
        // painted one is shortened.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF mesures(font());
        return QSize(int(std::ceil(mesures.horizontalAdvance(texte_))), int(std::ceil(mesures.height())));
    }
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setPen(couleur_.couleur());
        // The cut is computed from the current width at each paint, so a resize needs no stored
        // state and texte_ stays whole.
        const QString montre = QFontMetricsF(font()).elidedText(texte_, Qt::ElideMiddle, width());
        peintre.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, montre);
    }

private:
    QString texte_;
    CouleurCharte couleur_;
};

} // namespace

// --- PastilleEnCours

PastilleEnCours::PastilleEnCours(QWidget *parent)
    : QWidget(parent)
    // « En cours » en français : l'espace actuel, pas un travail qui tourne (l'envoi d'une conversation), un texte
    // à lui dans chaque langue.
    , libelle_(Localisation::texte(u"Espace en cours"))
{
    setFont(StyleKit::police(11.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
    setAccessibleName(libelle_);
    StyleKit::suivreCharte(this);
}

QSize PastilleEnCours::sizeHint() const
{
    // The 16 extra pixels leave 8 on each side of the centred text. A label 52.3 wide rounds up to
    // 53 and gives 69 by 20; rounding down could clip the last letter.
    return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(libelle_))) + 16, hauteur);
}

void PastilleEnCours::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(fond.couleur());
    const QRectF cadre = rect();
    // A radius of half the height, 10 for a height of 20, turns the two ends into half circles.
    peintre.drawRoundedRect(cadre, cadre.height() / 2, cadre.height() / 2);
    peintre.setPen(texte.couleur());
    peintre.drawText(cadre, Qt::AlignCenter | Qt::TextSingleLine, libelle_);
}

// --- Depli

Depli::Depli(const QString &titre, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(titre);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(StyleKit::police(12.5, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A fold without a title shows just a chevron, so a generic name is given for screen readers.
    setAccessibleName(titre.isEmpty() ? Localisation::texte(u"Contenu") : titre);
    StyleKit::suivreCharte(this);
}

QSize Depli::sizeHint() const
{
    // The 6 is the gap between the 16-pixel chevron column and the title, which paintEvent starts
    // at 22. A title 40.2 wide gives 46.2, rounded up to 47, so 63 in all and 41 left for the
    // text. Change these numbers together.
    const double texte = text().isEmpty() ? 0 : QFontMetricsF(font()).horizontalAdvance(text()) + 6;
    return QSize(16 + int(std::ceil(texte)), 20);
}

void Depli::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setOpacity(OutilsControles::opacite(*this));
    const QColor couleur = CharteReglages::texte2.couleur();
    // A 10 by 10 box, centred vertically: in a height of 20 it spans 3 to 13 across and 5 to 15
    // down, inside the 16-pixel column.
    const QRectF chevron(3, height() / 2.0 - 5, 10, 10);
    QPen trait(couleur, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre.setPen(trait);
    // Turns fractions of the box into widget coordinates, so the chevron follows the box if it
    // moves or grows. With the top at 5, p(0.5, 0.68) is the point (8, 11.8).
    const auto p = [&chevron](double x, double y) {
        return QPointF(chevron.left() + x * chevron.width(), chevron.top() + y * chevron.height());
    };
    // Checked means unfolded: the chevron points down. Otherwise it points right, towards the
    // title.
    if (isChecked())
        peintre.drawPolyline(QPolygonF{p(0.15, 0.32), p(0.5, 0.68), p(0.85, 0.32)});
    else
        peintre.drawPolyline(QPolygonF{p(0.32, 0.15), p(0.68, 0.5), p(0.32, 0.85)});
    if (!text().isEmpty()) {
        peintre.setPen(couleur);
        peintre.drawText(QRectF(22, 0, width() - 22, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
    if (hasFocus())
        OutilsControles::dessinerAnneauFocus(peintre, chevron, 3);
}

// --- BlocContenu

BlocContenu::BlocContenu(const QString &titre, const QList<QWidget *> &contenu, QWidget *parent)
    : QWidget(parent)
    , titre_(new TexteReglages(titre, StyleKit::police(12, QFont::DemiBold), CharteReglages::texte2))
{
    titre_->marquerTitre();
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    pile->addWidget(titre_);
    // Les listes et les textes prennent toute la largeur ; un bouton garde la sienne, à gauche.
    for (QWidget *vue : contenu) {
        // The choice rests on the widget's class: a new kind of view that should fill the width
        // must be added to this test, or it will be aligned left at its own size.
        if (qobject_cast<CadreListe *>(vue) || qobject_cast<TexteContenu *>(vue))
            pile->addWidget(vue);
        else
            pile->addWidget(vue, 0, Qt::AlignLeft);
    }
}

// --- CadreListe

CadreListe::CadreListe(QWidget *parent)
    : QWidget(parent)
    , pile_(new QVBoxLayout(this))
{
    // Le trait se dessine dedans : le contenu reste à l'intérieur.
    pile_->setContentsMargins(1, 1, 1, 1);
    pile_->setSpacing(0);
    StyleKit::suivreCharte(this);
}

void CadreListe::ajouter(QWidget *vue)
{
    pile_->addWidget(vue);
}

void CadreListe::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // A one-pixel pen is centred on its path, so the path is inset by half a pixel: at a width of
    // 100 it runs from 0.5 to 99.5 and the stroke covers exactly the first and last pixel, the
    // ones the layout margins keep free.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    peintre.setBrush(CharteReglages::fenetre.couleur());
    peintre.setPen(QPen(CharteReglages::trait.couleur(), 1));
    peintre.drawPath(StyleKit::arrondi(cadre, rayon));
}

// --- LigneContenu

LigneContenu::LigneContenu(const QString &texte, const std::optional<QString> &aide, bool marge, bool occupe,
                           std::function<void()> retirer, QWidget *parent)
    : QWidget(parent)
    , texte_(texte)
    , retirer_(new BoutonIcone(u"minus.circle"_s, Localisation::texte(u"Retirer")))
{
    auto *rang = new QHBoxLayout(this);
    if (marge)
        rang->setContentsMargins(10, 2, 4, 2);
    else
        rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(8);
    auto *libelle = new TexteCoupeAuMilieu(texte, StyleKit::police(12.5), CharteReglages::texte1);
    if (aide)
        libelle->setToolTip(*aide);
    // The label takes all the stretch, which pushes the button to the right edge whatever the
    // length of the text.
    rang->addWidget(libelle, 1);
    rang->addSpacing(8);
    // The busy state is the one known at construction; this class does not follow later changes.
    retirer_->setEnabled(!occupe);
    // The callback is called without a test, so it must not be empty: calling an empty
    // std::function throws.
    connect(retirer_, &QAbstractButton::clicked, this, [retirer = std::move(retirer)] { retirer(); });
    rang->addWidget(retirer_);
}

// --- TexteContenu

TexteContenu::TexteContenu(const QString &texte, QWidget *parent)
    : QWidget(parent)
    , texte_(new TexteReglages(texte, StyleKit::police(12.5), CharteReglages::texte3))
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(texte_);
}

// --- LigneOption

LigneOption::LigneOption(const QString &titre, bool allume, std::function<void(bool)> changer, QWidget *parent)
    : QWidget(parent)
    , titre_(new TexteReglages(titre, StyleKit::police(12.5), CharteReglages::texte1))
    , bascule_(new StyleBascule(titre, StyleBascule::Taille::petite))
    , voile_(new QGraphicsOpacityEffect(titre_))
{
    // The effect starts at full opacity and switched off, which matches a widget that is enabled
    // at first; changeEvent turns it on when needed. The title takes ownership of the effect.
    voile_->setOpacity(1);
    voile_->setEnabled(false);
    titre_->setGraphicsEffect(voile_);
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(10, 6, 10, 6);
    rang->setSpacing(8);
    rang->addWidget(titre_, 1);
    rang->addSpacing(8);
    rang->addWidget(bascule_);
    // Set before the connection below, otherwise an option that is already on would call changer
    // while being built.
    bascule_->setChecked(allume);
    connect(bascule_, &QAbstractButton::toggled, this,
            [changer = std::move(changer)](bool valeur) { changer(valeur); });
}

void LigneOption::montrer(bool allume)
{
    if (bascule_->isChecked() == allume)
        return;
    // Without the blocker, showing a published value would emit toggled and send that same value
    // back through changer as if the user had clicked.
    const QSignalBlocker bloque(bascule_);
    bascule_->setChecked(allume);
}

double LigneOption::opaciteTitre() const
{
    // isEnabled() also turns false when a parent is disabled, so the title fades with the whole
    // group, not just with this row.
    return isEnabled() ? 1.0 : StyleKit::opaciteInactive;
}

void LigneOption::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::EnabledChange) {
        voile_->setOpacity(opaciteTitre());
        // Plein, le titre se dessine sans passer par une image.
        voile_->setEnabled(!isEnabled());
    }
    QWidget::changeEvent(evenement);
}

// --- PlaceFenetres

PlaceFenetres::PlaceFenetres(const Disposition &disposition, bool occupe, bool deplie, std::function<void()> oublier,
                             std::function<void(qsizetype)> retirer, std::function<void(bool)> deplier, QWidget *parent)
    : QWidget(parent)
    , depli_(new Depli)
    , oublier_(new BoutonIcone(u"trash"_s, Localisation::texte(u"Oublier la place des fenêtres sur ces écrans")))
{
    // The fold state is fixed here: the windows are built just when deplie is true, and toggling
    // the chevron later only calls deplier. The caller has to build a new widget to show the other
    // state.
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(10, 4, 4, 4);
    pile->setSpacing(0);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(8);
    // Set before toggled is connected at the end, so opening an already unfolded layout does not
    // call deplier.
    depli_->setChecked(deplie);
    entete->addWidget(depli_, 0, Qt::AlignVCenter);
    entete->addWidget(
        new TexteReglages(ModeleLigneEspace::libelle(disposition), StyleKit::police(12.5), CharteReglages::texte1), 1);
    entete->addSpacing(8);
    oublier_->setToolTip(Localisation::texte(u"Oublier la place des fenêtres sur ces écrans"));
    oublier_->setEnabled(!occupe);
    connect(oublier_, &QAbstractButton::clicked, this, [oublier = std::move(oublier)] { oublier(); });
    entete->addWidget(oublier_);
    pile->addLayout(entete);

    if (deplie) {
        contenu_ = new QWidget;
        auto *fenetres = new QVBoxLayout(contenu_);
        fenetres->setContentsMargins(14, 0, 0, 0);
        fenetres->setSpacing(0);
        for (qsizetype i = 0; i < disposition.fenetres.size(); ++i) {
            const FenetreEnregistree &fenetre = disposition.fenetres.at(i);
            // Each line keeps the index its window had when built. After removing index 0 from A,
            // B, C, window B moves to 0 while its line still says 1, so the lines must be rebuilt
            // from the new layout after a removal. The callback is copied into each line because
            // they all share it.
            fenetres->addWidget(new LigneContenu(RangeurFenetres::designation(fenetre.nomAppli, fenetre.titre),
                                                 std::nullopt, false, occupe, [retirer, i] { retirer(i); }));
        }
        pile->addWidget(contenu_);
    }
    connect(depli_, &QAbstractButton::toggled, this, [deplier = std::move(deplier)](bool valeur) { deplier(valeur); });
}

QList<LigneContenu *> PlaceFenetres::fenetres() const
{
    return contenu_ ? contenu_->findChildren<LigneContenu *>() : QList<LigneContenu *>{};
}

} // namespace corvane
