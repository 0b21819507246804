/*
 * Checks the update feed from its JSON text to the signature covering each entry: what reading
 * keeps, cleans or drops, which entry counts as newest, and which exact bytes get signed. Reading
 * an entry also yields a canonical text, the bordereau, and a signature is verified against that
 * text rather than against the JSON. The signature tests therefore build an entry, sign its
 * bordereau with a key pair made on the spot, and pass it back through the reader before
 * verifying. The last tests take the verifier alone, with wrong keys, wrong lengths and keys that
 * must be refused outright.
 */
#include "Plateforme/Linux/FluxMisesAJour.h"
#include "Plateforme/Linux/SignatureEd25519.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/evp.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Relative addresses resolve against this one with its last segment dropped: notes/ becomes
// /majs/notes/ on the same host, not /majs/flux.json/notes/.
const QUrl adresseDuFlux(u"https://pimlet.example/majs/flux.json"_s);

// Has the length of a SHA-256 written in hexadecimal, 64 digits for 32 bytes, and is lower case
// because that is the form the reader hands back.
const QByteArray empreinteEssai = QByteArray(64, 'a');

// Has the 64-byte length of an Ed25519 signature but signs nothing: enough for the reading tests,
// since reading decodes the signature without verifying it.
QByteArray signatureEssai()
{
    return QByteArray(64, 's').toBase64();
}

// Une paire de clés Ed25519 faite pour l'essai.
struct PaireEd25519
{
    // Each instance generates a fresh key, so two pairs in one test never stand for the same
    // signer. The unique_ptr frees the key and makes the struct non-copyable.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> cle{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"),
                                                            &EVP_PKEY_free};

    QByteArray publique() const
    {
        QByteArray brute(32, '\0');
        // Goes in as the room available and comes back as the length written; a raw Ed25519 public
        // key takes exactly 32 bytes.
        size_t taille = 32;
        EVP_PKEY_get_raw_public_key(cle.get(), reinterpret_cast<unsigned char *>(brute.data()), &taille);
        return brute;
    }

    QByteArray signer(const QByteArray &message) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexte(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        // The digest argument stays null because Ed25519 does its own hashing. For the same reason
        // the message is signed in a single EVP_DigestSign call, with no update step before it.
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
        "versionAffichee" : "2.0\u202e", "versionCompilation" : "20", "archive" : "archives/Pimlet-2.0.tar",
        "sha256" : ")" + empreinteEssai.toUpper() +
                             R"(", "signature" : ")" + signatureEssai() + R"(",
        "taille" : 4096, "critique" : true, "pageInfo" : "https://pimlet.example/2.0",
        "adresseNotes" : "notes/", "description" : "<ul><li>x\u001b[2J\u0007</li></ul>\u2066",
        "systemeMinimum" : "12"}]})";
    const auto lecture = FluxMisesAJour::lire(texte, adresseDuFlux);
    ASSERT_TRUE(lecture);
    ASSERT_EQ(lecture->entrees.size(), 1);
    const EntreeFlux &e = lecture->entrees.first();
    // Ce qui se montre arrive nettoyé.
    EXPECT_EQ(e.version.versionAffichee, u"2.0"_s);
    EXPECT_EQ(e.version.versionCompilation, u"20"_s);
    EXPECT_EQ(e.version.tailleTelechargement, 4096u);
    EXPECT_TRUE(e.version.critique);
    EXPECT_FALSE(e.version.infoSeulement);
    EXPECT_EQ(e.version.pageInfo, QUrl(u"https://pimlet.example/2.0"_s));
    EXPECT_EQ(e.version.adresseNotes, QUrl(u"https://pimlet.example/majs/notes/"_s));
    // The whole terminal sequence goes, [2J included, and not just its escape character; the bell
    // and the direction mark go too, while the HTML tags stay.
    EXPECT_EQ(e.version.description, u"<ul><li>x</li></ul>"_s);
    EXPECT_EQ(e.version.systemeMinimum, u"12"_s);
    EXPECT_EQ(e.archive, QUrl(u"https://pimlet.example/majs/archives/Pimlet-2.0.tar"_s));
    EXPECT_EQ(e.empreinte, empreinteEssai);
    // The signature comes out decoded: 64 raw bytes, no longer base64 text.
    EXPECT_EQ(e.signature, QByteArray(64, 's'));
}

TEST(FluxMisesAJour, LaisseDeCoteLesEntreesIncompletesEtRefuseCeQuiNEstPasUnFlux)
{
    // Four of the six items are dropped: the first has no versionCompilation, the second has a
    // line feed in its displayed version, the third has neither archive nor infoSeulement, and the
    // last is not an object. Version 2.1 may lack an archive because it only informs.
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
    // A negative size reads as 0 instead of wrapping round to a huge unsigned number.
    EXPECT_EQ(lecture->entrees[1].version.tailleTelechargement, 0u);

    // A missing feed and an empty one differ: these texts give nullopt, not a reading with zero
    // entries. The last one is a single byte over the size limit.
    for (const QByteArray &pasUnFlux : {QByteArray("[]"), QByteArray("{\"versions\" : {}}"), QByteArray("{"),
                                        QByteArray(FluxMisesAJour::tailleMax + 1, ' ')})
        EXPECT_EQ(FluxMisesAJour::lire(pasUnFlux, adresseDuFlux), std::nullopt);
}

TEST(FluxMisesAJour, LaPlusRecenteSeJugeAuNumeroDeCompilation)
{
    // The displayed version and the compilation number are set apart, so that the result shows
    // which of the two decided.
    const auto entree = [](const char *affichee, const char *compilation) {
        EntreeFlux e;
        e.version.versionAffichee = QString::fromLatin1(affichee);
        e.version.versionCompilation = QString::fromLatin1(compilation);
        return e;
    };
    // Components compare as numbers, so 1.10 beats 1.9 although it sorts before it as text. 1.10.0
    // equals 1.10, and on a tie the earlier entry stays, hence 1.10 and not 1.10 bis.
    const auto meilleure =
        FluxMisesAJour::plusRecente({entree("1.9", "1.9"), entree("1.10", "1.10"), entree("1.10 bis", "1.10.0")});
    ASSERT_TRUE(meilleure);
    EXPECT_EQ(meilleure->version.versionAffichee, u"1.10"_s);
    EXPECT_EQ(FluxMisesAJour::plusRecente({}), std::nullopt);
}

namespace {

// Une entrée où chaque champ signé est présent.
QJsonObject entreeComplete()
{
    // The tests below change or remove these fields one at a time; a field missing here would make
    // its removal a change without effect. There is no signature key, as the caller adds it after
    // signing.
    return QJsonObject{{u"versionAffichee"_s, u"2.0"_s},
                       {u"versionCompilation"_s, u"20"_s},
                       {u"infoSeulement"_s, false},
                       {u"critique"_s, true},
                       {u"archive"_s, u"Pimlet-2.0.tar"_s},
                       {u"sha256"_s, QString::fromLatin1(empreinteEssai)},
                       {u"taille"_s, 4096},
                       {u"pageInfo"_s, u"https://pimlet.example/2.0"_s},
                       {u"description"_s, u"<ul><li>Été</li></ul>"_s},
                       {u"adresseNotes"_s, u"notes/"_s},
                       {u"systemeMinimum"_s, u"12"_s}};
}

// L'entrée lue du flux qui ne porte qu'elle.
std::optional<EntreeFlux> lireSeule(const QJsonObject &objet)
{
    // Going through real JSON text means the bordereau under test is the one the reader computes
    // from what it parsed, not one taken from the object in memory.
    const QByteArray texte = QJsonDocument(QJsonObject{{u"versions"_s, QJsonArray{objet}}}).toJson();
    const auto lecture = FluxMisesAJour::lire(texte, adresseDuFlux);
    // An unreadable feed and a dropped entry both give nullopt, so callers can't tell the two
    // apart.
    if (!lecture || lecture->entrees.size() != 1)
        return std::nullopt;
    return lecture->entrees.first();
}

} // namespace

TEST(FluxMisesAJour, LeBordereauDitChaqueChampSigneEtSaLongueur)
{
    // Covers the three states of a field: present, present but empty (systemeMinimum), and absent
    // (sha256, pageInfo). The last two keys must leave no trace in the result.
    QJsonObject objet{{u"versionAffichee"_s, u"2.0"_s},
                      {u"versionCompilation"_s, u"20"_s},
                      {u"critique"_s, false},
                      {u"archive"_s, u"a.tar"_s},
                      {u"taille"_s, 12},
                      {u"description"_s, u"é\nx"_s},
                      {u"systemeMinimum"_s, QString()},
                      {u"signature"_s, u"hors bordereau"_s},
                      {u"inconnu"_s, u"hors bordereau"_s}};
    // Each field gives its name, its length, then its value, in a fixed order that owes nothing to
    // the JSON. Lengths count UTF-8 bytes without the closing line feed: é takes 2, the line feed
    // inside 1 and x 1, hence 4. An absent field is written as a dash, an empty one as length 0.
    EXPECT_EQ(FluxMisesAJour::bordereau(objet), QByteArray("pimlet-mise-a-jour 2\n"
                                                           "versionAffichee 3\n2.0\n"
                                                           "versionCompilation 2\n20\n"
                                                           "infoSeulement -\n"
                                                           "critique 5\nfalse\n"
                                                           "archive 5\na.tar\n"
                                                           "sha256 -\n"
                                                           "taille 2\n12\n"
                                                           "pageInfo -\n"
                                                           "description 4\n\xc3\xa9\nx\n"
                                                           "adresseNotes -\n"
                                                           "systemeMinimum 0\n\n"));

    // Un champ signé d'un autre type n'a pas de bordereau : l'entrée n'est pas lue.
    const struct
    {
        const char *champ;
        // Type alone is not enough: 12.5 and 1e300 are JSON numbers, yet neither will do as a
        // size. A null is not an absent field either, so pageInfo set to null is refused where
        // leaving it out is accepted.
        QJsonValue valeur;
    } malTypes[] = {
        {"critique", u"true"_s}, {"infoSeulement", 1},       {"taille", u"12"_s},           {"taille", 12.5},
        {"taille", 1e300},       {"pageInfo", QJsonValue()}, {"description", QJsonArray{}}, {"versionAffichee", 2},
    };
    for (const auto &c : malTypes) {
        // Starts again from the good object each time, so that one wrong field alone explains the
        // refusal.
        QJsonObject mal = objet;
        mal[QString::fromLatin1(c.champ)] = c.valeur;
        EXPECT_EQ(FluxMisesAJour::bordereau(mal), std::nullopt) << c.champ;
        EXPECT_EQ(lireSeule(mal), std::nullopt) << c.champ;
    }
}

TEST(FluxMisesAJour, LaSignatureCouvreChaqueChampMontreOuSuivi)
{
    const PaireEd25519 paire;
    QJsonObject signee = entreeComplete();
    // The entry is signed before it carries its signature, which works because that key is outside
    // the bordereau; signing must still come first, as the value stored is computed from the rest.
    signee[u"signature"_s] = QString::fromLatin1(paire.signer(*FluxMisesAJour::bordereau(entreeComplete())).toBase64());
    const auto lue = lireSeule(signee);
    ASSERT_TRUE(lue);
    // The witness for the table below: without this success, the refusals there would prove
    // nothing.
    EXPECT_TRUE(SignatureEd25519::verifier(paire.publique(), lue->bordereau, lue->signature));

    // Returns a function that applies the change later, to a copy of the signed entry. Champ and
    // valeur are captured by value because they are gone by the time it runs.
    const auto changer = [](const char *champ, QJsonValue valeur) {
        return [champ, valeur](QJsonObject &e) { e[QString::fromLatin1(champ)] = valeur; };
    };
    // Removing a field is tried separately from changing it: an absent infoSeulement is written as
    // a dash, not as false, so the signed bytes differ even if both would mean the same.
    const auto retirer = [](const char *champ) {
        return [champ](QJsonObject &e) { e.remove(QString::fromLatin1(champ)); };
    };
    const struct
    {
        const char *cas;
        std::function<void(QJsonObject &)> fausser;
    } cas[] = {
        {"version affichée", changer("versionAffichee", u"2.1"_s)},
        {"version de compilation", changer("versionCompilation", u"21"_s)},
        {"information seulement", changer("infoSeulement", true)},
        {"information seulement retiré", retirer("infoSeulement")},
        {"critique", changer("critique", false)},
        {"critique retiré", retirer("critique")},
        {"archive", changer("archive", u"https://ailleurs.example/Pimlet-2.0.tar"_s)},
        {"empreinte", changer("sha256", QString(64, u'b'))},
        {"taille", changer("taille", 4097)},
        {"taille retirée", retirer("taille")},
        {"page d'information", changer("pageInfo", u"https://ailleurs.example/"_s)},
        {"page d'information retirée", retirer("pageInfo")},
        {"description", changer("description", u"<ul><li>Ete</li></ul>"_s)},
        // Vide n'est pas absent.
        {"description vide", changer("description", QString())},
        {"description retirée", retirer("description")},
        {"adresse des notes", changer("adresseNotes", u"https://ailleurs.example/notes/"_s)},
        {"système minimum", changer("systemeMinimum", u"11"_s)},
        // Une valeur qui imite le champ suivant ne prend pas sa place.
        {"description qui imite le champ suivant",
         [](QJsonObject &e) {
             // The description takes in the text of the next field, which is then removed. Only
             // the length gives it away: the description goes from 23 bytes to 45, and
             // adresseNotes becomes a dash.
             e[u"description"_s] = e[u"description"_s].toString() + u"\nadresseNotes 6\nnotes/"_s;
             e.remove(u"adresseNotes"_s);
         }},
    };
    for (const auto &c : cas) {
        QJsonObject faussee = signee;
        c.fausser(faussee);
        const auto e = lireSeule(faussee);
        // The altered entry must still be read; otherwise the refusal could come from the reader
        // and say nothing about the signature.
        ASSERT_TRUE(e) << c.cas;
        EXPECT_FALSE(SignatureEd25519::verifier(paire.publique(), e->bordereau, e->signature)) << c.cas;
    }

    // Ce qui est hors bordereau ne change rien au programme, ni à la signature.
    QJsonObject autre = signee;
    autre[u"commentaire"_s] = u"libre"_s;
    const auto e = lireSeule(autre);
    ASSERT_TRUE(e);
    EXPECT_TRUE(SignatureEd25519::verifier(paire.publique(), e->bordereau, e->signature));
}

TEST(SignatureEd25519, AccepteLaBonneSignatureEtRienDAutre)
{
    const PaireEd25519 paire;
    const PaireEd25519 autre;
    // The optional is dereferenced without a check, which holds as long as every field of the
    // complete entry keeps its proper type.
    const QByteArray message = *FluxMisesAJour::bordereau(entreeComplete());
    const QByteArray signature = paire.signer(message);

    EXPECT_TRUE(SignatureEd25519::verifier(paire.publique(), message, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(autre.publique(), message, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique(), message, autre.signer(message)));
    // Lengths are exact: a key one byte short of 32, or a signature one byte short of 64, gives
    // false like any wrong signature.
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique().left(31), message, signature));
    EXPECT_FALSE(SignatureEd25519::verifier(paire.publique(), message, signature.left(63)));
    EXPECT_FALSE(SignatureEd25519::verifier(QByteArray(32, '\0'), message, QByteArray(64, '\0')));
}

TEST(SignatureEd25519, RefuseLesClesDOrdrePetit)
{
    const auto hexa = [](const char *texte) { return QByteArray::fromHex(texte); };
    const QByteArray zero(32, '\0');
    QByteArray zeroSigne = zero;
    // In an Ed25519 key the top bit of the last byte holds the sign of x, apart from y, so the
    // same y has a second encoding that must be refused as well.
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
    // Each key is tried by both ways in: verifier has to refuse it by itself, without counting on
    // its caller to have asked estCleValable first.
    for (const QByteArray &cle : faibles) {
        EXPECT_FALSE(SignatureEd25519::estCleValable(cle)) << cle.toHex().constData();
        // R nul et S nul : une signature que rien n'a faite ; elle passerait pour certains messages.
        EXPECT_FALSE(SignatureEd25519::verifier(cle, message, QByteArray(64, '\0'))) << cle.toHex().constData();
    }
    // The counterpart of the loop: a key generated normally must pass, or a check that refused
    // everything would satisfy the test.
    EXPECT_TRUE(SignatureEd25519::estCleValable(PaireEd25519().publique()));
    EXPECT_FALSE(SignatureEd25519::estCleValable(PaireEd25519().publique().left(31)));
}
