/*
 * Checks the calculator from typed text to displayed number. The evaluation tables feed whole
 * entries to evaluer and expect a value or nothing, while smaller tests look at the steps apart:
 * cutting into tokens, removing thousands separators and formatting the result. A last table
 * covers estEvident, which tells calculations from dates, versions and sizes that merely look like
 * one.
 */
#include <gtest/gtest.h>

#include "CorvaneCore/Classement/Calcul.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// An absent attendu means that the entry must yield nothing, either because it is not a
// calculation or because its result is not a finite number. It is not the same as an expected 0.
struct CasCalcul
{
    QString saisie;
    QString separateur;
    std::optional<double> attendu;
};

void PrintTo(const CasCalcul &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << "\" sep \"" << cas.separateur.toStdString() << '"';
}

// Uses the point as decimal separator, so a comma in the entry can only group thousands.
CasCalcul cas(const QString &saisie, std::optional<double> attendu)
{
    return {saisie, u"."_s, attendu};
}

// Uses the comma as decimal separator, so it can no longer group thousands.
CasCalcul virgule(const QString &saisie, std::optional<double> attendu)
{
    return {saisie, u","_s, attendu};
}

// imbrique(2) gives "=((1))". The leading equals sign is needed because a lone number in
// parentheses does not count as a calculation.
QString imbrique(int paires)
{
    return u"="_s + QString(paires, u'(') + u"1"_s + QString(paires, u')');
}

// « 1+1+…+1 » de 199 caractères, qui vaut 100.
const QString cent = u"1"_s + u"+1"_s.repeated(99);

} // namespace

class EvaluationCalcul : public testing::TestWithParam<CasCalcul>
{};

TEST_P(EvaluationCalcul, DonneLaValeurOuRien)
{
    const auto &c = GetParam();
    const auto valeur = Calcul::evaluer(c.saisie, c.separateur);
    // Compares presence before value and stops on a mismatch, so both optionals can be read below.
    // The message shows the unexpected value, or 0 when there was none.
    ASSERT_EQ(valeur.has_value(), c.attendu.has_value()) << (valeur ? *valeur : 0);
    if (valeur) {
        // Allows a few units in the last place, since results such as 10%% come from several
        // rounded operations.
        EXPECT_DOUBLE_EQ(*valeur, *c.attendu);
    }
}

// Powers group from the right, so 2^3^2 is 2^9 = 512, and bind tighter than the sign, so -2^2 is
// -4. Subtraction and division group from the left: 8/4/2 is 1. Signs may follow an operator,
// which makes 2--3 equal to 5. Digits from other scripts are refused.
INSTANTIATE_TEST_SUITE_P(Operations, EvaluationCalcul,
                         testing::Values(cas(u"2+3"_s, 5), cas(u"2 + 3"_s, 5), cas(u"2++3"_s, 5), cas(u"2--3"_s, 5),
                                         cas(u"2 3"_s, std::nullopt), cas(u"=2 3"_s, std::nullopt), cas(u"7-2-1"_s, 4),
                                         cas(u"8/4/2"_s, 1), cas(u"2*(3+4)"_s, 14), cas(u"2+3*4"_s, 14),
                                         cas(u"2^3^2"_s, 512), cas(u"-2^2"_s, -4), cas(u"2^-1"_s, 0.5),
                                         cas(u"5.+.5"_s, 5.5), cas(u"10÷4"_s, 2.5), cas(u"5−3"_s, 2),
                                         cas(u"  = 2+3 "_s, 5), cas(u"(2+3"_s, std::nullopt),
                                         cas(u"2+"_s, std::nullopt), cas(u"2+3)"_s, std::nullopt),
                                         cas(u"()+1"_s, std::nullopt), cas(u"="_s, std::nullopt),
                                         cas(u""_s, std::nullopt), cas(u"   "_s, std::nullopt),
                                         cas(u"٣+٤"_s, std::nullopt), cas(u"2+a"_s, std::nullopt), cas(u"2+3\n"_s, 5)));

// The percent sign follows its operand and divides it by 100: 200*10% is 200*0.1 = 20, and 10%% is
// 0.001. It is not a remainder, so "4 % 2" yields nothing. It also counts as an operation, which
// is why 50% needs no equals sign.
INSTANTIATE_TEST_SUITE_P(Pourcents, EvaluationCalcul,
                         testing::Values(cas(u"50%"_s, 0.5), cas(u"200*10%"_s, 20), cas(u"10%%"_s, 0.001),
                                         cas(u"%5"_s, std::nullopt), cas(u"-5%"_s, -0.05), cas(u"=1 %"_s, 0.01),
                                         cas(u"4 % 2"_s, std::nullopt)));

// An overflow or an undefined result yields nothing, even when it arises midway, as in
// 2^1024-2^1024. Exponent notation is not read. The last row makes sure that a genuine 0 is not
// mistaken for a missing result.
INSTANTIATE_TEST_SUITE_P(NonFinisEtZero, EvaluationCalcul,
                         testing::Values(cas(u"1/0"_s, std::nullopt), cas(u"0/0"_s, std::nullopt),
                                         cas(u"1/(2-2)"_s, std::nullopt), cas(u"2^1024"_s, std::nullopt),
                                         cas(u"2^1024-2^1024"_s, std::nullopt), cas(u"=(-8)^(1/3)"_s, std::nullopt),
                                         cas(u"=1e5"_s, std::nullopt), cas(u"2^1023*2"_s, std::nullopt),
                                         cas(u"0*5"_s, 0)));

// With the point, commas must group by three, so 1,000*2 is 2000 and 1,5 is refused. With another
// separator, comma and point both mark decimals: 1.5+1 is still 2.5, but 1,234.5 has two marks in
// one number and is refused.
INSTANTIATE_TEST_SUITE_P(Separateurs, EvaluationCalcul,
                         testing::Values(cas(u"1,234.5+1"_s, 1235.5), cas(u"1,000*2"_s, 2000),
                                         cas(u"12,345,678+0"_s, 12345678), cas(u"12,34+1"_s, std::nullopt),
                                         cas(u"1,5+1"_s, std::nullopt), cas(u"1234,567+1"_s, std::nullopt),
                                         cas(u",5+1"_s, std::nullopt), cas(u"1.5.2+1"_s, std::nullopt),
                                         cas(u".+1"_s, std::nullopt), virgule(u"1,5+1"_s, 2.5),
                                         virgule(u"1.5+1"_s, 2.5), virgule(u"1,234.5+1"_s, std::nullopt),
                                         virgule(u"1,,5+1"_s, std::nullopt), CasCalcul{u"1,5+1"_s, u"٫"_s, 2.5}));

// The letter x multiplies only after a number, so it fails at the start, after an operator or
// after a parenthesis, where * and × still work. Multiplication is never implied, not even after
// an equals sign.
INSTANTIATE_TEST_SUITE_P(Multiplication, EvaluationCalcul,
                         testing::Values(cas(u"3x4"_s, 12), cas(u"3 x 4"_s, 12), cas(u"3X4"_s, 12), cas(u"3×4"_s, 12),
                                         cas(u"x4"_s, std::nullopt), cas(u"3+x4"_s, std::nullopt),
                                         cas(u"(2+3)x4"_s, std::nullopt), cas(u"(2+3)*4"_s, 20), cas(u"(2+3)×4"_s, 20),
                                         cas(u"2(3)"_s, std::nullopt), cas(u"=2(3)"_s, std::nullopt)));

// A lone number, signed or in parentheses, is not offered as a calculation unless an equals sign
// asks for it.
INSTANTIATE_TEST_SUITE_P(Forcage, EvaluationCalcul,
                         testing::Values(cas(u"12"_s, std::nullopt), cas(u"-5"_s, std::nullopt),
                                         cas(u"(12)"_s, std::nullopt), cas(u"=12"_s, 12), cas(u"=-5"_s, -5),
                                         cas(u"=(12)"_s, 12)));

// The length limit is 200: the 199 characters of cent plus "0" turn the last term into 10, giving
// 99+10 = 109, while "+1" makes 201 and fails. The equals sign and the outer spaces are not
// counted. In the line break rows, 1+197+2 makes 200 and passes.
INSTANTIATE_TEST_SUITE_P(Limites, EvaluationCalcul,
                         testing::Values(cas(imbrique(24), 1), cas(imbrique(25), std::nullopt),
                                         // Chaque signe moins est un niveau : 48 passent, 49 non.
                                         cas(u"="_s + QString(48, u'-') + u"5"_s, 5),
                                         cas(u"="_s + QString(49, u'-') + u"5"_s, std::nullopt), cas(cent, 100),
                                         cas(cent + u"0"_s, 109), cas(cent + u"+1"_s, std::nullopt),
                                         cas(u"  ="_s + cent + u"0  "_s, 109),
                                         // La limite compte les caractères perçus : « \r\n » en est un.
                                         cas(u"1"_s + u"\r\n"_s.repeated(197) + u"+1"_s, 2),
                                         cas(u"1"_s + u"\r\n"_s.repeated(198) + u"+1"_s, std::nullopt)));

TEST(Calcul, DecoupeEnJetons)
{
    using Calcul::Jeton;
    // The second argument says whether commas group thousands. Spaces disappear, and x, − and ÷
    // become *, - and /, so later steps meet one sign for each operation.
    const auto jetons = Calcul::decouper(u" 3 x 1,234.5 − (2)÷4 % "_s, true);
    ASSERT_TRUE(jetons);
    const std::vector<Jeton> attendus = {
        Jeton::nombre(3),       Jeton::operateur(u'*'), Jeton::nombre(1234.5),  Jeton::operateur(u'-'),
        Jeton::operateur(u'('), Jeton::nombre(2),       Jeton::operateur(u')'), Jeton::operateur(u'/'),
        Jeton::nombre(4),       Jeton::operateur(u'%'),
    };
    EXPECT_EQ(*jetons, attendus);
    EXPECT_EQ(Calcul::decouper(u"1,5"_s, false), std::vector<Jeton>{Jeton::nombre(1.5)});
    EXPECT_EQ(Calcul::decouper(u"1,5"_s, true), std::nullopt);
    // Empty text is valid and gives an empty list, whereas text that cannot be cut gives nothing.
    EXPECT_EQ(Calcul::decouper(u""_s, true), std::vector<Jeton>{});
    EXPECT_EQ(Calcul::decouper(u"2 ="_s, true), std::nullopt);
    // 42 is also the character code of the asterisk, so tokens must compare their kind and not
    // just a stored number.
    EXPECT_NE(Jeton::nombre(42), Jeton::operateur(u'*'));
}

namespace {

struct CasMilliers
{
    QString texte;
    std::optional<QString> attendu;
};

void PrintTo(const CasMilliers &cas, std::ostream *flux)
{
    *flux << '"' << cas.texte.toStdString() << '"';
}

} // namespace

class MilliersCalcul : public testing::TestWithParam<CasMilliers>
{};

TEST_P(MilliersCalcul, RetireLesVirgulesGroupeesParTrois)
{
    // The result is still text. Nothing is returned when the commas before the point are badly
    // placed.
    EXPECT_EQ(Calcul::sansSeparateurDesMilliers(GetParam().texte), GetParam().attendu);
}

// The first group holds one to three digits and each later one exactly three, so 1234,567 fails on
// its first group and "1,234," on its empty last one.
INSTANTIATE_TEST_SUITE_P(Cas, MilliersCalcul,
                         testing::Values(CasMilliers{u"1234.5"_s, u"1234.5"_s}, CasMilliers{u"1,234"_s, u"1234"_s},
                                         CasMilliers{u"123,456,789.25"_s, u"123456789.25"_s},
                                         // Les virgules après le point partent aussi, sans contrôle.
                                         CasMilliers{u"1,234.5,6"_s, u"1234.56"_s},
                                         CasMilliers{u"1234,567"_s, std::nullopt}, CasMilliers{u",123"_s, std::nullopt},
                                         CasMilliers{u"1,23"_s, std::nullopt}, CasMilliers{u"1,,234"_s, std::nullopt},
                                         CasMilliers{u"1,234,"_s, std::nullopt}));

namespace {

struct CasFormat
{
    double valeur;
    QString separateur;
    QString attendu;
};

void PrintTo(const CasFormat &cas, std::ostream *flux)
{
    *flux << cas.valeur;
}

} // namespace

class FormatCalcul : public testing::TestWithParam<CasFormat>
{};

TEST_P(FormatCalcul, ImprimeQuinzeChiffresSignificatifs)
{
    EXPECT_EQ(Calcul::formater(GetParam().valeur, GetParam().separateur), GetParam().attendu);
}

// Rounding to 15 digits hides the binary error of 0.1+0.2. Numbers are written out up to 15 digits
// before the point, and 1e15 switches to an exponent, which carries no plus sign. Negative zero
// loses its sign. The separator replaces the point in exponent notation too.
INSTANTIATE_TEST_SUITE_P(
    Cas, FormatCalcul,
    testing::Values(CasFormat{0.1 + 0.2, u"."_s, u"0.3"_s}, CasFormat{2.0 / 3.0, u"."_s, u"0.666666666666667"_s},
                    CasFormat{-0.0, u"."_s, u"0"_s}, CasFormat{0.0, u","_s, u"0"_s},
                    CasFormat{1234567.5, u","_s, u"1234567,5"_s}, CasFormat{1e20, u"."_s, u"1e20"_s},
                    CasFormat{0.00000015, u"."_s, u"1.5e-7"_s}, CasFormat{-2.5e-20, u","_s, u"-2,5e-20"_s},
                    CasFormat{1e15, u"."_s, u"1e15"_s}, CasFormat{123456789012345.0, u"."_s, u"123456789012345"_s},
                    CasFormat{1.5e300, u"."_s, u"1.5e300"_s}, CasFormat{0.0001, u"."_s, u"0.0001"_s},
                    CasFormat{-12.25, u"٫"_s, u"-12٫25"_s},
                    CasFormat{std::numeric_limits<double>::denorm_min(), u"."_s, u"4.94065645841247e-324"_s}));

// With a French default locale, a number formatted by Qt's locale rules would get a decimal comma,
// whatever separator was asked for.
TEST(Calcul, FormaterIgnoreLaLangueParDefaut)
{
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QString texte = Calcul::formater(1234.5, u"."_s);
    // The default locale is shared by the whole process, so it is put back before the check and
    // later tests do not inherit the French one.
    QLocale::setDefault(avant);
    EXPECT_EQ(texte, u"1234.5"_s);
}

namespace {

struct CasEvident
{
    QString saisie;
    bool evident;
};

void PrintTo(const CasEvident &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << '"';
}

} // namespace

class EvidenceCalcul : public testing::TestWithParam<CasEvident>
{};

TEST_P(EvidenceCalcul, DistingueLesCalculsDesSemblants)
{
    EXPECT_EQ(Calcul::estEvident(GetParam().saisie), GetParam().evident);
}

// Two numbers of at most two digits around a slash or an x may be a date or a size, so 3/4 is
// doubtful while 3/456 is not. An equals sign settles the matter. The function does not check that
// the text can be computed: a bare 1.2 passes as evident. In composed results, a doubtful
// calculation is listed below the matching pages.
INSTANTIATE_TEST_SUITE_P(
    Cas, EvidenceCalcul,
    testing::Values(CasEvident{u"12/05/2024"_s, false}, CasEvident{u"2024-05-12"_s, false},
                    CasEvident{u"1.2.3"_s, false}, CasEvident{u"1920x1080"_s, false}, CasEvident{u"3/4"_s, false},
                    CasEvident{u"12/05"_s, false}, CasEvident{u" 3 × 4 "_s, false}, CasEvident{u"3 X 4"_s, false},
                    CasEvident{u"=3/4"_s, true}, CasEvident{u" =1.2.3"_s, true}, CasEvident{u"3/456"_s, true},
                    CasEvident{u"1-2"_s, true}, CasEvident{u"1920*1080"_s, true}, CasEvident{u"1-2/3"_s, true},
                    CasEvident{u"1.2"_s, true}, CasEvident{u"3  x 4"_s, true}, CasEvident{u"2+3"_s, true}));
