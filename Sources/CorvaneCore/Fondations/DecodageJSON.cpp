/*
 * Parses JSON bytes into Qt values and converts them with strict type checks, throwing
 * ErreurDecodage on a mismatch. A conversion sees a bare value and does not know where it sits, so
 * it throws with an empty path. The header's templates catch that error and call the rethrow
 * helpers, which put a key or an index in front. The path therefore grows from the innermost value
 * outwards as the exception climbs.
 */
#include "CorvaneCore/Fondations/DecodageJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVariant>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

std::string message(const QString &chemin, const QString &probleme)
{
    return (chemin.isEmpty() ? probleme : chemin + u" : "_s + probleme).toStdString();
}

QString nomType(const QJsonValue &valeur)
{
    switch (valeur.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return u"un booléen"_s;
    case QJsonValue::Double:
        return u"un nombre"_s;
    case QJsonValue::String:
        return u"un texte"_s;
    case QJsonValue::Array:
        return u"un tableau"_s;
    case QJsonValue::Object:
        return u"un objet"_s;
    // An undefined value is what Qt returns for an absent key or index, hence the wording "rien"
    // below.
    case QJsonValue::Undefined:
        break;
    }
    return u"rien"_s;
}

[[noreturn]] void mauvaisType(const QJsonValue &valeur, const QString &attendu)
{
    throw ErreurDecodage({}, u"attendu "_s + attendu + u", trouvé "_s + nomType(valeur));
}

// Nombre de chiffres ASCII attendus à partir de `debut`, ou -1.
int chiffres(QStringView texte, qsizetype debut, qsizetype nombre)
{
    // There is no bounds check here: the caller must have fixed the text's length first. Comparing
    // with ASCII '0' to '9' also turns away the digits of other scripts.
    int valeur = 0;
    for (qsizetype i = debut; i < debut + nombre; ++i) {
        const char16_t c = texte[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        valeur = valeur * 10 + (c - u'0');
    }
    return valeur;
}

std::optional<QDateTime> dateInternet(QStringView t)
{
    // AAAA-MM-JJTHH:MM:SS puis Z (20 caractères) ou ±HH:MM (25 caractères).
    if (t.size() != 20 && t.size() != 25)
        return std::nullopt;
    // These fixed positions can be read because the length is already known to be 20 or 25.
    if (t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int annee = chiffres(t, 0, 4), mois = chiffres(t, 5, 2), jour = chiffres(t, 8, 2);
    const int heure = chiffres(t, 11, 2), minute = chiffres(t, 14, 2), seconde = chiffres(t, 17, 2);
    if (annee < 0 || mois < 0 || jour < 0 || heure < 0 || minute < 0 || seconde < 0)
        return std::nullopt;
    // QDate and QTime do the range checks: 30 February, hour 24 and a leap second written :60 are
    // refused.
    const QDate d(annee, mois, jour);
    const QTime h(heure, minute, seconde);
    if (!d.isValid() || !h.isValid())
        return std::nullopt;

    int decalage = 0;
    if (t.size() == 20) {
        if (t[19] != u'Z')
            return std::nullopt;
    } else {
        const QChar signe = t[19];
        if ((signe != u'+' && signe != u'-') || t[22] != u':')
            return std::nullopt;
        const int dh = chiffres(t, 20, 2), dm = chiffres(t, 23, 2);
        if (dh < 0 || dm < 0 || dh > 23 || dm > 59)
            return std::nullopt;
        // The offset is local time minus UTC, so it is subtracted below: 10:00:00+02:00 gives 7200
        // and becomes 08:00:00 UTC, while -05:30 gives -19800 and moves the time forward.
        decalage = (dh * 60 + dm) * 60 * (signe == u'-' ? -1 : 1);
    }
    return QDateTime(d, h, Qt::UTC).addSecs(-decalage);
}

bool estHexa(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

// The path and the bare problem are kept beside the joined what() text, because the rethrow
// helpers build a longer path and need the problem without the old one.
ErreurDecodage::ErreurDecodage(const QString &chemin, const QString &probleme)
    : std::runtime_error(message(chemin, probleme))
    , chemin(chemin)
    , probleme(probleme)
{}

ErreurVersionCarnet::ErreurVersionCarnet(qint64 version)
    : std::runtime_error("carnet d'une version plus récente : " + std::to_string(version))
    , versionPlusRecente(version)
{}

namespace DecodageJSON {

QJsonValue lire(const QByteArray &brut)
{
    // Une marque d'ordre des octets en tête est admise, comme le font les éditeurs qui l'écrivent.
    static constexpr QByteArrayView marqueOrdre = "\xEF\xBB\xBF";
    // Byte positions in the error messages count from after the mark, not from the start of the
    // raw input.
    const QByteArray octets = brut.startsWith(marqueOrdre) ? brut.sliced(marqueOrdre.size()) : brut;
    // Le lecteur de Qt laisse passer un octet nul dans un texte, que JSON interdit partout.
    if (const qsizetype nul = octets.indexOf('\0'); nul >= 0)
        throw ErreurDecodage({}, u"JSON invalide à l'octet %1 (octet nul)"_s.arg(nul));
    // Le lecteur de Qt refuse un scalaire seul : on l'enveloppe dans un tableau, qui doit alors
    // contenir exactement une valeur pour que le texte d'origine soit un JSON valide.
    QByteArray enveloppe;
    enveloppe.reserve(octets.size() + 2);
    enveloppe += '[';
    enveloppe += octets;
    enveloppe += ']';
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(enveloppe, &erreur);
    if (erreur.error != QJsonParseError::NoError) {
        // Taking 1 off undoes the added '[', so offset 6 in the wrapped text is reported as 5. The
        // clamp keeps an error met on the added ']' within the input's length.
        const qsizetype position = std::clamp<qsizetype>(erreur.offset - 1, 0, octets.size());
        throw ErreurDecodage({}, u"JSON invalide à l'octet %1 (%2)"_s.arg(position).arg(erreur.errorString()));
    }
    const QJsonArray valeurs = document.array();
    // Blank input wraps to an empty array and ends here, whereas a real "[]" wraps to "[[]]",
    // which holds one value.
    if (valeurs.isEmpty())
        throw ErreurDecodage({}, u"JSON invalide : document vide"_s);
    // Input such as "1,2" is refused here, since wrapping made it a well-formed array of two.
    if (valeurs.size() > 1)
        throw ErreurDecodage({}, u"JSON invalide : plusieurs valeurs à la suite"_s);
    return valeurs.at(0);
}

QJsonObject objet(const QJsonValue &valeur)
{
    if (!valeur.isObject())
        mauvaisType(valeur, u"un objet"_s);
    return valeur.toObject();
}

QJsonArray tableau(const QJsonValue &valeur)
{
    if (!valeur.isArray())
        mauvaisType(valeur, u"un tableau"_s);
    return valeur.toArray();
}

QString texte(const QJsonValue &valeur)
{
    if (!valeur.isString())
        mauvaisType(valeur, u"un texte"_s);
    return valeur.toString();
}

qint64 entier(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        mauvaisType(valeur, u"un entier"_s);
    // The variant keeps an integer that Qt stored on 64 bits exact. Going through double would
    // round 9007199254740993 (2^53 + 1) to 9007199254740992.
    const QVariant variante = valeur.toVariant();
    if (variante.typeId() == QMetaType::LongLong)
        return variante.toLongLong();
    // Un réel sans partie fractionnaire (1.0, 1e3) est un entier ; 2^63 n'en est plus un.
    const double d = valeur.toDouble();
    constexpr double limite = 9223372036854775808.0; // 2^63
    // The bounds are uneven because -2^63 fits in a qint64 and 2^63 does not; casting a double
    // outside them would be undefined behaviour.
    if (d != std::trunc(d) || d < -limite || d >= limite)
        throw ErreurDecodage({}, u"attendu un entier sur 64 bits, trouvé un nombre qui n'en est pas un"_s);
    return static_cast<qint64>(d);
}

double reel(const QJsonValue &valeur)
{
    if (!valeur.isDouble())
        mauvaisType(valeur, u"un nombre"_s);
    return valeur.toDouble();
}

bool booleen(const QJsonValue &valeur)
{
    if (!valeur.isBool())
        mauvaisType(valeur, u"un booléen"_s);
    return valeur.toBool();
}

QDateTime date(const QJsonValue &valeur)
{
    // Tested here rather than through texte(), so that the message says a date was expected.
    if (!valeur.isString())
        mauvaisType(valeur, u"une date"_s);
    const std::optional<QDateTime> moment = dateInternet(valeur.toString());
    if (!moment)
        throw ErreurDecodage({}, u"date illisible : attendu AAAA-MM-JJTHH:MM:SS suivi de Z ou ±HH:MM, "
                                 u"sans fraction de seconde"_s);
    return *moment;
}

QUuid uuid(const QJsonValue &valeur)
{
    if (!valeur.isString())
        mauvaisType(valeur, u"un UUID"_s);
    const QString t = valeur.toString();
    // The shape is checked first because QUuid::fromString also takes a braced form and answers
    // unreadable text with a null UUID instead of an error.
    bool forme = t.size() == 36;
    for (qsizetype i = 0; forme && i < t.size(); ++i)
        forme = (i == 8 || i == 13 || i == 18 || i == 23) ? t[i] == u'-' : estHexa(t[i]);
    if (!forme)
        throw ErreurDecodage({}, u"UUID illisible : attendu 36 caractères en groupes 8-4-4-4-12"_s);
    return QUuid::fromString(t);
}

QRectF rectangle(const QJsonValue &valeur)
{
    // Serves for the outer array and for both inner ones. Errors raised inside carry no index, so
    // the path stops at the rectangle itself.
    const auto paire = [](const QJsonValue &v) {
        const QJsonArray deux = tableau(v);
        if (deux.size() != 2)
            throw ErreurDecodage({}, u"rectangle illisible : attendu [[x, y], [largeur, hauteur]]"_s);
        return deux;
    };
    const QJsonArray cadre = paire(valeur);
    const QJsonArray origine = paire(cadre.at(0));
    const QJsonArray taille = paire(cadre.at(1));
    return QRectF(reel(origine.at(0)), reel(origine.at(1)), reel(taille.at(0)), reel(taille.at(1)));
}

std::optional<qint64> versionPlusRecente(const QJsonValue &valeur, qint64 versionActuelle)
{
    // A value that is not an object is no error at this stage: it just has no version to compare.
    if (!valeur.isObject())
        return std::nullopt;
    const std::optional<qint64> version = optionnel(valeur.toObject(), u"version", entier);
    // Strictly greater: with a current version of 3, a 3 gives nothing and a 4 is returned.
    if (version && *version > versionActuelle)
        return version;
    return std::nullopt;
}

namespace detail {

void manquant(QStringView cle, bool nul)
{
    throw ErreurDecodage(cle.toString(), nul ? u"valeur null pour une clé obligatoire"_s : u"clé manquante"_s);
}

void relancerSousCle(const ErreurDecodage &erreur, QStringView cle)
{
    // A dot separates two keys but not a key and an index: "a" before "b" gives "a.b", and before
    // "[2]" gives "a[2]".
    QString chemin = cle.toString();
    if (!erreur.chemin.isEmpty()) {
        if (!erreur.chemin.startsWith(u'['))
            chemin += u'.';
        chemin += erreur.chemin;
    }
    // A new exception is thrown because the what() text is fixed at construction and would still
    // show the shorter path.
    throw ErreurDecodage(chemin, erreur.probleme);
}

void relancerSousIndice(const ErreurDecodage &erreur, qsizetype indice)
{
    // Index 2 before "le" gives "[2].le"; for nested arrays, before "[0]" it gives "[2][0]".
    QString chemin = u"[%1]"_s.arg(indice);
    if (!erreur.chemin.isEmpty()) {
        if (!erreur.chemin.startsWith(u'['))
            chemin += u'.';
        chemin += erreur.chemin;
    }
    throw ErreurDecodage(chemin, erreur.probleme);
}

} // namespace detail
} // namespace DecodageJSON
} // namespace corvane
