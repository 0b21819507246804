/*
 * Turns the bytes of a property list or a strings file into a map. dictionnaire looks at the first
 * bytes: binary and XML lists go to libplist and are copied node by node by valeurPlist, while
 * anything else is decoded to text and parsed by LecteurChaines. Refused input gives nullopt; the
 * text parser never returns the pairs it had read before an error.
 */
#include "CorvaneCore/Applis/FichiersChaines.h"

#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QStringDecoder>
#include <QVariantList>

#include <plist/plist.h>

#include <cstdlib>

namespace corvane::FichiersChaines {

namespace {

// Les listes de propriétés sont parcourues sans jamais descendre plus bas.
constexpr int profondeurMaximale = 32;

// --- Listes de propriétés binaires et XML (libplist) ---

QString texteC(char *texte)
{
    // Takes over a string allocated by libplist: it is copied, then freed, so the caller must not
    // use the pointer again.
    QString resultat = QString::fromUtf8(texte);
    std::free(texte);
    return resultat;
}

// Copies a node and its children into Qt values. The root is at depth 0 and nodes down to depth 32
// are converted; a node at 33 becomes an invalid QVariant, which keeps its place in the list or
// map.
QVariant valeurPlist(plist_t noeud, int profondeur)
{
    if (profondeur > profondeurMaximale)
        return {};
    switch (plist_get_node_type(noeud)) {
    case PLIST_STRING: {
        // Par sa longueur : plist_get_string_val arrête le programme sur un texte qui contient un octet nul.
        uint64_t longueur = 0;
        const char *texte = plist_get_string_ptr(noeud, &longueur);
        return texte ? QString::fromUtf8(texte, static_cast<qsizetype>(longueur)) : QString();
    }
    case PLIST_BOOLEAN: {
        uint8_t valeur = 0;
        plist_get_bool_val(noeud, &valeur);
        return valeur != 0;
    }
    case PLIST_UINT: {
        uint64_t valeur = 0;
        plist_get_uint_val(noeud, &valeur);
        return QVariant::fromValue<quint64>(valeur);
    }
    case PLIST_REAL: {
        double valeur = 0;
        plist_get_real_val(noeud, &valeur);
        return valeur;
    }
    case PLIST_DATA: {
        char *donnees = nullptr;
        uint64_t longueur = 0;
        // libplist allocates this buffer for the caller, so it is freed once QByteArray has its
        // own copy.
        plist_get_data_val(noeud, &donnees, &longueur);
        QByteArray octets(donnees, static_cast<qsizetype>(longueur));
        std::free(donnees);
        return octets;
    }
    case PLIST_ARRAY: {
        QVariantList liste;
        const uint32_t taille = plist_array_get_size(noeud);
        for (uint32_t i = 0; i < taille; ++i)
            liste.append(valeurPlist(plist_array_get_item(noeud, i), profondeur + 1));
        return liste;
    }
    case PLIST_DICT: {
        QVariantMap dictionnaire;
        plist_dict_iter iterateur = nullptr;
        plist_dict_new_iter(noeud, &iterateur);
        while (iterateur) {
            char *cle = nullptr;
            plist_t valeur = nullptr;
            plist_dict_next_item(noeud, iterateur, &cle, &valeur);
            // A null key marks the end of the dictionary.
            if (!cle)
                break;
            // Converted before the value is tested, so the key is freed in both cases. The value
            // still belongs to the tree and must not be freed.
            const QString nom = texteC(cle);
            if (valeur)
                dictionnaire.insert(nom, valeurPlist(valeur, profondeur + 1));
        }
        // The iterator was allocated by libplist and is the caller's to free.
        std::free(iterateur);
        return dictionnaire;
    }
    default:
        // Dates, identifiants d'archives : rien ici ne les lit.
        return {};
    }
}

std::optional<QVariantMap> dictionnairePlist(const QByteArray &octets, bool binaire)
{
    // This check comes before libplist parses anything.
    if (!ListesProprietes::sure(octets))
        return std::nullopt;
    plist_t racine = nullptr;
    if (binaire)
        plist_from_bin(octets.constData(), static_cast<uint32_t>(octets.size()), &racine);
    else
        plist_from_xml(octets.constData(), static_cast<uint32_t>(octets.size()), &racine);
    const ListesProprietes::Arbre garde(racine);
    if (!racine || plist_get_node_type(racine) != PLIST_DICT)
        return std::nullopt;
    // Everything has been copied into Qt types, so the map does not depend on the tree after the
    // return.
    return valeurPlist(racine, 0).toMap();
}

// --- Fichiers de chaînes (« "clé" = "valeur"; ») ---

class LecteurChaines
{
public:
    // Only a view is kept: the text must outlive the reader.
    explicit LecteurChaines(QStringView texte)
        : texte_(texte)
    {}

    // Reads pairs until the end of the text, with or without braces around the whole. { a = "1";
    // b; } gives a → "1" and b → "b". A repeated key keeps its last value. Good for one call per
    // reader, since pos_ is not rewound.
    std::optional<QVariantMap> lire()
    {
        QVariantMap resultat;
        sauterBlancs();
        const bool accolades = pos_ < texte_.size() && texte_[pos_] == u'{';
        if (accolades)
            ++pos_;
        while (true) {
            sauterBlancs();
            if (pos_ >= texte_.size()) {
                // Un commentaire ouvert jusqu'au bout, ou une accolade jamais fermée : le fichier est tronqué.
                if (accolades || erreur_)
                    return std::nullopt;
                return resultat;
            }
            if (accolades && texte_[pos_] == u'}') {
                ++pos_;
                sauterBlancs();
                return pos_ == texte_.size() ? std::optional(resultat) : std::nullopt;
            }
            const auto cle = jeton();
            if (!cle)
                return std::nullopt;
            sauterBlancs();
            if (pos_ < texte_.size() && texte_[pos_] == u';') {
                // « "clé"; » : la valeur est la clé elle-même.
                ++pos_;
                resultat.insert(*cle, *cle);
                continue;
            }
            if (pos_ >= texte_.size() || texte_[pos_] != u'=')
                return std::nullopt;
            ++pos_;
            sauterBlancs();
            const auto valeur = jeton();
            if (!valeur)
                return std::nullopt;
            sauterBlancs();
            if (pos_ >= texte_.size() || texte_[pos_] != u';')
                return std::nullopt;
            ++pos_;
            resultat.insert(*cle, *valeur);
        }
    }

private:
    void sauterBlancs()
    {
        while (pos_ < texte_.size()) {
            const QChar c = texte_[pos_];
            if (c.isSpace()) {
                ++pos_;
            } else if (texte_.mid(pos_).startsWith(u"//")) {
                // Stops on the line break, which the next turn skips as a blank.
                while (pos_ < texte_.size() && texte_[pos_] != u'\n')
                    ++pos_;
            } else if (texte_.mid(pos_).startsWith(u"/*")) {
                const qsizetype fin = texte_.indexOf(u"*/", pos_ + 2);
                if (fin < 0) {
                    erreur_ = true;
                    // Moving to the end stops the parsing, and erreur_ lets lire tell this from a
                    // normal end.
                    pos_ = texte_.size();
                    return;
                }
                pos_ = fin + 2;
            } else {
                return;
            }
        }
    }

    // Gives 0 to 15, or -1 for any other character: 'B' is 11.
    static int valeurHexa(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }

    // The slash is allowed, so "a//b" without quotes is one token; a comment is recognised only
    // between tokens.
    static bool caractereNu(QChar c)
    {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || QStringView(u"_$+/:.-").contains(c);
    }

    // Reads a bare word or a quoted string and leaves pos_ just after it. An empty quoted string
    // is a valid token, distinct from nullopt, which means no token, a broken escape or a missing
    // closing quote.
    std::optional<QString> jeton()
    {
        if (pos_ >= texte_.size())
            return std::nullopt;
        if (texte_[pos_] != u'"') {
            const qsizetype debut = pos_;
            while (pos_ < texte_.size() && caractereNu(texte_[pos_]))
                ++pos_;
            if (pos_ == debut)
                return std::nullopt;
            return texte_.mid(debut, pos_ - debut).toString();
        }
        ++pos_;
        QString resultat;
        while (pos_ < texte_.size()) {
            const QChar c = texte_[pos_++];
            if (c == u'"')
                return resultat;
            if (c != u'\\') {
                resultat.append(c);
                continue;
            }
            if (pos_ >= texte_.size())
                return std::nullopt;
            const QChar echappe = texte_[pos_++];
            switch (echappe.unicode()) {
            case 'n':
                resultat.append(u'\n');
                break;
            case 't':
                resultat.append(u'\t');
                break;
            case 'r':
                resultat.append(u'\r');
                break;
            case 'a':
                resultat.append(u'\a');
                break;
            case 'b':
                resultat.append(u'\b');
                break;
            case 'f':
                resultat.append(u'\f');
                break;
            case 'v':
                resultat.append(u'\v');
                break;
            case 'U':
            case 'u': {
                char16_t code = 0;
                int chiffres = 0;
                // Takes one to four digits and stops before the first other character. "\U00e9"
                // gives 14 × 16 + 9 = 233, "é". A character beyond 16 bits needs two escapes, one
                // for each half of its surrogate pair.
                for (; chiffres < 4 && pos_ < texte_.size(); ++chiffres, ++pos_) {
                    const int chiffre = valeurHexa(texte_[pos_]);
                    if (chiffre < 0)
                        break;
                    code = static_cast<char16_t>(code * 16 + chiffre);
                }
                if (chiffres == 0)
                    return std::nullopt;
                resultat.append(QChar(code));
                break;
            }
            default:
                if (echappe >= u'0' && echappe <= u'7') {
                    int code = echappe.unicode() - '0';
                    // Up to two more octal digits after the first: "\101" gives 1, 8, then 65,
                    // "A".
                    for (int i = 0; i < 2 && pos_ < texte_.size() && texte_[pos_] >= u'0' && texte_[pos_] <= u'7'; ++i)
                        code = code * 8 + (texte_[pos_++].unicode() - '0');
                    resultat.append(QChar(static_cast<char16_t>(code)));
                } else {
                    // Any other escaped character stands for itself, which covers the quote and
                    // the backslash.
                    resultat.append(echappe);
                }
            }
        }
        return std::nullopt;
    }

    QStringView texte_;
    qsizetype pos_ = 0;
    bool erreur_ = false;
};

// A byte order mark chooses the encoding and is removed; without one the bytes are read as UTF-8.
std::optional<QString> decoderTexte(const QByteArray &octets)
{
    auto decoder = [](QStringConverter::Encoding encodage, QByteArrayView donnees) -> std::optional<QString> {
        // With Stateless, a sequence cut short at the end counts as an error instead of being held
        // for a next call.
        QStringDecoder decodeur(encodage, QStringDecoder::Flag::Stateless);
        // The QString type matters: decode is lazy and runs on this conversion, so hasError is
        // meaningful only afterwards.
        QString texte = decodeur.decode(donnees);
        if (decodeur.hasError())
            return std::nullopt;
        return texte;
    };
    const QByteArrayView vue(octets);
    if (vue.startsWith("\xFF\xFE"))
        return decoder(QStringConverter::Utf16LE, vue.sliced(2));
    if (vue.startsWith("\xFE\xFF"))
        return decoder(QStringConverter::Utf16BE, vue.sliced(2));
    if (vue.startsWith("\xEF\xBB\xBF"))
        return decoder(QStringConverter::Utf8, vue.sliced(3));
    return decoder(QStringConverter::Utf8, vue);
}

} // namespace

std::optional<QVariantMap> dictionnaire(const QByteArray &octets)
{
    if (octets.startsWith("bplist"))
        return dictionnairePlist(octets, true);
    // This trimmed view serves only to recognise the format; the parsers receive the original
    // bytes, and decoderTexte needs the mark still in place.
    QByteArrayView debut(octets);
    if (debut.startsWith("\xEF\xBB\xBF"))
        debut = debut.sliced(3);
    debut = debut.trimmed();
    if (debut.startsWith("<?xml") || debut.startsWith("<!DOCTYPE") || debut.startsWith("<plist"))
        return dictionnairePlist(octets, false);
    const auto texte = decoderTexte(octets);
    if (!texte)
        return std::nullopt;
    // texte stays alive until the return, as the reader only views it.
    return LecteurChaines(*texte).lire();
}

} // namespace corvane::FichiersChaines
