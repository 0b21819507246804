#pragma once

#include <QByteArray>

namespace plateforme::SignatureEd25519 {

inline constexpr int tailleCle = 32;
inline constexpr int tailleSignature = 64;

// Vrai pour une clé publique brute de 32 octets qui n'est pas un point d'ordre petit : une telle clé (les zéros,
// par exemple) accepte des signatures que n'importe qui fabrique sans clé privée.
bool estCleValable(const QByteArray &clePublique);

// Vrai seulement pour une clé valable et une signature de 64 octets valable sur le message.
bool verifier(const QByteArray &clePublique, const QByteArray &message, const QByteArray &signature);

} // namespace plateforme::SignatureEd25519
