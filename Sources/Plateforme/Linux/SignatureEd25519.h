#pragma once

#include <QByteArray>

namespace plateforme::SignatureEd25519 {

inline constexpr int tailleCle = 32;
inline constexpr int tailleSignature = 64;

// Vrai seulement pour une clé publique brute de 32 octets et une signature de 64 octets valable sur le message.
bool verifier(const QByteArray &clePublique, const QByteArray &message, const QByteArray &signature);

} // namespace plateforme::SignatureEd25519
