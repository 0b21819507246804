/*
 * Turns typed text into a number and prints numbers back. `evaluer` trims the input, has
 * `decouper` split it into tokens, decides whether they amount to a calculation, then runs
 * `Analyseur` over them. The parser's methods call one another from loosest to tightest binding
 * and share one position and one depth counter; an empty optional at any step abandons the whole
 * calculation. `estEvident` is a separate test on the raw text that `evaluer` does not consult.
 */
#include "CorvaneCore/Classement/Calcul.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

using namespace Qt::StringLiterals;

namespace corvane::Calcul {

namespace {

bool estOperateur(char16_t caractere)
{
    return operateurs.find(caractere) != std::u16string_view::npos;
}

// Lit « 12 », « 5. », « .5 » : des chiffres ASCII avec au plus un point, sans exception ni langue.
std::optional<double> lireDecimal(QStringView texte)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(texte.size()));
    for (const QChar u : texte) {
        if (u.unicode() >= 0x80)
            return std::nullopt;
        ascii.push_back(static_cast<char>(u.unicode()));
    }
    double valeur = 0;
    const char *fin = ascii.data() + ascii.size();
    // The fixed format refuses exponents, and the whole text must be consumed; a value out of
    // range for a double is refused too.
    const auto [arret, erreur] = std::from_chars(ascii.data(), fin, valeur, std::chars_format::fixed);
    if (erreur != std::errc() || arret != fin)
        return std::nullopt;
    return valeur;
}

// Ajoute le nombre en attente aux jetons ; faux quand il ne se lit pas.
bool finirNombre(QString &enAttente, bool virguleDesMilliers, std::vector<Jeton> &jetons)
{
    // Nothing pending is not an error, so callers can flush at every boundary without checking
    // first.
    if (enAttente.isEmpty())
        return true;
    QString texte = std::move(enAttente);
    // A moved-from string has no guaranteed content; clearing it makes the next number start
    // empty.
    enAttente.clear();
    if (virguleDesMilliers) {
        auto sans = sansSeparateurDesMilliers(texte);
        if (!sans)
            return false;
        texte = std::move(*sans);
    } else {
        // Here a comma is the decimal mark: "3,5" becomes "3.5", while "1.234,5" ends up with two
        // points and is refused below.
        texte.replace(u',', u'.');
    }
    if (texte.count(u'.') > 1 || texte == u"."_s)
        return false;
    const auto valeur = lireDecimal(texte);
    if (!valeur)
        return false;
    jetons.push_back(Jeton::nombre(*valeur));
    return true;
}

// Premier point de code d'un caractère perçu d'un seul point, 0 sinon.
char32_t seulPoint(QStringView caractere)
{
    // A base character followed by a combining mark is longer than its first code point, so it
    // yields 0 and cannot pass for a plain digit or operator.
    const char32_t c = Texte::premierPoint(caractere);
    const qsizetype unites = QChar::requiresSurrogates(c) ? 2 : 1;
    return caractere.size() == unites ? c : 0;
}

} // namespace

std::optional<char16_t> synonyme(char16_t caractere)
{
    switch (caractere) {
    case u'\u00d7':
    case u'x':
    case u'X':
        return u'*';
    case u'\u00f7':
        return u'/';
    case u'\u2212':
        return u'-';
    default:
        return std::nullopt;
    }
}

std::optional<QString> sansSeparateurDesMilliers(QStringView texte)
{
    if (!texte.contains(u','))
        return texte.toString();
    const qsizetype point = texte.indexOf(u'.');
    const QStringView entier = point < 0 ? texte : texte.first(point);
    const auto morceaux = entier.split(u',');
    // The first group holds one to three digits and the following ones exactly three: "1,234.5"
    // becomes "1234.5", but "1,23" and "1234,567" are refused.
    for (qsizetype i = 0; i < morceaux.size(); ++i) {
        const qsizetype n = morceaux[i].size();
        if (i == 0 ? (n < 1 || n > 3) : n != 3)
            return std::nullopt;
    }
    QString resultat = texte.toString();
    resultat.remove(u',');
    return resultat;
}

std::optional<std::vector<Jeton>> decouper(QStringView texte, bool virguleDesMilliers)
{
    std::vector<Jeton> jetons;
    QString enAttente;
    for (const QStringView caractere : Texte::caracteres(texte)) {
        // A blank ends the current number, so "1 000" gives two tokens, which `evaluer` later
        // rejects because the second is never consumed.
        if (Texte::estBlanc(Texte::premierPoint(caractere))) {
            if (!finirNombre(enAttente, virguleDesMilliers, jetons))
                return std::nullopt;
            continue;
        }
        const char32_t c = seulPoint(caractere);
        if ((c >= U'0' && c <= U'9') || c == U'.' || c == U',') {
            enAttente.append(QChar(static_cast<char16_t>(c)));
            continue;
        }
        if (c == 0 || c > 0xffff)
            return std::nullopt;
        char16_t operateur = static_cast<char16_t>(c);
        if (const auto remplacant = synonyme(operateur))
            operateur = *remplacant;
        if (!estOperateur(operateur))
            return std::nullopt;
        // « x » ne multiplie qu'après un nombre : « x4 » ou « (2+3)x4 » ne sont pas des calculs.
        if ((c == U'x' || c == U'X') && enAttente.isEmpty() &&
            (jetons.empty() || jetons.back().genre == Jeton::Genre::operateur))
            return std::nullopt;
        // The number before the operator must be stored first, or the tokens would be out of
        // order.
        if (!finirNombre(enAttente, virguleDesMilliers, jetons))
            return std::nullopt;
        jetons.push_back(Jeton::operateur(operateur));
    }
    // No operator follows the last number, so it is flushed here.
    if (!finirNombre(enAttente, virguleDesMilliers, jetons))
        return std::nullopt;
    return jetons;
}

bool Analyseur::prendre(char16_t operateur)
{
    // The position moves only on a match, which lets callers try one operator after another.
    if (position < jetons.size() && jetons[position].genre == Jeton::Genre::operateur &&
        jetons[position].caractere == operateur) {
        ++position;
        return true;
    }
    return false;
}

namespace {

// Compte un niveau tant qu'il est en cours ; refuse d'entrer au-delà de la profondeur maximale.
class Niveau
{
public:
    explicit Niveau(int &profondeur)
        : profondeur(profondeur)
        , accepte(profondeur < profondeurMaximale)
    {
        if (accepte)
            ++profondeur;
    }
    ~Niveau()
    {
        // A refused entry never raised the counter, so it must not lower it.
        if (accepte)
            --profondeur;
    }
    Niveau(const Niveau &) = delete;
    Niveau &operator=(const Niveau &) = delete;

    int &profondeur;
    const bool accepte;
};

} // namespace

std::optional<double> Analyseur::expression()
{
    const Niveau niveau(profondeur);
    if (!niveau.accepte)
        return std::nullopt;
    auto valeur = terme();
    // Looping instead of recursing groups from the left: "10-4-3" is (10-4)-3 = 3.
    while (valeur) {
        if (prendre(u'+')) {
            const auto droite = terme();
            if (!droite)
                return std::nullopt;
            *valeur += *droite;
        } else if (prendre(u'-')) {
            const auto droite = terme();
            if (!droite)
                return std::nullopt;
            *valeur -= *droite;
        } else {
            break;
        }
    }
    return valeur;
}

std::optional<double> Analyseur::terme()
{
    auto valeur = unaire();
    while (valeur) {
        if (prendre(u'*')) {
            const auto droite = unaire();
            if (!droite)
                return std::nullopt;
            *valeur *= *droite;
        } else if (prendre(u'/')) {
            const auto droite = unaire();
            // Division by zero makes the whole calculation fail instead of producing an infinity.
            if (!droite || *droite == 0)
                return std::nullopt;
            *valeur /= *droite;
        } else {
            break;
        }
    }
    return valeur;
}

std::optional<double> Analyseur::unaire()
{
    // Signs recurse without going through `expression`, so they need their own count to bound a
    // long run of them.
    const Niveau niveau(profondeur);
    if (!niveau.accepte)
        return std::nullopt;
    if (prendre(u'-')) {
        // The sign applies to the whole power: "-2^2" is -4.
        const auto valeur = unaire();
        if (!valeur)
            return std::nullopt;
        return -*valeur;
    }
    if (prendre(u'+'))
        return unaire();
    return puissance();
}

std::optional<double> Analyseur::puissance()
{
    auto valeur = primaire();
    if (!valeur)
        return std::nullopt;
    // Percent binds before the power and is a plain division by 100: "50%^2" is 0.25 and "200+10%"
    // is 200.1.
    while (prendre(u'%'))
        *valeur /= 100;
    if (prendre(u'^')) {
        // Reading the exponent through `unaire` permits a sign, as in "2^-1", and groups from the
        // right: "2^3^2" is 2^9 = 512.
        const auto exposant = unaire();
        if (!exposant)
            return std::nullopt;
        *valeur = std::pow(*valeur, *exposant);
    }
    return valeur;
}

std::optional<double> Analyseur::primaire()
{
    if (position >= jetons.size())
        return std::nullopt;
    if (jetons[position].genre == Jeton::Genre::nombre)
        return jetons[position++].valeur;
    if (!prendre(u'('))
        return std::nullopt;
    const auto valeur = expression();
    // An unclosed parenthesis is refused, not completed: "(2+3" has no value.
    if (!valeur || !prendre(u')'))
        return std::nullopt;
    return valeur;
}

std::optional<double> evaluer(QStringView saisie, QStringView separateurDecimal)
{
    QString texte = Texte::rognerEspaces(saisie);
    const bool force = texte.startsWith(u'=');
    if (force)
        texte.remove(0, 1);
    // The length is measured without the "="; a lone "=" leaves nothing to compute.
    if (texte.isEmpty() || Texte::longueur(texte) > longueurMaximale)
        return std::nullopt;

    // The decimal separator settles what a comma means: "1,234+1" is 1235 with a point as
    // separator and 2.234 with a comma.
    auto jetons = decouper(texte, separateurDecimal == u".");
    if (!jetons)
        return std::nullopt;

    const auto estOperateurDe = [](const Jeton &jeton, auto... caracteres) {
        return jeton.genre == Jeton::Genre::operateur && ((jeton.caractere == caracteres) || ...);
    };
    bool operation = false;
    for (const Jeton &jeton : *jetons) {
        if (jeton.genre == Jeton::Genre::operateur && !estOperateurDe(jeton, u'(', u')'))
            operation = true;
    }
    // « 12 », « -5 » ou « (12) » ne sont pas des calculs, sauf précédés de « = ».
    const bool pourcentFinal = !jetons->empty() && estOperateurDe(jetons->back(), u'%');
    // Three tokens are the least for a binary operation, which rules out "-5"; a final percent is
    // enough alone, so "50%" gives 0.5.
    if (!force && !(operation && jetons->size() >= 3) && !pourcentFinal)
        return std::nullopt;

    Analyseur analyseur(std::move(*jetons));
    const auto valeur = analyseur.expression();
    // Leftover tokens mean the text was not one complete expression. The finiteness test catches
    // overflow such as "10^400" and powers with no real result.
    if (!valeur || analyseur.position != analyseur.jetons.size() || !std::isfinite(*valeur))
        return std::nullopt;
    return valeur;
}

QString formater(double valeur, QStringView separateurDecimal)
{
    // Negative zero also equals 0, so this assignment drops its sign and avoids printing "-0".
    if (valeur == 0)
        valeur = 0;
    // to_chars ne dépend d'aucune langue : jamais de virgule venue de l'environnement.
    std::array<char, 64> tampon{};
    // Fifteen significant digits hide binary rounding noise: 0.1+0.2 prints as 0.3.
    const auto [fin, erreur] =
        std::to_chars(tampon.data(), tampon.data() + tampon.size(), valeur, std::chars_format::general, 15);
    const std::string_view imprime(tampon.data(),
                                   erreur == std::errc() ? static_cast<std::size_t>(fin - tampon.data()) : 0);

    QString texte;
    const auto e = imprime.find_first_of("eE");
    if (e == std::string_view::npos) {
        texte = QString::fromLatin1(imprime.data(), static_cast<qsizetype>(imprime.size()));
    } else {
        std::string_view exposantTexte = imprime.substr(e + 1);
        // `std::from_chars` does not accept a leading plus sign.
        if (!exposantTexte.empty() && exposantTexte.front() == '+')
            exposantTexte.remove_prefix(1);
        int exposant = 0;
        const auto [arret, lecture] =
            std::from_chars(exposantTexte.data(), exposantTexte.data() + exposantTexte.size(), exposant);
        if (lecture != std::errc() || arret != exposantTexte.data() + exposantTexte.size())
            exposant = 0;
        // Reprinting the exponent as an integer drops the plus and the padding zeros: "1e+20"
        // becomes "1e20" and "1e-07" becomes "1e-7".
        texte = QString::fromLatin1(imprime.data(), static_cast<qsizetype>(e)) + u'e' + QString::number(exposant);
    }
    texte.replace(u'.', separateurDecimal.toString());
    return texte;
}

bool estEvident(QStringView saisie)
{
    const QString texte = Texte::rognerEspaces(saisie);
    // An explicit "=" settles the question before any pattern is tried, so "=3/4" counts as
    // evident.
    if (texte.startsWith(u'='))
        return true;
    // Built once, on the first call that gets this far, then reused.
    static const std::array<QRegularExpression, 3> semblants = [] {
        std::array<QRegularExpression, 3> motifs = {
            // Dates et numéros de version : « 12-05-2024 », « 1.2.3 ».
            QRegularExpression(u"^[0-9]+([-/.])[0-9]+(\\1[0-9]+)+$"_s),
            // Dimensions : « 1920x1080 », « 3 × 4 ».
            QRegularExpression(u"^[0-9]+ ?[xX×] ?[0-9]+$"_s),
            // Fraction ou jour et mois : « 3/4 », « 12/05 ».
            QRegularExpression(u"^[0-9]{1,2}/[0-9]{1,2}$"_s),
        };
        for (auto &motif : motifs)
            motif.optimize();
        return motifs;
    }();
    // The patterns cover the entire trimmed text: "3/4" is not evident, while "100/4" and "3/4+1"
    // are.
    for (const auto &motif : semblants) {
        if (motif.match(texte).hasMatch())
            return false;
    }
    return true;
}

} // namespace corvane::Calcul
