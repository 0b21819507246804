/*
 * Derives from a web address its identity key, its site and its short display forms, and decides
 * whether typed text designates an address. `cle` and `adresseAffichee` both build on `site`, so
 * they agree on the host. `adresseTapee` treats text with an explicit scheme leniently, asking
 * only for a web scheme and a host, whereas text without one must also pass the stricter
 * `estHoteValide`, which keeps ordinary words and notes from being taken for addresses.
 */
#include "CorvaneCore/Pages/PagesWeb.h"

#include "CorvaneCore/Fondations/Texte.h"

using namespace Qt::StringLiterals;

namespace corvane::PagesWeb {

namespace {

QString sansWww(QString hote)
{
    if (hote.startsWith(u"www."_s))
        hote.remove(0, 4);
    return hote;
}

bool schemaWeb(const Adresse &url)
{
    const std::optional<QString> schema = url.schema();
    return schema && schemas().contains(schema->toLower());
}

bool hoteNonVide(const Adresse &url)
{
    const std::optional<QString> hote = url.hote();
    return hote && !hote->isEmpty();
}

// True for an empty text: `octetIPv4` therefore tests emptiness itself, and `adresseTapee` lets a
// final « : » through to the analysis.
bool chiffresAscii(QStringView texte)
{
    for (const QChar c : texte) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool octetIPv4(QStringView libelle)
{
    if (libelle.isEmpty() || !chiffresAscii(libelle))
        return false;
    int valeur = 0;
    for (const QChar c : libelle) {
        valeur = valeur * 10 + (c.unicode() - u'0');
        // Leaving as soon as 255 is exceeded also keeps `valeur` from overflowing on a long run of
        // digits. « 256 » is refused, « 007 » is accepted.
        if (valeur > 255)
            return false;
    }
    return true;
}

bool libelleValide(QStringView libelle)
{
    if (libelle.startsWith(u'-') || libelle.endsWith(u'-'))
        return false;
    for (const QStringView caractere : Texte::caracteres(libelle)) {
        const char32_t c = Texte::premierPoint(caractere);
        if (c != U'-' && !Texte::estLettreOuNombre(c))
            return false;
    }
    return true;
}

bool seulementLettres(QStringView libelle)
{
    for (const QStringView caractere : Texte::caracteres(libelle)) {
        if (!Texte::estLettre(Texte::premierPoint(caractere)))
            return false;
    }
    return true;
}

bool contientUnBlanc(QStringView texte)
{
    for (const char32_t c : texte.toUcs4()) {
        if (Texte::estBlanc(c))
            return true;
    }
    return false;
}

} // namespace

const QSet<QString> &schemas()
{
    static const QSet<QString> ensemble = {u"http"_s, u"https"_s};
    return ensemble;
}

QString site(const Adresse &url)
{
    return sansWww(url.hote().value_or(QString()).toLower());
}

QString cle(const Adresse &url)
{
    // Sans hôte, pas de page : la clé reste vide, chemin compris.
    if (!hoteNonVide(url))
        return {};
    QString resultat = site(url);
    if (const std::optional<qint64> port = url.port())
        resultat += u':' + QString::number(*port);
    QString chemin = url.cheminEncode();
    qsizetype fin = chemin.size();
    while (fin > 0 && chemin[fin - 1] == u'/')
        --fin;
    resultat += QStringView(chemin).first(fin);
    if (const std::optional<QString> requete = url.requeteEncodee(); requete && !requete->isEmpty())
        resultat += u'?' + *requete;
    return resultat;
}

QString adresseAffichee(const Adresse &url)
{
    QString resultat = site(url);
    if (const std::optional<qint64> port = url.port())
        resultat += u':' + QString::number(*port);
    const QString chemin = url.chemin();
    // A root path is not shown: « exemple.fr » rather than « exemple.fr/ ».
    if (chemin != u"/"_s)
        resultat += chemin;
    return resultat;
}

QString sansParametres(QStringView texte)
{
    qsizetype coupure = texte.size();
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == u'?' || texte[i] == u'#') {
            coupure = i;
            break;
        }
    }
    QStringView reste = texte.first(coupure);
    if (const qsizetype separateur = reste.indexOf(u"://"); separateur >= 0)
        reste = reste.sliced(separateur + 3);
    if (reste.startsWith(u"www.", Qt::CaseInsensitive))
        reste = reste.sliced(4);
    return reste.toString();
}

bool estOuvrable(const Adresse &url)
{
    return schemaWeb(url) && hoteNonVide(url);
}

bool estHoteValide(QStringView hote, bool avecPort)
{
    // A single label fails the two-label rule below, so this name is settled first. Without a port
    // it remains an ordinary word.
    if (hote == u"localhost")
        return avecPort;
    if (Texte::longueur(hote) > 253)
        return false;
    const auto libelles = hote.split(u'.');
    if (libelles.size() < 2)
        return false;
    for (const QStringView libelle : libelles) {
        if (libelle.isEmpty() || Texte::longueur(libelle) > 63)
            return false;
    }
    if (libelles.size() == 4 && std::all_of(libelles.begin(), libelles.end(), octetIPv4))
        return true;
    for (const QStringView libelle : libelles) {
        if (!libelleValide(libelle))
            return false;
    }
    const QStringView dernier = libelles.back();
    // The final label needs at least two characters, all letters: « notes.2024 » and « a.b » are
    // refused.
    return Texte::longueur(dernier) >= 2 && seulementLettres(dernier);
}

std::optional<Adresse> adresseTapee(QStringView texte)
{
    const QString t = Texte::rogner(texte);
    if (t.isEmpty() || contientUnBlanc(t))
        return std::nullopt;

    if (t.contains(u"://"_s)) {
        std::optional<Adresse> adresse = Adresse::analyser(t);
        if (!adresse || !estOuvrable(*adresse))
            return std::nullopt;
        return adresse;
    }

    // Un « : » suivi d'autre chose qu'un port ou un chemin : une note, pas une adresse.
    if (const qsizetype deuxPoints = t.indexOf(u':'); deuxPoints >= 0) {
        // « exemple.fr:8080 » and « localhost:3000/x » continue; « note:demain » stops here.
        const QStringView apres = QStringView(t).sliced(deuxPoints + 1);
        if (!chiffresAscii(apres) && !apres.contains(u'/'))
            return std::nullopt;
    }

    // Without a scheme, https is assumed. The host is lowercased below because `estHoteValide`
    // compares it with « localhost » as is.
    std::optional<Adresse> adresse = Adresse::analyser(u"https://"_s + t);
    if (!adresse)
        return std::nullopt;
    const std::optional<QString> hote = adresse->hote();
    if (!hote || !estHoteValide(hote->toLower(), adresse->port().has_value()))
        return std::nullopt;
    return adresse;
}

} // namespace corvane::PagesWeb
