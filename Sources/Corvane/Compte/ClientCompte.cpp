/*
 * Turns account operations into HTTP requests and their replies into typed results or errors. The
 * public coroutines build a JSON body or query elements and pass them to appeler, which has
 * preparer assemble the request, checks it against the transport's refusals, sends it once and
 * returns the body of a 2xx reply. Network failures go through traduire and other statuses through
 * erreurDuStatut, so callers mostly deal with ErreurCompte. ReponsesCompte then decodes the bodies
 * that carry data. recevoir is the one operation that chains several requests, moving a marker
 * from page to page.
 */
#include "Corvane/Compte/ClientCompte.h"

#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using plateforme::ErreurHttp;
using plateforme::ReponseHttp;
using plateforme::RequeteHttp;

namespace corvane {

namespace {

QByteArray objetDeTextes(const QJsonObject &objet)
{
    JSONEncoder encodeur;
    encodeur.indente = false;
    return encodeur.encoder(objet);
}

// Les échecs du réseau deviennent « hors ligne » ; une réponse qui n'est pas du HTTP lisible ou qui
// dépasse la borne n'a pas de statut : inattendue, statut 0. Un refus avant tout envoi passe tel quel.
[[noreturn]] void traduire(const ErreurHttp &echec)
{
    switch (echec.code) {
    case ErreurHttp::Code::reponseTropGrande:
    case ErreurHttp::Code::reponseInvalide:
        throw ErreurCompte::reponseInattendue(0);
    case ErreurHttp::Code::adresseRefusee:
    case ErreurHttp::Code::requeteInvalide:
        // Thrown again as an ErreurHttp, so a caller that catches only ErreurCompte does not
        // handle this case.
        throw echec;
    case ErreurHttp::Code::delaiDepasse:
    case ErreurHttp::Code::hoteIntrouvable:
    case ErreurHttp::Code::connexionRefusee:
    case ErreurHttp::Code::connexionPerdue:
    case ErreurHttp::Code::securite:
    case ErreurHttp::Code::autre:
        break;
    }
    throw ErreurCompte(ErreurCompte::Cas::horsLigne);
}

ErreurCompte erreurDuStatut(const ReponseHttp &reponse)
{
    // fromJson gives a null document for an empty or non-JSON body. Such a reply, like one whose
    // code parCode does not know, goes on to the last line, which keeps the HTTP status.
    const QJsonDocument document = QJsonDocument::fromJson(reponse.corps);
    if (document.isObject()) {
        const QJsonValue code = document.object().value(u"erreur");
        if (code.isString()) {
            if (const auto cas = ErreurCompte::parCode(code.toString()))
                return ErreurCompte(*cas);
        }
    }
    return ErreurCompte::reponseInattendue(reponse.statut);
}

} // namespace

QByteArray ClientCompte::Depot::donnees() const
{
    return JSONEncoder::depot().encoder(QJsonObject{{u"carnet"_s, carnet.versJSON()}, {u"nom"_s, nom}});
}

ClientCompte::ClientCompte(Adresse adresse, plateforme::TransportHttp &transport)
    : adresse_(std::move(adresse))
    , transport_(transport)
{}

RequeteHttp ClientCompte::preparer(const QByteArray &methode, QStringView chemin, const ElementsRequete &requete,
                                   const std::optional<QByteArray> &donnees, const std::optional<QString> &jeton,
                                   qint64 tailleMax) const
{
    // Le chemin s'ajoute en composantes à celui de l'adresse de base, qui reste devant.
    Adresse::Parties parties = adresse_.parties();
    // One trailing slash is removed before one is added, so a base path of "/base/" and one of
    // "/base" both give "/base/api/v1/code" for the path "api/v1/code".
    if (parties.chemin.endsWith(u'/'))
        parties.chemin.chop(1);
    parties.chemin += u'/';
    parties.chemin += chemin;
    // A query or fragment in the base address is dropped: the request carries just the elements
    // passed in.
    parties.requete.reset();
    parties.fragment.reset();
    if (!requete.isEmpty()) {
        // Tout ce qui n'est pas réservé est encodé : une valeur venue du serveur ne change pas la requête.
        QStringList elements;
        // Names and values are encoded separately, then joined with a bare "=". A value such as
        // "a&b=c" leaves as "a%26b%3Dc" and cannot start another element.
        for (const auto &[nom, valeur] : requete)
            elements.append(QString::fromLatin1(QUrl::toPercentEncoding(nom) + '=' + QUrl::toPercentEncoding(valeur)));
        parties.requete = elements.join(u'&');
    }
    // A composition that fails is not reported here: it leaves an empty QUrl in the request, and
    // appeler submits the request to TransportHttp::refus before sending it.
    const std::optional<Adresse> adresse = Adresse::composer(parties);

    RequeteHttp prete;
    prete.methode = methode;
    prete.adresse = adresse ? QUrl(adresse->texte(), QUrl::StrictMode) : QUrl();
    // Le délai borne aussi tout l'appel : un serveur qui répond par bribes ne le prolonge pas.
    prete.delai = delai;
    prete.delaiTotal = delai;
    prete.tailleMax = tailleMax;
    prete.entetes = {{"Accept", "application/json"}, {"X-Pimlet", "1"}};
    if (donnees) {
        prete.corps = *donnees;
        prete.entetes.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    }
    if (jeton)
        prete.entetes.append(qMakePair(QByteArray("Authorization"), "Bearer " + jeton->toUtf8()));
    return prete;
}

QCoro::Task<QByteArray> ClientCompte::appeler(QByteArray methode, QString chemin, ElementsRequete requete,
                                              std::optional<QByteArray> donnees, std::optional<QString> jeton,
                                              qint64 tailleMax) const
{
    RequeteHttp prete = preparer(methode, chemin, requete, donnees, jeton, tailleMax);
    // Seul https part ; le clair n'est admis que vers la boucle locale, celle des serveurs d'essai.
    if (const auto refus = plateforme::TransportHttp::refus(prete))
        throw ErreurHttp(*refus);
    ReponseHttp reponse;
    try {
        // Only an ErreurHttp raised by the sending itself goes through traduire. The refusal above
        // is thrown outside this try and so reaches the caller unchanged.
        reponse = co_await transport_.envoyer(std::move(prete), {});
    } catch (const ErreurHttp &echec) {
        traduire(echec);
    }
    // Une redirection n'est jamais suivie : c'est une réponse inattendue comme une autre.
    if (reponse.statut >= 200 && reponse.statut <= 299)
        co_return std::move(reponse.corps);
    throw erreurDuStatut(reponse);
}

QCoro::Task<> ClientCompte::demanderCode(QString email, LangueInterface langue, QString defi) const
{
    const QByteArray corps = objetDeTextes({{u"email"_s, email}, {u"langue"_s, code(langue)}, {u"defi"_s, defi}});
    co_await appeler(QByteArray("POST"), u"api/v1/code"_s, {}, corps, std::nullopt);
}

QCoro::Task<SessionOuverte> ClientCompte::connecter(QString email, QString appareil, QString code) const
{
    const QByteArray corps = objetDeTextes({{u"email"_s, email}, {u"appareil"_s, appareil}, {u"code"_s, code}});
    co_return ReponsesCompte::sessionOuverte(
        co_await appeler(QByteArray("POST"), u"api/v1/connexion"_s, {}, corps, std::nullopt));
}

QCoro::Task<SessionOuverte> ClientCompte::connecter(QString email, QString appareil, QString lien,
                                                    QString verificateur) const
{
    const QByteArray corps = objetDeTextes(
        {{u"email"_s, email}, {u"appareil"_s, appareil}, {u"lien"_s, lien}, {u"verificateur"_s, verificateur}});
    co_return ReponsesCompte::sessionOuverte(
        co_await appeler(QByteArray("POST"), u"api/v1/connexion"_s, {}, corps, std::nullopt));
}

QCoro::Task<> ClientCompte::etat(QString jeton) const
{
    // No value comes back. A normal return means that the server answered 2xx and the body went
    // through ReponsesCompte::etat; a failure arrives as an exception.
    ReponsesCompte::etat(co_await appeler(QByteArray("GET"), u"api/v1/session"_s, {}, std::nullopt, jeton));
}

QCoro::Task<> ClientCompte::deconnecter(QString jeton) const
{
    co_await appeler(QByteArray("DELETE"), u"api/v1/session"_s, {}, std::nullopt, jeton);
}

QCoro::Task<QList<AppareilSynchronise>> ClientCompte::appareils(QString jeton) const
{
    co_return ReponsesCompte::appareils(
        co_await appeler(QByteArray("GET"), u"api/v1/appareils"_s, {}, std::nullopt, jeton));
}

QCoro::Task<> ClientCompte::retirerAppareil(QString jeton, QString appareil) const
{
    // Une liste construite hors de l'attente : g++ 12 ne sait pas l'initialiser dans l'appel.
    ElementsRequete requete;
    requete.append(qMakePair(u"appareil"_s, appareil));
    co_await appeler(QByteArray("DELETE"), u"api/v1/appareils"_s, std::move(requete), std::nullopt, jeton);
}

QCoro::Task<> ClientCompte::deposer(QString jeton, QString nom, CarnetPartage carnet) const
{
    const QByteArray corps = Depot{std::move(nom), std::move(carnet)}.donnees();
    co_await appeler(QByteArray("PUT"), u"api/v1/carnets"_s, {}, corps, jeton);
}

// The token is held by reference across a suspension. This works because recevoir awaits the call
// while its own copy of the token stays alive in its coroutine frame; a caller that did not wait
// would leave the reference dangling.
QCoro::Task<PageCarnets> ClientCompte::recevoirPage(const QString &jeton, qint64 depuis) const
{
    ElementsRequete requete;
    requete.append(qMakePair(u"depuis"_s, QString::number(depuis)));
    co_return ReponsesCompte::page(co_await appeler(QByteArray("GET"), u"api/v1/carnets"_s, std::move(requete),
                                                    std::nullopt, jeton, tailleMaxPage));
}

QCoro::Task<Reception> ClientCompte::recevoir(QString jeton, qint64 depuis) const
{
    Reception reception;
    qint64 demande = depuis;
    // Each page is requested from the marker the previous one returned. Starting at 10, a page
    // with marker 25 and suite set leads to a request from 25; if that page returns 25 again, the
    // loop stops, since asking once more would fetch the same thing. Reaching pagesMax also ends
    // it, and the marker returned then lets a later call continue from there.
    for (int n = 1;; ++n) {
        PageCarnets page = co_await recevoirPage(jeton, demande);
        reception.carnets.append(std::move(page.carnets));
        reception.ignores += page.ignores;
        reception.repere = page.repere;
        if (!page.suite || page.repere <= demande || n >= pagesMax)
            break;
        demande = page.repere;
    }
    co_return reception;
}

std::optional<QString> ClientCompte::jetonDuLien(const QUrl &lien)
{
    static const QRegularExpression forme(u"^pml_[A-Za-z0-9_-]{43}$"_s);
    if (!lien.isValid() || lien.scheme().toLower() != u"pimlet")
        return std::nullopt;
    if (lien.host().isEmpty() || lien.host().toLower() != u"connexion")
        return std::nullopt;
    const QUrlQuery requete(lien);
    // The first element named "t" decides. If it is malformed the search ends there, even when a
    // valid one follows; elements with other names are skipped.
    for (const auto &[nom, valeur] : requete.queryItems(QUrl::FullyDecoded)) {
        if (nom != u"t")
            continue;
        if (forme.match(valeur).hasMatch())
            return valeur;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvane
