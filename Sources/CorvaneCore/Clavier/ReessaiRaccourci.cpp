/*
 * Works out when a refused shortcut may be tried again, from the pending flag and last attempt
 * kept in the struct and a time supplied by the caller.
 */
#include "CorvaneCore/Clavier/ReessaiRaccourci.h"

#include <algorithm>

namespace corvane {

QString ReessaiRaccourci::nom(Occasion occasion)
{
    switch (occasion) {
    case Occasion::minuterie:
        return QStringLiteral("minuterie");
    case Occasion::activation:
        return QStringLiteral("activation");
    case Occasion::ouvertureReglages:
        break;
    }
    return QStringLiteral("ouvertureReglages");
}

std::optional<double> ReessaiRaccourci::prochainEssai() const
{
    if (!enAttente || !dernierEssai)
        return std::nullopt;
    return *dernierEssai + intervalle;
}

std::optional<double> ReessaiRaccourci::attente(double a) const
{
    const auto prochain = prochainEssai();
    if (!prochain)
        return std::nullopt;
    // With a last attempt at 100 s, the next is due at 130; asked at 140, the result is 0, not
    // -10.
    return std::max(0.0, *prochain - a);
}

bool ReessaiRaccourci::doitEssayer(Occasion occasion, double a) const
{
    if (!enAttente)
        return false;
    if (!dernierEssai)
        return true;
    // After an attempt at 100 s, the timer is accepted from 129 and the two events from 101.
    const double ecoule = a - *dernierEssai;
    if (occasion == Occasion::minuterie)
        return ecoule >= intervalle - 1;
    return ecoule >= ecartMin;
}

double ReessaiRaccourci::maintenant(std::chrono::nanoseconds depuisDemarrage)
{
    return std::chrono::duration<double>(depuisDemarrage).count();
}

} // namespace corvane
