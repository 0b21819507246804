/*
 * Shows a report as a card: a symbol for the outcome beside a column of selectable texts. Two
 * static functions make the decisions without any widget: sorte picks the outcome, and lignes
 * flattens the report into an ordered list of tagged texts. The constructor calls both and gives
 * each tag its font and colour. Nothing updates the content afterwards, so a different report or
 * language needs a new view; colours, however, are looked up at each paint.
 */
#include "Corvane/Reglages/VueRapport.h"

#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Un texte du rapport que la souris peut choisir et copier ; sa couleur de la charte se résout au dessin.
class TexteRapport final : public QLabel
{
public:
    TexteRapport(const QString &texte, QFont police, const CouleurCharte &couleur)
        : QLabel(texte)
        , couleur_(couleur)
    {
        setFont(police);
        setWordWrap(true);
        // Set explicitly because a label otherwise guesses the format, and a title or name
        // containing tags would be rendered as rich text.
        setTextFormat(Qt::PlainText);
        // Plus haut que son texte, le libellé le centrerait : le titre descendrait sous le symbole.
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // La hauteur suit la largeur, comme setWordWrap l'avait dit : sans cela, la carte prenait celle d'une
        // largeur devinée (cinq lignes), vide sous le texte.
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // A newly made policy has this flag off, so installing it without this line would erase
        // the one that word wrapping had set.
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
        StyleKit::suivreCharte(this);
    }

protected:
    void paintEvent(QPaintEvent *evenement) override
    {
        const QColor voulue = couleur_.couleur();
        // setPalette causes another repaint. The comparison ends the cycle: the next paint finds
        // the wanted colour already in place and goes straight to the drawing.
        if (palette().color(QPalette::WindowText) != voulue) {
            QPalette teintes = palette();
            teintes.setColor(QPalette::WindowText, voulue);
            teintes.setColor(QPalette::Text, voulue);
            setPalette(teintes);
        }
        QLabel::paintEvent(evenement);
    }

private:
    CouleurCharte couleur_;
};

// Le symbole de la sorte, 15 de côté, dans la couleur de son allure : la coche dans un disque, le triangle et son
// point d'exclamation, ou la croix dans un disque. L'accessibilité l'ignore, le titre dit tout.
class SymboleRapport final : public QWidget
{
public:
    explicit SymboleRapport(SorteAvis sorte)
        : allure_(allureAvis(sorte))
    {
        setFixedSize(15, 15);
        StyleKit::declarerAccessible(this, QAccessible::Graphic, true);
        StyleKit::suivreCharte(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        // Half a pixel is taken off each side, so the 15-pixel widget leaves a 14 by 14 square
        // from 0.5 to 14.5 and the antialiased edges are not clipped.
        const QRectF c = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Turns fractions of that square into widget coordinates: p(0.5, 0.04) gives (7.5, 1.06),
        // the tip of the triangle.
        const auto p = [&c](double x, double y) { return QPointF(c.left() + x * c.width(), c.top() + y * c.height()); };
        const QColor fond = allure_.couleur.couleur();
        // The marks take the card's own background colour, so they look cut out of the shape in
        // both light and dark appearance.
        const QColor dessus = CharteReglages::carte.couleur();
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(fond);
        QPen trait(dessus, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        switch (allure_.marque) {
        case MarqueAvis::triangle: {
            QPainterPath triangle;
            triangle.moveTo(p(0.5, 0.04));
            triangle.lineTo(p(0.98, 0.94));
            triangle.lineTo(p(0.02, 0.94));
            triangle.closeSubpath();
            peintre.drawPath(triangle);
            peintre.setPen(trait);
            peintre.drawLine(p(0.5, 0.36), p(0.5, 0.62));
            // With a round cap, a single point is drawn as a dot as wide as the pen, 1.6.
            peintre.drawPoint(p(0.5, 0.79));
            break;
        }
        case MarqueAvis::coche:
            peintre.drawEllipse(c);
            peintre.setPen(trait);
            peintre.setBrush(Qt::NoBrush);
            peintre.drawPolyline(QPolygonF{p(0.28, 0.52), p(0.44, 0.68), p(0.73, 0.34)});
            break;
        case MarqueAvis::croix:
            peintre.drawEllipse(c);
            peintre.setPen(trait);
            peintre.drawLine(p(0.34, 0.34), p(0.66, 0.66));
            peintre.drawLine(p(0.66, 0.34), p(0.34, 0.66));
            break;
        }
    }

private:
    AllureAvis allure_;
};

} // namespace

// Ordinary lines have no influence: a report with several of them, no problem and no failure still
// counts as a success.
SorteAvis VueRapport::sorte(const Rapport &rapport)
{
    if (rapport.echec)
        return SorteAvis::echec;
    return avecProblemes(rapport) ? SorteAvis::avertissement : SorteAvis::reussite;
}

// The order is fixed and the title entry is present even if its text is empty. A report with two
// lines, one problem and the guide gives five entries; empty lists add none.
QList<VueRapport::Ligne> VueRapport::lignes(const Rapport &rapport)
{
    QList<Ligne> lignes{{Ligne::Sorte::titre, rapport.titre}};
    for (const QString &ligne : rapport.lignes)
        lignes.append({Ligne::Sorte::ligne, ligne});
    // The bullet is part of the text itself, so it is also copied when the user selects the line.
    for (const QString &probleme : rapport.problemes)
        lignes.append({Ligne::Sorte::probleme, u"• "_s + probleme});
    if (rapport.guideTelegram) {
        lignes.append({Ligne::Sorte::guide,
                       Localisation::texte(u"Telegram Desktop n'a pas rouvert toutes vos conversations : voyez "
                                           u"« Fenêtres de conversation de Telegram » dans la section Fenêtres.")});
    }
    return lignes;
}

VueRapport::VueRapport(const Rapport &rapport, QWidget *parent)
    : QWidget(parent)
    , rapport_(rapport)
{
    // Created without a parent, like the widgets below; the layouts and the card take them in as
    // they are added.
    auto *carte = new CarteReglages;
    auto *interieur = new QWidget;
    auto *rang = new QHBoxLayout(interieur);
    rang->setContentsMargins(16, 12, 16, 12);
    rang->setSpacing(10);
    auto *symbole = new SymboleRapport(sorte(rapport_));
    // Sur la première ligne du titre.
    rang->addWidget(symbole, 0, Qt::AlignTop);
    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(4);
    // Problems get the primary text colour and ordinary lines the secondary one, so problems stand
    // out at the same size. A new value of Ligne::Sorte needs its own case here, or its text would
    // silently not appear.
    for (const Ligne &ligne : lignes(rapport_)) {
        switch (ligne.sorte) {
        case Ligne::Sorte::titre:
            colonne->addWidget(
                new TexteRapport(ligne.texte, StyleKit::police(13.5, QFont::DemiBold), CharteReglages::texte1));
            break;
        case Ligne::Sorte::ligne:
            colonne->addWidget(new TexteRapport(ligne.texte, StyleKit::police(12.5), CharteReglages::texte2));
            break;
        case Ligne::Sorte::probleme:
            colonne->addWidget(new TexteRapport(ligne.texte, StyleKit::police(12.5), CharteReglages::texte1));
            break;
        case Ligne::Sorte::guide:
            colonne->addWidget(
                new TexteRapport(ligne.texte, StyleKit::police(12.5, QFont::Medium), CharteReglages::texte1));
            break;
        }
    }
    // Until this call the column belongs to no widget. Adding it to the row makes its labels
    // children of interieur, and the stretch of 1 gives them the width the symbol leaves.
    rang->addLayout(colonne, 1);
    carte->ajouter(interieur);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(carte);
}

} // namespace corvane
