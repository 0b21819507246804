/*
 * Lays out given widgets in a horizontal row, once for a list line whose chosen elements stretch
 * and once for a list footer whose elements keep their own width.
 */
#include "Corvane/Reglages/Fenetres/ListesFenetres.h"

#include <QHBoxLayout>

namespace corvane {

LigneListe::LigneListe(const QList<QWidget *> &contenu, const QList<QWidget *> &etires, QWidget *parent)
    : QWidget(parent)
{
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(16, 8, 10, 8);
    rang->setSpacing(10);
    for (QWidget *vue : contenu)
        rang->addWidget(vue, etires.contains(vue) ? 1 : 0, Qt::AlignVCenter);
}

PiedListe::PiedListe(const QList<QWidget *> &contenu, QWidget *parent)
    : QWidget(parent)
{
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(16, 10, 16, 10);
    for (QWidget *vue : contenu)
        rang->addWidget(vue, 0, Qt::AlignVCenter);
    // The stretch after the last element absorbs the spare width, which keeps the content at the
    // leading edge.
    rang->addStretch(1);
}

} // namespace corvane
