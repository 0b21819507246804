#include "Corvane/Barre/Vues/Touche.h"

#include "Corvane/Barre/Vues/StyleBarre.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::vues {

namespace {

QFont policeTouche()
{
    return StyleBarre::police(11, QFont::Medium);
}

} // namespace

Touche::Touche(QString symbole, QWidget *parent)
    : QWidget(parent)
    , symbole_(std::move(symbole))
{
    setAccessibleName(symbole_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSizeF Touche::taille(const QString &symbole)
{
    // Un symbole absent de la police (« ↩ ») se mesure en cherchant une police de repli : à chaque ligne
    // choisie repeinte, c'était trop. La mesure est retenue pour la police du moment.
    static QHash<QString, QSizeF> tailles;
    const QFont police = policeTouche();
    const QString cle = police.key() + u'\n' + symbole;
    if (const auto retenue = tailles.constFind(cle); retenue != tailles.cend())
        return *retenue;
    const qreal largeur = std::ceil(QFontMetricsF(police).horizontalAdvance(symbole)) + 10;
    return *tailles.insert(cle, {std::max<qreal>(20, largeur), 18});
}

QSize Touche::sizeHint() const
{
    return taille(symbole_).toSize();
}

void Touche::dessiner(QPainter &peintre, const QRectF &cadre, const QString &symbole, const QPalette &palette)
{
    // Les mêmes touches reviennent à chaque frappe : la ligne choisie, les pieds.
    const QFont police = policeTouche();
    const QColor fond = StyleBarre::primaire(palette, 0.08);
    const QColor texte = StyleBarre::secondaire(palette);
    const QString cle = u"touche\n"_s + symbole + u'\n' + police.key() + u'\n' + fond.name(QColor::HexArgb) +
                        texte.name(QColor::HexArgb);
    StyleBarre::dessinerEnMemoire(peintre, cadre, cle, [&](QPainter &p, const QRectF &c) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fond);
        p.drawRoundedRect(c, 4, 4);
        p.setFont(police);
        p.setPen(texte);
        p.drawText(c, Qt::AlignCenter, symbole);
        p.restore();
    });
}

void Touche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    dessiner(peintre, QRectF(rect()), symbole_, palette());
}

} // namespace corvane::vues
