#pragma once

#include <cstdlib>

// Une propriété fausse arrête la cible : le fuzzeur garde l'entrée comme une trouvaille.
inline void verifier(bool condition)
{
    if (!condition)
        std::abort();
}
