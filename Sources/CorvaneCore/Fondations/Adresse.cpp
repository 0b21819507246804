/*
 * Parses, builds, encodes and reads addresses held as one text plus ranges that point into it.
 * `analyser` cuts the text with `decouper`, lets `reecrire` encode the faulty components, then
 * cuts again if the text changed. `composer` is stricter: it refuses faulty parts instead of
 * repairing them. The accessors only slice the text through the ranges, so any edit that changes
 * its length requires a new cut on a fresh `Adresse`. One table of permitted characters drives
 * both validation and encoding, which keeps the two in agreement.
 */
#include "CorvaneCore/Fondations/Adresse.h"

#include <QDir>
#include <QHashFunctions>
#include <QStringDecoder>

#include <array>
#include <limits>
#include <string_view>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Jeux de caractères permis par composante (RFC 3986), un bit chacun.
enum : quint16
{
    SCHEMA = 1 << 0,
    INFO = 1 << 1, // utilisateur, mot de passe, intérieur d'un littéral IP
    HOTE = 1 << 2,
    ZONE = 1 << 3,
    CHEMIN = 1 << 4,
    PREMIER_SEGMENT = 1 << 5, // le chemin sans « : », qu'on prendrait pour un schéma
    REQUETE = 1 << 6,         // et fragment
    ELEMENT = 1 << 7,         // la requête sans « & » ni « = »
    // Only letters, digits and « -._~ » carry this bit, so encoding with it escapes every
    // delimiter.
    NON_RESERVE = 1 << 8,
};

// Built at compile time, one mask per ASCII character. « % », « # » and the square brackets get no
// bit: « % » passes only as an escape in `valider`, and brackets only through the literal
// functions.
constexpr std::array<quint16, 128> construireTable()
{
    std::array<quint16, 128> table{};
    const auto ajouter = [&table](std::string_view caracteres, quint16 bits) {
        for (const char c : caracteres)
            table[static_cast<unsigned char>(c)] |= bits;
    };
    constexpr std::string_view lettres = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr std::string_view chiffres = "0123456789";
    constexpr std::string_view marques = "-._~";
    constexpr std::string_view sousDelimiteurs = "!$&'()*+,;=";
    // SCHEMA is left out because « _ » and « ~ » are not allowed there; « + », « - » and « . »
    // receive it separately below.
    constexpr quint16 nonReserve = INFO | HOTE | ZONE | CHEMIN | PREMIER_SEGMENT | REQUETE | ELEMENT | NON_RESERVE;
    ajouter(lettres, nonReserve | SCHEMA);
    ajouter(chiffres, nonReserve | SCHEMA);
    ajouter(marques, nonReserve);
    ajouter("+-.", SCHEMA);
    ajouter(sousDelimiteurs, INFO | HOTE | CHEMIN | PREMIER_SEGMENT | REQUETE | ELEMENT);
    // HOTE is missing because a « : » after a host starts the port, and PREMIER_SEGMENT because it
    // would end a schema.
    ajouter(":", INFO | CHEMIN | REQUETE | ELEMENT);
    ajouter("@", CHEMIN | PREMIER_SEGMENT | REQUETE | ELEMENT);
    ajouter("/", CHEMIN | PREMIER_SEGMENT | REQUETE | ELEMENT);
    ajouter("?", REQUETE | ELEMENT);
    // These two removals must follow the call that adds the sub-delimiters, since `ajouter` would
    // set the bit again.
    table['&'] &= ~ELEMENT;
    table['='] &= ~ELEMENT;
    return table;
}

constexpr std::array<quint16, 128> table = construireTable();

bool permis(char16_t c, quint16 jeu)
{
    // The bound protects the table index and refuses every non-ASCII character at once.
    return c < 128 && (table[c] & jeu) != 0;
}

bool estHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Returns -1 for anything else, which `decoderPourcent` uses to refuse a malformed escape.
int valeurHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Tout est dans le jeu ; un « % » doit être suivi de deux chiffres hexadécimaux quand il est permis.
bool valider(QStringView texte, quint16 jeu, bool pourcentPermis = true)
{
    // An empty text passes, whatever the set.
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t c = texte[i].unicode();
        if (c == u'%' && pourcentPermis) {
            // In « a%4 » the « % » is at 1 and the size is 3, so 1 + 2 reaches the end and the
            // escape is refused. « a%41 » has room for both digits.
            if (i + 2 >= texte.size() || !estHex(texte[i + 1].unicode()) || !estHex(texte[i + 2].unicode()))
                return false;
            i += 2;
        } else if (!permis(c, jeu)) {
            return false;
        }
    }
    return true;
}

// UTF-8 d'un texte ; une moitié de paire isolée devient U+FFFD, pas « ? » qui a un sens ici.
QByteArray utf8(QStringView texte)
{
    QByteArray octets;
    // Three bytes per UTF-16 unit is the worst case: a surrogate pair takes four bytes for two
    // units.
    octets.reserve(texte.size() * 3);
    const auto ajouter = [&octets](char32_t c) {
        if (c < 0x80) {
            octets.append(static_cast<char>(c));
        } else if (c < 0x800) {
            // « é » is U+00E9: the high bits give 0xC0 | 3 = C3, the low six give 0x80 | 0x29 =
            // A9.
            octets.append(static_cast<char>(0xC0 | (c >> 6)));
            octets.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            octets.append(static_cast<char>(0xE0 | (c >> 12)));
            octets.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            octets.append(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            octets.append(static_cast<char>(0xF0 | (c >> 18)));
            octets.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            octets.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            octets.append(static_cast<char>(0x80 | (c & 0x3F)));
        }
    };
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            ajouter(QChar::surrogateToUcs4(c, texte[i + 1]));
            // The pair made a single character, so its second half must not be read again.
            ++i;
        } else if (c.isSurrogate()) {
            ajouter(0xFFFD);
        } else {
            ajouter(c.unicode());
        }
    }
    return octets;
}

// Encodes raw text. « % » belongs to no set, so « 50% » becomes « 50%25 » and an existing « %20 »
// becomes « %2520 »; callers should pass text that is not yet encoded, or accept that second
// layer.
QString encoderJeu(QStringView texte, quint16 jeu)
{
    // Escapes are not accepted here, so a text holding « % » always goes through the encoding
    // below.
    if (valider(texte, jeu, false))
        return texte.toString();
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray octets = utf8(texte);
    QString resultat;
    resultat.reserve(octets.size() * 3);
    for (const char o : octets) {
        const auto u = static_cast<unsigned char>(o);
        // Bytes from 0x80 up are never permitted, so « é » gives « %C3%A9 ».
        if (permis(u, jeu)) {
            resultat.append(QLatin1Char(o));
        } else {
            resultat.append(u'%');
            resultat.append(QLatin1Char(hex[u >> 4]));
            resultat.append(QLatin1Char(hex[u & 0xF]));
        }
    }
    return resultat;
}

// Décode les « %XX » ; les octets de `gardes` restent écrits tels quels (chemins de fichiers).
std::optional<QString> decoderPourcent(QStringView texte, bool garderBarreEtNul = false)
{
    // Without an escape the text is returned untouched and skips the UTF-8 round trip.
    if (!texte.contains(u'%'))
        return texte.toString();
    const QByteArray source = utf8(texte);
    QByteArray octets;
    octets.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        if (source[i] != '%') {
            octets.append(source[i]);
            continue;
        }
        // An escape cut short by the end of the text makes the whole decoding fail, as does a
        // digit that is not hexadecimal.
        if (i + 2 >= source.size())
            return std::nullopt;
        const int fort = valeurHex(source[i + 1]);
        const int faible = valeurHex(source[i + 2]);
        if (fort < 0 || faible < 0)
            return std::nullopt;
        const char octet = static_cast<char>(fort * 16 + faible);
        // Keeping « %2F » as three characters stops a slash inside a file name from turning into a
        // separator.
        if (garderBarreEtNul && (octet == '/' || octet == '\0'))
            octets.append(source.mid(i, 3));
        else
            octets.append(octet);
        i += 2;
    }
    // Stateless makes an incomplete final sequence an error instead of holding it for a later
    // call; the other flag keeps a leading byte order mark in the text instead of dropping it.
    QStringDecoder decodeur(QStringConverter::Utf8,
                            QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString resultat = decodeur.decode(octets);
    // The error is known only once the conversion has run, which the assignment to a QString
    // forces. « %FF » ends here: valid digits, but not UTF-8.
    if (decodeur.hasError())
        return std::nullopt;
    return resultat;
}

// Un schéma commence par une lettre.
bool schemaValide(QStringView schema)
{
    if (schema.isEmpty())
        return false;
    const char16_t premier = schema.front().unicode();
    const bool lettre = (premier >= u'a' && premier <= u'z') || (premier >= u'A' && premier <= u'Z');
    return lettre && valider(schema, SCHEMA, false);
}

// Accepts ASCII digits only, and also an empty text; `lirePort` handles the empty case.
bool seulementChiffres(QStringView texte)
{
    for (const QChar c : texte) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    }
    return true;
}

// Expects characters already checked by `seulementChiffres`. Leading zeros vanish: « 0080 » gives
// 80.
std::optional<qint64> lirePort(QStringView chiffres)
{
    if (chiffres.isEmpty())
        return std::nullopt;
    qint64 valeur = 0;
    for (const QChar c : chiffres) {
        const int chiffre = c.unicode() - u'0';
        // Tested before multiplying, since signed overflow is undefined. A number too large for
        // qint64 gives no port.
        if (valeur > (std::numeric_limits<qint64>::max() - chiffre) / 10)
            return std::nullopt;
        valeur = valeur * 10 + chiffre;
    }
    return valeur;
}

bool ressembleLitteral(QStringView hote)
{
    // The size test keeps a lone « [ » from serving as both ends.
    return hote.size() >= 2 && hote.front() == u'[' && hote.back() == u']';
}

// Un littéral IP entre crochets, avec éventuellement « %25 » et une zone.
bool litteralValide(QStringView hote)
{
    // Positions count the opening bracket. In « [fe80::1%25en0] » the « % » is at 8, so seven
    // characters from 1 give « fe80::1 » and three from 11 give « en0 ». Only the characters are
    // checked, not the form of the IP address.
    const QStringView interieur = hote.mid(1, hote.size() - 2);
    const qsizetype pourcent = hote.indexOf(u'%');
    if (pourcent < 0)
        return valider(interieur, INFO, false);
    if (pourcent + 2 >= hote.size() || hote[pourcent + 1] != u'2' || hote[pourcent + 2] != u'5')
        return false;
    return valider(hote.mid(1, pourcent - 1), INFO, false) &&
           valider(hote.mid(pourcent + 3, hote.size() - 1 - (pourcent + 3)), ZONE);
}

// `litteral` comes from the cut; `composer` has no such flag and relies on the brackets. A host
// with a single bracket falls through to HOTE, which refuses it.
bool hoteValide(QStringView hote, bool litteral)
{
    if (litteral || ressembleLitteral(hote))
        return ressembleLitteral(hote) && litteralValide(hote);
    return valider(hote, HOTE);
}

// Seuls « % » et la zone d'un littéral s'encodent ; l'adresse elle-même doit déjà être valide.
std::optional<QString> encoderLitteral(QStringView hote)
{
    const qsizetype pourcent = hote.indexOf(u'%');
    if (pourcent < 0) {
        if (!litteralValide(hote))
            return std::nullopt;
        return hote.toString();
    }
    if (!valider(hote.mid(1, pourcent - 1), INFO, false))
        return std::nullopt;
    // `encoderJeu` escapes the « % » along with the zone: « [fe80::1%en0] » becomes «
    // [fe80::1%25en0] ». The closing bracket is left out of the slice and put back afterwards.
    return hote.first(pourcent).toString() + encoderJeu(hote.mid(pourcent, hote.size() - 1 - pourcent), ZONE) + u']';
}

// Schémas dont l'hôte n'est pas un nom de domaine : on l'encode plutôt que de le passer en ACE.
bool hoteAEncoder(QStringView hote, std::optional<QStringView> schema)
{
    if (ressembleLitteral(hote))
        return true;
    if (!schema)
        return false;
    static const QStringList schemas = {u"tel"_s,
                                        u"telemergencycall"_s,
                                        u"telprompt"_s,
                                        u"callto"_s,
                                        u"facetime"_s,
                                        u"facetime-prompt"_s,
                                        u"facetime-audio"_s,
                                        u"facetime-audio-prompt"_s,
                                        u"imap"_s,
                                        u"pop"_s,
                                        u"addressbook"_s,
                                        u"contact"_s,
                                        u"phasset"_s};
    // The schema keeps its original case in the text, hence the comparison without case.
    return schemas.contains(schema->toString(), Qt::CaseInsensitive);
}

// Encodes « : » only before the first slash, where it could pass for the end of a schema: «
// é:b/c:d » gives « %C3%A9%3Ab/c:d ». A path that starts with a slash runs no such risk.
QString encoderChemin(QStringView chemin)
{
    const qsizetype barre = chemin.indexOf(u'/');
    if (barre < 0)
        return encoderJeu(chemin, PREMIER_SEGMENT);
    if (barre == 0)
        return encoderJeu(chemin, CHEMIN);
    return encoderJeu(chemin.first(barre), PREMIER_SEGMENT) + encoderJeu(chemin.sliced(barre), CHEMIN);
}

QString sansBarresFinales(QString texte)
{
    qsizetype fin = texte.size();
    while (fin > 0 && texte[fin - 1] == u'/')
        --fin;
    // Only slashes were found: « /// » is the root and becomes « / », while an empty text stays
    // empty.
    if (fin == 0 && !texte.isEmpty())
        return u"/"_s;
    texte.truncate(fin);
    return texte;
}

// Works in place and never changes the length, so the ranges of the address stay valid.
void minusculesAscii(QString &texte, qsizetype debut, qsizetype longueur, bool sauterEchappements)
{
    for (qsizetype i = debut; i < debut + longueur; ++i) {
        const char16_t c = texte[i].unicode();
        if (sauterEchappements && c == u'%') {
            // Skips the two digits, so « %C3 » keeps its capitals.
            i += 2;
        } else if (c >= u'A' && c <= u'Z') {
            texte[i] = QChar(c + (u'a' - u'A'));
        }
    }
}

} // namespace

// Le découpage et l'encodage des composantes fautives, amis de `Adresse`.
struct DecoupeurAdresse
{
    // Découpe selon les seuls délimiteurs ; faux quand la structure est impossible.
    static bool decouper(Adresse &a);
    static bool autorite(Adresse &a, qsizetype debut, qsizetype fin);
    static std::optional<QString> reecrire(const Adresse &a);
};

bool DecoupeurAdresse::decouper(Adresse &a)
{
    const QStringView s(a.texte_);
    const qsizetype n = s.size();
    if (n == 0) {
        // The path is set on every successful cut, even when empty; `reecrire` and the accessors
        // read it without checking that it is present.
        a.chemin_ = {0, 0};
        return true;
    }

    qsizetype i = 0;
    for (qsizetype k = 0; k < n; ++k) {
        const char16_t c = s[k].unicode();
        if (c == u':') {
            // A « : » in first position ends no schema: the text is then read as a relative
            // reference.
            if (k != 0) {
                a.schema_ = {0, k};
                i = k + 1;
                if (!schemaValide(s.first(k)))
                    return false;
                if (i == n) {
                    a.chemin_ = {n, 0};
                    return true;
                }
            }
            break;
        }
        // Sans « : » avant eux, ces caractères annoncent une référence relative.
        if (c == u'/' || c == u'?' || c == u'#' || c == u'[' || c == u']' || c == u'@')
            break;
    }

    // Two slashes announce a host even without a schema, as in « //h/a ».
    if (i + 1 < n && s[i] == u'/' && s[i + 1] == u'/') {
        i += 2;
        const qsizetype debut = i;
        while (i < n && s[i] != u'/' && s[i] != u'?' && s[i] != u'#')
            ++i;
        if (i == debut) {
            a.hote_ = {debut, 0};
        } else {
            if (!autorite(a, debut, i))
                return false;
            if (a.portTexte_.present()) {
                const QStringView port = a.vue(a.portTexte_);
                if (!seulementChiffres(port))
                    return false;
                // Digits too large for qint64 leave `port_` empty while `portTexte_` still marks
                // that a port was written.
                a.port_ = lirePort(port);
            }
        }
    }

    const qsizetype debutChemin = i;
    while (i < n && s[i] != u'?' && s[i] != u'#')
        ++i;
    a.chemin_ = {debutChemin, i - debutChemin};
    if (i == n)
        return true;
    if (s[i] == u'?') {
        const qsizetype debut = i + 1;
        // The « # » is sought after the « ? ». When the « # » comes first, the other branch takes
        // everything up to the end, including any « ? », as the fragment.
        const qsizetype diese = s.indexOf(u'#', debut);
        if (diese >= 0) {
            a.requete_ = {debut, diese - debut};
            a.fragment_ = {diese + 1, n - diese - 1};
        } else {
            a.requete_ = {debut, n - debut};
        }
    } else {
        a.fragment_ = {i + 1, n - i - 1};
    }
    return true;
}

bool DecoupeurAdresse::autorite(Adresse &a, qsizetype debut, qsizetype fin)
{
    const QStringView s(a.texte_);
    const QStringView tout = s.mid(debut, fin - debut);
    qsizetype debutHote = debut;
    qsizetype finHote = fin;

    // The last « @ » ends the user part: in « a@b@h » the user is « a@b », and `reecrire` later
    // encodes its « @ » as « %40 ».
    const qsizetype arobase = tout.lastIndexOf(u'@');
    if (arobase >= 0) {
        // The first « : » separates, so a password may contain others.
        const qsizetype deuxPoints = tout.first(arobase).indexOf(u':');
        if (deuxPoints >= 0) {
            a.utilisateur_ = {debut, deuxPoints};
            a.motDePasse_ = {debut + deuxPoints + 1, arobase - deuxPoints - 1};
        } else {
            a.utilisateur_ = {debut, arobase};
        }
        debutHote = debut + arobase + 1;
    }

    const QStringView resteHote = s.mid(debutHote, fin - debutHote);
    const qsizetype fermant = resteHote.indexOf(u']');
    // The literal is handled before any search for a port, otherwise the « : » inside « [::1] »
    // would be taken for one.
    if (!resteHote.isEmpty() && resteHote.front() == u'[' && fermant >= 0) {
        a.litteralIP_ = true;
        finHote = debutHote + fermant + 1;
        if (finHote != fin) {
            // Après le littéral, seul un port peut venir.
            if (s[finHote] != u':')
                return false;
            a.portTexte_ = {finHote + 1, fin - finHote - 1};
        }
    } else if (const qsizetype deuxPoints = resteHote.indexOf(u':'); deuxPoints >= 0) {
        finHote = debutHote + deuxPoints;
        // Un « : » sans chiffres derrière ne donne pas de port.
        if (finHote + 1 != fin)
            a.portTexte_ = {finHote + 1, fin - finHote - 1};
    }
    a.hote_ = {debutHote, finHote - debutHote};
    return true;
}

// Returns the text as it stands when each component is valid, otherwise rebuilds it and encodes
// only the faulty ones. The schema is not tested because `decouper` has already refused a bad one.
// Gives nothing when the host cannot be encoded.
std::optional<QString> DecoupeurAdresse::reecrire(const Adresse &a)
{
    const auto invalide = [&a](Adresse::Plage plage, quint16 jeu) {
        return plage.present() && !valider(a.vue(plage), jeu);
    };
    const bool utilisateurFautif = invalide(a.utilisateur_, INFO);
    const bool motDePasseFautif = invalide(a.motDePasse_, INFO);
    const bool hoteFautif = a.hote_.present() && !hoteValide(a.vue(a.hote_), a.litteralIP_);
    const bool cheminFautif = !valider(a.vue(a.chemin_), CHEMIN);
    const bool requeteFautive = invalide(a.requete_, REQUETE);
    const bool fragmentFautif = invalide(a.fragment_, REQUETE);
    if (!utilisateurFautif && !motDePasseFautif && !hoteFautif && !cheminFautif && !requeteFautive && !fragmentFautif)
        return a.texte_;

    QString r;
    std::optional<QStringView> schema;
    if (a.schema_.present()) {
        schema = a.vue(a.schema_);
        r += *schema;
        r += u':';
    }
    // Depends on the range, not on the host's content, so an empty host still gets its slashes.
    if (a.hote_.present())
        r += u"//";
    if (a.utilisateur_.present()) {
        r += utilisateurFautif ? encoderJeu(a.vue(a.utilisateur_), INFO) : a.vue(a.utilisateur_).toString();
        if (a.motDePasse_.present()) {
            r += u':';
            r += motDePasseFautif ? encoderJeu(a.vue(a.motDePasse_), INFO) : a.vue(a.motDePasse_).toString();
        }
        r += u'@';
    }
    if (a.hote_.present()) {
        const QStringView hote = a.vue(a.hote_);
        if (!hoteFautif) {
            r += hote;
        } else if (a.litteralIP_ || hoteAEncoder(hote, schema)) {
            const std::optional<QString> encode =
                ressembleLitteral(hote) ? encoderLitteral(hote) : std::optional(encoderJeu(hote, HOTE));
            if (!encode)
                return std::nullopt;
            r += *encode;
        } else {
            // Un nom international passe en ACE ; ce qui ne s'y prête pas n'est pas une adresse.
            const QString brut = hote.toString();
            if (utf8(brut).size() > 2048)
                return std::nullopt;
            const QString ace = QString::fromLatin1(QUrl::toAce(brut));
            // « bücher.example » becomes « xn--bcher-kva.example ». An empty result means the
            // conversion failed, and the output must still consist of characters allowed in a
            // host.
            if (ace.isEmpty() || !valider(ace, HOTE))
                return std::nullopt;
            r += ace;
        }
    }
    if (a.port_) {
        r += u':';
        // Written from the number, so « :0080 » becomes « :80 » whenever some other component
        // forces a rewrite.
        r += QString::number(*a.port_);
    }
    r += cheminFautif ? encoderChemin(a.vue(a.chemin_)) : a.vue(a.chemin_).toString();
    if (a.requete_.present()) {
        r += u'?';
        r += requeteFautive ? encoderJeu(a.vue(a.requete_), REQUETE) : a.vue(a.requete_).toString();
    }
    if (a.fragment_.present()) {
        r += u'#';
        r += fragmentFautif ? encoderJeu(a.vue(a.fragment_), REQUETE) : a.vue(a.fragment_).toString();
    }
    return r;
}

std::optional<Adresse> Adresse::analyser(QStringView texte)
{
    if (texte.isEmpty())
        return std::nullopt;
    Adresse brute;
    brute.texte_ = texte.toString();
    if (!DecoupeurAdresse::decouper(brute))
        return std::nullopt;
    const std::optional<QString> reecrit = DecoupeurAdresse::reecrire(brute);
    if (!reecrit)
        return std::nullopt;
    // The text did not change, so the ranges already cut still match it.
    if (*reecrit == brute.texte_)
        return brute;
    Adresse adresse;
    adresse.texte_ = *reecrit;
    if (!DecoupeurAdresse::decouper(adresse))
        return std::nullopt;
    return adresse;
}

Adresse Adresse::depuisChemin(const QString &chemin, Dossier dossier)
{
    QString absolu = chemin;
    // An empty path stands for the current directory; a relative one is placed under it.
    if (absolu.isEmpty())
        absolu = QDir::currentPath() + u'/';
    else if (!absolu.startsWith(u'/'))
        absolu = QDir::currentPath() + u'/' + absolu;
    if (dossier == Dossier::oui && !absolu.endsWith(u'/'))
        absolu += u'/';
    else if (dossier == Dossier::non)
        absolu = sansBarresFinales(absolu);

    Adresse adresse;
    adresse.texte_ = u"file://"_s + encoderJeu(absolu, CHEMIN);
    // Un chemin encodé ne contient ni « ? » ni « # » : le découpage ne peut pas échouer.
    DecoupeurAdresse::decouper(adresse);
    return adresse;
}

// Each part must already be encoded. A literal host needs its brackets, which `parties` keeps but
// `hoteEncode` removes.
std::optional<Adresse> Adresse::composer(const Parties &parties)
{
    if (parties.schema && !schemaValide(*parties.schema))
        return std::nullopt;
    if (parties.utilisateur && !valider(*parties.utilisateur, INFO))
        return std::nullopt;
    if (parties.motDePasse && !valider(*parties.motDePasse, INFO))
        return std::nullopt;
    if (parties.hote && !hoteValide(*parties.hote, false))
        return std::nullopt;
    if (parties.port && *parties.port < 0)
        return std::nullopt;
    if (!valider(parties.chemin, CHEMIN))
        return std::nullopt;
    if (parties.requete && !valider(*parties.requete, REQUETE))
        return std::nullopt;
    if (parties.fragment && !valider(*parties.fragment, REQUETE))
        return std::nullopt;

    // Any one of the four is enough to write « // », with an empty host if none is given.
    const bool autorite = parties.hote || parties.port || parties.utilisateur || parties.motDePasse;
    // Without the slash, host « h » and path « a » would merge into host « ha ».
    if (autorite && !parties.chemin.isEmpty() && !parties.chemin.startsWith(u'/'))
        return std::nullopt;
    // Such a path would be read back as a host.
    if (!autorite && parties.chemin.startsWith(u"//"))
        return std::nullopt;

    QString r;
    if (parties.schema) {
        r += *parties.schema;
        r += u':';
    }
    if (autorite) {
        r += u"//";
        if (parties.utilisateur || parties.motDePasse) {
            r += parties.utilisateur.value_or(QString());
            // A password without a user is written after an empty user, as in « :p@h ».
            if (parties.motDePasse) {
                r += u':';
                r += *parties.motDePasse;
            }
            r += u'@';
        }
        r += parties.hote.value_or(QString());
        if (parties.port) {
            r += u':';
            r += QString::number(*parties.port);
        }
    }
    // An empty `r` means no schema and no authority. A leading « : » can stay because `decouper`
    // does not take it for a schema; otherwise « a:b/c:d » becomes « a%3Ab/c:d ».
    if (r.isEmpty() && !parties.chemin.startsWith(u':')) {
        // Sans schéma ni hôte, un « : » du premier segment se lirait comme un schéma.
        const qsizetype barre = parties.chemin.indexOf(u'/');
        QString premier = barre < 0 ? parties.chemin : parties.chemin.first(barre);
        premier.replace(u':', u"%3A"_s);
        r += premier;
        if (barre >= 0)
            r += QStringView(parties.chemin).sliced(barre);
    } else {
        r += parties.chemin;
    }
    if (parties.requete) {
        r += u'?';
        r += *parties.requete;
    }
    if (parties.fragment) {
        r += u'#';
        r += *parties.fragment;
    }
    if (r.isEmpty())
        return std::nullopt;

    Adresse adresse;
    adresse.texte_ = r;
    // The ranges come from the finished text, not from the parts.
    if (!DecoupeurAdresse::decouper(adresse))
        return std::nullopt;
    return adresse;
}

QString Adresse::encoder(QStringView texte, Jeu jeu)
{
    switch (jeu) {
    case Jeu::nonReserves:
        return encoderJeu(texte, NON_RESERVE);
    case Jeu::elementRequete:
        return encoderJeu(texte, ELEMENT);
    case Jeu::chemin:
        return encoderJeu(texte, CHEMIN);
    case Jeu::requete:
    case Jeu::fragment:
        return encoderJeu(texte, REQUETE);
    }
    // Reached only with a value outside those listed above; this set escapes every delimiter.
    return encoderJeu(texte, NON_RESERVE);
}

std::optional<QString> Adresse::decoder(QStringView texte)
{
    return decoderPourcent(texte);
}

// Parts stay encoded, so they can be changed and given back to `composer`. An absent part is
// distinct from an empty one.
Adresse::Parties Adresse::parties() const
{
    const auto texteDe = [this](Plage plage) -> std::optional<QString> {
        if (!plage.present())
            return std::nullopt;
        return vue(plage).toString();
    };
    Parties p;
    p.schema = texteDe(schema_);
    p.utilisateur = texteDe(utilisateur_);
    p.motDePasse = texteDe(motDePasse_);
    p.hote = texteDe(hote_);
    p.port = port_;
    p.chemin = vue(chemin_).toString();
    p.requete = texteDe(requete_);
    p.fragment = texteDe(fragment_);
    return p;
}

std::optional<QString> Adresse::schema() const
{
    if (!schema_.present())
        return std::nullopt;
    return vue(schema_).toString();
}

std::optional<QString> Adresse::utilisateurEncode() const
{
    if (!utilisateur_.present())
        return std::nullopt;
    return vue(utilisateur_).toString();
}

// Gives nothing both when there is no user and when its escapes do not form UTF-8;
// `utilisateurEncode` tells the two apart. The other decoded optional accessors behave the same
// way.
std::optional<QString> Adresse::utilisateur() const
{
    if (!utilisateur_.present())
        return std::nullopt;
    return decoderPourcent(vue(utilisateur_));
}

std::optional<QString> Adresse::motDePasseEncode() const
{
    if (!motDePasse_.present())
        return std::nullopt;
    return vue(motDePasse_).toString();
}

std::optional<QString> Adresse::motDePasse() const
{
    if (!motDePasse_.present())
        return std::nullopt;
    return decoderPourcent(vue(motDePasse_));
}

std::optional<QString> Adresse::hoteEncode() const
{
    if (!hote_.present())
        return std::nullopt;
    QStringView hote = vue(hote_);
    if (hote.isEmpty() && !utilisateur_.present() && !motDePasse_.present() && !portTexte_.present())
        return std::nullopt;
    if (litteralIP_ && ressembleLitteral(hote))
        hote = hote.mid(1, hote.size() - 2);
    return hote.toString();
}

std::optional<QString> Adresse::hote() const
{
    const std::optional<QString> encode = hoteEncode();
    if (!encode)
        return std::nullopt;
    // Only the escapes are decoded: a zone « %25en0 » becomes « %en0 », but a name in ACE form
    // stays so.
    return decoderPourcent(*encode);
}

QString Adresse::cheminEncode() const
{
    return vue(chemin_).toString();
}

QString Adresse::chemin() const
{
    // A path that cannot be decoded gives the same empty text as an empty path; `cheminEncode`
    // shows the difference.
    return decoderPourcent(vue(chemin_)).value_or(QString());
}

QString Adresse::cheminFichier() const
{
    if (estFichier())
        return decoderPourcent(sansBarresFinales(cheminEncode()), true).value_or(QString());
    return sansBarresFinales(chemin());
}

std::optional<QString> Adresse::requeteEncodee() const
{
    if (!requete_.present())
        return std::nullopt;
    return vue(requete_).toString();
}

std::optional<QString> Adresse::requete() const
{
    if (!requete_.present())
        return std::nullopt;
    return decoderPourcent(vue(requete_));
}

std::optional<QString> Adresse::fragmentEncode() const
{
    if (!fragment_.present())
        return std::nullopt;
    return vue(fragment_).toString();
}

std::optional<QString> Adresse::fragment() const
{
    if (!fragment_.present())
        return std::nullopt;
    return decoderPourcent(vue(fragment_));
}

bool Adresse::estFichier() const
{
    return schema_.present() && vue(schema_).compare(u"file", Qt::CaseInsensitive) == 0;
}

// Lowers only the schema and the host, where case does not matter. The copied ranges still fit
// because no length changes.
Adresse Adresse::enMinuscules() const
{
    Adresse copie = *this;
    if (schema_.present())
        minusculesAscii(copie.texte_, schema_.debut, schema_.longueur, false);
    if (hote_.present())
        minusculesAscii(copie.texte_, hote_.debut, hote_.longueur, true);
    return copie;
}

QUrl Adresse::versQUrl() const
{
    // Strict mode keeps Qt from correcting the text on its own; an address Qt refuses gives an
    // invalid QUrl.
    return QUrl(texte_, QUrl::StrictMode);
}

size_t qHash(const Adresse &adresse, size_t graine)
{
    // Hashes the text as written, so spellings that differ only in case count as different unless
    // they first go through `enMinuscules`.
    return ::qHash(adresse.texte(), graine);
}

} // namespace corvane
