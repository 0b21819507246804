/*
 * Chooses between launching an application and opening the program's own settings by comparing two
 * optional identifiers; two absent identifiers do not count as a match.
 */
#include "CorvaneCore/Applis/OuvertureAppli.h"

namespace corvane::OuverturesAppli {

OuvertureAppli pour(const std::optional<QString> &identifiant, const std::optional<QString> &identifiantPimlet)
{
    if (!identifiant || !identifiantPimlet)
        return OuvertureAppli::appli;
    return identifiant->compare(*identifiantPimlet, Qt::CaseInsensitive) == 0 ? OuvertureAppli::reglagesDePimlet
                                                                              : OuvertureAppli::appli;
}

} // namespace corvane::OuverturesAppli
