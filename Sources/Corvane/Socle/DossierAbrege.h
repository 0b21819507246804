#pragma once

#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/DossierPersonnel.h"

#include <QString>

namespace corvane {

// Le dossier qui contient le fichier, le dossier personnel écrit « ~ ».
QString dossierAbrege(const Adresse &fichier, const QString &maison = dossierPersonnelParDefaut());

} // namespace corvane
