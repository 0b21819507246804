/*
 * Lays out the Telegram guide as an introduction followed by one row per step, a drawn number
 * beside its text, all built once in the constructor from the guide received, so another version
 * needs a new widget.
 */
#include "Corvane/Reglages/Fenetres/VueGuideTelegram.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le numéro d'une étape : blanc, gras, dans un disque `velours2` de 20 points.
class PastilleEtape : public QWidget
{
public:
    PastilleEtape(int numero, QWidget *parent)
        : QWidget(parent)
        , numero_(numero)
    {
        setFixedSize(20, 20);
        StyleKit::declarerAccessible(this, QAccessible::StaticText, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        // Without this the ellipse would also get an outline. A pen is set again just below
        // because `drawText` draws with it.
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(CharteReglages::velours2.couleur());
        peintre.drawEllipse(QRectF(rect()));
        peintre.setPen(Qt::white);
        peintre.setFont(StyleKit::police(11, QFont::Bold));
        peintre.drawText(rect(), Qt::AlignCenter, QString::number(numero_));
    }

private:
    int numero_;
};

} // namespace

VueGuideTelegram::VueGuideTelegram(const GuideTelegram &guide, QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The texts can wrap, so the height asked of the parent layout depends on the width it gives.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(16, 14, 16, 14);
    pile->setSpacing(10);
    introduction_ =
        new TexteReglages(guide.introduction(), StyleKit::police(13.5, QFont::Medium), CharteReglages::texte1, this);
    pile->addWidget(introduction_);
    for (const GuideTelegram::Etape &etape : GuideTelegram::etapes()) {
        auto *ligne = new QWidget(this);
        QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Same rule for the row itself: a step that wraps onto more lines pushes the next ones
        // down instead of being cut.
        politique.setHeightForWidth(true);
        ligne->setSizePolicy(politique);
        auto *rang = new QHBoxLayout(ligne);
        rang->setContentsMargins(0, 0, 0, 0);
        rang->setSpacing(10);
        // Held at the top, so the disc stays level with the first line when the text takes
        // several.
        rang->addWidget(new PastilleEtape(etape.numero, ligne), 0, Qt::AlignTop);
        auto *texte = new TexteReglages(etape.texte, StyleKit::police(12.5), CharteReglages::texte2, ligne);
        StyleKit::declarerAccessible(texte, QAccessible::StaticText, true);
        rang->addWidget(texte, 1);
        // Le numéro et le texte se lisent ensemble.
        ligne->setAccessibleName(QString::number(etape.numero) + u". "_s + etape.texte);
        // A step numbered 2 is thus announced as « 2. » followed by its text, in a single reading.
        StyleKit::declarerAccessible(ligne, QAccessible::StaticText);
        pile->addWidget(ligne);
    }
}

} // namespace corvane
