/*
 * Holds the part of the HTTP client that does not depend on a given transport: header lookup, the
 * check on an outgoing request, error names and a default download. The check reads only the
 * request and hands back a code instead of throwing, so it can run before a connection is opened.
 * The default download awaits envoyer, then copies the finished body to the destination in one
 * write.
 */
#include "Plateforme/TransportHttp.h"

#include <QHostAddress>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

std::optional<QByteArray> chercher(const EntetesHttp &entetes, QByteArrayView nom)
{
    // Headers are a list and may hold duplicates; list order decides. With "X-A: 1" followed by
    // "x-a: 2", a lookup of "X-a" gives 1.
    for (const auto &[cle, valeur] : entetes) {
        if (nom.compare(cle, Qt::CaseInsensitive) == 0)
            return valeur;
    }
    return std::nullopt;
}

// Les caractères d'un « token » HTTP : noms de méthodes et d'en-têtes.
bool estJeton(QByteArrayView texte)
{
    constexpr QByteArrayView autorises = "!#$%&'*+-.^_`|~";
    return !texte.isEmpty() && std::all_of(texte.begin(), texte.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || autorises.contains(c);
    });
}

// Une valeur d'en-tête ne porte aucun caractère de contrôle hors la tabulation : CR et LF couperaient la requête.
bool estValeurSure(QByteArrayView valeur)
{
    return std::none_of(valeur.begin(), valeur.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative; without the cast it would
        // fall below 0x20 and an accented value would be refused.
        const auto octet = static_cast<unsigned char>(c);
        return (octet < 0x20 && octet != '\t') || octet == 0x7f;
    });
}

} // namespace

QCoro::Task<ReponseHttp> TransportHttp::telecharger(RequeteHttp requete, QIODevice &destination,
                                                    Progression progression, Annulation annulation)
{
    ReponseHttp reponse = co_await envoyer(std::move(requete), std::move(annulation));
    // A partial write fails like an error: 10 bytes taken out of 12 throw autre, and those 10 stay
    // in the destination.
    if (destination.write(reponse.corps) != reponse.corps.size())
        throw ErreurHttp(ErreurHttp::Code::autre);
    if (progression)
        progression(reponse.corps.size(), reponse.corps.size());
    reponse.corps.clear();
    co_return reponse;
}

std::optional<QByteArray> RequeteHttp::entete(QByteArrayView nom) const
{
    return chercher(entetes, nom);
}

std::optional<QByteArray> ReponseHttp::entete(QByteArrayView nom) const
{
    return chercher(entetes, nom);
}

ErreurHttp::ErreurHttp(Code code)
    : std::runtime_error((QByteArray("échec HTTP : ") + nom(code)).toStdString())
    , code(code)
{}

const char *ErreurHttp::nom(Code code)
{
    switch (code) {
    case Code::delaiDepasse:
        return "delaiDepasse";
    case Code::hoteIntrouvable:
        return "hoteIntrouvable";
    case Code::connexionRefusee:
        return "connexionRefusee";
    case Code::connexionPerdue:
        return "connexionPerdue";
    case Code::securite:
        return "securite";
    case Code::reponseTropGrande:
        return "reponseTropGrande";
    case Code::reponseInvalide:
        return "reponseInvalide";
    case Code::adresseRefusee:
        return "adresseRefusee";
    case Code::requeteInvalide:
        return "requeteInvalide";
    case Code::autre:
        break;
    }
    return "autre";
}

bool TransportHttp::estBoucleLocale(const QUrl &adresse)
{
    const QString hote = adresse.host();
    if (hote.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress ip(hote);
    // A host name that is not an IP literal gives a null address; no name is resolved here.
    return !ip.isNull() && ip.isLoopback();
}

std::optional<ErreurHttp::Code> TransportHttp::refus(const RequeteHttp &requete)
{
    const QUrl &adresse = requete.adresse;
    if (!adresse.isValid() || adresse.host().isEmpty())
        return ErreurHttp::Code::adresseRefusee;
    const QString schema = adresse.scheme();
    if (schema != u"https" && !(schema == u"http" && estBoucleLocale(adresse)))
        return ErreurHttp::Code::adresseRefusee;
    // A zero delay is refused, but a zero tailleMax passes: only a negative limit is malformed.
    if (!estJeton(requete.methode) || requete.delai <= Duree::zero() ||
        (requete.delaiTotal && *requete.delaiTotal <= Duree::zero()) || requete.tailleMax < 0)
        return ErreurHttp::Code::requeteInvalide;
    for (const auto &[nom, valeur] : requete.entetes) {
        if (!estJeton(nom) || !estValeurSure(valeur))
            return ErreurHttp::Code::requeteInvalide;
    }
    return std::nullopt;
}

} // namespace plateforme
