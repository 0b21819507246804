#pragma once

#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QString>

namespace corvane::SynchroRaccourcis {

// Le carnet tel que ce Mac le publie : chemins sous le dossier personnel écrits « ~/… », paquet de
// chaque application noté à part, le reste copié tel quel (dates comprises). Au-dessus du carnet,
// qui se sert lui-même des petites opérations de SynchroRaccourcis.h.
CarnetPartage partage(const CarnetRaccourcis &carnet, const QString &nomMac, const ContexteMac &contexte);

} // namespace corvane::SynchroRaccourcis
