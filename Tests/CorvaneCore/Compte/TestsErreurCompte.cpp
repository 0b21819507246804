/*
 * Checks how server replies are interpreted: codes are looked up by exact text, some errors are
 * marked as lasting, and timestamps are read strictly. A code or date that does not match gives an
 * empty result rather than an approximate one. An unexpected reply also carries its number.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Compte/ErreurCompte.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using Cas = ErreurCompte::Cas;

TEST(ErreurCompte, TableDesCodes)
{
    const std::pair<const char *, Cas> table[] = {
        {"adresse_invalide", Cas::adresseInvalide},
        {"requete_invalide", Cas::requeteInvalide},
        {"trop_de_demandes", Cas::tropDeDemandes},
        {"envoi_indisponible", Cas::envoiIndisponible},
        {"service_indisponible", Cas::serviceIndisponible},
        {"code_faux", Cas::codeFaux},
        {"code_expire", Cas::codeExpire},
        {"trop_d_essais", Cas::tropDEssais},
        {"lien_invalide", Cas::lienInvalide},
        {"session_invalide", Cas::sessionInvalide},
        {"carnet_trop_grand", Cas::carnetTropGrand},
        {"trop_d_appareils", Cas::tropDAppareils},
    };
    for (const auto &[code, cas] : table)
        EXPECT_EQ(ErreurCompte::parCode(QString::fromLatin1(code)), cas) << code;
    // The lookup neither ignores case nor trims. An empty code is unknown too, not a default
    // error.
    for (const char *inconnu : {"SESSION_INVALIDE", "", "hors_ligne", "reponse_inattendue", " code_faux"})
        EXPECT_FALSE(ErreurCompte::parCode(QString::fromLatin1(inconnu))) << inconnu;
}

TEST(ErreurCompte, RefusDurables)
{
    for (const Cas cas : {Cas::requeteInvalide, Cas::carnetTropGrand, Cas::tropDAppareils})
        EXPECT_TRUE(ErreurCompte(cas).estDurable());
    for (const Cas cas : {Cas::horsLigne, Cas::sessionInvalide, Cas::tropDeDemandes, Cas::serviceIndisponible})
        EXPECT_FALSE(ErreurCompte(cas).estDurable());
    // Lasting depends on the case, not on the number: an unexpected reply with 413 is not treated
    // as carnetTropGrand. The number still takes part in equality.
    EXPECT_FALSE(ErreurCompte::reponseInattendue(413).estDurable());
    EXPECT_EQ(ErreurCompte::reponseInattendue(413), ErreurCompte::reponseInattendue(413));
    EXPECT_NE(ErreurCompte::reponseInattendue(413), ErreurCompte::reponseInattendue(500));
}

TEST(ErreurCompte, DatesDuServeur)
{
    const QDateTime dix = QDateTime::fromString(u"2024-03-01T10:00:00Z"_s, Qt::ISODate);
    // This local type hides the file's alias Cas. Offsets lead back to one instant: 12:00 at
    // +02:00 and 07:30 at -02:30 are both 10:00 UTC, and .5 means 500 ms. Hour 24, 30 February,
    // missing seconds and an offset without minutes are refused.
    struct Cas
    {
        const char *texte;
        std::optional<QDateTime> attendu;
    } const cas[] = {
        {"2024-03-01T10:00:00Z", dix},
        {"2024-03-01T10:00:00.250Z", dix.addMSecs(250)},
        {"2024-03-01T12:00:00+02:00", dix},
        {"2024-03-01T12:00:00+0200", dix},
        {"2024-03-01T07:30:00-02:30", dix},
        {"2024-03-01T10:00:00.5+00:00", dix.addMSecs(500)},
        {"2024-03-01 10:00:00Z", std::nullopt},
        {" 2024-03-01T10:00:00Z", std::nullopt},
        {"2024-03-01T10:00:00Z ", std::nullopt},
        {"2024-03-01T10:00Z", std::nullopt},
        {"2024-13-01T10:00:00Z", std::nullopt},
        {"2024-02-30T10:00:00Z", std::nullopt},
        {"2024-03-01T24:00:00Z", std::nullopt},
        {"2024-03-01T10:00:00+02", std::nullopt},
        {"2024-03-01T10:00:00.Z", std::nullopt},
        {"٢٠٢٤-03-01T10:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    // fromUtf8 keeps the Arabic-Indic digits intact, so that row really tests digits outside
    // ASCII, which are refused.
    for (const Cas &c : cas)
        EXPECT_EQ(DatesServeur::lire(QString::fromUtf8(c.texte)), c.attendu) << c.texte;
}
