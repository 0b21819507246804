#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

#include <QDir>
#include <QString>

namespace corvane {

// Une ligne de résultat de la barre.
struct LigneResultat
{
    // Le dossier qui contient le fichier, le dossier personnel écrit « ~ ».
    static QString dossierAbrege(const Adresse &fichier, const QString &maison = QDir::homePath());
};

} // namespace corvane
