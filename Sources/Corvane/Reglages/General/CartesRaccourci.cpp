/*
 * Builds and paints the cards that explain a taken or shared opening shortcut. ModeleGeneral works
 * out the wording and which buttons exist; the two derived constructors pass that on to the base
 * class, which lays it out in one column. Texts must be added in reading order, because the first
 * becomes the heading, and the buttons follow in one final call. Everything is set during
 * construction, so a change of state or language calls for a new card. Clicks leave through the
 * callbacks given by the caller.
 */
#include "Corvane/Reglages/General/CartesRaccourci.h"

#include "Corvane/Reglages/General/BandeauRaccourci.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le symbole de tête : un triangle d'alerte ambre (touche prise) ou un « i » cerclé (touche partagée).
class SymboleCarte : public QWidget
{
public:
    SymboleCarte(CarteRaccourci::Genre genre, QWidget *parent)
        : QWidget(parent)
        , genre_(genre)
    {
        // paintEvent uses offsets in absolute pixels, so its drawing is only right at this size.
        setFixedSize(16, 16);
        StyleKit::declarerAccessible(this, QAccessible::Graphic, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the half of the 1.4 pen that falls outside the path. In a 16
        // by 16 widget the frame runs from 1 to 15, with its centre at 8.
        const QRectF cadre = QRectF(rect()).adjusted(1, 1, -1, -1);
        const bool prise = genre_ == CarteRaccourci::Genre::prise;
        const QColor couleur = prise ? CharteReglages::ambre.couleur() : CharteReglages::texte2.couleur();
        peintre.setPen(QPen(couleur, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        peintre.setBrush(Qt::NoBrush);
        if (prise) {
            QPainterPath triangle;
            triangle.moveTo(cadre.center().x(), cadre.top());
            triangle.lineTo(cadre.right(), cadre.bottom());
            triangle.lineTo(cadre.left(), cadre.bottom());
            triangle.closeSubpath();
            peintre.drawPath(triangle);
            // The bar runs from y = 6 to y = 11 and the dot sits at y = 13, which keeps a gap
            // between them despite the round caps.
            peintre.drawLine(QPointF(cadre.center().x(), cadre.top() + 5),
                             QPointF(cadre.center().x(), cadre.bottom() - 4));
            peintre.drawPoint(QPointF(cadre.center().x(), cadre.bottom() - 2));
        } else {
            peintre.drawEllipse(cadre);
            // The stem of the "i" runs from y = 7 to y = 11.5, with its dot above at y = 4.5.
            peintre.drawLine(QPointF(cadre.center().x(), cadre.center().y() - 1),
                             QPointF(cadre.center().x(), cadre.bottom() - 3.5));
            peintre.drawPoint(QPointF(cadre.center().x(), cadre.top() + 3.5));
        }
    }

private:
    CarteRaccourci::Genre genre_;
};

} // namespace

// --- CarteRaccourci

CarteRaccourci::CarteRaccourci(Genre genre, QWidget *parent)
    : QWidget(parent)
    , genre_(genre)
{
    // ajouterTexte and ajouterBoutons cast layout() back to QVBoxLayout without a check, so
    // another kind of layout here would mean changing them too.
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(16, 16, 16, 16);
    colonne->setSpacing(8);
    // Vertically the size hint is a floor: the card may grow, but a layout will not squeeze it
    // below the height its contents ask for.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    StyleKit::declarerAccessible(this, QAccessible::Grouping);
}

// The number of texts already received picks the form: the first call makes the heading and
// ignores both flags, later ones add a paragraph or a bulleted line.
void CarteRaccourci::ajouterTexte(const QString &texte, bool principal, bool puce)
{
    auto *colonne = static_cast<QVBoxLayout *>(layout());
    textes_.append(texte);
    if (textes_.size() == 1) {
        // La tête : le symbole, puis le titre, sur la première ligne de texte.
        auto *tete = new QHBoxLayout;
        tete->setSpacing(8);
        auto *symbole = new SymboleCarte(genre_, this);
        // Top alignment keeps the symbol beside the first line when the title wraps; the stretch
        // of 1 gives the title the remaining width.
        tete->addWidget(symbole, 0, Qt::AlignTop);
        auto *titre = new TexteReglages(texte, StyleKit::police(13.5, QFont::DemiBold), CharteReglages::texte1, this);
        titre->marquerTitre();
        tete->addWidget(titre, 1);
        colonne->addLayout(tete);
        return;
    }
    auto *vue = new TexteReglages(texte, StyleKit::police(12.5),
                                  principal ? CharteReglages::texte1 : CharteReglages::texte2, this);
    if (!puce) {
        colonne->addWidget(vue);
        return;
    }
    auto *ligne = new QHBoxLayout;
    ligne->setSpacing(6);
    // The bullet is a widget of its own, so wrapped lines of the step stay aligned with its text
    // instead of sliding under the bullet. It is not added to textes_.
    auto *point = new TexteReglages(u"•"_s, StyleKit::police(12.5), CharteReglages::texte1, this);
    point->uneLigne(true);
    StyleKit::declarerAccessible(point, QAccessible::StaticText, true);
    ligne->addWidget(point, 0, Qt::AlignTop);
    ligne->addWidget(vue, 1);
    colonne->addLayout(ligne);
}

// Meant for one call per card, after the texts, since boutons_ keeps a single row. An empty list
// adds nothing and leaves boutons() null.
void CarteRaccourci::ajouterBoutons(const QList<BoutonReglages *> &boutons)
{
    if (boutons.isEmpty())
        return;
    boutons_ = new RangeeAjustee(8, 8, this);
    for (BoutonReglages *bouton : boutons)
        boutons_->ajouter(bouton);
    auto *colonne = static_cast<QVBoxLayout *>(layout());
    colonne->addSpacing(4);
    colonne->addWidget(boutons_);
}

void CarteRaccourci::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    peintre.fillPath(StyleKit::arrondi(cadre, 12),
                     genre_ == Genre::prise ? CharteReglages::ambreFond.couleur() : CharteReglages::carte.couleur());
    peintre.setPen(QPen(CharteReglages::trait.couleur(), 1));
    // The half-pixel inset puts the 1-pixel pen wholly inside the widget, and the radius drops
    // from 12 to 11.5 so that the outer edge of the line follows the filled corner.
    peintre.drawPath(StyleKit::arrondi(cadre.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));
}

// --- CarteRaccourciPris

CarteRaccourciPris::CarteRaccourciPris(const AideRaccourciPris &aide, std::function<void()> utiliserRepli,
                                       std::function<void(ModeleGeneral::PanneauClavier)> ouvrirPanneau,
                                       bool reglagesDisponibles, QWidget *parent)
    : CarteRaccourci(Genre::prise, parent)
{
    const ModeleGeneral::CartePris modele = ModeleGeneral::cartePris(aide, reglagesDisponibles);
    ajouterTexte(modele.titre, true);
    ajouterTexte(modele.introduction, false);
    for (const QString &etape : modele.etapes)
        ajouterTexte(etape, true, true);
    for (const QString &ligne : modele.suite)
        ajouterTexte(ligne, false);
    QList<BoutonReglages *> boutons;
    if (modele.boutonRepli) {
        repli_ = new BoutonReglages(*modele.boutonRepli, BoutonReglages::Genre::or_);
        // The callback is captured by value because the click comes after the constructor's
        // arguments are gone. The test matters: calling an empty std::function throws.
        connect(repli_, &QAbstractButton::clicked, this, [utiliserRepli] {
            if (utiliserRepli)
                utiliserRepli();
        });
        boutons.append(repli_);
    }
    // An empty label is how the model says there is no settings button; reglages_ then stays null.
    if (!modele.boutonReglages.isEmpty()) {
        // reglagesEnOr is true only without a fallback, so the card never shows two gold buttons.
        reglages_ = new BoutonReglages(modele.boutonReglages, modele.reglagesEnOr ? BoutonReglages::Genre::or_
                                                                                  : BoutonReglages::Genre::simple);
        // The panel is copied into the lambda, since modele is a local that ends with the
        // constructor.
        connect(reglages_, &QAbstractButton::clicked, this, [ouvrirPanneau, panneau = modele.panneau] {
            if (ouvrirPanneau)
                ouvrirPanneau(panneau);
        });
        boutons.append(reglages_);
    }
    if (!boutons.isEmpty())
        ajouterBoutons(boutons);
}

// --- CarteRaccourciPartage

CarteRaccourciPartage::CarteRaccourciPartage(const AideRaccourciPartage &aide, std::function<void()> utiliserRepli,
                                             QWidget *parent)
    : CarteRaccourci(Genre::partagee, parent)
{
    const ModeleGeneral::CartePartage modele = ModeleGeneral::cartePartage(aide);
    ajouterTexte(modele.titre, true);
    ajouterTexte(modele.consigne, false);
    // Without a free fallback, repli_ and the button row both stay null and the card is text only.
    if (modele.boutonRepli) {
        repli_ = new BoutonReglages(*modele.boutonRepli, BoutonReglages::Genre::or_);
        connect(repli_, &QAbstractButton::clicked, this, [utiliserRepli] {
            if (utiliserRepli)
                utiliserRepli();
        });
        ajouterBoutons({repli_});
    }
}

} // namespace corvane
