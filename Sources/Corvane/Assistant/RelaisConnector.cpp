/*
 * Puts questions to the relay over HTTP and reads back their state, turning each refusal,
 * transport failure or unreadable body into an ErreurRelais. Both calls take the same path: local
 * checks, then requeteAutorisee for the key and address, then executer for the exchange, then the
 * status and JSON. Local checks come first, so a bad question or identifier touches neither the
 * keychain nor the network. The case chosen for an error also decides whether suivre tries again,
 * through estPassagere.
 */
#include "Corvane/Assistant/RelaisConnector.h"

#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QJsonObject>

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;
using plateforme::ErreurHttp;
using plateforme::ReponseHttp;
using plateforme::RequeteHttp;

namespace corvane {

namespace {

const char *nomCas(ErreurRelais::Cas cas)
{
    switch (cas) {
    case ErreurRelais::Cas::texteTropLong:
        return "texteTropLong";
    case ErreurRelais::Cas::demandeRefusee:
        return "demandeRefusee";
    case ErreurRelais::Cas::relaisIndisponible:
        return "relaisIndisponible";
    case ErreurRelais::Cas::reseau:
        return "reseau";
    case ErreurRelais::Cas::cleAbsente:
        return "cleAbsente";
    case ErreurRelais::Cas::cleIllisible:
        return "cleIllisible";
    case ErreurRelais::Cas::cleRefusee:
        return "cleRefusee";
    case ErreurRelais::Cas::demandeInconnue:
        return "demandeInconnue";
    case ErreurRelais::Cas::texteVide:
        return "texteVide";
    case ErreurRelais::Cas::reponseIllisible:
        break;
    }
    return "reponseIllisible";
}

// Ni la raison du relais ni, surtout, la clé : seulement le cas et son nombre.
std::string description(ErreurRelais::Cas cas, qint64 nombre, ErreurHttp::Code codeReseau)
{
    // This text becomes what(), which suivre compares to tell whether two failures are of the same
    // kind. A 503 gives "relais : relaisIndisponible 503", so a 502 followed by a 503 restarts the
    // count of identical failures.
    QByteArray texte = QByteArray("relais : ") + nomCas(cas);
    if (cas == ErreurRelais::Cas::texteTropLong || cas == ErreurRelais::Cas::relaisIndisponible)
        texte += ' ' + QByteArray::number(nombre);
    if (cas == ErreurRelais::Cas::reseau)
        texte += QByteArray(" ") + ErreurHttp::nom(codeReseau);
    return texte.toStdString();
}

// Counts a surrogate pair as one: a letter followed by an emoji outside the basic plane has size 3
// and counts 2. A lone surrogate counts as one, and the bound on i + 1 keeps a high surrogate at
// the very end from reading past the text.
qsizetype pointsDeCode(QStringView texte)
{
    qsizetype nombre = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i].isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate())
            ++i;
        ++nombre;
    }
    return nombre;
}

// The emptiness test is needed because all_of is true on an empty range. The allowed set has no
// slash, dot, question mark or percent sign, so an accepted identifier stays a single path
// component.
bool estIdentifiantValide(QStringView identifiant)
{
    return !identifiant.isEmpty() && std::all_of(identifiant.begin(), identifiant.end(), [](QChar c) {
        return RelaisConnector::caracteresIdentifiant.contains(c);
    });
}

// Une clé qui porte un caractère de contrôle (CR, LF…) ajouterait des lignes à la requête : elle est illisible.
bool estCleSure(QStringView cle)
{
    return std::none_of(cle.begin(), cle.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Call it inside a try on ErreurDecodage, as the callers here do: a body that is not the expected
// JSON is reported that way.
QJsonObject objetJSON(const QByteArray &donnees)
{
    return DecodageJSON::objet(DecodageJSON::lire(donnees));
}

} // namespace

// The reason is kept as a field and left out of what(), so it does not reach a log that prints the
// exception.
ErreurRelais::ErreurRelais(Cas cas, qint64 nombre, QString raison, ErreurHttp::Code codeReseau)
    : std::runtime_error(description(cas, nombre, codeReseau))
    , cas(cas)
    , nombre(nombre)
    , raison(std::move(raison))
    , codeReseau(codeReseau)
{}

ErreurRelais::ErreurRelais(Cas cas)
    : ErreurRelais(cas, 0, {}, ErreurHttp::Code::autre)
{}

ErreurRelais ErreurRelais::texteTropLong(qint64 maximum)
{
    return ErreurRelais(Cas::texteTropLong, maximum, {}, ErreurHttp::Code::autre);
}

ErreurRelais ErreurRelais::demandeRefusee(QString raison)
{
    return ErreurRelais(Cas::demandeRefusee, 0, std::move(raison), ErreurHttp::Code::autre);
}

ErreurRelais ErreurRelais::relaisIndisponible(int code)
{
    return ErreurRelais(Cas::relaisIndisponible, code, {}, ErreurHttp::Code::autre);
}

ErreurRelais ErreurRelais::reseau(ErreurHttp::Code code)
{
    return ErreurRelais(Cas::reseau, 0, {}, code);
}

// The status is set afterwards because the constructors do not take it. It takes part in equality
// but not in what().
ErreurRelais ErreurRelais::trousseau(qint32 statut)
{
    ErreurRelais erreur(Cas::cleIllisible);
    erreur.statutTrousseau = statut;
    return erreur;
}

// The other cases would fail the same way on a new attempt, so suivre lets them out at the first
// failure.
bool ErreurRelais::estPassagere() const
{
    return cas == Cas::relaisIndisponible || cas == Cas::reseau;
}

RelaisConnector::RelaisConnector(Agent agent, Adresse adresse, plateforme::TransportHttp &session, LecteurCle lireCle)
    : agent_(std::move(agent))
    , adresse_(std::move(adresse))
    , session_(session)
    , lireCle_(std::move(lireCle))
{}

QCoro::Task<DemandeID> RelaisConnector::envoyer(QString texte, plateforme::Annulation annulation)
{
    // Trimming comes before both checks: a question made of spaces is empty, and surrounding
    // spaces do not count towards the limit. Exactly 4000 code points pass, 4001 are refused.
    const QString question = Texte::rogner(texte);
    if (question.isEmpty())
        throw ErreurRelais(ErreurRelais::Cas::texteVide);
    if (pointsDeCode(question) > longueurMaxTexte)
        throw ErreurRelais::texteTropLong(longueurMaxTexte);

    RequeteHttp requete = co_await requeteAutorisee(u"api/demandes"_s, "POST");
    requete.entetes.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    JSONEncoder encodeur;
    encodeur.indente = false;
    requete.corps = encodeur.encoder(QJsonObject{{u"agent"_s, agent_.identifiant}, {u"texte"_s, question}});

    const ReponseHttp reponse = co_await executer(std::move(requete), std::move(annulation));
    // Only 201 means created. A 200 here falls through to erreur and becomes
    // relaisIndisponible(200).
    if (reponse.statut == 201) {
        QString identifiant;
        try {
            // A decoding failure leaves the identifier empty, so a missing id and an empty id meet
            // in the single check that follows.
            identifiant = DecodageJSON::requis(objetJSON(reponse.corps), u"id", DecodageJSON::texte);
        } catch (const ErreurDecodage &) {
        }
        if (identifiant.isEmpty())
            throw ErreurRelais(ErreurRelais::Cas::reponseIllisible);
        co_return DemandeID(identifiant);
    }
    // Le chemin de création manque : c'est le relais qui ne va pas, pas la demande.
    if (reponse.statut == 404)
        throw ErreurRelais::relaisIndisponible(404);
    throw erreur(reponse.statut, reponse.corps);
}

QCoro::Task<EtatDemande> RelaisConnector::etat(DemandeID demande, plateforme::Annulation annulation)
{
    // The identifier is pasted into the path as it stands, so it is checked here even though it
    // normally comes from envoyer.
    if (!estIdentifiantValide(demande.valeur))
        throw ErreurRelais(ErreurRelais::Cas::demandeInconnue);
    RequeteHttp requete = co_await requeteAutorisee(u"api/demandes/"_s + demande.valeur, "GET");

    const ReponseHttp reponse = co_await executer(std::move(requete), std::move(annulation));
    if (reponse.statut != 200)
        throw erreur(reponse.statut, reponse.corps);
    QString mot;
    std::optional<QString> texte;
    try {
        const QJsonObject objet = objetJSON(reponse.corps);
        // The state is required, the answer is not: a request still waiting has no text to give.
        mot = DecodageJSON::requis(objet, u"etat", DecodageJSON::texte);
        texte = DecodageJSON::optionnel(objet, u"reponse", DecodageJSON::texte);
    } catch (const ErreurDecodage &) {
        throw ErreurRelais(ErreurRelais::Cas::reponseIllisible);
    }
    // Any text sent with a waiting state is dropped. Two such reads therefore compare equal, and
    // suivre does not yield the state twice.
    if (mot == u"en_attente")
        co_return EtatDemande::enAttente();
    if (mot == u"en_cours")
        co_return EtatDemande::enCours();
    // La réponse et l'erreur viennent du relais : nettoyées ici, avant que rien ne les montre.
    if (mot == u"repondu")
        co_return EtatDemande::repondu(Texte::nettoyer(texte.value_or(QString())));
    if (mot == u"erreur")
        co_return EtatDemande::erreur(Texte::nettoyer(texte.value_or(QString())));
    // An unknown word is a lasting error, so the following stops instead of polling a state it
    // cannot interpret.
    throw ErreurRelais(ErreurRelais::Cas::reponseIllisible);
}

ErreurRelais RelaisConnector::erreur(int code, const QByteArray &donnees)
{
    switch (code) {
    case 400: {
        // The reason stays empty when the body cannot be decoded; the refusal is still reported,
        // with a shorter sentence for the user.
        QString raison;
        try {
            raison = DecodageJSON::requis(objetJSON(donnees), u"erreur", DecodageJSON::texte);
        } catch (const ErreurDecodage &) {
        }
        return ErreurRelais::demandeRefusee(Texte::nettoyer(raison));
    }
    case 401:
    case 403:
        return ErreurRelais(ErreurRelais::Cas::cleRefusee);
    case 404:
        // This reading of 404 suits etat, where the identifier is in the path. envoyer handles its
        // own 404 before calling here.
        return ErreurRelais(ErreurRelais::Cas::demandeInconnue);
    default:
        // Y compris une redirection : elle n'est jamais suivie, la clé ne part pas ailleurs.
        return ErreurRelais::relaisIndisponible(code);
    }
}

QCoro::Task<RequeteHttp> RelaisConnector::requeteAutorisee(QString chemin, QByteArray methode) const
{
    std::optional<QString> cle;
    try {
        // The read is awaited inside the try, so a failure that surfaces when the coroutine
        // resumes is translated too.
        cle = co_await lireCle_();
    } catch (const Trousseau::Erreur &erreur) {
        throw ErreurRelais::trousseau(erreur.statut);
    } catch (...) {
        throw ErreurRelais(ErreurRelais::Cas::cleIllisible);
    }
    if (!cle || cle->isEmpty())
        throw ErreurRelais(ErreurRelais::Cas::cleAbsente);
    if (!estCleSure(*cle))
        throw ErreurRelais(ErreurRelais::Cas::cleIllisible);

    // Le chemin s'ajoute en composantes à celui de l'adresse de base, qui reste devant.
    Adresse::Parties parties = adresse_.parties();
    // Dropping one trailing slash avoids a double one: a base path "/relais/" gives
    // "/relais/api/demandes", and an empty base path gives "/api/demandes".
    if (parties.chemin.endsWith(u'/'))
        parties.chemin.chop(1);
    parties.chemin += u'/';
    parties.chemin += chemin;
    const std::optional<Adresse> adresse = Adresse::composer(parties);

    RequeteHttp requete;
    requete.methode = std::move(methode);
    // When the parts do not form an address, the request carries an empty QUrl. Strict mode keeps
    // Qt from repairing a malformed text into another address.
    requete.adresse = adresse ? QUrl(adresse->texte(), QUrl::StrictMode) : QUrl();
    // Quinze secondes au plus, en tout : un relais qui répond par bribes ne retient pas la demande.
    requete.delai = delaiAppel;
    requete.delaiTotal = delaiAppel;
    requete.entetes = {{"Authorization", "Bearer " + cle->toUtf8()}, {"Accept", "application/json"}};
    co_return requete;
}

QCoro::Task<ReponseHttp> RelaisConnector::executer(RequeteHttp requete, plateforme::Annulation annulation) const
{
    try {
        // The co_await must stay inside the try: returning the task unawaited would let its
        // ErreurHttp escape untranslated. Cancellation is not an ErreurHttp and passes through
        // unchanged.
        co_return co_await session_.envoyer(std::move(requete), std::move(annulation));
    } catch (const ErreurHttp &echec) {
        // Une réponse démesurée ou qui n'est pas du HTTP ne se lit pas.
        if (echec.code == ErreurHttp::Code::reponseTropGrande || echec.code == ErreurHttp::Code::reponseInvalide)
            throw ErreurRelais(ErreurRelais::Cas::reponseIllisible);
        // This case is transient, so suivre retries it; the unreadable replies above are not and
        // end the following at once.
        throw ErreurRelais::reseau(echec.code);
    }
}

} // namespace corvane
