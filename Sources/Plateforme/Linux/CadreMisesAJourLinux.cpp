/*
 * Carries an update from the feed to the relaunch: pick the newest entry, check its signature,
 * download and extract it beside the installation, then exchange the folders. One session runs at
 * a time: commencer opens it and terminer closes it, often from a callback the pilot holds until
 * the user answers. The coroutines and callbacks reach the object through a QPointer, tested again
 * before use after a wait, because the object may be destroyed meanwhile. A prepared folder
 * belongs to confiee_ or to a pending callback until it is installed or removed by jeter.
 */
#include "Plateforme/Linux/CadreMisesAJourLinux.h"

#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Plateforme/Linux/SignatureEd25519.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <atomic>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Le cadre ne prend en compte que la première réponse ; une seconde est une faute du programme, notée.
template <typename... Arguments, typename Action>
std::function<void(Arguments...)> uneFois(const char *quoi, Action action)
{
    // The flag sits behind a shared_ptr so that copies of the std::function share it: answering
    // through one copy closes the others. It is set before the action runs, so a second answer
    // given from inside the action is ignored too.
    return [quoi, action = std::move(action), faite = std::make_shared<bool>(false)](Arguments... arguments) mutable {
        if (*faite) {
            qCCritical(corvane::Journal::majs, "cadre : réponse « %s » donnée deux fois, ignorée", quoi);
            return;
        }
        *faite = true;
        action(arguments...);
    };
}

ErreurCadre erreurCadre(qint64 code, const QString &description)
{
    return ErreursCadre::erreur(code, description);
}

// Rien quand la signature de l'entrée couvre bien ce que le flux en dit, l'erreur qui la refuse sinon.
std::optional<ErreurCadre> refusSignature(const QByteArray &clePublique, const EntreeFlux &entree)
{
    // An information-only entry has nothing to download, so it may lack a digest, but it still
    // needs a signature.
    if (entree.signature.isEmpty() || (!entree.version.infoSeulement && entree.empreinte.isEmpty()))
        return erreurCadre(ErreursCadre::signatureInvalide, u"archive sans signature ni empreinte"_s);
    if (!SignatureEd25519::verifier(clePublique, entree.bordereau, entree.signature))
        return erreurCadre(ErreursCadre::signatureInvalide, u"signature de l'archive invalide"_s);
    return std::nullopt;
}

// Gives the SHA-256 in lower-case hexadecimal, or an empty string when the file can't be opened or
// read. preparer compares it exactly with the signed digest, so a read failure ends as a mismatch.
QString empreinteFichier(const QString &chemin)
{
    // Un fichier ordinaire seulement : un tube à la place de l'archive ne fige pas le calcul.
    const corvane::LecteurFichiers::Ouverture ouverture = corvane::LecteurFichiers::ouvrir(chemin);
    // The descriptor stays owned by ouverture, declared first and so destroyed last.
    // DontCloseHandle keeps QFile from closing it as well.
    QFile fichier;
    if (ouverture.code != 0 ||
        !fichier.open(ouverture.descripteur.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    QCryptographicHash empreinte(QCryptographicHash::Sha256);
    if (!empreinte.addData(&fichier))
        return {};
    return QString::fromLatin1(empreinte.result().toHex());
}

} // namespace

CadreMisesAJourLinux::CadreMisesAJourLinux(PiloteCadre &pilote, DelegueCadre &delegue, Defauts &defauts,
                                           TransportHttp &transport, Planificateur &planificateur, Horloge &horloge,
                                           Reglages reglages, Relance relance)
    : pilote_(pilote)
    , delegue_(delegue)
    , defauts_(defauts)
    , transport_(transport)
    , planificateur_(planificateur)
    , horloge_(horloge)
    , reglages_(std::move(reglages))
    , relance_(std::move(relance))
{}

// A suspended coroutine can outlive the object: cancelling the session ends its request, and its
// QPointer then reads null. A version entrusted for installation at closing is deleted here if it
// was not installed before.
CadreMisesAJourLinux::~CadreMisesAJourLinux()
{
    if (prochaine_ != 0)
        planificateur_.annuler(prochaine_);
    if (session_)
        session_->annulation.annuler();
    jeter(confiee_);
}

std::optional<QString> CadreMisesAJourLinux::effacerAdresseFluxDesPreferences()
{
    // Presence is tested on the raw value, so an entry that does not read as text is removed too.
    if (!defauts_.valeur(Cles::adresseFlux))
        return std::nullopt;
    const auto adresse = defauts_.texte(Cles::adresseFlux);
    defauts_.supprimer(Cles::adresseFlux);
    return adresse;
}

bool CadreMisesAJourLinux::telechargementAutomatique() const
{
    return defauts_.booleen(Cles::telechargementAutomatique).value_or(false);
}

void CadreMisesAJourLinux::definirTelechargementAutomatique(bool actif)
{
    // An absent preference reads as false, so setting false on a fresh profile neither writes nor
    // notifies.
    if (telechargementAutomatique() == actif)
        return;
    defauts_.ecrire(Cles::telechargementAutomatique, actif);
    delegue_.telechargementAutomatiqueChange(actif);
}

std::optional<QDateTime> CadreMisesAJourLinux::derniereVerification() const
{
    const auto texte = defauts_.texte(Cles::derniereVerification);
    if (!texte)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*texte, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool CadreMisesAJourLinux::peutVerifier() const
{
    return peutVerifier_;
}

// The delegate's address wins; the preference serves only when the delegate gives none, not when
// it gives an invalid one. Plain http is accepted for a loopback host only.
std::optional<QUrl> CadreMisesAJourLinux::adresseFlux()
{
    std::optional<QString> texte = delegue_.adresseFlux();
    if (!texte)
        texte = defauts_.texte(Cles::adresseFlux);
    if (!texte)
        return std::nullopt;
    const QUrl adresse(*texte, QUrl::StrictMode);
    const bool sure =
        adresse.scheme() == u"https"_s || (adresse.scheme() == u"http"_s && TransportHttp::estBoucleLocale(adresse));
    if (!adresse.isValid() || adresse.host().isEmpty() || !sure)
        return std::nullopt;
    return adresse;
}

std::optional<QString> CadreMisesAJourLinux::empechement()
{
    if (!SignatureEd25519::estCleValable(reglages_.clePublique))
        return u"clé publique des mises à jour absente ou invalide"_s;
    if (!adresseFlux())
        return u"adresse du flux des mises à jour absente ou invalide"_s;
    return std::nullopt;
}

// Returns the reason when starting is impossible and leaves demarre_ false, so the call can be
// repeated once the key or the address is set. A second call after success does nothing.
std::optional<QString> CadreMisesAJourLinux::demarrer()
{
    if (demarre_)
        return std::nullopt;
    if (std::optional<QString> raison = empechement())
        return raison;
    demarre_ = true;
    if (const auto automatiques = defauts_.booleen(Cles::verificationsAutomatiques)) {
        if (*automatiques) {
            const auto derniere = derniereVerification();
            // With an interval of 24 h and a last check 20 h ago, the next one comes in 4 h. After
            // 30 h the difference is -6 h, so premierDelai applies, as it does when no check is
            // recorded.
            const Duree depuis =
                derniere ? std::chrono::milliseconds(derniere->msecsTo(horloge_.maintenant())) : reglages_.intervalle;
            programmer(std::max(reglages_.premierDelai, reglages_.intervalle - depuis));
        }
    } else {
        // No stored answer yet, so the user is asked. Nothing is scheduled before the reply,
        // though manual checks open at once below. A refusal is stored as false, which keeps the
        // question from returning at the next start.
        pilote_.permissionDemandee(
            uneFois<ReponsePermission>("permission", [cadre = QPointer(this)](ReponsePermission reponse) {
                if (!cadre)
                    return;
                cadre->defauts_.ecrire(Cles::verificationsAutomatiques, reponse.verificationsAutomatiques);
                if (reponse.verificationsAutomatiques)
                    cadre->programmer(cadre->reglages_.premierDelai);
            }));
    }
    changerPeutVerifier(true);
    return std::nullopt;
}

void CadreMisesAJourLinux::programmer(Duree delai)
{
    // At most one check is pending: a new schedule replaces the previous one.
    if (prochaine_ != 0)
        planificateur_.annuler(prochaine_);
    prochaine_ = planificateur_.apres(delai, [cadre = QPointer(this)] {
        if (!cadre)
            return;
        // The identifier is cleared first because this task has already fired and must not be
        // cancelled later. The preference is read again here: if checks were turned off meanwhile,
        // the chain stops without a new schedule.
        cadre->prochaine_ = 0;
        if (!cadre->defauts_.booleen(Cles::verificationsAutomatiques).value_or(false))
            return;
        cadre->verifierEnFond();
        cadre->programmer(cadre->reglages_.intervalle);
    });
}

void CadreMisesAJourLinux::reinitialiserCycle()
{
    // This short task is separate from prochaine_ and is not cancelled by programmer. When several
    // calls fall within the delay, each restarts the interval and the last one counts.
    planificateur_.apres(reglages_.delaiReinitialisation, [cadre = QPointer(this)] {
        if (cadre && cadre->demarre_)
            cadre->programmer(cadre->reglages_.intervalle);
    });
}

void CadreMisesAJourLinux::verifier()
{
    commencer(Genre::utilisateur);
}

void CadreMisesAJourLinux::verifierEnFond()
{
    commencer(Genre::fond);
}

void CadreMisesAJourLinux::changerPeutVerifier(bool peut)
{
    if (peutVerifier_ == peut)
        return;
    peutVerifier_ = peut;
    delegue_.peutVerifierChange(peut);
}

void CadreMisesAJourLinux::commencer(Genre genre)
{
    // A request made before demarrer or during a session is dropped without notice, even when it
    // comes from the user.
    if (!demarre_ || session_)
        return;
    Annulation annulation;
    // The session is recorded before the delegate and the pilot are called, so a check they
    // request in turn is refused. The pilot's cancel callback and the coroutine work on the same
    // cancellation.
    session_ = Session{genre, annulation};
    changerPeutVerifier(false);
    if (genre == Genre::utilisateur)
        pilote_.verificationUtilisateurCommencee(
            uneFois<>("annuler", [annulation]() mutable { annulation.annuler(); }));
    lireFlux(QPointer(this), genre, annulation);
}

void CadreMisesAJourLinux::terminer()
{
    // Without an open session nothing is notified, so a late call doesn't announce the end of a
    // cycle twice.
    if (!session_)
        return;
    // Cleared before the notifications, so that commencer accepts a check requested from one of
    // them.
    session_.reset();
    changerPeutVerifier(true);
    delegue_.cycleTermine();
}

// The delegate is told in both cases. A background failure closes the session at once, while a
// visible one keeps it open, and so blocks other checks, until the pilot acknowledges the error.
void CadreMisesAJourLinux::echouer(const ErreurCadre &erreur, bool visible)
{
    qCCritical(corvane::Journal::majs, "cadre : erreur %lld : %s", static_cast<long long>(erreur.code),
               qUtf8Printable(erreur.description));
    delegue_.interrompu(erreur);
    if (!visible) {
        terminer();
        return;
    }
    pilote_.erreur(erreur, uneFois<>("accuser une erreur", [cadre = QPointer(this)] {
                       if (cadre)
                           cadre->terminer();
                   }));
}

QCoro::Task<> CadreMisesAJourLinux::lireFlux(QPointer<CadreMisesAJourLinux> cadre, Genre genre, Annulation annulation)
{
    const bool visible = genre == Genre::utilisateur;
    try {
        // Read again at each check, since the delegate may answer differently than it did in
        // demarrer.
        const auto adresse = cadre->adresseFlux();
        if (!adresse) {
            cadre->echouer(erreurCadre(ErreursCadre::adresseFluxInvalide, u"adresse du flux invalide"_s), visible);
            co_return;
        }
        RequeteHttp requete;
        requete.adresse = *adresse;
        requete.entetes = {{"Accept", "application/json"}};
        requete.tailleMax = FluxMisesAJour::tailleMax;
        ReponseHttp reponse;
        try {
            reponse = co_await cadre->transport_.envoyer(requete, annulation);
        } catch (const ErreurHttp &erreur) {
            // The object may have gone during the wait, in which case nobody is left to tell.
            if (cadre)
                cadre->echouer(
                    erreurCadre(ErreursCadre::fluxInjoignable,
                                u"flux injoignable (%1)"_s.arg(QLatin1StringView(ErreurHttp::nom(erreur.code)))),
                    visible);
            co_return;
        }
        if (!cadre)
            co_return;
        if (reponse.statut != 200) {
            cadre->echouer(erreurCadre(ErreursCadre::fluxInjoignable, u"le flux répond %1"_s.arg(reponse.statut)),
                           visible);
            co_return;
        }
        const auto lecture = FluxMisesAJour::lire(reponse.corps, *adresse);
        if (!lecture) {
            cadre->echouer(erreurCadre(ErreursCadre::fluxIllisible, u"flux illisible"_s), visible);
            co_return;
        }
        if (lecture->ignorees > 0)
            qCInfo(corvane::Journal::majs, "cadre : %d entrées du flux laissées de côté", lecture->ignorees);
        // Written only once the feed has been read, so a failed check does not push back the first
        // one scheduled by the next demarrer.
        cadre->defauts_.ecrire(Cles::derniereVerification, cadre->horloge_.maintenant().toUTC().toString(Qt::ISODate));
        cadre->decider(FluxMisesAJour::plusRecente(lecture->entrees), genre, annulation);
    } catch (const TacheAnnulee &) {
        // Cancelling is not a failure: the session closes without an error for the delegate or the
        // pilot.
        if (cadre) {
            qCInfo(corvane::Journal::majs, "cadre : vérification annulée");
            cadre->terminer();
        }
    }
}

void CadreMisesAJourLinux::decider(const std::optional<EntreeFlux> &meilleure, Genre genre, Annulation annulation)
{
    using corvane::VersionsPimlet::comparer;
    using corvane::VersionsPimlet::estPlusAncienne;
    const bool visible = genre == Genre::utilisateur;
    // Jamais en arrière : ni le numéro de compilation, ni la version affichée.
    const auto ordre = meilleure ? comparer(meilleure->version.versionCompilation, reglages_.versionCompilation)
                                 : std::strong_ordering::equal;
    // With build 120 of version 2.3 installed, build 121 of 2.3 is new, but build 121 of 2.2 is
    // not, because its displayed version goes back.
    const bool nouvelle =
        meilleure && ordre > 0 && !estPlusAncienne(meilleure->version.versionAffichee, reglages_.versionAffichee);
    // Skipping a version silences background checks only; a check requested by the user offers it
    // again. The match is on the build number, so a later build is offered normally.
    const bool ignoree = nouvelle && genre == Genre::fond &&
                         defauts_.texte(Cles::versionIgnoree) == meilleure->version.versionCompilation;
    if (!nouvelle || ignoree) {
        qCInfo(corvane::Journal::majs, "cadre : rien de plus récent que %s (%s)",
               qUtf8Printable(reglages_.versionAffichee), qUtf8Printable(reglages_.versionCompilation));
        delegue_.aucuneVersionTrouvee();
        if (!visible) {
            terminer();
            return;
        }
        ErreurCadre erreur = erreurCadre(ErreursCadre::aucuneMiseAJour, u"Pimlet est à jour"_s);
        int raison = ErreursCadre::raisonInconnue;
        // Rien d'une entrée mal signée n'est montré, même quand elle n'est pas proposée.
        const bool signee = meilleure && !refusSignature(reglages_.clePublique, *meilleure);
        if (meilleure && !signee)
            qCWarning(corvane::Journal::majs, "cadre : la dernière version du flux n'a pas de signature valable");
        if (signee) {
            // With build 120 installed, a feed at 120 gives dejaAJour and a feed at 119 gives
            // plusRecenteQueLeFlux, as does 121 when its displayed version is older. Without a
            // signed entry the reason stays raisonInconnue.
            raison = nouvelle || ordre == 0 ? ErreursCadre::dejaAJour : ErreursCadre::plusRecenteQueLeFlux;
            erreur.infos.insert(ErreursCadre::derniereVersion, QVariant::fromValue(meilleure->version));
        }
        erreur.infos.insert(ErreursCadre::raison, raison);
        pilote_.aucuneVersion(erreur, uneFois<>("accuser l'absence de version", [cadre = QPointer(this)] {
                                  if (cadre)
                                      cadre->terminer();
                              }));
        return;
    }
    // Avant de montrer la version ou de la télécharger : sa signature couvre tout ce qui en est montré ou fait.
    if (const auto refus = refusSignature(reglages_.clePublique, *meilleure)) {
        echouer(*refus, visible);
        return;
    }
    const VersionFlux &version = meilleure->version;
    // The delegate can still veto the version; its error then follows the same path as a failure.
    const auto refus =
        delegue_.peutContinuer(version, visible ? GenreVerification::utilisateur : GenreVerification::fond);
    if (refus) {
        echouer(*refus, visible);
        return;
    }
    delegue_.versionValide(version);
    // Silent download is for background checks alone. An information-only version goes to the
    // pilot instead, having no archive to prepare.
    if (genre == Genre::fond && telechargementAutomatique() && !version.infoSeulement) {
        // Déjà prête d'une vérification précédente : pas besoin de la télécharger de nouveau.
        if (confiee_ && confiee_->version == version) {
            // The delegate is asked again with a fresh callback. As the pointer is the one already
            // held, confier does not delete its folder.
            confier(confiee_);
            return;
        }
        telecharger(QPointer(this), *meilleure, false, annulation);
        return;
    }
    proposer(*meilleure, nullptr, visible, annulation);
}

void CadreMisesAJourLinux::proposer(const EntreeFlux &entree, std::shared_ptr<Preparee> preparee, bool demandee,
                                    Annulation annulation)
{
    const EtatVersionFlux etat{preparee ? 2 : 0, demandee};
    pilote_.versionTrouvee(entree.version, etat,
                           uneFois<ChoixVersion>("version trouvée", [cadre = QPointer(this), entree, preparee,
                                                                     annulation](ChoixVersion choix) {
                               // The answer can arrive after the object is destroyed; this
                               // callback must then remove the folder itself. jeter accepts the
                               // null pointer of a version not yet downloaded.
                               if (!cadre) {
                                   jeter(preparee);
                                   return;
                               }
                               // decider compares this build number during later background
                               // checks.
                               if (choix == ChoixVersion::ignorer)
                                   cadre->defauts_.ecrire(Cles::versionIgnoree, entree.version.versionCompilation);
                               if (choix != ChoixVersion::installer || entree.version.infoSeulement) {
                                   // A folder also held by confiee_ is kept after a refusal, so a
                                   // later background check can reuse it without downloading.
                                   if (preparee != cadre->confiee_)
                                       jeter(preparee);
                                   cadre->terminer();
                                   return;
                               }
                               if (preparee) {
                                   cadre->installer(preparee);
                                   return;
                               }
                               telecharger(cadre, entree, true, annulation);
                           }));
}

// The entry is taken by value: the coroutine resumes after its caller has returned, when a
// reference could be dangling.
QCoro::Task<> CadreMisesAJourLinux::telecharger(QPointer<CadreMisesAJourLinux> cadre, EntreeFlux entree, bool visible,
                                                Annulation annulation)
{
    try {
        auto issue = co_await preparer(cadre, entree, visible, annulation);
        if (!cadre) {
            // With the object gone nobody will install or keep this version, so its folder is
            // removed here.
            if (const auto *preparee = std::get_if<std::shared_ptr<Preparee>>(&issue))
                jeter(*preparee);
            co_return;
        }
        if (const auto *erreur = std::get_if<ErreurCadre>(&issue)) {
            cadre->echouer(*erreur, visible);
            co_return;
        }
        const auto preparee = std::get<std::shared_ptr<Preparee>>(issue);
        // Announced after preparer has succeeded, so the archive is by then checked and extracted,
        // not just received.
        cadre->delegue_.telechargee(entree.version);
        if (visible)
            cadre->proposerInstallation(preparee);
        else
            cadre->confier(preparee);
    } catch (const TacheAnnulee &) {
        if (cadre) {
            qCInfo(corvane::Journal::majs, "cadre : téléchargement annulé");
            cadre->terminer();
        }
    }
}

void CadreMisesAJourLinux::proposerInstallation(std::shared_ptr<Preparee> preparee)
{
    pilote_.pretAInstaller(
        uneFois<ChoixVersion>("prête à installer", [cadre = QPointer(this), preparee](ChoixVersion choix) {
            if (!cadre) {
                jeter(preparee);
                return;
            }
            if (choix == ChoixVersion::installer) {
                cadre->installer(preparee);
                return;
            }
            // Any choice other than installing discards the prepared folder, so taking this
            // version later means downloading it again.
            jeter(preparee);
            cadre->terminer();
        }));
}

void CadreMisesAJourLinux::confier(std::shared_ptr<Preparee> preparee)
{
    const auto installer = uneFois<>("installer", [cadre = QPointer(this), preparee] {
        if (cadre)
            cadre->installer(preparee);
    });
    // On true, the delegate has taken charge of calling installer later. The session closes right
    // away, while confiee_ keeps the folder for that call.
    if (delegue_.installerALaFermeture(preparee->version, installer)) {
        // A different version held earlier is replaced and its folder removed; the same one must
        // survive.
        if (confiee_ != preparee)
            jeter(confiee_);
        confiee_ = preparee;
        terminer();
        return;
    }
    // Le programme ne s'en charge pas : la version, déjà prête, lui est proposée.
    const Annulation annulation = session_ ? session_->annulation : Annulation();
    // This entry only carries the version: its archive and signature are empty. Because preparee
    // is set, accepting goes straight to installer and does not reach telecharger.
    proposer(EntreeFlux{preparee->version, std::nullopt, {}, {}, {}}, preparee, false, annulation);
}

// Checks what costs nothing first, then downloads, compares the digest, extracts and examines the
// result. Expected failures come back as an ErreurCadre, while cancellation or a destroyed object
// throws TacheAnnulee for telecharger to catch.
QCoro::Task<std::variant<std::shared_ptr<CadreMisesAJourLinux::Preparee>, ErreurCadre>>
CadreMisesAJourLinux::preparer(QPointer<CadreMisesAJourLinux> cadre, EntreeFlux entree, bool visible,
                               Annulation annulation)
{
    using Issue = std::variant<std::shared_ptr<Preparee>, ErreurCadre>;
    // Déjà vérifiée avant d'être montrée ; de nouveau ici, la seule porte vers l'installation.
    if (!entree.archive)
        co_return Issue(erreurCadre(ErreursCadre::signatureInvalide, u"archive sans signature ni empreinte"_s));
    if (const auto refus = refusSignature(cadre->reglages_.clePublique, entree))
        co_return Issue(*refus);
    if (entree.version.tailleTelechargement > quint64(cadre->reglages_.tailleArchiveMax))
        co_return Issue(erreurCadre(ErreursCadre::archiveInvalide, u"archive trop grande"_s));
    const auto installe = InstallationSurPlace::emplacement(cadre->reglages_.executable);
    if (!installe)
        co_return Issue(
            erreurCadre(ErreursCadre::installationEchouee, u"Pimlet ne tourne pas depuis un dossier d'installation"_s));

    // QTemporaryDir deletes the archive with its folder when the coroutine ends, whichever way it
    // ends.
    const auto temporaire = std::make_shared<QTemporaryDir>(QDir::tempPath() + u"/pimlet-maj-XXXXXX"_s);
    QFile archive(temporaire->filePath(u"archive.tar"_s));
    if (!temporaire->isValid() || !archive.open(QIODevice::WriteOnly))
        co_return Issue(erreurCadre(ErreursCadre::dossierTemporaire, u"dossier temporaire impossible"_s));

    if (visible)
        cadre->pilote_.telechargementCommence(
            uneFois<>("annuler le téléchargement", [annulation]() mutable { annulation.annuler(); }));
    RequeteHttp requete;
    requete.adresse = *entree.archive;
    requete.delai = std::chrono::seconds(60);
    // The size in the feed caps the transfer when it is known; 0 means unknown, and
    // tailleArchiveMax takes over.
    requete.tailleMax = entree.version.tailleTelechargement > 0 ? qint64(entree.version.tailleTelechargement)
                                                                : cadre->reglages_.tailleArchiveMax;
    qint64 precedents = 0;
    bool tailleDite = false;
    // Nommée, comme chaque objet passé à un co_await : g++ 12 détruit deux fois les temporaires qui y vivent.
    const TransportHttp::Progression progression = [&, cadre](qint64 recus, qint64 annonces) {
        if (!cadre || !visible)
            return;
        // The expected size is given once, ahead of the first data. The server's figure comes
        // first, then the feed's, and nothing is said when neither is positive.
        if (!tailleDite) {
            tailleDite = true;
            const qint64 attendus = annonces > 0 ? annonces : qint64(entree.version.tailleTelechargement);
            if (attendus > 0)
                cadre->pilote_.tailleAttendue(quint64(attendus));
        }
        // The transport reports running totals and the pilot receives increments: totals of 300
        // then 500 are passed on as 300 then 200.
        cadre->pilote_.donneesRecues(quint64(recus - precedents));
        precedents = recus;
    };
    ReponseHttp reponse;
    try {
        reponse = co_await cadre->transport_.telecharger(requete, archive, progression, annulation);
    } catch (const ErreurHttp &erreur) {
        co_return Issue(
            erreurCadre(ErreursCadre::telechargementEchoue,
                        u"téléchargement raté (%1)"_s.arg(QLatin1StringView(ErreurHttp::nom(erreur.code)))));
    }
    // Closing flushes what QFile still buffers; the digest below reopens the file by name and
    // would otherwise miss the end.
    archive.close();
    if (reponse.statut != 200)
        co_return Issue(erreurCadre(ErreursCadre::telechargementEchoue, u"l'archive répond %1"_s.arg(reponse.statut)));

    const QString chemin = archive.fileName();
    // Hashing runs on a pool thread to keep the main thread responsive, so the object has to be
    // tested again afterwards.
    QFuture<QString> calculEmpreinte = QtConcurrent::run(empreinteFichier, chemin);
    const QString empreinte = co_await calculEmpreinte;
    if (!cadre)
        throw TacheAnnulee();
    // L'empreinte est signée : l'archive reçue est celle que la signature couvre.
    if (empreinte.toLatin1() != entree.empreinte)
        co_return Issue(
            erreurCadre(ErreursCadre::signatureInvalide, u"l'empreinte de l'archive n'est pas celle du flux"_s));

    if (visible)
        cadre->pilote_.extractionCommencee();
    const auto dossier = InstallationSurPlace::creerPreparation(installe->prefixe);
    if (!dossier)
        co_return Issue(erreurCadre(ErreursCadre::dossierTemporaire,
                                    u"pas de dossier de préparation à côté de %1"_s.arg(installe->prefixe)));
    // The preparation folder now exists on disk: from here on, each exit without success has to
    // call jeter.
    auto preparee = std::make_shared<Preparee>(Preparee{entree.version, *installe, *dossier});
    const auto arret = std::make_shared<std::atomic_bool>(false);
    // Cancellation has to reach the extraction thread, which reads only this atomic. The
    // shared_ptr keeps it alive for both the callback and the worker, and the callback is
    // withdrawn once extraction ends.
    const auto rappel = annulation.surAnnulation([arret] { arret->store(true); });
    // La part extraite revient sur le fil principal, où vit le pilote.
    const auto surProgression = [cadre, visible](double part) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [cadre, visible, part] {
                if (cadre && visible)
                    cadre->pilote_.extractionProgresse(part);
            },
            Qt::QueuedConnection);
    };
    const auto limites = cadre->reglages_.limites;
    QFuture<std::optional<ArchiveTar::Echec>> extraction =
        QtConcurrent::run([chemin, dossier = *dossier, limites, surProgression, arret] {
            return ArchiveTar::extraire(chemin, dossier, limites, surProgression, arret.get());
        });
    const auto echec = co_await extraction;
    annulation.retirerRappel(rappel);
    // Tested before echec, so that whatever a stopped extraction returns is not shown as an error.
    if (!cadre || annulation.estAnnulee()) {
        jeter(preparee);
        throw TacheAnnulee();
    }
    if (echec) {
        jeter(preparee);
        // A refused archive is reported as invalid, other trouble as a failed extraction.
        co_return Issue(erreurCadre(echec->dangereuse ? ErreursCadre::archiveInvalide : ErreursCadre::extractionEchouee,
                                    echec->detail));
    }
    if (const auto objection = InstallationSurPlace::verifierPreparation(*installe, *dossier)) {
        jeter(preparee);
        // A missing program is blamed on the archive, any other objection on the installation.
        co_return Issue(erreurCadre(objection->refus == InstallationSurPlace::Refus::programmeAbsent
                                        ? ErreursCadre::archiveInvalide
                                        : ErreursCadre::installationEchouee,
                                    objection->detail));
    }
    co_return Issue(std::move(preparee));
}

void CadreMisesAJourLinux::installer(std::shared_ptr<Preparee> preparee)
{
    const auto reprendre = uneFois<>("reprendre la relance", [cadre = QPointer(this), preparee] {
        if (cadre)
            cadre->installerSansAttendre(preparee);
        else
            jeter(preparee);
    });
    // When the delegate postpones the relaunch, it keeps reprendre and an open session stays open
    // until it is called. If the object has gone by then, the callback removes the folder instead.
    if (delegue_.retarderRelance(preparee->version, reprendre)) {
        qCInfo(corvane::Journal::majs, "cadre : relance retardée par le programme");
        return;
    }
    installerSansAttendre(preparee);
}

void CadreMisesAJourLinux::installerSansAttendre(std::shared_ptr<Preparee> preparee)
{
    pilote_.installation(false, uneFois<>("réessayer", [] {}));
    // Released before the exchange, so the destructor no longer deletes a folder that is being
    // installed.
    if (confiee_ == preparee)
        confiee_.reset();
    if (const auto raison = InstallationSurPlace::echanger(preparee->installe.prefixe, preparee->dossier)) {
        jeter(preparee);
        // Shown even for a version downloaded in the background, since installation has already
        // been announced to the pilot.
        echouer(erreurCadre(ErreursCadre::installationEchouee, u"remplacement impossible : %1"_s.arg(*raison)), true);
        return;
    }
    qCInfo(corvane::Journal::majs, "cadre : %s installée dans %s", qUtf8Printable(preparee->version.versionAffichee),
           qUtf8Printable(preparee->installe.prefixe));
    delegue_.vaRelancer();
    // Built after the exchange, so this path under the prefix now leads to the new version. A
    // failed relaunch is reported but does not undo the installation.
    const QString programme = preparee->installe.prefixe + u'/' + preparee->installe.executableRelatif;
    if (!relance_.relancer(programme, {})) {
        echouer(erreurCadre(ErreursCadre::relanceEchouee, u"relance impossible de %1"_s.arg(programme)), true);
        return;
    }
    // The quit function is copied into the callback, which can therefore run after this object is
    // destroyed. The program quits on the pilot's acknowledgement, not here.
    pilote_.installeeEtRelancee(true, uneFois<>("accuser la relance", [quitter = relance_.quitter] { quitter(); }));
    terminer();
}

void CadreMisesAJourLinux::jeter(const std::shared_ptr<Preparee> &preparee)
{
    // Null, an empty path and a folder already gone are accepted, so a second call does nothing.
    // The empty path must be excluded because QDir takes it as the current directory, which would
    // then be erased.
    if (preparee && !preparee->dossier.isEmpty() && QFileInfo::exists(preparee->dossier))
        QDir(preparee->dossier).removeRecursively();
}

} // namespace plateforme
