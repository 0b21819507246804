/*
 * Hashes the same three fields that equality compares.
 */
#include "CorvaneCore/Applis/ElementAppli.h"

#include <QHashFunctions>

namespace corvane {

size_t qHash(const ElementAppli &appli, size_t graine)
{
    return qHashMulti(graine, appli.url, appli.titre, appli.noms);
}

} // namespace corvane
