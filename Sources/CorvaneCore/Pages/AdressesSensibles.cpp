/*
 * Tells from the text of an address alone whether it carries a secret or leads to a sign-in step.
 * porteUnSecret goes through user name and password, host, path parameters, path segments, query,
 * then fragment, and stops at the first hit. Parameter and segment names are lowercased, then
 * compared in two ways: joined without separators against a list of whole names, and word by word
 * against a shorter list. The lists are built on first use and only read afterwards.
 */
#include "CorvaneCore/Pages/AdressesSensibles.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace corvane::AdressesSensibles {

namespace {

// Noms compacts des paramètres porteurs de secrets.
const QSet<QString> &parametresSecrets()
{
    // Entries must be lowercase and free of « - », « _ » and « . »: nomSecret looks up a name
    // already compacted, so « access_token » written here would match nothing.
    static const QSet<QString> ensemble = {
        u"accesstoken"_s, u"token"_s,        u"idtoken"_s,     u"refreshtoken"_s, u"code"_s,     u"state"_s,
        u"session"_s,     u"sid"_s,          u"key"_s,         u"apikey"_s,       u"password"_s, u"pwd"_s,
        u"passwd"_s,      u"passcode"_s,     u"secret"_s,      u"clientsecret"_s, u"sig"_s,      u"signature"_s,
        u"auth"_s,        u"otp"_s,          u"reset"_s,       u"nonce"_s,        u"ticket"_s,   u"privatekey"_s,
        u"accesskey"_s,   u"samlresponse"_s, u"samlrequest"_s, u"jwt"_s,          u"assertion"_s};
    return ensemble;
}

// Mots qui rendent secret n'importe quel nom de paramètre.
const QSet<QString> &motsSecrets()
{
    // A word listed here condemns any name that contains it: « my_token_id » is caught. « code »
    // and « key » are only in the whole-name list, so « country_code » passes.
    static const QSet<QString> ensemble = {
        u"token"_s, u"secret"_s,  u"password"_s,   u"passwd"_s,     u"pwd"_s,         u"signature"_s,    u"apikey"_s,
        u"otp"_s,   u"session"_s, u"jsessionid"_s, u"credential"_s, u"credentials"_s, u"authorization"_s};
    return ensemble;
}

// Segments compacts des étapes de connexion et d'autorisation.
const QSet<QString> &segmentsConnexion()
{
    // « reset-password » is found here as « resetpassword »; « auth-guide » becomes « authguide »,
    // which is not listed, and neither of its words is in motsConnexion.
    static const QSet<QString> ensemble = {u"callback"_s,  u"oauth"_s,         u"oauth2"_s,       u"authorize"_s,
                                           u"authorise"_s, u"authenticate"_s,  u"login"_s,        u"signin"_s,
                                           u"logon"_s,     u"servicelogin"_s,  u"sso"_s,          u"saml"_s,
                                           u"saml2"_s,     u"auth"_s,          u"otp"_s,          u"magiclink"_s,
                                           u"reset"_s,     u"resetpassword"_s, u"passwordreset"_s};
    return ensemble;
}

// Mots qui font d'un segment quelconque un segment de connexion.
const QSet<QString> &motsConnexion()
{
    static const QSet<QString> ensemble = {u"callback"_s, u"oauth"_s, u"oauth2"_s, u"saml"_s, u"saml2"_s};
    return ensemble;
}

// Premiers libellés des hôtes de connexion.
const QSet<QString> &hotesConnexion()
{
    static const QSet<QString> ensemble = {u"login"_s, u"auth"_s, u"sso"_s, u"signin"_s, u"oauth"_s};
    return ensemble;
}

bool estSeparateur(QChar c)
{
    return c == u'-' || c == u'_' || c == u'.';
}

QString compact(QStringView nom)
{
    QString resultat;
    resultat.reserve(nom.size());
    for (const QChar c : nom) {
        if (!estSeparateur(c))
            resultat.append(c);
    }
    return resultat;
}

bool unMotDans(QStringView nom, const QSet<QString> &ensemble)
{
    qsizetype debut = 0;
    // Runs one step past the end so that the last word is closed like the others; the end test
    // comes first because nom[i] does not exist there.
    for (qsizetype i = 0; i <= nom.size(); ++i) {
        if (i == nom.size() || estSeparateur(nom[i])) {
            // Two separators in a row, or one at an edge, give i == debut: no empty word is looked
            // up.
            if (i > debut && ensemble.contains(nom.sliced(debut, i - debut).toString()))
                return true;
            debut = i + 1;
        }
    }
    return false;
}

// Un nom de paramètre déjà en minuscules.
bool nomSecret(QStringView nom)
{
    return parametresSecrets().contains(compact(nom)) || unMotDans(nom, motsSecrets());
}

// Le premier morceau non vide entre les « = », ou le nom vide.
QStringView nomDuParametre(QStringView parametre)
{
    // Returns on the first pass: « token=abc » gives « token ». Since empty pieces are skipped, «
    // =abc » gives « abc ».
    for (const QStringView morceau : parametre.tokenize(u'=', Qt::SkipEmptyParts))
        return morceau;
    return {};
}

QString decodeOuTel(QStringView texte)
{
    // Text that does not decode is still tested, as it stands.
    return Adresse::decoder(texte).value_or(texte.toString());
}

bool parametresPortentSecret(QStringView texte)
{
    // Both « & » and « ; » separate parameters, so « a=1;token=x » is caught at its second piece.
    // Cutting comes before decoding: an encoded separator inside a name does not split it.
    for (const QStringView piece : texte.tokenize(u'&', Qt::SkipEmptyParts)) {
        for (const QStringView parametre : piece.tokenize(u';', Qt::SkipEmptyParts)) {
            if (nomSecret(decodeOuTel(nomDuParametre(parametre)).toLower()))
                return true;
        }
    }
    return false;
}

} // namespace

QStringList mots(QStringView texte)
{
    QStringList resultat;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        if (i == texte.size() || estSeparateur(texte[i])) {
            if (i > debut)
                resultat.append(texte.sliced(debut, i - debut).toString());
            debut = i + 1;
        }
    }
    return resultat;
}

bool segmentDeConnexion(QStringView segment)
{
    const QString nom = decodeOuTel(segment).toLower();
    return segmentsConnexion().contains(compact(nom)) || unMotDans(nom, motsConnexion());
}

bool porteUnSecret(const Adresse &adresse)
{
    if (adresse.utilisateurEncode() || adresse.motDePasseEncode())
        return true;

    if (const std::optional<QString> hote = adresse.hote()) {
        const QString minuscules = hote->toLower();
        const auto libelles = QStringView(minuscules).split(u'.', Qt::SkipEmptyParts);
        // At least three labels, so that the first one is a subdomain: « login.a.b » is held back,
        // « login.b » is a site of that name and passes. Empty labels are not counted, so a final
        // dot changes nothing.
        if (libelles.size() >= 3 && hotesConnexion().contains(libelles.front().toString()))
            return true;
    }

    const QString chemin = adresse.chemin();
    const auto pieces = QStringView(chemin).split(u';', Qt::SkipEmptyParts);
    // Piece 0 is the path itself, the others are parameters: « /a;jsessionid=1 » gives « /a » then
    // « jsessionid=1 », caught by its name.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        // Le chemin est déjà décodé : le nom ne l'est pas une seconde fois.
        if (nomSecret(nomDuParametre(pieces[i]).toString().toLower()))
            return true;
    }
    if (!pieces.isEmpty()) {
        for (const QStringView segment : pieces.front().tokenize(u'/', Qt::SkipEmptyParts)) {
            if (segmentDeConnexion(segment))
                return true;
        }
    }

    if (const std::optional<QString> requete = adresse.requeteEncodee(); requete && parametresPortentSecret(*requete))
        return true;
    // Sign-in flows such as OAuth can hand back a token after the « # », so the fragment is read
    // like a query.
    if (const std::optional<QString> fragment = adresse.fragmentEncode();
        fragment && parametresPortentSecret(*fragment))
        return true;
    return false;
}

} // namespace corvane::AdressesSensibles
