#include "Plateforme/Linux/FluxMisesAJour.h"
#include "Plateforme/Linux/SignatureEd25519.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

const QUrl adresseDuFlux(u"https://pimlet.example/majs/flux.json"_s);

const QByteArray empreinteEssai = QByteArray(64, 'a');

QByteArray signatureEssai()
{
    return QByteArray(64, 's').toBase64();
}

// Une paire de clés Ed25519 faite pour l'essai.
struct PaireEd25519
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> cle{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};

    QByteArray publique() const
    {
        QByteArray brute(32, '\0');
        size_t taille = 32;
        EVP_PKEY_get_raw_public_key(cle.get(), reinterpret_cast<unsigned char *>(brute.data()), &taille);
        return brute;
    }

    QByteArray signer(const QByteArray &message) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_DigestSignInit(contexte.get(), nullptr, nullptr, nullptr, cle.get());
        QByteArray signature(64, '\0');
        size_t taille = 64;
        EVP_DigestSign(contexte.get(), reinterpret_cast<unsigned char *>(signature.data()), &taille,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        return signature;
    }
};

} // namespace

TEST(FluxMisesAJour, LitLesChampsEtResoutLesAdressesRelatives)
{
    const QByteArray texte = R"({"versions" : [{
        "versionAffichee" : "2.0", "versionCompilation" : "20", "archive" : "archives/Pimlet-2.0.tar",
        "sha256" : ")" + empreinteEssai.toUpper() +
                             R"(", "signature" : ")" + signatureEssai() + R"(",
        "taille" : 4096, "critique" : true, "pageInfo" : "https://pimlet.example/2.0",
        "adresseNotes" : "notes/", "description" : "<ul><li>x</li></ul>", "systemeMinimum" : "12"}]})";
    const auto lecture = FluxMisesAJour::lire(texte, adresseDuFlux);
    ASSERT_TRUE(lecture);
    ASSERT_EQ(lecture->entrees.size(), 1);
    const EntreeFlux &e = lecture->entrees.first();
    EXPECT_EQ(e.version.versionAffichee, u"2.0"_s);
    EXPECT_EQ(e.version.versionCompilation, u"20"_s);
    EXPECT_EQ(e.version.tailleTelechargement, 4096u);
    EXPECT_TRUE(e.version.critique);
    EXPECT_FALSE(e.version.infoSeulement);
    EXPECT_EQ(e.version.pageInfo, QUrl(u"https://pimlet.example/2.0"_s));
    EXPECT_EQ(e.version.adresseNotes, QUrl(u"https://pimlet.example/majs/notes/"_s));
    EXPECT_EQ(e.version.description, u"<ul><li>x</li></ul>"_s);
    EXPECT_EQ(e.version.systemeMinimum, u"12"_s);
    EXPECT_EQ(e.archive, QUrl(u"https://pimlet.example/majs/archives/Pimlet-2.0.tar"_s));
    EXPECT_EQ(e.empreinte, empreinteEssai);
    EXPECT_EQ(e.signature, QByteArray(64, 's'));
}

TEST(FluxMisesAJour, LaisseDeCoteLesEntreesIncompletesEtRefuseCeQuiNEstPasUnFlux)
{
    const QByteArray texte = R"({"versions" : [
        {"versionAffichee" : "2.0", "archive" : "a.tar"},
        {"versionAffichee" : "2.0\n20", "versionCompilation" : "20", "archive" : "a.tar"},
        {"versionAffichee" : "2.0", "versionCompilation" : "20"},
        {"versionAffichee" : "2.1", "versionCompilation" : "21", "infoSeulement" : true},
        {"versionAffichee" : "2.2", "versionCompilation" : "22", "archive" : "a.tar", "sha256" : "zz",
         "signature" : "pas du base64 !", "taille" : -5},
        "texte"]})";
    const auto lecture = FluxMisesAJour::lire(texte, adresseDuFlux);
    ASSERT_TRUE(lecture);
    EXPECT_EQ(lecture->ignorees, 4);
    ASSERT_EQ(lecture->entrees.size(), 2);
    EXPECT_TRUE(lecture->entrees[0].version.infoSeulement);
    EXPECT_EQ(lecture->entrees[0].archive, std::nullopt);
    // Empreinte et signature illisibles comptent comme absentes : l'archive sera refusée sans téléchargement.
    EXPECT_TRUE(lecture->entrees[1].empreinte.isEmpty());
    EXPECT_TRUE(lecture->entrees[1].signature.isEmpty());
    EXPECT_EQ(lecture->entrees[1].version.tailleTelechargement, 0u);

    for (const QByteArray &pasUnFlux : {QByteArray("[]"), QByteArray("{\"versions\" : {}}"), QByteArray("{"),
                                        QByteArray(FluxMisesAJour::tailleMax + 1, ' ')})
        EXPECT_EQ(FluxMisesAJour::lire(pasUnFlux, adresseDuFlux), std::nullopt);
}

TEST(FluxMisesAJour, LaPlusRecenteSeJugeAuNumeroDeCompilation)
{
    const auto entree = [](const char *affichee, const char *compilation) {
        EntreeFlux e;
        e.version.versionAffichee = QString::fromLatin1(affichee);
        e.version.versionCompilation = QString::fromLatin1(compilation);
        return e;
    };
    const auto meilleure =
        FluxMisesAJour::plusRecente({entree("1.9", "1.9"), entree("1.10", "1.10"), entree("1.10 bis", "1.10.0")});
    ASSERT_TRUE(meilleure);
    EXPECT_EQ(meilleure->version.versionAffichee, u"1.10"_s);
    EXPECT_EQ(FluxMisesAJour::plusRecente({}), std::nullopt);
}

TEST(SignatureEd25519, AccepteLaBonneSignatureDuBordereauEtRienDAutre)
{
    const PaireEd25519 paire;
    const PaireEd25519 autre;
    VersionFlux version;
    version.versionAffichee = u"2.0"_s;
    version.versionCompilation = u"20"_s;
    const QByteArray bordereau = FluxMisesAJour::bordereau(version, empreinteEssai);
    EXPECT_EQ(bordereau, "pimlet-mise-a-jour\n2.0\n20\n" + empreinteEssai + "\n");
    const QByteArray signature = paire.signer(bordereau);

    EXPECT_TRUE(SignatureEd25519::verifier(paire.publique(), bordereau, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(autre.publique(), bordereau, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique(), bordereau, autre.signer(bordereau)));
    // Une version annoncée autrement ne garde pas la signature : une archive ancienne ne passe pas pour neuve.
    version.versionCompilation = u"30"_s;
    EXPECT_FALSE(
        SignatureEd25519::verifier(paire.publique(), FluxMisesAJour::bordereau(version, empreinteEssai), signature));
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique().left(31), bordereau, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique(), bordereau, signature.left(63)));
    EXPECT_FALSE(SignatureEd25519::verifier(QByteArray(32, '\0'), bordereau, QByteArray(64, '\0')));
}

TEST(SignatureEd25519, RefuseLesClesDOrdrePetit)
{
    const auto hexa = [](const char *texte) { return QByteArray::fromHex(texte); };
    const QByteArray zero(32, '\0');
    QByteArray zeroSigne = zero;
    zeroSigne[31] = char(0x80);
    const QByteArray faibles[] = {
        zero,
        zeroSigne,
        hexa("0100000000000000000000000000000000000000000000000000000000000000"),
        hexa("26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05"),
        hexa("c7176a703d4dd84fba3c0b760d10670f2a2053fa2c39ccc64ec7fd7792ac03fa"),
        hexa("ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
        hexa("edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"),
        hexa("eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"),
    };
    // Avec la clé nulle, la signature nulle passe sur ce message-ci : seul le refus de la clé l'arrête.
    const QByteArray message = "message 2";
    for (const QByteArray &cle : faibles) {
        EXPECT_FALSE(SignatureEd25519::estCleValable(cle)) << cle.toHex().constData();
        // R nul et S nul : une signature que rien n'a faite ; elle passerait pour certains messages.
        EXPECT_FALSE(SignatureEd25519::verifier(cle, message, QByteArray(64, '\0'))) << cle.toHex().constData();
    }
    EXPECT_TRUE(SignatureEd25519::estCleValable(PaireEd25519().publique()));
    EXPECT_FALSE(SignatureEd25519::estCleValable(PaireEd25519().publique().left(31)));
}
