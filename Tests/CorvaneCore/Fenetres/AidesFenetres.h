#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include <QRectF>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>
#include <ostream>

// Les rectangles comparés à l'identique (l'égalité de Qt tolère un flou) et lisibles dans les échecs.
inline std::array<double, 4> valeurs(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

inline void PrintTo(const QRectF &r, std::ostream *flux)
{
    *flux << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace corvane::essais {

inline EcranDecrit ecran(const QString &identifiant, const QString &nom, const QRectF &cadre,
                         std::optional<QRectF> utile = std::nullopt)
{
    return EcranDecrit{identifiant, nom, cadre, utile.value_or(cadre)};
}

inline FenetrePresente presente(qint64 id, const QString &appli, const QString &titre,
                                const QRectF &cadre = QRectF(0, 0, 400, 300))
{
    return FenetrePresente{id, appli, titre, cadre};
}

inline CibleFenetre cible(const QString &appli, const QString &mot,
                          CibleFenetre::ModeTitre mode = CibleFenetre::ModeTitre::contient)
{
    return CibleFenetre{QUuid::createUuid(), appli, mot, mode};
}

// Trois écrans d'un bureau courant : intégré, un grand à droite, un autre à gauche.
inline EcranDecrit ecranA()
{
    return ecran(QStringLiteral("A"), QStringLiteral("Intégré"), QRectF(0, 0, 1440, 900));
}

inline EcranDecrit ecranB()
{
    return ecran(QStringLiteral("B"), QStringLiteral("DELL"), QRectF(1440, 0, 2560, 1440));
}

inline EcranDecrit ecranC()
{
    return ecran(QStringLiteral("C"), QStringLiteral("LG"), QRectF(-1920, 0, 1920, 1080));
}

// Midi UTC, le j janvier 2024.
inline QDateTime jour(int j)
{
    return QDateTime(QDate(2024, 1, j), QTime(12, 0), QTimeZone::utc());
}

} // namespace corvane::essais
