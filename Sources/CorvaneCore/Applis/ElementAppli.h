#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QString>
#include <QStringList>

namespace corvane {

// Une application installée, telle que le catalogue la confie au classement de la barre.
struct ElementAppli
{
    Adresse url;
    QString titre;
    // Tous les noms sous lesquels on la trouve, noms traduits compris.
    QStringList noms;

    friend bool operator==(const ElementAppli &, const ElementAppli &) = default;
};

size_t qHash(const ElementAppli &appli, size_t graine = 0);

} // namespace corvane
