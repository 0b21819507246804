/*
 * Paints the program icon with QPainter at whatever size is asked, gathers several sizes into one
 * QIcon, and sets that as the application's window icon.
 */
#include "Corvane/Socle/IconeProgramme.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace corvane::IconeProgramme {

QImage dessiner(int cote)
{
    QImage image(cote, cote, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    // Les mesures de l'image de l'entrée de bureau, sur 256.
    peintre.scale(cote / 256.0, cote / 256.0);
    const QColor indigo(0x3a, 0x3f, 0xb8);
    QLinearGradient fond(0, 8, 0, 248);
    fond.setColorAt(0, QColor(0x5b, 0x6c, 0xf0));
    fond.setColorAt(1, indigo);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(fond);
    peintre.drawRoundedRect(QRectF(8, 8, 240, 240), 56, 56);
    peintre.setBrush(Qt::white);
    peintre.drawRoundedRect(QRectF(32, 92, 192, 72), 36, 36);
    peintre.setBrush(QColor(0xc5, 0xca, 0xe9));
    peintre.drawRoundedRect(QRectF(122, 120, 76, 10), 5, 5);
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen(indigo, 9));
    peintre.drawEllipse(QPointF(78, 124), 18, 18);
    peintre.setPen(QPen(indigo, 10, Qt::SolidLine, Qt::RoundCap));
    // The handle starts about 18.4 units from the lens centre, inside the ring's stroke (13.5 to
    // 22.5), so the two join without a gap.
    peintre.drawLine(QPointF(91, 137), QPointF(106, 152));
    return image;
}

QIcon icone()
{
    QIcon icone;
    // Each size is painted on its own rather than shrunk from one image.
    for (const int cote : {16, 22, 24, 32, 48, 64, 84, 128, 168, 256})
        icone.addPixmap(QPixmap::fromImage(dessiner(cote)));
    return icone;
}

void poserSurLesFenetres()
{
    // An icon already set is kept, so a repeated call paints nothing.
    if (QGuiApplication::windowIcon().isNull())
        QGuiApplication::setWindowIcon(icone());
}

} // namespace corvane::IconeProgramme
