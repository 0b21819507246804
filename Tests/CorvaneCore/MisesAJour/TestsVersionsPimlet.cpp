#include <gtest/gtest.h>

#include "CorvaneCore/MisesAJour/ErreurMiseAJour.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"

#include <limits>
#include <memory>

using namespace corvane;
using namespace Qt::StringLiterals;

TEST(VersionsPimlet, Nombres)
{
    struct Cas
    {
        QString version;
        QList<qint64> attendus;
    };
    const Cas cas[] = {
        {u"1.4.2"_s, {1, 4, 2}},
        {u" 2.10b "_s, {2, 10}},
        {u"1.x"_s, {1, 0}},
        {u"?"_s, {0}},
        {u""_s, {0}},
        {u"1..2"_s, {1, 0, 2}},
        {u"\t 3.1 \t\u00A0\u2003"_s, {3, 1}},
        // Un saut de ligne n'est pas retiré : il reste dans le dernier morceau, après ses chiffres.
        {u"1.7\n"_s, {1, 7}},
        {u"\n1.7"_s, {0, 7}},
        // Des chiffres non ASCII font partie du préfixe numérique mais ne se lisent pas.
        {u"1.\u0663.5"_s, {1, 0, 5}},
        {u"1.2\u0663"_s, {1, 0}},
        // Le plus grand entier sur 64 bits se lit ; un de plus, non.
        {u"9223372036854775807.1"_s, {std::numeric_limits<qint64>::max(), 1}},
        {u"9223372036854775808.1"_s, {0, 1}},
        {u"-3.+4"_s, {0, 0}},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(VersionsPimlet::nombres(c.version), c.attendus) << c.version.toStdString();
}

TEST(VersionsPimlet, ComparerEtPlusAncienne)
{
    using std::strong_ordering;
    EXPECT_EQ(VersionsPimlet::comparer(u"1.2", u"1.2.0"), strong_ordering::equal);
    EXPECT_EQ(VersionsPimlet::comparer(u"1.9", u"1.10"), strong_ordering::less);
    EXPECT_EQ(VersionsPimlet::comparer(u"2", u"1.99.99"), strong_ordering::greater);
    EXPECT_EQ(VersionsPimlet::comparer(u"1.2.0.1", u"1.2"), strong_ordering::greater);

    EXPECT_FALSE(VersionsPimlet::estPlusAncienne(u"1.0", u"?"));
    EXPECT_FALSE(VersionsPimlet::estPlusAncienne(u"1.0", u"0.0"));
    EXPECT_FALSE(VersionsPimlet::estPlusAncienne(u"0", u"0.0"));
    EXPECT_TRUE(VersionsPimlet::estPlusAncienne(u"1.3.9", u"1.4"));
    EXPECT_FALSE(VersionsPimlet::estPlusAncienne(u"1.4", u"1.4.0"));
    EXPECT_FALSE(VersionsPimlet::estPlusAncienne(u"1.5", u"1.4"));
}

TEST(VersionsPimlet, Suivante)
{
    const std::pair<QString, QString> cas[] = {
        {u"1.2"_s, u"1.2.1"_s},
        {u"2"_s, u"2.0.1"_s},
        {u"1.2.3"_s, u"1.2.4"_s},
        {u"1.2.3.4"_s, u"1.2.3.5"_s},
        {u""_s, u"0.0.1"_s},
        {u"1.2-beta"_s, u"1.2.1"_s},
        {u"1.9.9"_s, u"1.9.10"_s},
        // Au plus grand entier, le dernier nombre reste où il est au lieu de passer en négatif.
        {u"1.0.9223372036854775807"_s, u"1.0.9223372036854775807"_s},
    };
    for (const auto &[version, attendue] : cas)
        EXPECT_EQ(VersionsPimlet::suivante(version), attendue) << version.toStdString();
}

namespace {

const QString domaine = u"CadreMisesAJour"_s;

// Une chaîne d'erreurs : la première donnée en tête, chacune enveloppant la suivante.
ErreurDomaine chaine(const QList<std::pair<QString, qint64>> &maillons)
{
    std::shared_ptr<const ErreurDomaine> dessous;
    for (qsizetype i = maillons.size() - 1; i > 0; --i)
        dessous = std::make_shared<const ErreurDomaine>(
            ErreurDomaine{maillons[i].first, maillons[i].second, QString(), dessous});
    return ErreurDomaine{maillons[0].first, maillons[0].second, QString(), dessous};
}

} // namespace

TEST(ErreurMiseAJour, EchecDeVerification)
{
    EXPECT_EQ(ErreurMiseAJour::codesVerification(), (QSet<qint64>{3001, 3002}));
    EXPECT_TRUE(ErreurMiseAJour::estEchecDeVerification(chaine({{domaine, 3001}}), domaine));
    EXPECT_TRUE(ErreurMiseAJour::estEchecDeVerification(chaine({{domaine, 3002}}), domaine));
    EXPECT_FALSE(ErreurMiseAJour::estEchecDeVerification(chaine({{domaine, 3003}}), domaine));
    EXPECT_FALSE(ErreurMiseAJour::estEchecDeVerification(chaine({{u"Autre"_s, 3001}}), domaine));
    // Dans l'erreur d'origine, ou celle de dessous.
    EXPECT_TRUE(ErreurMiseAJour::estEchecDeVerification(chaine({{u"Reseau"_s, 1}, {domaine, 3002}}), domaine));
    EXPECT_TRUE(ErreurMiseAJour::estEchecDeVerification(chaine({{u"A"_s, 1}, {u"B"_s, 2}, {domaine, 3001}}), domaine));
    EXPECT_FALSE(ErreurMiseAJour::estEchecDeVerification(chaine({{u"A"_s, 1}, {u"Autre"_s, 3001}}), domaine));

    // Huitième erreur examinée : trouvée ; neuvième : pas regardée.
    QList<std::pair<QString, qint64>> maillons(7, {u"Enveloppe"_s, 9});
    maillons.append({domaine, 3001});
    EXPECT_TRUE(ErreurMiseAJour::estEchecDeVerification(chaine(maillons), domaine));
    maillons.prepend({u"Enveloppe"_s, 9});
    EXPECT_FALSE(ErreurMiseAJour::estEchecDeVerification(chaine(maillons), domaine));
}
