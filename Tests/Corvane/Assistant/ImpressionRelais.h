#pragma once

#include "Corvane/Assistant/RelaisConnector.h"

#include <ostream>

namespace corvane {

// Les échecs du relais lisibles dans les messages des essais.
inline void PrintTo(const ErreurRelais &erreur, std::ostream *flux)
{
    *flux << erreur.what() << (erreur.raison.isEmpty() ? "" : " : ") << erreur.raison.toStdString();
}

} // namespace corvane
