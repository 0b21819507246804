/*
 * Works out the help for a taken key: its cause, a fallback worth proposing and whether no key is
 * active.
 */
#include "CorvaneCore/Clavier/AideRaccourciPris.h"

namespace corvane {

AideRaccourciPris AideRaccourciPris::pour(const Raccourci &pris, const std::optional<Raccourci> &actif,
                                          const Raccourci &repli,
                                          const std::function<bool(const Raccourci &)> &repliLibre)
{
    AideRaccourciPris aide;
    aide.pris = pris;
    aide.cause = pris.memeCombinaison(Raccourci::commandeEspace()) ? Cause::siriOuSpotlight : Cause::autre;
    // With no active combination, only the taken one rules out repli; testing actif first avoids
    // reading an empty optional.
    const bool distinct = !repli.memeCombinaison(pris) && !(actif && repli.memeCombinaison(*actif));
    if (distinct && repliLibre(repli))
        aide.repli = repli;
    aide.enAttente = !actif;
    return aide;
}

} // namespace corvane
