/*
 * Turns a tree of QJsonValue into bytes by recursive descent. JSONEncoder::encoder creates an
 * empty buffer and lends it, with its options, to an Ecrivain, which picks the writing method by
 * value type and comes back to itself through arrays and objects, one level deeper each time.
 * Everything is appended in order to that one buffer, so an exception midway loses the partial
 * text and the caller receives nothing. The static date, uuid and rectangle helpers write no text:
 * they build values to be placed in a tree and encoded later.
 */
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace corvane {

namespace {

// Keeps references to the encoder and the buffer, so it must not outlive either. The depth travels
// as an argument instead of being stored, which leaves nothing to restore on the way back up.
class Ecrivain
{
public:
    Ecrivain(const JSONEncoder &encodeur, QByteArray &sortie)
        : encodeur(encodeur)
        , sortie(sortie)
    {}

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
        // Going through a double would round large integers: 9007199254740993 would come out as
        // 9007199254740992.
        if (variante.typeId() == QMetaType::LongLong) {
            sortie += QByteArray::number(variante.toLongLong());
            return;
        }
        const double d = v.toDouble();
        if (!std::isfinite(d))
            throw ErreurEncodage("nombre non fini (NaN ou infini) : le JSON ne sait pas l'écrire");
        constexpr double limiteExacte = 9007199254740992.0; // 2^53
        // A whole real is written as an integer, so 3.0 gives 3 and -0.0 gives 0. The bound also
        // keeps the cast within qint64; above it, the number goes on to to_chars.
        if (d == std::trunc(d) && std::fabs(d) <= limiteExacte) {
            sortie += QByteArray::number(static_cast<qint64>(d));
            return;
        }
        // La forme la plus courte qui relit exactement le même réel.
        char tampon[32];
        // The shortest form of a double takes at most 24 characters, so the buffer always suffices
        // and the error code needs no test.
        const auto resultat = std::to_chars(tampon, tampon + sizeof tampon, d);
        sortie.append(tampon, resultat.ptr - tampon);
    }

    void chaine(const QString &texte)
    {
        static constexpr char hexa[] = "0123456789abcdef";
        const QByteArray utf8 = texte.toUtf8();
        sortie += '"';
        // Les octets sans échappement partent par tranches entières.
        qsizetype debut = 0;
        // Copies the pending slice up to `fin`, then skips the byte at `fin`, which the caller
        // writes itself. With a"b, the quote at 1 flushes a and moves `debut` to 2; the last call,
        // at 3, flushes b. Two escapes in a row give an empty slice.
        const auto vider = [&](qsizetype fin) {
            if (fin > debut)
                sortie.append(utf8.constData() + debut, fin - debut);
            debut = fin + 1;
        };
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            // Where char is signed, the bytes of an accented letter would be negative and pass for
            // control characters. Unsigned, they are 0x80 or more and go out as raw UTF-8.
            const auto octet = static_cast<unsigned char>(utf8[i]);
            if (octet >= 0x20 && octet != '"' && octet != '\\' && octet != '/')
                continue;
            vider(i);
            switch (octet) {
            case '"':
                sortie += "\\\"";
                break;
            case '\\':
                sortie += "\\\\";
                break;
            case '/':
                // Even unescaped, the slash has to be written here, because `vider` has just
                // skipped it.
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
                sortie += "\\u00";
                sortie += hexa[octet >> 4];
                sortie += hexa[octet & 0xF];
            }
        }
        vider(utf8.size());
        sortie += '"';
    }

    // Members are placed at `niveau + 1` and the closing bracket at `niveau`, under the line that
    // opened it. Compact mode adds nothing.
    void alaLigne(int niveau)
    {
        if (!encodeur.indente)
            return;
        sortie += '\n';
        sortie.append(niveau * 2, ' ');
    }

    void tableau(const QJsonArray &elements, int niveau)
    {
        // Without this exit, an empty array in indented mode would be split over two lines.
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
        // Chaque clé est lue une fois : la relire à chaque comparaison coûte une allocation.
        std::vector<std::pair<QString, QJsonObject::const_iterator>> ordre;
        ordre.reserve(membres.size());
        for (auto it = membres.constBegin(); it != membres.constEnd(); ++it)
            ordre.emplace_back(it.key(), it);
        // QString compares UTF-16 units, with no regard to language or case: "B" comes before "a".
        // Changing this order would change the bytes produced for the same value.
        std::sort(ordre.begin(), ordre.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

        sortie += '{';
        bool premier = true;
        for (const auto &[cle, it] : ordre) {
            if (!premier)
                sortie += ',';
            premier = false;
            alaLigne(niveau + 1);
            chaine(cle);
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

QJsonValue JSONEncoder::date(const QDateTime &moment)
{
    if (!moment.isValid())
        throw ErreurEncodage("date invalide");
    // The year is checked after conversion: 9999-12-31 23:30 at UTC-1 becomes year 10000 and is
    // refused.
    const QDateTime utc = moment.toUTC();
    const QDate jour = utc.date();
    const QTime heure = utc.time();
    // Hors de ces années, le texte ne serait plus une date internet relisible.
    if (jour.year() < 1 || jour.year() > 9999)
        throw ErreurEncodage("date hors des années 1 à 9999");
    // Écrit à la main : le formatage général de Qt pèse sur un carnet de mille dates.
    char texte[] = "0000-00-00T00:00:00Z";
    // Fills the field from right to left, padding with zeros: month 7 at position 5 writes 7 at
    // index 6, then 0 at index 5. Digits beyond `largeur` would be dropped silently, which the
    // year check above rules out.
    const auto chiffres = [&](int position, int valeur, int largeur) {
        for (int i = largeur - 1; i >= 0; --i, valeur /= 10)
            texte[position + i] = char('0' + valeur % 10);
    };
    chiffres(0, jour.year(), 4);
    chiffres(5, jour.month(), 2);
    chiffres(8, jour.day(), 2);
    chiffres(11, heure.hour(), 2);
    chiffres(14, heure.minute(), 2);
    chiffres(17, heure.second(), 2);
    // The size of the array counts the final null character, which must not enter the string.
    return QString::fromLatin1(texte, sizeof texte - 1);
}

QJsonValue JSONEncoder::uuid(const QUuid &identifiant)
{
    // Qt gives lowercase hexadecimal digits, hence the conversion.
    return identifiant.toString(QUuid::WithoutBraces).toUpper();
}

QJsonValue JSONEncoder::rectangle(const QRectF &rectangle)
{
    return QJsonArray{QJsonArray{rectangle.x(), rectangle.y()}, QJsonArray{rectangle.width(), rectangle.height()}};
}

} // namespace corvane
