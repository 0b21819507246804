// Lecteur de « fenetres.json » sur des octets quelconques : jamais de plantage ni d'exception autre
// qu'une erreur de décodage, et ce qui se lit se réécrit puis se relit à l'identique.
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *octets, size_t taille)
{
    const QByteArray entree(reinterpret_cast<const char *>(octets), static_cast<qsizetype>(taille));
    ReglagesFenetres lus;
    try {
        lus = ReglagesFenetres::depuisOctets(entree);
    } catch (const ErreurDecodage &) {
        return 0;
    }
    // Tel que l'écriture le rendrait : en version 3.
    lus.version = ReglagesFenetres::versionActuelle;
    QByteArray ecrits;
    try {
        ecrits = JSONEncoder::reglages().encoder(lus.versJSON());
    } catch (const ErreurEncodage &) {
        // Un nombre trop grand pour un double, une date hors des années 1 à 9999 : refusés à l'écriture.
        return 0;
    }
    ReglagesFenetres relus;
    try {
        relus = ReglagesFenetres::depuisOctets(ecrits);
    } catch (const ErreurDecodage &) {
        std::abort();
    }
    if (!(relus == lus))
        std::abort();
    return 0;
}
