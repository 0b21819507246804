/*
 * Shows a card with a title, a sentence explaining how to use a text from the bar, and a picture
 * on the right when one is available. The sentence exists in two forms, a row with the symbol
 * drawn as a key and plain wrapping text, and the width decides which is visible. The same width
 * test serves the height calculation and the resize, so the space reserved matches the form shown.
 * The picture is taller than the place it holds in the layout and is painted by the card itself.
 */
#include "Corvane/Reglages/TextesRapides/CarteDansLaBarre.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/Kit/ToucheLin.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

// --- LigneDansLaBarre

QString LigneDansLaBarre::phrase()
{
    // The symbol is inserted into the translated sentence and serves again as the separator in
    // morceaux, so a translation has to contain %1 exactly once to get the key form.
    return Localisation::texte(u"Tapez le mot puis %1 : Pimlet colle le texte là où vous étiez.")
        .arg(symbole.toString());
}

QStringList LigneDansLaBarre::morceaux(const QString &phrase)
{
    // One occurrence of the symbol gives two pieces, none gives one, two give three; only the
    // first case can be drawn around a single key.
    return phrase.split(symbole.toString());
}

bool LigneDansLaBarre::enTouches(qsizetype morceaux, int largeurIdeale, int largeurOfferte)
{
    // A row exactly as wide as the space still fits: 300 in 300 keeps the key, 300 in 299 falls
    // back to the plain sentence.
    return morceaux == 2 && largeurIdeale <= largeurOfferte;
}

LigneDansLaBarre::LigneDansLaBarre(const QString &phrase, QWidget *parent)
    : QWidget(parent)
    , phrase_(phrase)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    const QFont police = StyleKit::police(12.5);
    const QStringList parts = morceaux(phrase_);
    // The row exists only for a sentence cut in two, so rangee_ can stay null and is tested
    // wherever it is used. The plain sentence is created in both cases.
    if (parts.size() == 2) {
        rangee_ = new QWidget(this);
        auto *ligne = new QHBoxLayout(rangee_);
        ligne->setContentsMargins(0, 0, 0, 0);
        ligne->setSpacing(4);
        // The spaces around the symbol are trimmed because the layout's spacing of 4 replaces
        // them.
        auto *avant = new TexteReglages(parts.at(0).trimmed(), police, CharteReglages::texte2, rangee_);
        avant->uneLigne(true);
        auto *touche = new ToucheLin(symbole.toString(), ToucheLin::Taille::petite, std::nullopt, rangee_);
        auto *apres = new TexteReglages(parts.at(1).trimmed(), police, CharteReglages::texte2, rangee_);
        apres->uneLigne(true);
        // À leur taille idéale : la rangée ne se serre pas, elle cède la place à la phrase seule.
        avant->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        apres->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        for (QWidget *morceau :
             {static_cast<QWidget *>(avant), static_cast<QWidget *>(touche), static_cast<QWidget *>(apres)}) {
            ligne->addWidget(morceau, 0, Qt::AlignVCenter);
            // La rangée se lit d'un seul tenant : la phrase entière.
            StyleKit::declarerAccessible(morceau, QAccessible::StaticText, true);
        }
        rangee_->setAccessibleName(phrase_);
        StyleKit::declarerAccessible(rangee_, QAccessible::StaticText);
    }
    seule_ = new TexteReglages(phrase_, police, CharteReglages::texte2, this);
}

bool LigneDansLaBarre::enTouches(int largeur) const
{
    // Without a row the width passed is 0, but the number of pieces already makes the answer
    // false.
    return enTouches(morceaux(phrase_).size(), rangee_ ? rangee_->sizeHint().width() : 0, largeur);
}

QSize LigneDansLaBarre::sizeHint() const
{
    if (rangee_)
        return rangee_->sizeHint();
    return seule_->sizeHint();
}

QSize LigneDansLaBarre::minimumSizeHint() const
{
    // Taken from the plain sentence, so the parent layout may go narrower than the row; otherwise
    // the fallback could not be reached.
    return seule_->minimumSizeHint();
}

int LigneDansLaBarre::heightForWidth(int largeur) const
{
    if (enTouches(largeur))
        return rangee_->sizeHint().height();
    return seule_->heightForWidth(largeur);
}

// The two forms aren't in a layout, so they are placed here by hand, with one shown and the other
// hidden.
void LigneDansLaBarre::resizeEvent(QResizeEvent *)
{
    const bool touches = enTouches(width());
    if (rangee_) {
        rangee_->setVisible(touches);
        // À sa taille idéale dans les deux sens.
        rangee_->setGeometry(QRect(QPoint(0, 0), rangee_->sizeHint()));
    }
    seule_->setVisible(!touches);
    seule_->setGeometry(rect());
}

// --- CarteDansLaBarre

CarteDansLaBarre::CarteDansLaBarre(QWidget *parent)
    : CarteDansLaBarre(QPixmap(QString::fromUtf16(cheminMajordome)), parent)
{}

CarteDansLaBarre::CarteDansLaBarre(const QPixmap &majordome, QWidget *parent)
    : QWidget(parent)
{
    // A null picture leaves majordome_ null too: no place is reserved and paintEvent returns at
    // once, leaving the texts the full width.
    if (!majordome.isNull())
        majordome_ = majordome.scaledToHeight(hauteurMajordome, Qt::SmoothTransformation);
    setMinimumHeight(64);
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 12, 16, 12);
    rangee->setSpacing(16);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(2);
    titre_ = new TexteReglages(Localisation::texte(u"Dans la barre aussi"), PoliceMarque::titre(16),
                               CharteReglages::texte1, this);
    titre_->marquerTitre();
    textes->addWidget(titre_);
    explication_ = new LigneDansLaBarre(LigneDansLaBarre::phrase(), this);
    textes->addWidget(explication_);
    rangee->addLayout(textes, 1);
    if (!majordome_.isNull()) {
        // Sa place dans la rangée : 84 moins ce qui déborde en haut (14) et en bas (26) ; il se peint par-dessus.
        placeMajordome_ = new QWidget(this);
        // With the height of 84 this reserves 44, so the picture doesn't make the card taller by
        // its full size.
        placeMajordome_->setFixedSize(majordome_.width(), hauteurMajordome - 14 - 26);
        StyleKit::declarerAccessible(placeMajordome_, QAccessible::Graphic, true);
        rangee->addWidget(placeMajordome_, 0, Qt::AlignVCenter);
    }
    StyleKit::suivreCharte(this);
}

void CarteDansLaBarre::paintEvent(QPaintEvent *)
{
    if (!placeMajordome_)
        return;
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect place = placeMajordome_->geometry();
    // Drawn by the card because the place would clip it to 44. Starting 14 above, the 84 high
    // picture covers 14 + 44 and runs 26 below.
    peintre.drawPixmap(place.left(), place.top() - 14, majordome_);
}

} // namespace corvane
