/*
 * Checks Ed25519 signatures through OpenSSL, after turning away public keys that sit on a
 * small-order point. verifier runs estCleValable before it creates any OpenSSL object, so a key of
 * the wrong length or on the list never reaches the library. Nothing is kept between calls.
 */
#include "Plateforme/Linux/SignatureEd25519.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace plateforme::SignatureEd25519 {

namespace {

using Point = std::array<std::uint8_t, tailleCle>;

// p + decalage, avec p = 2^255 - 19, en petit-boutiste.
constexpr Point presDuPremier(int decalage)
{
    // The lowest byte of p is 0xed, so offsets -1, 0 and 1 give 0xec, 0xed and 0xee with no carry
    // into the 0xff bytes above.
    Point point{};
    point.fill(0xff);
    point[0] = static_cast<std::uint8_t>(0xed + decalage);
    point[tailleCle - 1] = 0x7f;
    return point;
}

// Les points d'ordre 1, 2, 4 et 8, et les écritures non canoniques de 0 et 1, bit de signe ôté.
constexpr std::array<Point, 7> ordrePetit = {
    Point{},
    Point{0x01},
    Point{0x26, 0xe8, 0x95, 0x8f, 0xc2, 0xb2, 0x27, 0xb0, 0x45, 0xc3, 0xf4, 0x89, 0xf2, 0xef, 0x98, 0xf0,
          0xd5, 0xdf, 0xac, 0x05, 0xd3, 0xc6, 0x33, 0x39, 0xb1, 0x38, 0x02, 0x88, 0x6d, 0x53, 0xfc, 0x05},
    Point{0xc7, 0x17, 0x6a, 0x70, 0x3d, 0x4d, 0xd8, 0x4f, 0xba, 0x3c, 0x0b, 0x76, 0x0d, 0x10, 0x67, 0x0f,
          0x2a, 0x20, 0x53, 0xfa, 0x2c, 0x39, 0xcc, 0xc6, 0x4e, 0xc7, 0xfd, 0x77, 0x92, 0xac, 0x03, 0x7a},
    presDuPremier(-1),
    presDuPremier(0),
    presDuPremier(1),
};

} // namespace

bool estCleValable(const QByteArray &clePublique)
{
    if (clePublique.size() != tailleCle)
        return false;
    Point point;
    std::copy(clePublique.cbegin(), clePublique.cend(), point.begin());
    // The top bit carries the sign of x, not a part of y. Clearing it in the copy lets one entry
    // match both signs: a last byte of 0x85 is compared as 0x05.
    point[tailleCle - 1] &= 0x7f;
    return std::find(ordrePetit.cbegin(), ordrePetit.cend(), point) == ordrePetit.cend();
}

bool verifier(const QByteArray &clePublique, const QByteArray &message, const QByteArray &signature)
{
    if (!estCleValable(clePublique) || signature.size() != tailleSignature)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> cle(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(clePublique.constData()), tailleCle),
        &EVP_PKEY_free);
    if (!cle)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 does its own hashing, so no digest is named and the message must go through the
    // one-shot call below.
    if (!contexte || EVP_DigestVerifyInit(contexte.get(), nullptr, nullptr, nullptr, cle.get()) != 1)
        return false;
    // A mismatch gives 0 and an error may give a negative value; comparing with 1 turns both into
    // false.
    return EVP_DigestVerify(contexte.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace plateforme::SignatureEd25519
