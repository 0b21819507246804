#pragma once

#include "CorvaneCore/Classement/Resultats.h"

#include <QList>
#include <QString>

namespace corvane::RapportBarre {

// Une ligne « [genre] » par section, puis une ligne par résultat, en retrait ; avec `adresses`, un raccourci
// perso dit aussi l'adresse qu'il ouvre pour sa requête, ou « ? ».
void ecrireSections(const QList<SectionResultats> &sections, bool adresses);

} // namespace corvane::RapportBarre
