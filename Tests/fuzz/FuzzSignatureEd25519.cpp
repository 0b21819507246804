// La vérification Ed25519 sur des entrées brutes quelconques : clé, signature et message de toutes longueurs,
// découpés dans l'entrée. Jamais de plantage ; rien de vrai hors d'une clé de 32 octets et d'une signature de
// 64 ; sous la clé des graines, une signature acceptée ne l'est plus pour un message, une clé ou une signature
// retouchés d'un bit. (Une clé d'ordre faible, que nul éditeur ne publie, accepte certaines signatures pour
// tout message : la propriété ne vaut que pour une vraie clé.)
#include "Verifier.h"

#include "Plateforme/Linux/SignatureEd25519.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>

using namespace plateforme;

namespace {

// La clé publique des graines (clé privée : les octets 0 à 31).
const QByteArray cleGraines = QByteArray::fromHex("03a107bff3ce10be1d70dd18e74bc09967e4d6309ba50d5f1ddc8664125531b8");

QByteArray octets(const std::string &texte)
{
    return QByteArray(texte.data(), qsizetype(texte.size()));
}

QByteArray retouche(QByteArray texte, size_t rang)
{
    if (!texte.isEmpty()) {
        const auto i = qsizetype(rang % size_t(texte.size()));
        texte[i] = char(texte[i] ^ (1 << (rang % 8)));
    }
    return texte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 64 * 1024)
        return 0;
    FuzzedDataProvider entree(donnees, taille);
    // Le plus souvent les tailles attendues, pour que le fuzzeur atteigne la vérification elle-même.
    const bool tailles = entree.ConsumeBool();
    const size_t rang = entree.ConsumeIntegral<size_t>();
    const QByteArray cle = octets(tailles ? entree.ConsumeBytesAsString(SignatureEd25519::tailleCle)
                                          : entree.ConsumeRandomLengthString(128));
    const QByteArray signature = octets(tailles ? entree.ConsumeBytesAsString(SignatureEd25519::tailleSignature)
                                                : entree.ConsumeRandomLengthString(128));
    const QByteArray message = octets(entree.ConsumeRemainingBytesAsString());

    const bool valable = SignatureEd25519::verifier(cle, message, signature);
    verifier(SignatureEd25519::verifier(cle, message, signature) == valable);
    if (cle.size() != SignatureEd25519::tailleCle || signature.size() != SignatureEd25519::tailleSignature)
        verifier(!valable);
    if (!valable || cle != cleGraines)
        return 0;
    verifier(!SignatureEd25519::verifier(cle, retouche(message, rang), signature) || message.isEmpty());
    verifier(!SignatureEd25519::verifier(cle, message + '\0', signature));
    verifier(!SignatureEd25519::verifier(cle, message, retouche(signature, rang)));
    verifier(!SignatureEd25519::verifier(retouche(cle, rang), message, signature));
    return 0;
}
