#include "Corvane/MisesAJour/MisesAJour.h"

#include "Version.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString ouInconnue(const QString &valeur)
{
    return valeur.isEmpty() ? u"?"_s : valeur;
}

} // namespace

QString MisesAJour::version()
{
    return ouInconnue(QString::fromLatin1(corvane::version::numero));
}

QString MisesAJour::compilation()
{
    return ouInconnue(QString::number(corvane::version::build));
}

} // namespace corvane
