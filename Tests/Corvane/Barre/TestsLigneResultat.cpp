/*
 * Checks the short folder text made from a file address: the last path component is dropped and a
 * leading home folder becomes a tilde. A table of named cases feeds one parameterised test, and a
 * separate test calls the same function without giving a home. An address that does not parse
 * stops its case before the comparison.
 */
#include "Corvane/Barre/LigneResultat.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

struct CasDossier
{
    const char *nom;
    QString fichier;
    QString maison;
    QString attendu;
};

// googletest finds this through argument-dependent lookup, so it must stay in the namespace of
// CasDossier; a failing case then shows its name instead of raw bytes.
void PrintTo(const CasDossier &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class DossierAbrege : public testing::TestWithParam<CasDossier>
{};

TEST_P(DossierAbrege, EcritLaMaisonAvecUnTilde)
{
    const auto &cas = GetParam();
    const auto fichier = Adresse::analyser(cas.fichier);
    ASSERT_TRUE(fichier.has_value());
    EXPECT_EQ(LigneResultat::dossierAbrege(*fichier, cas.maison), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DossierAbrege,
    testing::Values(CasDossier{"sousLaMaison", u"file:///home/bob/Documents/a.txt"_s, u"/home/bob"_s, u"~/Documents"_s},
                    CasDossier{"dansLaMaison", u"file:///home/bob/a.txt"_s, u"/home/bob"_s, u"~"_s},
                    // Même début de nom, autre dossier.
                    CasDossier{"voisinDeLaMaison", u"file:///home/bobby/a.txt"_s, u"/home/bob"_s, u"/home/bobby"_s},
                    CasDossier{"voisinPlusProfond", u"file:///home/bobby/Documents/a.txt"_s, u"/home/bob"_s,
                               u"/home/bobby/Documents"_s},
                    CasDossier{"unDossierDeLaMaison", u"file:///home/bob/Documents/"_s, u"/home/bob"_s, u"~"_s},
                    CasDossier{"laMaisonElleMeme", u"file:///home/bob/"_s, u"/home/bob"_s, u"/home"_s},
                    CasDossier{"maisonAvecBarreFinale", u"file:///home/bob/Documents/a.txt"_s, u"/home/bob/"_s,
                               u"~/Documents"_s},
                    CasDossier{"cheminDecode", u"file:///home/bob/Mes%20documents/%C3%A9t%C3%A9.txt"_s, u"/home/bob"_s,
                               u"~/Mes documents"_s},
                    CasDossier{"horsDeLaMaison", u"file:///srv/partage/a.txt"_s, u"/home/bob"_s, u"/srv/partage"_s},
                    CasDossier{"racine", u"file:///a.txt"_s, u"/home/bob"_s, u"/"_s},
                    CasDossier{"sansMaison", u"file:///home/bob/a.txt"_s, u""_s, u"/home/bob"_s}));

TEST(DossierAbregeParDefaut, PartDuDossierPersonnel)
{
    // The path is built from the current account's home, so the expected ~/Images does not depend
    // on who runs the test.
    EXPECT_EQ(LigneResultat::dossierAbrege(Adresse::depuisChemin(QDir::homePath() + u"/Images/photo.jpg"_s)),
              u"~/Images"_s);
}

} // namespace
