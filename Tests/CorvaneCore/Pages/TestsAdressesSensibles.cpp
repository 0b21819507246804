#include <gtest/gtest.h>

#include "CorvaneCore/Pages/AdressesSensibles.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct CasSecret
{
    QString adresse;
    bool secret;
};

void PrintTo(const CasSecret &cas, std::ostream *flux)
{
    *flux << cas.adresse.toStdString();
}

} // namespace

class Secret : public testing::TestWithParam<CasSecret>
{};

TEST_P(Secret, ReconnaitLesAdressesQuiPortentUnSecret)
{
    const std::optional<Adresse> adresse = Adresse::analyser(GetParam().adresse);
    ASSERT_TRUE(adresse);
    EXPECT_EQ(AdressesSensibles::porteUnSecret(*adresse), GetParam().secret);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Secret,
    testing::Values(
        // Identifiants : un utilisateur seul, un mot de passe seul, même vide.
        CasSecret{u"https://jean@exemple.com/"_s, true}, CasSecret{u"https://:motdepasse@exemple.com/"_s, true},
        CasSecret{u"https://@exemple.com/"_s, true},
        // Hôte de connexion : trois libellés au moins, le premier parmi les mots de connexion.
        CasSecret{u"https://auth.exemple.com"_s, true}, CasSecret{u"https://LOGIN.exemple.co.uk/"_s, true},
        CasSecret{u"https://auth.com/"_s, false}, CasSecret{u"https://www.login.exemple.com/"_s, false},
        CasSecret{u"https://auth-server.exemple.com/"_s, false},
        // Segments de chemin.
        CasSecret{u"https://exemple.com/auth"_s, true}, CasSecret{u"https://exemple.com/compte/Sign-In/"_s, true},
        CasSecret{u"https://exemple.com/reset-password"_s, true},
        CasSecret{u"https://exemple.com/oauth2_callback?x=1"_s, true},
        CasSecret{u"https://exemple.com/callback.html"_s, true}, CasSecret{u"https://exemple.com/login.html"_s, false},
        CasSecret{u"https://exemple.com/login.php"_s, false}, CasSecret{u"https://exemple.com/authors/"_s, false},
        CasSecret{u"https://exemple.com/s%C3%A9ance/sso"_s, true},
        // Un segment encodé deux fois est décodé une fois de plus ; sinon il est testé tel quel.
        CasSecret{u"https://exemple.com/log%2569n"_s, true}, CasSecret{u"https://exemple.com/sign%252Din"_s, true},
        CasSecret{u"https://exemple.com/x%25zz/login"_s, true},
        // Paramètres de chemin après « ; », noms non décodés une seconde fois.
        CasSecret{u"https://exemple.com/panier;jsessionid=AB12"_s, true},
        CasSecret{u"https://exemple.com/panier;JSESSIONID"_s, true},
        CasSecret{u"https://exemple.com/panier;couleur=bleu"_s, false},
        CasSecret{u"https://exemple.com/panier;access%255Ftoken=1"_s, false},
        CasSecret{u"https://exemple.com/panier;access%5Ftoken=1"_s, true},
        // Requête et fragment.
        CasSecret{u"https://exemple.com/?code=abc"_s, true}, CasSecret{u"https://exemple.com/?page=2&state=x"_s, true},
        CasSecret{u"https://exemple.com/#access_token=abc&type=bearer"_s, true},
        CasSecret{u"https://exemple.com/?a=1;id-token=2"_s, true}, CasSecret{u"https://exemple.com/?token"_s, true},
        CasSecret{u"https://exemple.com/?access%5Ftoken=1"_s, true},
        CasSecret{u"https://exemple.com/?x-amz-signature=1"_s, true}, CasSecret{u"https://exemple.com/?=token"_s, true},
        CasSecret{u"https://exemple.com/?Api_Key=1"_s, true},
        CasSecret{u"https://exemple.com/?tokens=1&codec=h264&page=2"_s, false},
        CasSecret{u"https://exemple.com/?q=token"_s, false}, CasSecret{u"https://exemple.com/?&&="_s, false},
        CasSecret{u"https://exemple.com/?%FF=1"_s, false},
        // Rien de tout cela.
        CasSecret{u"https://www.exemple.com/articles/2024/velo?page=3#commentaires"_s, false},
        CasSecret{u"mailto:jean@exemple.com"_s, false}, CasSecret{u"file:///Users/moi/login"_s, true}));

TEST(AdressesSensibles, SegmentsDeConnexion)
{
    for (const QString &segment : {u"login"_s, u"Sign-In"_s, u"reset-password"_s, u"oauth2_callback"_s,
                                   u"callback.html"_s, u"SAML2"_s, u"s%C3%A9ance.oauth"_s, u"sign%2Din"_s})
        EXPECT_TRUE(AdressesSensibles::segmentDeConnexion(segment)) << segment.toStdString();
    for (const QString &segment : {u"login.php"_s, u"login.html"_s, u"logins"_s, u"authors"_s, u""_s, u"%zz"_s})
        EXPECT_FALSE(AdressesSensibles::segmentDeConnexion(segment)) << segment.toStdString();
}

TEST(AdressesSensibles, MotsEntreLesSeparateurs)
{
    EXPECT_EQ(AdressesSensibles::mots(u"x-amz-signature"_s), (QStringList{u"x"_s, u"amz"_s, u"signature"_s}));
    EXPECT_EQ(AdressesSensibles::mots(u"._a__b.-"_s), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(AdressesSensibles::mots(u"--"_s), QStringList{});
    EXPECT_EQ(AdressesSensibles::mots(u"mot"_s), QStringList{u"mot"_s});
}
