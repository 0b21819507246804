#include "Plateforme/Linux/SignatureEd25519.h"

#include <openssl/evp.h>

#include <memory>

namespace plateforme::SignatureEd25519 {

bool verifier(const QByteArray &clePublique, const QByteArray &message, const QByteArray &signature)
{
    if (clePublique.size() != tailleCle || signature.size() != tailleSignature)
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> cle(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(clePublique.constData()), tailleCle),
        &EVP_PKEY_free);
    if (!cle)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!contexte || EVP_DigestVerifyInit(contexte.get(), nullptr, nullptr, nullptr, cle.get()) != 1)
        return false;
    return EVP_DigestVerify(contexte.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char *>(message.constData()),
                            static_cast<size_t>(message.size())) == 1;
}

} // namespace plateforme::SignatureEd25519
