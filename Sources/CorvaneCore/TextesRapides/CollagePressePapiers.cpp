/*
 * Decides whether clipboard content may be inserted, and whether user input came late enough to
 * abandon a paste.
 */
#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"

#include <QList>

#include <algorithm>

namespace corvane {

namespace TypesPressePapiers {

bool estEphemere(const QStringList &types)
{
    return std::any_of(types.begin(), types.end(), [](const QString &type) {
        return std::find(ephemeres.begin(), ephemeres.end(), type) != ephemeres.end();
    });
}

std::optional<QString> texteInserable(const std::optional<QString> &texte, const QStringList &types)
{
    // A single marker among the types is enough to discard the text.
    if (estEphemere(types))
        return std::nullopt;
    return texte;
}

} // namespace TypesPressePapiers

namespace InterruptionCollage {

bool survenue(double depuis, const QList<double> &derniersEvenements)
{
    // With depuis at 10.0, an event at 10.004 is ignored and one at 10.006 interrupts; an empty
    // list never does.
    return std::any_of(derniersEvenements.begin(), derniersEvenements.end(),
                       [&](double moment) { return moment > depuis + tolerance; });
}

} // namespace InterruptionCollage

} // namespace corvane
