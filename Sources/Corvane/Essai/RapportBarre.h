#pragma once

#include "CorvaneCore/Classement/Resultats.h"

#include <QList>
#include <QString>

namespace corvane::RapportBarre {

// Une ligne « [genre] » par section après `retrait`, puis une ligne par résultat, deux espaces plus loin ; avec
// `adresses`, un raccourci perso dit aussi l'adresse qu'il ouvre pour sa requête, ou « ? ».
void ecrireSections(const QList<SectionResultats> &sections, bool adresses,
                    const QString &retrait = QStringLiteral("  "));

} // namespace corvane::RapportBarre
