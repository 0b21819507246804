/*
 * Turns a QJsonValue tree into UTF-8 JSON text, laid out according to the encoder's indentation
 * and slash settings. encoder() hands a fresh buffer to an Ecrivain, whose valeur() dispatches on
 * the type; arrays and objects call it back one level deeper, and everything is appended to that
 * one buffer. A value JSON cannot express raises ErreurEncodage, so the caller gets no partial
 * text. The static helpers at the end turn dates, identifiers and rectangles into ordinary JSON
 * values, to be placed in a tree before encoding.
 */
#include "CorvaneCore/JSONEncoder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

// Holds references to the settings and the buffer, so it must not outlive either; encoder() uses
// it as a temporary within one expression.
class Ecrivain
{
public:
    Ecrivain(const JSONEncoder &encodeur, QByteArray &sortie)
        : encodeur(encodeur)
        , sortie(sortie)
    {}

    // Writes at the current position: the caller has already broken and indented the line.
    // `niveau` is the depth of the line holding the value, and a container puts its elements at
    // niveau + 1.
    void valeur(const QJsonValue &v, int niveau)
    {
        switch (v.type()) {
        case QJsonValue::Null:
            sortie += "null";
            return;
        case QJsonValue::Bool:
            sortie += v.toBool() ? "true" : "false";
            return;
        case QJsonValue::Double:
            nombre(v);
            return;
        case QJsonValue::String:
            chaine(v.toString());
            return;
        case QJsonValue::Array:
            tableau(v.toArray(), niveau);
            return;
        case QJsonValue::Object:
            objet(v.toObject(), niveau);
            return;
        case QJsonValue::Undefined:
            break;
        }
        // Une valeur indéfinie vient d'une clé absente lue par erreur : mieux vaut échouer qu'écrire null.
        throw ErreurEncodage("valeur JSON indéfinie");
    }

private:
    const JSONEncoder &encodeur;
    QByteArray &sortie;

    void nombre(const QJsonValue &v)
    {
        // Qt garde les entiers à part des réels : un entier 64 bits s'écrit sans perte.
        const QVariant variante = v.toVariant();
        if (variante.typeId() == QMetaType::LongLong) {
            sortie += QByteArray::number(variante.toLongLong());
            return;
        }
        const double d = v.toDouble();
        // Must precede the cast below, since converting NaN or an infinity to qint64 is undefined.
        if (!std::isfinite(d))
            throw ErreurEncodage("nombre non fini (NaN ou infini) : le JSON ne sait pas l'écrire");
        constexpr double limiteExacte = 9007199254740992.0; // 2^53
        // Whole values take the integer path to avoid an exponent: 100000.0 gives 100000 here,
        // where to_chars would choose the shorter 1e+05. Beyond the limit, or with a fraction such
        // as 1.5, to_chars decides.
        if (d == std::trunc(d) && std::fabs(d) <= limiteExacte) {
            sortie += QByteArray::number(static_cast<qint64>(d));
            return;
        }
        // La forme la plus courte qui relit exactement le même réel.
        char tampon[32];
        // The shortest form of a double takes at most 24 characters, so the buffer always
        // suffices. to_chars writes no final zero, hence the explicit length below.
        const auto resultat = std::to_chars(tampon, tampon + sizeof tampon, d);
        sortie.append(tampon, resultat.ptr - tampon);
    }

    void chaine(const QString &texte)
    {
        static constexpr char hexa[] = "0123456789abcdef";
        sortie += '"';
        for (const char c : texte.toUtf8()) {
            // Bytes of a multi-byte UTF-8 sequence are 0x80 or more. Kept unsigned, they match no
            // case and pass unchanged; as negative chars they would fall under the 0x20 test.
            const auto octet = static_cast<unsigned char>(c);
            switch (octet) {
            case '"':
                sortie += "\\\"";
                break;
            case '\\':
                sortie += "\\\\";
                break;
            case '/':
                sortie += encodeur.barresEchappees ? "\\/" : "/";
                break;
            case '\b':
                sortie += "\\b";
                break;
            case '\f':
                sortie += "\\f";
                break;
            case '\n':
                sortie += "\\n";
                break;
            case '\r':
                sortie += "\\r";
                break;
            case '\t':
                sortie += "\\t";
                break;
            default:
                if (octet < 0x20) {
                    sortie += "\\u00";
                    sortie += hexa[octet >> 4];
                    sortie += hexa[octet & 0xF];
                } else {
                    sortie += c;
                }
            }
        }
        sortie += '"';
    }

    // Does nothing in compact mode, which lets tableau() and objet() share one path for both
    // layouts. At level 2, the new line starts with four spaces.
    void alaLigne(int niveau)
    {
        if (!encodeur.indente)
            return;
        sortie += '\n';
        sortie.append(niveau * 2, ' ');
    }

    void tableau(const QJsonArray &elements, int niveau)
    {
        // An empty array stays on one line even when indenting; objet() does the same with {}.
        if (elements.isEmpty()) {
            sortie += "[]";
            return;
        }
        sortie += '[';
        bool premier = true;
        for (const QJsonValue &element : elements) {
            if (!premier)
                sortie += ',';
            premier = false;
            alaLigne(niveau + 1);
            valeur(element, niveau + 1);
        }
        alaLigne(niveau);
        sortie += ']';
    }

    void objet(const QJsonObject &membres, int niveau)
    {
        if (membres.isEmpty()) {
            sortie += "{}";
            return;
        }
        // Tri explicite : l'ordre des octets ne doit pas dépendre du rangement interne de Qt.
        std::vector<QJsonObject::const_iterator> ordre;
        // Only iterators are sorted, not the members; they stay valid because the object is not
        // modified meanwhile.
        ordre.reserve(membres.size());
        for (auto it = membres.constBegin(); it != membres.constEnd(); ++it)
            ordre.push_back(it);
        // Compares UTF-16 units, not by language: "Z" comes before "a", and "é" after "z". Keys
        // are unique within an object, so no tie can make the order vary.
        std::sort(ordre.begin(), ordre.end(), [](const auto &a, const auto &b) { return a.key() < b.key(); });

        sortie += '{';
        bool premier = true;
        for (const auto &it : ordre) {
            if (!premier)
                sortie += ',';
            premier = false;
            alaLigne(niveau + 1);
            chaine(it.key());
            sortie += encodeur.indente ? " : " : ":";
            valeur(it.value(), niveau + 1);
        }
        alaLigne(niveau);
        sortie += '}';
    }
};

} // namespace

JSONEncoder JSONEncoder::reglages()
{
    return JSONEncoder{};
}

// Compact preset: no line breaks, no space around colons, and "/" left as it is, as in
// {"a":[1,"b/c"]}.
JSONEncoder JSONEncoder::depot()
{
    JSONEncoder encodeur;
    encodeur.indente = false;
    encodeur.barresEchappees = false;
    return encodeur;
}

QByteArray JSONEncoder::encoder(const QJsonValue &valeur) const
{
    QByteArray sortie;
    Ecrivain(*this, sortie).valeur(valeur, 0);
    return sortie;
}

// Converts to UTC first, so 00:30 at +02:00 becomes 22:30 on the previous day; the year is checked
// after that shift. Fractions of a second are dropped, not rounded.
QJsonValue JSONEncoder::date(const QDateTime &moment)
{
    if (!moment.isValid())
        throw ErreurEncodage("date invalide");
    const QDateTime utc = moment.toUTC();
    const QDate jour = utc.date();
    const QTime heure = utc.time();
    // Hors de ces années, le texte ne serait plus une date internet relisible.
    if (jour.year() < 1 || jour.year() > 9999)
        throw ErreurEncodage("date hors des années 1 à 9999");
    // Zero padding gives a fixed 20 characters, so these texts sort in time order.
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", jour.year(), jour.month(), jour.day(), heure.hour(),
                             heure.minute(), heure.second());
}

QJsonValue JSONEncoder::uuid(const QUuid &identifiant)
{
    return identifiant.toString(QUuid::WithoutBraces).toUpper();
}

// Origin first, then size: x 1, y 2, width 30, height 40 give [[1,2],[30,40]].
QJsonValue JSONEncoder::rectangle(const QRectF &rectangle)
{
    return QJsonArray{QJsonArray{rectangle.x(), rectangle.y()}, QJsonArray{rectangle.width(), rectangle.height()}};
}

} // namespace corvane
