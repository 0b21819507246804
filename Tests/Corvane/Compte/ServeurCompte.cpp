/*
 * Answers account requests from state held in memory. A request enters through repondre, either
 * from the loopback server or by a direct call, and goes to jouer unless an incident imposes a
 * response. There the common headers and the body are checked, then the two login routes are
 * served; the remaining routes first need a token tied to a listed device. Asking for a code sets
 * the address, challenge and link that connexion then checks to open a session, and each deposit
 * takes a new rank that recevoir uses for paging.
 */
#include "ServeurCompte.h"

#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ServeurCompte::Reponse json(int statut, const QJsonObject &objet)
{
    return {statut, QJsonDocument(objet).toJson(QJsonDocument::Compact), {{"Content-Type", "application/json"}}};
}

ServeurCompte::Reponse refus(int statut, const char *code)
{
    return json(statut, {{u"erreur"_s, QString::fromLatin1(code)}});
}

// A missing key reads as an undefined value, so it fails like a null or a number. An empty string
// passes, and callers that mind must test for it.
bool textes(const QJsonObject &objet, std::initializer_list<const char16_t *> cles)
{
    for (const char16_t *cle : cles) {
        if (!objet.value(QStringView(cle)).isString())
            return false;
    }
    return true;
}

} // namespace

// The callback keeps this, so the object must stay at the same address while the server runs.
ServeurCompte::ServeurCompte()
    : serveur([this](const Recue &recue) { return repondre(recue); })
{}

ServeurCompte::Reponse ServeurCompte::repondre(const Recue &recue)
{
    if (incident) {
        if (std::optional<Reponse> imposee = incident(recue))
            return *imposee;
    }
    return jouer(recue);
}

std::optional<QString> ServeurCompte::appareilDuJeton(const Recue &recue) const
{
    const QByteArray autorisation = recue.entete("Authorization");
    if (!autorisation.startsWith("Bearer "))
        return std::nullopt;
    // 7 is the length of "Bearer ". A session whose device is no longer listed counts as invalid
    // too.
    const auto it = sessions.constFind(QString::fromUtf8(autorisation.mid(7)));
    if (it == sessions.constEnd() || !appareils.contains(*it))
        return std::nullopt;
    return *it;
}

ServeurCompte::Reponse ServeurCompte::jouer(const Recue &recue)
{
    // Checked before routing, so a missing header gives 400 even on an unknown path.
    if (recue.entete("X-Pimlet") != "1" || recue.entete("Accept") != "application/json")
        return refus(400, "requete_invalide");
    const QString chemin = recue.chemin.mid(QStringLiteral("/compte/").size());
    QJsonObject corps;
    // Without a body, corps stays an empty object and no Content-Type is asked for; handlers that
    // need fields then refuse it themselves.
    if (!recue.corps.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(recue.corps);
        if (!document.isObject() || recue.entete("Content-Type") != "application/json")
            return refus(400, "requete_invalide");
        corps = document.object();
    }
    if (chemin == u"api/v1/code" && recue.methode == "POST")
        return code(corps);
    if (chemin == u"api/v1/connexion" && recue.methode == "POST")
        return connexion(corps);

    // Past this point an unknown path without a valid token gives 401, not 404.
    const std::optional<QString> appareil = appareilDuJeton(recue);
    if (!appareil)
        return refus(401, "session_invalide");
    if (chemin == u"api/v1/session" && recue.methode == "GET")
        return json(200, {{u"email"_s, email}});
    if (chemin == u"api/v1/session" && recue.methode == "DELETE") {
        // Only this token goes; the device stays listed and keeps its deposit.
        sessions.remove(QString::fromUtf8(recue.entete("Authorization").mid(7)));
        return Reponse{204};
    }
    if (chemin == u"api/v1/appareils" && recue.methode == "GET")
        return listeAppareils(*appareil);
    if (chemin == u"api/v1/appareils" && recue.methode == "DELETE")
        return retrait(recue);
    if (chemin == u"api/v1/carnets" && recue.methode == "PUT")
        return deposer(*appareil, corps);
    if (chemin == u"api/v1/carnets" && recue.methode == "GET")
        return recevoir(*appareil, recue);
    return Reponse{404};
}

ServeurCompte::Reponse ServeurCompte::code(const QJsonObject &corps)
{
    if (!textes(corps, {u"email", u"langue", u"defi"}))
        return refus(400, "requete_invalide");
    const QString adresse = corps.value(u"email").toString();
    if (!adresse.contains(u'@'))
        return refus(400, "adresse_invalide");
    // A new request replaces the previous challenge and clears the failed tries, which reopens
    // code entry after a 429.
    email = adresse;
    defi = corps.value(u"defi").toString();
    essais = 0;
    lienEnvoye = u"pml_"_s + QString(43, u'L');
    return Reponse{204};
}

ServeurCompte::Reponse ServeurCompte::connexion(const QJsonObject &corps)
{
    // The test for an empty address matters before any code request: an empty address in the body
    // would otherwise match the initial state.
    if (!textes(corps, {u"email", u"appareil"}) || corps.value(u"email").toString() != email || email.isEmpty())
        return refus(400, "requete_invalide");
    if (corps.contains(u"lien")) {
        if (!textes(corps, {u"lien", u"verificateur"}))
            return refus(400, "requete_invalide");
        // The challenge is recomputed from the verifier and must equal the one stored by code().
        // This path neither reads nor raises the count of tries.
        if (corps.value(u"lien").toString() != lienEnvoye || corps.value(u"verificateur").toString().isEmpty() ||
            corvane::PKCE::defi(corps.value(u"verificateur").toString()) != defi)
            return refus(401, "lien_invalide");
    } else {
        if (!textes(corps, {u"code"}))
            return refus(400, "requete_invalide");
        // Tested before the code is compared: with a maximum of 3, three wrong codes give 401 and
        // the fourth try gives 429 even if it is right.
        if (essais >= essaisMax)
            return refus(429, "trop_d_essais");
        if (corps.value(u"code").toString() != codeEnvoye) {
            ++essais;
            return refus(401, "code_faux");
        }
    }
    const QString appareil = corps.value(u"appareil").toString();
    // A listed device can log in again when the list is full; only a new one is refused.
    if (!appareils.contains(appareil) && appareils.size() >= appareilsMax)
        return refus(403, "trop_d_appareils");
    // Reinserting the current value keeps the name and sync date of a known device, and gives a
    // new one empty fields.
    appareils.insert(appareil, appareils.value(appareil));
    const QString jeton = prefixeJeton + QString::number(++compteurJetons_);
    sessions.insert(jeton, appareil);
    return json(200, {{u"jeton"_s, jeton}, {u"email"_s, email}});
}

ServeurCompte::Reponse ServeurCompte::listeAppareils(const QString &appareil) const
{
    QJsonArray liste;
    for (auto it = appareils.constBegin(); it != appareils.constEnd(); ++it) {
        QJsonObject element{{u"appareil"_s, it.key()}, {u"nom"_s, it->nom}, {u"ceMac"_s, it.key() == appareil}};
        if (it->synchroLe)
            element.insert(u"synchroLe"_s, it->synchroLe->toString(Qt::ISODate));
        liste.append(element);
    }
    return json(200, {{u"appareils"_s, liste}});
}

ServeurCompte::Reponse ServeurCompte::retrait(const Recue &recue)
{
    const QUrlQuery requete(recue.requete);
    const QString appareil = requete.queryItemValue(u"appareil"_s, QUrl::FullyDecoded);
    if (appareil.isEmpty())
        return refus(400, "requete_invalide");
    if (!appareils.remove(appareil))
        return Reponse{404};
    // The removed device's tokens get 401 from now on, including the caller's own if it removed
    // itself.
    sessions.removeIf([&](QHash<QString, QString>::iterator session) { return session.value() == appareil; });
    depots.removeIf([&](const Depot &depot) { return depot.appareil == appareil; });
    return Reponse{204};
}

ServeurCompte::Reponse ServeurCompte::deposer(const QString &appareil, const QJsonObject &corps)
{
    if (!textes(corps, {u"nom"}) || !corps.value(u"carnet").isObject())
        return refus(400, "requete_invalide");
    const QJsonObject carnet = corps.value(u"carnet").toObject();
    // The size is that of the compact rewriting, not of the bytes received; a carnet exactly at
    // the limit passes.
    if (QJsonDocument(carnet).toJson(QJsonDocument::Compact).size() > tailleMaxCarnet)
        return refus(413, "carnet_trop_grand");
    // Parsed only to validate: the result is dropped and the object is stored as received.
    try {
        corvane::CarnetPartage::depuisJSON(carnet);
    } catch (const std::exception &) {
        return refus(400, "requete_invalide");
    }
    // One deposit per device, always with a fresh rank. If A has rank 1 and B rank 2, a new
    // deposit by A takes rank 3, so a reader already at 2 receives it.
    depots.removeIf([&](const Depot &depot) { return depot.appareil == appareil; });
    depots.append({appareil, corps.value(u"nom").toString(), carnet, ++dernierRang});
    appareils[appareil].nom = corps.value(u"nom").toString();
    // The date comes from the settable clock, so tests can predict it.
    appareils[appareil].synchroLe = horloge;
    return Reponse{204};
}

ServeurCompte::Reponse ServeurCompte::recevoir(const QString &appareil, const Recue &recue) const
{
    bool lu = false;
    const qint64 depuis = QUrlQuery(recue.requete).queryItemValue(u"depuis"_s).toLongLong(&lu);
    // A missing or non-numeric mark is refused; the first page has to be asked for with an
    // explicit number such as 0.
    if (!lu)
        return refus(400, "requete_invalide");
    QList<const Depot *> apres;
    for (const Depot &depot : depots) {
        if (depot.rang > depuis && depot.appareil != appareil)
            apres.append(&depot);
    }
    std::sort(apres.begin(), apres.end(), [](const Depot *a, const Depot *b) { return a->rang < b->rang; });
    QJsonArray carnets;
    // With pages of 2 and other devices' ranks 1, 2 and 3, asking from 0 returns 1 and 2, mark 2
    // and more to come; asking from 2 returns 3 and ends. With nothing new, the mark comes back
    // unchanged.
    qint64 repere = depuis;
    for (qsizetype i = 0; i < apres.size() && i < taillePage; ++i) {
        carnets.append(QJsonObject{
            {u"appareil"_s, apres[i]->appareil}, {u"nom"_s, apres[i]->nom}, {u"carnet"_s, apres[i]->carnet}});
        repere = apres[i]->rang;
    }
    return json(200, {{u"repere"_s, repere}, {u"carnets"_s, carnets}, {u"suite"_s, apres.size() > taillePage}});
}
