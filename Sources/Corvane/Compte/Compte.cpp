/*
 * Runs the account's life: sign-in by mailed code or link, session resumption, sign-out, the
 * device list and periodic synchronisation. Setters publish state and emit a signal on change,
 * while the work happens in coroutines that hold a QPointer to the account and test it after each
 * wait. The token lives in the keyring and the sync state in a file; ouvrir joins them into a
 * MoteurSynchro and oublierLaSession undoes this. Both raise generation_, which lets late results
 * of an earlier session be discarded. Links that arrive during a keyring wait are queued and
 * replayed afterwards.
 */
#include "Corvane/Compte/Compte.h"

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fondations/DatesRelatives.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Lecture/Lecture.h"

#include <QCoroFuture>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <type_traits>
#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le 1er janvier 2001 UTC, origine des dates de la demande de code.
constexpr double origine2001 = 978'307'200.0;
// Une demande de code tient en quelques dizaines d'octets.
constexpr qint64 tailleMaxDemande = 64 * 1024;

// Seconds with a fractional part, negative before 2001. One minute past midnight UTC on 1 January
// 2001 is 978307260 in Unix time and gives 60.0 here.
double secondesDepuis2001(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch()) / 1000.0 - origine2001;
}

// Les postes de la liste autres que celui-ci.
qint64 autresPostes(const QList<AppareilSynchronise> &appareils)
{
    return std::count_if(appareils.cbegin(), appareils.cend(), [](const AppareilSynchronise &a) { return !a.ceMac; });
}

} // namespace

Compte::Compte(Raccourcis &raccourcis, ClientCompte client, QString serviceTrousseau, QString appareil,
               Services services, QObject *parent)
    : QObject(parent)
    , client_(std::move(client))
    , raccourcis_(&raccourcis)
    , dossier_(raccourcis.dossier())
    , serviceTrousseau_(std::move(serviceTrousseau))
    , appareil_(std::move(appareil))
    , services_(services)
{
    // A local edit arms the delayed pass. The store announces these edits by a signal of their
    // own, which is what starts a synchronisation outside the timer.
    connect(&raccourcis, &Raccourcis::modifieLocalement, this, &Compte::apresModificationLocale);
}

Compte::~Compte()
{
    // Le planificateur survit au compte : ses minuteries ne doivent pas le rappeler.
    if (minuterie_)
        services_.planificateur.annuler(*minuterie_);
    if (attenteModification_)
        services_.planificateur.annuler(*attenteModification_);
    if (annonceAttente_)
        services_.planificateur.annuler(*annonceAttente_);
    // A running tacheSynchro shares ownership of the engine, which can therefore outlive the
    // account. It has to be told to stop, as destroying this pointer may not end it.
    if (moteur_)
        moteur_->arreter();
}

std::unique_ptr<Compte> Compte::essai(const Etape &etape, const QDateTime &maintenant,
                                      plateforme::TransportHttp &transport, Services services,
                                      std::optional<QString> dossier)
{
    std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::move(dossier), Localisation::partagee().langue(), services.horloge);
    // The account is built on a reference to the store, so the store comes first. The unique_ptr
    // keeps ownership until the account exists, and frees the store if the construction throws.
    auto compte = std::make_unique<Compte>(*raccourcis, ClientCompte(ServeurPimlet::adresse(), transport),
                                           Trousseau::serviceEssai(), u"essai-ce-mac"_s, services);
    // Le magasin part avec le compte.
    raccourcis.release()->setParent(compte.get());
    // Setting the stage creates no engine and starts no timer: a trial account shown as connected
    // gets its devices and date from the lines below and sends nothing by itself.
    compte->definirEtape(etape);
    if (etape.cas == Etape::Cas::connecte) {
        compte->raccourcis_->definirSynchronise(compte->synchroActive());
        compte->definirAppareils({
            // Les noms d'hôte que des ordinateurs sous Linux donnent d'eux-mêmes.
            {u"essai-0"_s, u"camille-desktop"_s, maintenant.addSecs(-60), true},
            {u"essai-1"_s, u"office-pc"_s, maintenant.addSecs(-40), false},
            {u"essai-2"_s, u"camille-laptop"_s, maintenant.addSecs(-10'800), false},
        });
        compte->definirDerniereSynchro(maintenant.addSecs(-60));
    }
    return compte;
}

Compte &Compte::horsLigneEssai(plateforme::TransportHttp &transport, Services services)
{
    // Il vit jusqu'à la fin du programme, sans propriétaire.
    static Compte *const unique =
        essai(Etape::deconnecte(), services.horloge.maintenant(), transport, services).release();
    return *unique;
}

QString Compte::identifiantDeCeMac(const plateforme::IdentiteMachine &machine, const plateforme::Session &session)
{
    // The hardware identifier is preferred, then the host name, then an empty string. The result
    // is combined with the user name, so two users of one machine are told apart by that second
    // argument.
    const QString materiel = machine.materiel().value_or(machine.nom().value_or(QString()));
    return IdentifiantAppareil::calculer(materiel, session.nomUtilisateur());
}

QString Compte::nomDeCeMac(const plateforme::IdentiteMachine &machine)
{
    return NomAppareil::nettoyer(machine.nom().value_or(NomAppareil::parDefaut.toString()));
}

ContexteMac Compte::contexteDeCeMac(const plateforme::CatalogueApplications &catalogue, const QString &maison)
{
    // The two catalogue lambdas hold a reference, so the catalogue must live as long as the
    // context, which ouvrir hands over to the engine.
    return ContexteMac{
        .dossierPersonnel = maison,
        .langue = Localisation::partagee().langue(),
        .existe = [](const QString &chemin) { return !chemin.isEmpty() && QFileInfo::exists(chemin); },
        // Une application se désigne ici par l'identifiant de son entrée de bureau.
        .appliPourPaquet = [&catalogue](const QString &paquet) { return catalogue.chemin(paquet); },
        .paquetDeLAppli = [&catalogue](const QString &chemin) { return catalogue.identifiant(chemin); },
    };
}

QString Compte::adresseMail(QStringView saisie)
{
    return Texte::rogner(saisie).toLower();
}

QString Compte::chiffresDuCode(QStringView saisie)
{
    // Le serveur n'attend que des chiffres 0 à 9 : « ½ », « ² » ou les chiffres d'autres écritures ne sont
    // pas de ceux-là.
    QString chiffres;
    // Other characters are dropped rather than refused, so a code pasted as "12 34-56" becomes
    // "123456".
    for (const QChar c : saisie) {
        if (c >= u'0' && c <= u'9')
            chiffres += c;
    }
    return chiffres;
}

// ---- État publié

void Compte::definirAdresseSaisie(const QString &adresse)
{
    // An unchanged value emits nothing, which keeps a view that writes back what it has just
    // received from looping. The setters below follow the same rule, and store the value before
    // emitting so that a slot reads the new one.
    if (adresse == adresseSaisie_)
        return;
    adresseSaisie_ = adresse;
    Q_EMIT adresseSaisieChangee();
}

void Compte::definirCodeSaisi(const QString &code)
{
    if (code == codeSaisi_)
        return;
    codeSaisi_ = code;
    Q_EMIT codeSaisiChange();
}

void Compte::definirEtape(Etape etape)
{
    if (etape == etape_)
        return;
    etape_ = std::move(etape);
    Q_EMIT etapeChangee();
}

void Compte::definirAppareils(QList<AppareilSynchronise> appareils)
{
    if (appareils == appareils_)
        return;
    appareils_ = std::move(appareils);
    Q_EMIT appareilsChanges();
}

void Compte::majOccupe()
{
    // Busy is the union of three independent causes, recomputed whenever one of them moves. If a
    // keyring wait ends while an action is still running, the result stays true and no signal is
    // sent.
    const bool occupe = actionEnCours_ || repriseEnCours_ || attenteAnnoncee_;
    if (occupe == occupe_)
        return;
    occupe_ = occupe;
    Q_EMIT occupeChange();
}

void Compte::definirMessage(std::optional<QString> message)
{
    if (message == message_)
        return;
    message_ = std::move(message);
    Q_EMIT messageChange();
}

void Compte::definirDerniereIssue(std::optional<MoteurSynchro::Issue> issue)
{
    if (issue == derniereIssue_)
        return;
    derniereIssue_ = std::move(issue);
    Q_EMIT derniereIssueChangee();
}

void Compte::definirDerniereSynchro(std::optional<QDateTime> date)
{
    if (date == derniereSynchro_)
        return;
    derniereSynchro_ = std::move(date);
    Q_EMIT derniereSynchroChangee();
}

// ---- Fichiers et trousseau

QString Compte::chemin(QStringView nom) const
{
    return QDir(dossier_).filePath(nom.toString());
}

QFuture<plateforme::MotsDePasse::Lecture> Compte::lireJeton() const
{
    return services_.motsDePasse.lireSansAttendre(
        Trousseau::base(serviceTrousseau_, Trousseau::compteSession.toString()));
}

std::optional<QString> Compte::jetonLu(const plateforme::MotsDePasse::Lecture &lecture)
{
    // Merges "no token" and "keyring refused" into one empty result, so callers have a single case
    // to handle.
    try {
        return Trousseau::texte(lecture);
    } catch (const Trousseau::Erreur &) {
        // Un trousseau qui refuse vaut une session absente.
        return std::nullopt;
    }
}

namespace {

// L'issue d'un futur du trousseau qui n'en porte aucune : personne n'a répondu.
template <typename T>
T sansReponse()
{
    // A read is described by a status and an optional value, a write or a deletion by the status
    // alone; both forms report the keyring as unavailable.
    if constexpr (std::is_same_v<T, plateforme::MotsDePasse::Lecture>)
        return {plateforme::MotsDePasse::indisponible, std::nullopt};
    else
        return plateforme::MotsDePasse::indisponible;
}

} // namespace

// Waits for a keyring future without blocking the thread. An empty result means that the account
// was destroyed meanwhile, and the caller must then touch none of its members. The account must
// still exist on entry, because the wait is counted on it before the first suspension. Callers
// that resume from here also call suivreLiensEnAttente, without which queued links would stay
// where they are.
template <typename T>
QCoro::Task<std::optional<T>> Compte::attendreTrousseau(QPointer<Compte> compte, QFuture<T> futur)
{
    // Déjà là (un trousseau en mémoire) : rien ne s'attend ni ne se publie.
    if (!futur.isFinished()) {
        compte->commencerAttente();
        // Awaiting the future as void waits for its end without taking a result, since a cancelled
        // future may hold none. The resultCount() test below then chooses between the real result
        // and sansReponse.
        co_await QFuture<void>(futur);
        if (!compte)
            co_return std::nullopt;
        compte->finirAttente();
    }
    co_return futur.resultCount() > 0 ? futur.result() : sansReponse<T>();
}

void Compte::commencerAttente()
{
    // Waits can overlap, and only the first arms the announcement. With two of them the counter
    // goes 1, 2, 1, 0: one timer is set, and finirAttente does its work at 0.
    if (++attentesTrousseau_ > 1)
        return;
    // The wait is published only once the delay has passed, so a keyring that answers quickly does
    // not make the interface flicker through a busy state.
    annonceAttente_ = services_.planificateur.apres(delaiAnnonceTrousseau, [compte = QPointer<Compte>(this)] {
        if (!compte)
            return;
        compte->annonceAttente_.reset();
        compte->attenteAnnoncee_ = true;
        Q_EMIT compte->attenteTrousseauChangee();
        compte->majOccupe();
    });
}

void Compte::finirAttente()
{
    if (--attentesTrousseau_ > 0)
        return;
    // Still set when the answer came before the announcement; the timer must then go, or it would
    // announce a wait that is already over.
    if (annonceAttente_) {
        services_.planificateur.annuler(*annonceAttente_);
        annonceAttente_.reset();
    }
    // Clears the flag and reads its old value in one step. A wait that was never announced ends
    // here without a signal, so the start and end signals stay paired.
    if (!std::exchange(attenteAnnoncee_, false))
        return;
    Q_EMIT attenteTrousseauChangee();
    majOccupe();
}

void Compte::suivreLiensEnAttente()
{
    // Un lien qui fait de nouveau attendre le trousseau laisse les suivants derrière lui.
    QPointer<Compte> compte(this);
    // The account is tested on each turn because recevoirLien emits signals, and a slot may
    // destroy it. The counter is tested too: during a wait recevoirLien would put the link back at
    // the end of the queue and the loop would not finish.
    while (compte && attentesTrousseau_ == 0 && !liensEnAttente_.isEmpty())
        recevoirLien(liensEnAttente_.takeFirst());
}

void Compte::noterDemande(const QString &email)
{
    JSONEncoder encodeur;
    encodeur.indente = false;
    try {
        // The date uses the 2001 scale, the same one recevoirLien uses to compute the age of the
        // request; both sides have to change together.
        const QByteArray octets = encodeur.encoder(
            QJsonObject{{u"email"_s, email}, {u"le"_s, secondesDepuis2001(services_.horloge.maintenant())}});
        Fichiers::ecrireAtomique(chemin(nomDemande), octets);
    } catch (const std::exception &) {
        // La demande sert seulement à expliquer un lien ouvert plus tard : son absence n'empêche rien.
    }
}

void Compte::oublierDemande()
{
    QFile::remove(chemin(nomDemande));
}

std::optional<Compte::Demande> Compte::lireDemande() const
{
    // Un tube ou un fichier démesuré à sa place ne retient pas le fil principal : il est illisible.
    const Lecture<QByteArray> octets = LecteurFichiers::lire(chemin(nomDemande), tailleMaxDemande);
    const auto *lus = std::get_if<QByteArray>(&octets);
    if (!lus)
        return std::nullopt;
    // Broken JSON yields a null document, so the isObject() test covers both a syntax error and a
    // document of another kind.
    const QJsonDocument document = QJsonDocument::fromJson(*lus);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue email = document.object().value(u"email");
    const QJsonValue le = document.object().value(u"le");
    // A date that is not finite is rejected because the age test could not handle it: plus
    // infinity would give an age of minus infinity, which is below the limit at whatever time it
    // is read.
    if (!email.isString() || !le.isDouble() || !std::isfinite(le.toDouble()))
        return std::nullopt;
    return Demande{email.toString(), le.toDouble()};
}

void Compte::mettreEtatDeCote(const char *raison)
{
    qCCritical(Journal::general, "état de la synchro illisible : %s", raison);
    const QString cheminEtat = chemin(nomEtat);
    // When the move fails and something is still at that path, the flag makes enregistrerEtat
    // refuse to write. exists() follows symbolic links and reports a dangling one as absent, hence
    // the separate isSymLink() test.
    if (Raccourcis::mettreDeCote(cheminEtat, services_.horloge.maintenant(), services_.horloge.fuseau()))
        return;
    // Resté en place : le réécrire perdrait ce qu'il contient.
    etatIntouchable_ = QFileInfo::exists(cheminEtat) || QFileInfo(cheminEtat).isSymLink();
}

bool Compte::enregistrerEtat(const EtatSynchro &etat)
{
    // The result reaches the engine through the callback set in ouvrir, so a blocked or failed
    // write is reported to it as false instead of as an exception.
    if (etatIntouchable_) {
        qCCritical(Journal::general, "état de la synchro non enregistré : l'ancien fichier, illisible, reste en place");
        return false;
    }
    try {
        etat.ecrire(chemin(nomEtat));
        return true;
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "état de la synchro non enregistré : %s", erreur.what());
        return false;
    }
}

// ---- Connexion

void Compte::reprendre()
{
    // A QCoro task runs up to its first real suspension before the call returns. The flag set in
    // tacheReprise is therefore already up if reprendre is called again during the wait.
    if (repriseEnCours_)
        return;
    // Un trousseau lent (une invite de déverrouillage à l'ouverture de session) ne retient pas le démarrage.
    tacheReprise(QPointer<Compte>(this), services_.motsDePasse.lireSansAttendre(
                                             Trousseau::base(serviceTrousseau_, Trousseau::compteSession.toString())));
}

QCoro::Task<> Compte::tacheReprise(QPointer<Compte> compte, QFuture<plateforme::MotsDePasse::Lecture> lecture)
{
    // Déjà lue (un trousseau en mémoire), la reprise se fait tout de suite, sans rien publier de plus.
    const bool attendue = !lecture.isFinished();
    compte->repriseEnCours_ = true;
    if (attendue)
        compte->majOccupe();
    const std::optional<plateforme::MotsDePasse::Lecture> lue = co_await attendreTrousseau(compte, std::move(lecture));
    if (!lue)
        co_return;
    compte->repriseEnCours_ = false;
    if (attendue)
        compte->majOccupe();
    // The resumption comes before the queued links, so that a link received at startup finds the
    // stage already settled and is ignored if the session has been reopened.
    compte->reprendreAvec(jetonLu(*lue));
    compte->suivreLiensEnAttente();
}

void Compte::reprendreAvec(const std::optional<QString> &jeton)
{
    // Without a token nothing is deleted: the state file stays, and connecteAvec can reuse it if
    // the same account signs in again on this machine.
    if (!jeton)
        return;
    std::optional<EtatSynchro> etat;
    try {
        etat = EtatSynchro::lire(chemin(nomEtat));
    } catch (const std::exception &) {
        // Sans état lisible, la session n'est pas reprise ; le jeton attend la prochaine connexion.
        return;
    }
    switch (etat->reprise(appareil_)) {
    case EtatSynchro::Reprise::reprendre:
        // ouvrir must come first, because it raises generation_ and actualiserAvec stamps its task
        // with the current value; in the other order the reply would be discarded as stale. The
        // first pass is not started here: passeDueApresReprise_ leaves it to tacheActualiser, once
        // the server has accepted the token.
        ouvrir(*jeton, *etat);
        passeDueApresReprise_ = true;
        reprendreMinuterie();
        // Le jeton vient d'être lu : pas de seconde lecture.
        actualiserAvec(QtFuture::makeReadyFuture(
            plateforme::MotsDePasse::Lecture{plateforme::MotsDePasse::reussi, jeton->toUtf8()}));
        break;
    // This case and the next both drop the token and the session; only this one leaves a message
    // to explain it.
    case EtatSynchro::Reprise::macRecopie:
        oublierLaSession();
        definirMessage(Localisation::texte(
            u"Ce Mac a été recopié depuis un autre. Reconnectez-vous pour synchroniser ses raccourcis."));
        break;
    case EtatSynchro::Reprise::appareilInconnu:
        oublierLaSession();
        break;
    }
}

void Compte::demanderCode()
{
    if (occupe_)
        return;
    const QString email = adresseMail(adresseSaisie_);
    if (email.isEmpty()) {
        // Une adresse vide n'a rien à demander au serveur.
        definirMessage(texte(ErreurCompte(ErreurCompte::Cas::adresseInvalide)));
        return;
    }
    // A new verifier is drawn for each request. It travels inside the operation and reaches
    // verificateur_ only if the server accepts the request.
    const QString verificateur = PKCE::verificateur();
    agir([this, email, verificateur] { return operationCode(QPointer<Compte>(this), client_, email, verificateur); });
}

QCoro::Task<> Compte::operationCode(QPointer<Compte> compte, ClientCompte client, QString email, QString verificateur)
{
    // The server receives the challenge derived from the verifier, not the verifier itself. If the
    // call throws, nothing below runs, and the previous stage, code and verifier stay as they
    // were.
    co_await client.demanderCode(email, Localisation::partagee().langue(), PKCE::defi(verificateur));
    if (!compte)
        co_return;
    compte->verificateur_ = verificateur;
    compte->noterDemande(email);
    compte->definirCodeSaisi(QString());
    compte->definirEtape(Etape::codeEnvoye(email));
}

void Compte::seConnecterParCode()
{
    if (etape_.cas != Etape::Cas::codeEnvoye || occupe_)
        return;
    const QString code = chiffresDuCode(codeSaisi_);
    agir([this, email = etape_.email, code] {
        return operationConnexion(QPointer<Compte>(this), client_, email, appareil_, code, std::nullopt);
    });
}

QCoro::Task<> Compte::operationConnexion(QPointer<Compte> compte, ClientCompte client, QString email, QString appareil,
                                         QString code, std::optional<QString> verificateur)
{
    // `code` est le jeton du lien quand un vérificateur l'accompagne.
    SessionOuverte session;
    // A verifier selects the overload that signs in with a link token; without one, the typed code
    // is sent. Both return the same kind of session, so the rest of the path is shared.
    if (verificateur)
        session = co_await client.connecter(email, appareil, code, *verificateur);
    else
        session = co_await client.connecter(email, appareil, code);
    if (!compte) {
        // Plus personne pour garder la session : elle est fermée sur le serveur plutôt que laissée ouverte.
        tacheDeconnexion(client, session.jeton);
        co_return;
    }
    co_await connecte(compte, std::move(client), std::move(email), std::move(session));
}

void Compte::recevoirLien(const QUrl &lien)
{
    // While the keyring is answering, a resumption or a sign-out may still change the stage, and
    // the decision below depends on it. The link is kept until the wait is over.
    if (attentesTrousseau_ > 0) {
        liensEnAttente_.append(lien);
        return;
    }
    const std::optional<QString> jeton = ClientCompte::jetonDuLien(lien);
    if (!jeton) {
        // Un lien du programme mal formé : l'utilisateur l'apprend, rien d'autre ne change.
        if (lien.scheme().compare(ServeurPimlet::schemaAppli, Qt::CaseInsensitive) == 0)
            definirMessage(Localisation::texte(u"Ce lien de connexion n'est pas valide."));
        return;
    }
    // Unlike the wait above, this drops the link without a message: it is not queued, and opening
    // it again once the account is free is up to the user.
    if (occupe_ || etape_.cas == Etape::Cas::connecte)
        return;
    // A link needs both the address and the verifier of the request, and these are in memory only
    // if this run of the program made it.
    if (etape_.cas == Etape::Cas::codeEnvoye && verificateur_) {
        agir([this, email = etape_.email, jeton = *jeton, verificateur = *verificateur_] {
            return operationConnexion(QPointer<Compte>(this), client_, email, appareil_, jeton, verificateur);
        });
        return;
    }
    // Le vérificateur de la demande n'est pas ici (demande faite ailleurs, ou avant un redémarrage) :
    // seul le code reçu par mail peut encore servir.
    const std::optional<Demande> demande = lireDemande();
    // The note left by noterDemande serves here. While it is recent enough, the stage returns to
    // the code entry with the noted address and verificateur_ is not filled in, so the typed code
    // remains the way in. A note that is too old, missing or unreadable leads to the other message
    // and leaves the stage alone.
    if (demande && secondesDepuis2001(services_.horloge.maintenant()) - demande->le < ageMaxDemande) {
        definirEtape(Etape::codeEnvoye(demande->email));
        definirMessage(
            Localisation::texte(u"Ce lien vient d'une demande faite ailleurs. Tapez plutôt le code reçu par mail."));
    } else {
        definirMessage(Localisation::texte(u"Ce lien ne peut plus servir sur ce Mac. Demandez un nouveau code."));
    }
}

void Compte::changerDAdresse()
{
    oublierDemande();
    // The verifier goes with the address it was drawn for; otherwise a link for the old request
    // could still pass the test in recevoirLien after a change of address.
    verificateur_.reset();
    definirCodeSaisi(QString());
    definirMessage(std::nullopt);
    definirEtape(Etape::deconnecte());
}

QCoro::Task<> Compte::connecte(QPointer<Compte> compte, ClientCompte client, QString email, SessionOuverte session)
{
    // The token goes to the keyring before anything is opened: the session becomes active only if
    // it can be found again at the next start.
    QFuture<qint32> ecriture = compte->services_.motsDePasse.ecrireSansAttendre(
        Trousseau::base(compte->serviceTrousseau_, Trousseau::compteSession.toString()), session.jeton.toUtf8(),
        Trousseau::libelleSession());
    const std::optional<qint32> statut = co_await attendreTrousseau(compte, std::move(ecriture));
    // The account disappeared during the write. The session is closed on the server with the
    // copies of the client and token that this coroutine owns.
    if (!statut) {
        tacheDeconnexion(std::move(client), session.jeton);
        co_return;
    }
    compte->connecteAvec(email, session, *statut);
    compte->suivreLiensEnAttente();
}

void Compte::connecteAvec(const QString &email, const SessionOuverte &session, qint32 statutTrousseau)
{
    if (statutTrousseau != plateforme::MotsDePasse::reussi) {
        const Trousseau::Erreur erreur(statutTrousseau);
        qCCritical(Journal::general, "session non gardée dans le trousseau : %s", qUtf8Printable(erreur.description()));
        // Une session que personne ne garde ne doit pas rester ouverte sur le serveur.
        tacheDeconnexion(client_, session.jeton);
        definirMessage(Localisation::texte(u"Pimlet n'a pas pu garder votre session dans le trousseau. %1")
                           .arg(erreur.explication()));
        return;
    }

    // L'état gardé ne resert qu'au même compte sur ce même ordinateur ; sinon tout repart d'une première synchro.
    // Illisible, il est mis de côté comme tout fichier de données, jamais écrasé.
    std::optional<EtatSynchro> etat;
    // The file is examined afresh for this sign-in, so an earlier verdict no longer counts;
    // mettreEtatDeCote raises the flag again if needed.
    etatIntouchable_ = false;
    try {
        etat = EtatSynchro::lire(chemin(nomEtat));
    } catch (const ErreurFichier &erreur) {
        // A missing file is the normal case of a first sign-in. Other read errors mean that
        // something is there and has to be preserved.
        if (erreur.code != ENOENT)
            mettreEtatDeCote(erreur.what());
    } catch (const std::exception &erreur) {
        mettreEtatDeCote(erreur.what());
    }
    // The three tests keep one account's sync state from being applied to another. A readable file
    // noted for another address is replaced by a new state, even on the same machine.
    if (!etat || etat->compte != email || etat->reprise(appareil_) != EtatSynchro::Reprise::reprendre)
        etat = EtatSynchro(email, appareil_);
    // Un échec se dit à la fin de la première passe, qui réécrit l'état.
    static_cast<void>(enregistrerEtat(*etat));

    oublierDemande();
    verificateur_.reset();
    definirCodeSaisi(QString());
    definirMessage(std::nullopt);
    // synchroniser is called directly below. If the flag were left up, the end of tacheActualiser
    // would ask for a second pass.
    passeDueApresReprise_ = false;
    ouvrir(session.jeton, *etat);
    if (!minuterie_)
        reprendreMinuterie();
    // The token just received is wrapped in a finished future, so the device list is requested
    // without going back to the keyring.
    actualiserAvec(QtFuture::makeReadyFuture(
        plateforme::MotsDePasse::Lecture{plateforme::MotsDePasse::reussi, session.jeton.toUtf8()}));
    synchroniser(false);
}

// The local session is forgotten at once, without waiting for the keyring or the network. The
// revocation continues in its own task with a copy of the client and the token it has read.
void Compte::seDeconnecter()
{
    // Lu avant que l'oubli ne l'efface : les appels au trousseau se font dans l'ordre de leurs demandes.
    tacheDeconnexionGardee(QPointer<Compte>(this), client_, lireJeton());
    oublierLaSession();
}

QCoro::Task<> Compte::tacheDeconnexionGardee(QPointer<Compte> compte, ClientCompte client,
                                             QFuture<plateforme::MotsDePasse::Lecture> lecture)
{
    const std::optional<plateforme::MotsDePasse::Lecture> lue = co_await attendreTrousseau(compte, std::move(lecture));
    if (!lue)
        co_return;
    if (const std::optional<QString> jeton = jetonLu(*lue))
        tacheDeconnexion(std::move(client), *jeton);
    compte->suivreLiensEnAttente();
}

// Takes the client and the token by value so that it can go on after the account is gone. The
// catch keeps exceptions inside, since callers drop the task and nobody would receive them.
QCoro::Task<> Compte::tacheDeconnexion(ClientCompte client, QString jeton)
{
    try {
        co_await client.deconnecter(std::move(jeton));
    } catch (...) {
        // Hors ligne ou refusée : la session locale est déjà oubliée, rien à dire.
    }
}

void Compte::oublierLaSession()
{
    const QFuture<qint32> suppression = services_.motsDePasse.supprimerSansAttendre(
        Trousseau::base(serviceTrousseau_, Trousseau::compteSession.toString()));
    // Un état illisible resté en place n'est pas le nôtre à jeter.
    if (!etatIntouchable_)
        QFile::remove(chemin(nomEtat));
    etatIntouchable_ = false;
    if (moteur_)
        moteur_->arreter();
    // Makes tasks already under way stale: a pass or device list started at generation 4 comes
    // back, finds 5, and changes nothing in the account.
    ++generation_;
    // Read before the pointer is cleared. The signal is sent after the reset, so that a slot sees
    // synchronisation already off, and only if an engine existed.
    const bool etaitActive = moteur_ != nullptr;
    moteur_.reset();
    if (raccourcis_)
        raccourcis_->definirSynchronise(false);
    if (etaitActive)
        Q_EMIT synchroActiveChangee();
    if (minuterie_) {
        services_.planificateur.annuler(*minuterie_);
        minuterie_.reset();
    }
    passeDueApresReprise_ = false;
    definirAppareils({});
    definirDerniereIssue(std::nullopt);
    definirDerniereSynchro(std::nullopt);
    verificateur_.reset();
    definirEtape(Etape::deconnecte());
    // Comes last because a deletion that has already finished makes the task run on without
    // suspending, and it then replays the queued links. They must find the stage set to signed out
    // and the verifier gone.
    tacheOubli(QPointer<Compte>(this), suppression);
}

QCoro::Task<> Compte::tacheOubli(QPointer<Compte> compte, QFuture<qint32> suppression)
{
    // Un échec laisse un jeton que le serveur ne reconnaîtra plus : rien à en dire.
    const std::optional<qint32> statut = co_await attendreTrousseau(compte, std::move(suppression));
    if (!statut)
        co_return;
    compte->suivreLiensEnAttente();
}

void Compte::agir(std::function<QCoro::Task<>()> operation)
{
    // The flag is raised and the old message cleared before operation() is called, since the task
    // starts running inside that call and may set a message of its own before its first wait.
    actionEnCours_ = true;
    majOccupe();
    definirMessage(std::nullopt);
    suivreAction(QPointer<Compte>(this), operation());
}

QCoro::Task<> Compte::suivreAction(QPointer<Compte> compte, QCoro::Task<> operation)
{
    std::optional<QString> echec;
    try {
        co_await std::move(operation);
    } catch (const ErreurCompte &erreur) {
        echec = texte(erreur);
    } catch (...) {
        // What is not an ErreurCompte, such as a refusal by the transport or an encoding error, is
        // shown with the offline sentence.
        echec = texte(ErreurCompte(ErreurCompte::Cas::horsLigne));
    }
    if (!compte)
        co_return;
    // Without an exception the message is left alone: connecteAvec may have just explained a
    // keyring failure, and overwriting it would hide that.
    if (echec)
        compte->definirMessage(echec);
    compte->actionEnCours_ = false;
    compte->majOccupe();
}

QString Compte::texte(const ErreurCompte &erreur)
{
    using Cas = ErreurCompte::Cas;
    // The switch has no default, so a compiler that warns about unhandled values can point out a
    // new case. The three codes that only break share the general sentence at the end.
    switch (erreur.cas) {
    case Cas::adresseInvalide:
        return Localisation::texte(u"Cette adresse mail n'est pas valide.");
    case Cas::tropDeDemandes:
        return Localisation::texte(u"Vous avez fait trop de demandes. Réessayez dans un moment.");
    case Cas::envoiIndisponible:
        return Localisation::texte(u"Pimlet ne peut pas envoyer de mail pour le moment. Réessayez plus tard.");
    case Cas::codeFaux:
        return Localisation::texte(u"Ce code n'est pas le bon. Vérifiez le dernier mail reçu.");
    case Cas::codeExpire:
        return Localisation::texte(u"Ce code n'est plus valable. Demandez-en un nouveau.");
    case Cas::tropDEssais:
        return Localisation::texte(u"Vous avez fait trop d'essais avec ce code. Demandez-en un nouveau.");
    case Cas::lienInvalide:
        return Localisation::texte(
            u"Ce lien n'est plus valable. Tapez le code reçu par mail ou demandez-en un nouveau.");
    case Cas::sessionInvalide:
        return Localisation::texte(u"Votre session a pris fin. Reconnectez-vous pour synchroniser vos raccourcis.");
    case Cas::carnetTropGrand:
        return Localisation::texte(u"Vos raccourcis dépassent la taille permise pour la synchro.");
    case Cas::tropDAppareils:
        return Localisation::texte(u"Votre compte a déjà le nombre maximal de Macs. Retirez-en un ci-dessous.");
    case Cas::horsLigne:
        return Localisation::texte(u"Pimlet n'arrive pas à joindre son serveur. La synchro reprendra toute seule.");
    case Cas::requeteInvalide:
    case Cas::serviceIndisponible:
    case Cas::reponseInattendue:
        break;
    }
    return Localisation::texte(u"Le serveur de Pimlet ne répond pas pour le moment. Réessayez dans un moment.");
}

// ---- Synchronisation

void Compte::ouvrir(const QString &jeton, const EtatSynchro &etat)
{
    // Raised before the new engine exists, so that results from the one being replaced are already
    // stale when they arrive.
    ++generation_;
    if (moteur_)
        moteur_->arreter();
    definirEtape(Etape::connecte(etat.compte));
    definirDerniereSynchro(etat.derniereSynchro);

    // Le magasin est tenu faiblement : parti, il ne donne plus rien et refuse tout.
    const QPointer<Raccourcis> magasin = raccourcis_;
    const plateforme::Horloge *horloge = &services_.horloge;
    // The engine can outlive the account and the store, so its callbacks test weak pointers before
    // using either. A false or empty result tells it that reading or saving was not possible.
    MoteurSynchro::Branchements branchements(
        [magasin] { return magasin ? magasin->carnetPourSynchro() : std::nullopt; },
        [magasin](const CarnetRaccourcis &carnet) { return magasin && magasin->remplacerParSynchro(carnet); },
        [magasin] { return magasin && magasin->copieAvantSynchro(); },
        // Le moteur garde son état en mémoire et le réécrit après la passe suivante.
        [compte = QPointer<Compte>(this)](const EtatSynchro &aGarder) {
            return compte && compte->enregistrerEtat(aGarder);
        },
        contexteDeCeMac(services_.catalogue), nomDeCeMac(services_.machine),
        [horloge] { return horloge->maintenant(); });
    // The engine receives its own copy of the client, shared with nobody here, so its requests do
    // not depend on the account's member staying alive.
    moteur_ =
        std::make_shared<MoteurSynchro>(std::make_shared<ClientCompte>(client_), jeton, etat, std::move(branchements));
    if (raccourcis_)
        raccourcis_->definirSynchronise(true);
    Q_EMIT synchroActiveChangee();
}

void Compte::reprendreMinuterie()
{
    // The old timer is cancelled before its handle is overwritten; otherwise it would keep firing
    // with no way left to stop it.
    if (minuterie_)
        services_.planificateur.annuler(*minuterie_);
    minuterie_ = services_.planificateur.repeter(intervalleSynchro, [compte = QPointer<Compte>(this)] {
        if (compte)
            compte->synchroniser(false);
    });
}

void Compte::apresModificationLocale()
{
    // Une rafale de modifications ne demande qu'une passe, le délai passé après la dernière.
    if (attenteModification_)
        services_.planificateur.annuler(*attenteModification_);
    // Each edit cancels the timer and sets a new one. With three edits closer together than the
    // delay, the first two timers are cancelled and the third alone starts a pass.
    attenteModification_ = services_.planificateur.apres(delaiApresModification, [compte = QPointer<Compte>(this)] {
        if (!compte)
            return;
        // The timer has fired, so its handle is forgotten first; a later edit must not try to
        // cancel it.
        compte->attenteModification_.reset();
        compte->synchroniser(true);
    });
}

void Compte::synchroniser(bool apresUnGeste)
{
    // Edits made while signed out also arrive here, and end here for want of an engine.
    if (!moteur_)
        return;
    // The task takes a shared pointer to the engine and the current generation, so it can finish a
    // pass even if the session is closed meanwhile, and can tell that this happened.
    tacheSynchro(QPointer<Compte>(this), moteur_, apresUnGeste, generation_);
}

QCoro::Task<> Compte::tacheSynchro(QPointer<Compte> compte, std::shared_ptr<MoteurSynchro> moteur, bool apresUnGeste,
                                   qint64 generation)
{
    const MoteurSynchro::Issue issue = co_await moteur->synchroniser(apresUnGeste);
    if (!compte || compte->generation_ != generation)
        co_return;
    // Neither outcome says anything new about the data: the pass already running will report for
    // itself. The line shown to the user keeps its last meaning.
    if (issue.cas == MoteurSynchro::Issue::Cas::dejaEnCours || issue.cas == MoteurSynchro::Issue::Cas::arretee)
        co_return;
    compte->noter(issue);
}

void Compte::noter(const MoteurSynchro::Issue &issue)
{
    definirDerniereIssue(issue);
    // bilan is read only once the pass is finished, and erreur only for a refusal; the other
    // outcomes are recorded without looking at either.
    if (issue.passeFinie()) {
        definirDerniereSynchro(issue.bilan->le);
        // La liste rattrape les machines que la passe a vues.
        if (autresPostes(appareils_) != issue.bilan->autresMacs)
            actualiser();
    } else if (issue.cas == MoteurSynchro::Issue::Cas::refus &&
               issue.erreur->cas == ErreurCompte::Cas::sessionInvalide) {
        finirSessionParLeServeur();
    }
}

void Compte::finirSessionParLeServeur()
{
    // Unlike seDeconnecter, this sends no sign-out request, because the server has already
    // declared the session over. The message comes after the cleanup so that it accompanies the
    // signed-out stage.
    oublierLaSession();
    definirMessage(
        Localisation::texte(u"Votre session a pris fin. Reconnectez-vous pour synchroniser vos raccourcis."));
}

void Compte::actualiser()
{
    if (!moteur_)
        return;
    actualiserAvec(lireJeton());
}

void Compte::actualiserAvec(QFuture<plateforme::MotsDePasse::Lecture> lecture)
{
    tacheActualiser(QPointer<Compte>(this), client_, std::move(lecture), generation_);
}

QCoro::Task<> Compte::tacheActualiser(QPointer<Compte> compte, ClientCompte client,
                                      QFuture<plateforme::MotsDePasse::Lecture> lecture, qint64 generation)
{
    // Both conditions are checked again after each wait, since the account may have gone or its
    // session been replaced. The pointer is tested first, which makes reading generation_
    // possible.
    const auto perimee = [&] { return !compte || compte->generation_ != generation; };
    const std::optional<plateforme::MotsDePasse::Lecture> lue = co_await attendreTrousseau(compte, std::move(lecture));
    if (!lue)
        co_return;
    compte->suivreLiensEnAttente();
    const std::optional<QString> jeton = jetonLu(*lue);
    // Replaying the links just above may have emitted signals, so staleness is tested after it and
    // before the account is used again.
    if (!jeton || perimee())
        co_return;
    bool sessionFinie = false;
    try {
        // The session is checked before the list is requested: an ended session throws here and
        // the second request is not sent.
        co_await client.etat(*jeton);
        if (perimee())
            co_return;
        QList<AppareilSynchronise> appareils = co_await client.appareils(*jeton);
        if (perimee())
            co_return;
        compte->definirAppareils(std::move(appareils));
        // Pays the pass owed since the resumption, exactly once. If the server could not be
        // reached, the flag stays up for a later refresh, while the timer goes on asking for
        // passes in the meantime.
        if (compte->passeDueApresReprise_) {
            compte->passeDueApresReprise_ = false;
            compte->synchroniser(false);
        }
    } catch (const ErreurCompte &erreur) {
        sessionFinie = erreur.cas == ErreurCompte::Cas::sessionInvalide;
    } catch (...) {
        // Hors ligne ou réponse inattendue : la liste garde sa dernière valeur, sans message.
    }
    // The decision is carried out of the catch by a flag. Staleness is tested again so that a late
    // refusal of an old token does not close a newer session.
    if (sessionFinie && !perimee())
        compte->finirSessionParLeServeur();
}

void Compte::retirer(const AppareilSynchronise &appareil)
{
    agir([this, id = appareil.id] { return operationRetrait(QPointer<Compte>(this), client_, lireJeton(), id); });
}

QCoro::Task<> Compte::operationRetrait(QPointer<Compte> compte, ClientCompte client,
                                       QFuture<plateforme::MotsDePasse::Lecture> lecture, QString appareil)
{
    const std::optional<plateforme::MotsDePasse::Lecture> lue = co_await attendreTrousseau(compte, std::move(lecture));
    if (!lue)
        co_return;
    compte->suivreLiensEnAttente();
    // Sans jeton, rien à retirer : la session est déjà perdue.
    const std::optional<QString> jeton = jetonLu(*lue);
    if (!jeton)
        co_return;
    // A failure here throws to suivreAction, which shows the message; the list is left untouched,
    // because the device disappears from it only after the server has agreed.
    co_await client.retirerAppareil(*jeton, appareil);
    if (!compte)
        co_return;
    // The list is copied now rather than before the request, so that a refresh received during the
    // wait is not undone. An identifier no longer in it changes nothing, and definirAppareils then
    // emits no signal.
    QList<AppareilSynchronise> restants = compte->appareils_;
    restants.removeIf([&](const AppareilSynchronise &a) { return a.id == appareil; });
    compte->definirAppareils(std::move(restants));
    compte->synchroniser(true);
}

std::optional<QString> Compte::ligneSynchro() const
{
    if (etape_.cas != Etape::Cas::connecte)
        return std::nullopt;
    // A problem in the last outcome takes precedence over the summary, even if an earlier pass
    // succeeded. The outcomes that only break fall through to the date and device count below.
    if (derniereIssue_) {
        switch (derniereIssue_->cas) {
        case MoteurSynchro::Issue::Cas::refus:
            if (derniereIssue_->erreur->cas == ErreurCompte::Cas::requeteInvalide)
                return Localisation::texte(
                    u"Le serveur de Pimlet refuse la synchro de ce Mac. Elle sera réessayée dans une heure.");
            return texte(*derniereIssue_->erreur);
        case MoteurSynchro::Issue::Cas::carnetEnLectureSeule:
            return Localisation::texte(u"Vos raccourcis ne peuvent pas être modifiés sur ce Mac : la synchro attend.");
        case MoteurSynchro::Issue::Cas::ecritureImpossible:
            return Localisation::texte(u"macOS n'a pas pu enregistrer vos raccourcis : la synchro attend.");
        case MoteurSynchro::Issue::Cas::etatNonEnregistre:
            return Localisation::texte(u"Pimlet n'a pas pu enregistrer l'état de la synchro de vos raccourcis.");
        case MoteurSynchro::Issue::Cas::faite:
        case MoteurSynchro::Issue::Cas::dejaEnCours:
        case MoteurSynchro::Issue::Cas::arretee:
            break;
        }
    }
    // No outcome to report and no date yet: the account is connected but has not completed a pass.
    if (!derniereSynchro_)
        return Localisation::texte(u"La première synchro de vos raccourcis est en cours.");
    // This device is not counted. A list of four that includes it gives 3 and the plural sentence,
    // two give the singular, and a list that is empty or holds only this one gives the sentence
    // without another machine.
    const qint64 autres = autresPostes(appareils_);
    if (autres == 0)
        return Localisation::texte(
            u"Vos raccourcis sont gardés sur votre compte. Aucun autre Mac n'y est encore relié.");
    if (autres == 1)
        return Localisation::texte(u"Vos raccourcis sont synchronisés avec 1 autre Mac.");
    return Localisation::texte(u"Vos raccourcis sont synchronisés avec %1 autres Macs.").arg(autres);
}

// The earlier of the date and one minute before now is formatted. At 12:00:00, a date of 11:59:40
// is treated as 11:59:00, while 11:50:00 is kept as it is.
QString Compte::depuis(const QDateTime &date, const QDateTime &maintenant)
{
    // Moins d'une minute, ou plus tard que maintenant : « il y a 1 min ».
    const QDateTime reference = std::min(date, maintenant.addSecs(-60));
    return DatesRelatives::format(reference, maintenant, Localisation::partagee().locale());
}

} // namespace corvane
