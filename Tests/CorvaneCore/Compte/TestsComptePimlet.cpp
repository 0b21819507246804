/*
 * Checks the fixed values and computations behind the account connection: the server address, the
 * PKCE pair, the device identifier and the cleaned device name. Fresh verifiers are judged by
 * their form, while hashes are compared with a known vector or recomputed in the test. The name
 * cases go through a table of raw and expected text.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Compte/ComptePimlet.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using namespace corvane;
using namespace Qt::StringLiterals;

TEST(ComptePimlet, ServeurEnHttpsALaRacine)
{
    EXPECT_EQ(ServeurPimlet::adresse().texte(), u"https://compte.pimlet.fr"_s);
    EXPECT_EQ(ServeurPimlet::schemaAppli, u"pimlet");
    EXPECT_EQ(ServeurPimlet::hoteConnexion, u"connexion");
}

TEST(ComptePimlet, VerificateursNeufsEnBase64url)
{
    // 43 characters are what 32 bytes give in base64url without padding: 256 bits / 6 = 42.7,
    // rounded up. A SHA-256 digest is also 32 bytes, so the challenge fits the same pattern.
    static const QRegularExpression forme(u"^[A-Za-z0-9_-]{43}$"_s);
    const QString a = PKCE::verificateur();
    const QString b = PKCE::verificateur();
    EXPECT_NE(a, b);
    EXPECT_TRUE(forme.match(a).hasMatch()) << qPrintable(a);
    EXPECT_TRUE(forme.match(b).hasMatch()) << qPrintable(b);
    EXPECT_TRUE(forme.match(PKCE::defi(a)).hasMatch());
}

TEST(ComptePimlet, DefiDeLExempleDuRFC7636)
{
    EXPECT_EQ(PKCE::defi(u"dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              u"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"_s);
}

TEST(ComptePimlet, IdentifiantDeLAppareil)
{
    // The 17 includes the final newline after 16 characters of text, as the string hashed below
    // spells out.
    EXPECT_EQ(IdentifiantAppareil::prefixe.size(), 17);
    const QString id = IdentifiantAppareil::calculer(u"C02XK0ABJG5H", u"lea");
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{64}$"_s).match(id).hasMatch()) << qPrintable(id);
    EXPECT_EQ(id, IdentifiantAppareil::calculer(u"C02XK0ABJG5H", u"lea"));
    EXPECT_NE(id, IdentifiantAppareil::calculer(u"C02XK0ABJG5H", u"marc"));
    // Un utilisateur vide hache encore le préfixe, le matériel et le saut de ligne.
    EXPECT_EQ(
        IdentifiantAppareil::calculer(u"M", u""),
        QString::fromLatin1(QCryptographicHash::hash("pimlet-appareils\nM\n", QCryptographicHash::Sha256).toHex()));
}

TEST(ComptePimlet, NomsDAppareilNettoyes)
{
    // The limit of 80 counts UTF-16 units. 79 letters plus this emoji make 81, and cutting at 80
    // would leave half a pair, so the whole emoji goes; after 78 letters it ends exactly at 80 and
    // stays. Trimming must also follow the cut, or 79 letters and a space would keep the space.
    const QString emoji = u"\U0001F600"_s; // deux unités UTF-16
    struct Cas
    {
        const char *nom;
        QString brut;
        QString attendu;
    } const cas[] = {
        {"cent lettres", QString(100, u'a'), QString(80, u'a')},
        {"espace à la coupe", QString(79, u'a') + u"  bcd"_s, QString(79, u'a')},
        {"blancs seuls", u" \t \t "_s, u"Mac"_s},
        {"vide", QString(), u"Mac"_s},
        {"saut de ligne au milieu", u"Mac de\nLéa"_s, u"Mac deLéa"_s},
        {"émoji à cheval sur 80", QString(79, u'a') + emoji, QString(79, u'a')},
        {"émoji qui tient", QString(78, u'a') + emoji + u"zz"_s, QString(78, u'a') + emoji},
        {"décomposé puis composé", u"Le\u0301a"_s, u"L\u00e9a"_s},
        {"contrôles C1 et DEL", u"a\u0085b\u007fc"_s, u"abc"_s},
        {"caractère de format gardé", u"a\u200db"_s, u"a\u200db"_s},
        {"rogné", u"  MacBook de Léa  "_s, u"MacBook de Léa"_s},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(NomAppareil::nettoyer(c.brut), c.attendu) << c.nom;
}
