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

} // namespace corvane::essais
