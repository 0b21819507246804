/*
 * Wraps a frameless QLineEdit in a rounded box painted here, and ties it to the page's shared
 * focus. The line edit draws its own text from its palette, while this widget draws the background
 * and a border that thickens when LienFocus reports the focus. Typing and Return come out as
 * signals, and a change of appearance goes through colorer.
 */
#include "Corvane/Reglages/Kit/ChampReglages.h"

#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>

namespace corvane {

ChampReglages::ChampReglages(const QString &titre, const QString &texte, const QString &invite, bool chasseFixe,
                             Qt::InputMethodHints contenu, FocusPage &focus, int repere, QWidget *parent)
    : QWidget(parent)
    , ligne_(new QLineEdit(texte, this))
{
    ligne_->setFrame(false);
    ligne_->setPlaceholderText(invite);
    ligne_->setAccessibleName(titre);
    ligne_->setInputMethodHints(contenu);
    ligne_->setFont(chasseFixe ? OutilsControles::police(13, QFont::Bold, true) : OutilsControles::police(13));
    // The link becomes a child of the line edit, so nothing here deletes it. It must exist before
    // the first paint, which reads enFocus() from it.
    lien_ = new LienFocus(focus, repere, *ligne_);
    setFocusProxy(ligne_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    colorer();
    attenuer();
    // textEdited fires for the user's edits and not for setText, which is what keeps definirTexte
    // silent.
    connect(ligne_, &QLineEdit::textEdited, this, &ChampReglages::texteModifie);
    connect(ligne_, &QLineEdit::returnPressed, this, &ChampReglages::valide);
    connect(lien_, &LienFocus::change, this, qOverload<>(&QWidget::update));
    connect(&CharteReglages::avis(), &AvisApparence::changee, this, &ChampReglages::colorer);
}

QString ChampReglages::texte() const
{
    return ligne_->text();
}

void ChampReglages::definirTexte(const QString &texte)
{
    // Setting the same text again would still send the cursor to the end and clear the undo
    // history, for instance when a page hands back what was just typed.
    if (texte != ligne_->text())
        ligne_->setText(texte);
}

QSize ChampReglages::sizeHint() const
{
    return QSize(200, int(hauteur));
}

QSize ChampReglages::minimumSizeHint() const
{
    return QSize(int(2 * margeHorizontale) + 20, int(hauteur));
}

void ChampReglages::resizeEvent(QResizeEvent *)
{
    // At a width of 200 the line edit starts at 10 and is 180 wide; under 20 its width stops at 0
    // instead of going negative.
    ligne_->setGeometry(int(margeHorizontale), 2, std::max(0, width() - int(2 * margeHorizontale)), height() - 4);
}

void ChampReglages::colorer()
{
    // Le champ de saisie peint son texte et son invite d'après sa palette : elle suit la charte.
    QPalette palette = ligne_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, CharteReglages::texte1.couleur());
    palette.setColor(QPalette::PlaceholderText, CharteReglages::texte3.couleur());
    ligne_->setPalette(palette);
    update();
}

void ChampReglages::attenuer()
{
    // Le champ de saisie se peint lui-même : l'opacité doit couvrir le cadre et lui ensemble.
    if (isEnabled()) {
        // The widget owns its effect, and replacing it with null deletes the old one.
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effet = new QGraphicsOpacityEffect(this);
    effet->setOpacity(OutilsControles::opaciteInactif);
    setGraphicsEffect(effet);
}

void ChampReglages::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::EnabledChange)
        attenuer();
    QWidget::changeEvent(evenement);
}

void ChampReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF forme(0, 0, width(), hauteur);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(CharteReglages::champ.couleur());
    peintre.drawRoundedRect(forme, rayon, rayon);
    const bool enFocus = lien_->enFocus();
    const double epaisseur = enFocus ? 2 : 1;
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen((enFocus ? CharteReglages::velours2 : CharteReglages::champTrait).couleur(), epaisseur));
    // The outline is inset by half the pen so the stroke stays inside the box: 2 thick gives an
    // inset of 1 and radius 6, 1 thick gives 0.5 and 6.5.
    const double e = epaisseur / 2;
    peintre.drawRoundedRect(forme.adjusted(e, e, -e, -e), rayon - e, rayon - e);
}

} // namespace corvane
