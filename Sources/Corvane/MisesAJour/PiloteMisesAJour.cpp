/*
 * Turns the callbacks of an update framework into a stage held in etat_, shows that stage in a
 * floating panel, and sends the user's clicks back as the framework's replies. Framework
 * operations record what happened and go through montrer(), where silence_ decides whether a panel
 * appears. Callbacks that wait for a click are kept in repondreVersion_, annulation_ and accuse_;
 * replies that need no click leave on the next scheduler turn through ensuite(). fermer() ends a
 * display and clears its state, while fermerInstallation() ends the whole cycle and lifts the
 * silence. Release notes missing from the feed are fetched by a coroutine that may outlive the
 * pilot.
 */
#include "Corvane/MisesAJour/PiloteMisesAJour.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/NotesDeVersion.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

using plateforme::ChoixVersion;
using Genre = EtatPilote::Etape::Genre;
using Origine = InstallationImmediate::Origine;

namespace {

// L'erreur du cadre et ses erreurs d'origine, huit au plus, telles que les lit la règle des vérifications.
ErreurDomaine versErreurDomaine(const plateforme::ErreurCadre &erreur, int profondeur = 0)
{
    ErreurDomaine domaine{erreur.domaine, erreur.code, erreur.description, nullptr};
    const QVariant sous = erreur.infos.value(plateforme::ErreursCadre::sousJacente);
    // The bound also stops a chain that would loop: the outer error has depth 0 and depth 8 no
    // longer descends, so at most nine links are built. A missing entry gives an invalid QVariant,
    // which does not convert, and ends the chain there.
    if (profondeur < 8 && sous.canConvert<plateforme::ErreurCadre>()) {
        domaine.sousJacente = std::make_shared<const ErreurDomaine>(
            versErreurDomaine(sous.value<plateforme::ErreurCadre>(), profondeur + 1));
    }
    return domaine;
}

// Origine::demande is not silent here: montrer() treats it apart and still lets information stages
// through. An empty origin equals neither value, so it gives false.
bool silencieux(const std::optional<Origine> &silence)
{
    return silence == Origine::lancement || silence == Origine::fond;
}

// Returns the bytes by value so that a caller can pass constData() to a %s within the same
// statement. Without an origin the text is empty, not a null pointer.
QByteArray origineBrute(const std::optional<Origine> &silence)
{
    return silence ? InstallationAutomatique::brut(*silence).toUtf8() : QByteArray();
}

std::optional<Adresse> adresseDe(const std::optional<QUrl> &url)
{
    if (!url)
        return std::nullopt;
    // The fully encoded form keeps the percent escapes, so the parser receives the address as it
    // would travel rather than a decoded display form.
    return Adresse::analyser(url->toString(QUrl::FullyEncoded));
}

// La page d'une version, venue du flux, s'ouvre dans le navigateur : seules les pages du web comptent, une autre
// adresse vaut rien.
std::optional<Adresse> adresseWebDe(const std::optional<QUrl> &url)
{
    auto adresse = adresseDe(url);
    if (!adresse || !NotesDeVersion::estAdresseWeb(*adresse))
        return std::nullopt;
    return adresse;
}

} // namespace

// The four services are kept by reference and must outlive the pilot; the destructor still uses
// the scheduler to cancel its timer.
PiloteMisesAJour::PiloteMisesAJour(plateforme::Planificateur &planificateur, plateforme::TransportHttp &transport,
                                   plateforme::EspaceTravail &espaceTravail, plateforme::GestionnaireFenetres &fenetres,
                                   Rappels rappels, QObject *parent)
    : QObject(parent)
    , planificateur_(planificateur)
    , transport_(transport)
    , espaceTravail_(espaceTravail)
    , fenetres_(fenetres)
    , rappels_(std::move(rappels))
{}

PiloteMisesAJour::~PiloteMisesAJour()
{
    if (minuterieInstallation_ != 0)
        planificateur_.annuler(minuterieInstallation_);
    // Le panneau montre l'état du pilote : il part avec lui, tout de suite.
    if (panneau_) {
        // release() takes the panel away from its deferred deleter. With a plain reset(),
        // deleteLater would leave the view alive for another turn while it still refers to etat_,
        // which is about to be destroyed.
        panneau_->fermer();
        delete panneau_.release();
    }
}

void PiloteMisesAJour::ensuite(std::function<void()> action)
{
    // Le cadre reçoit sa réponse après que l'opération lui a rendu la main ; rien si le pilote n'est plus.
    QPointer<PiloteMisesAJour> moi(this);
    // The weak pointer is tested when the turn comes, not when the action is queued. The action
    // must be callable, since an empty std::function throws when invoked.
    planificateur_.apres(plateforme::Duree::zero(), [moi, action = std::move(action)] {
        if (moi)
            action();
    });
}

// --- Opérations du cadre -----------------------------------------------------------------------------------------

void PiloteMisesAJour::permissionDemandee(std::function<void(plateforme::ReponsePermission)> repondre)
{
    // The reply is fixed and given without showing anything.
    ensuite([repondre = std::move(repondre)] { repondre(plateforme::ReponsePermission{true, false}); });
}

// Keeps the framework's cancel callback for the panel's cancel button, which reaches it through
// abandonnerRecherche(). Under silence the stage is recorded all the same, but no panel opens.
void PiloteMisesAJour::verificationUtilisateurCommencee(std::function<void()> annuler)
{
    qCInfo(Journal::majs, "panneau : recherche");
    annulation_ = std::move(annuler);
    montrer(EtatPilote::Etape::recherche());
}

void PiloteMisesAJour::versionTrouvee(const plateforme::VersionFlux &version, plateforme::EtatVersionFlux etatVersion,
                                      std::function<void(ChoixVersion)> repondre)
{
    const QString v = version.versionAffichee;
    using InstallationAutomatique::VersionMontree;
    // The owner decides first whether this version needs a window. Only the panneau outcome goes
    // past the switch; the others answer the framework at once and leave repondreVersion_ alone.
    const VersionMontree issue = rappels_.versionSansFenetre(version, etatVersion.etape != 0);
    switch (issue) {
    case VersionMontree::installer:
        // An origin already set is kept, so a search made with Origine::demande stays one. Without
        // an origin, fond is noted so that the download and installation stages that follow open
        // no panel.
        if (!silence_)
            silence_ = Origine::fond;
        qCInfo(Journal::majs, "version %s trouvée, installée sans fenêtre (%s)", qUtf8Printable(v),
               origineBrute(silence_).constData());
        etat_.definirVersion(v);
        ensuite([repondre = std::move(repondre)] { repondre(ChoixVersion::installer); });
        return;
    case VersionMontree::reprendreAuRepos:
    case VersionMontree::ecarter:
        qCInfo(Journal::majs, "version %s trouvée, écartée sans fenêtre pour l'instant", qUtf8Printable(v));
        if (!silence_)
            silence_ = Origine::fond;
        annulation_ = nullptr;
        ensuite([repondre = std::move(repondre)] { repondre(ChoixVersion::ecarter); });
        return;
    case VersionMontree::panneau:
        break;
    }

    // From here a panel is wanted, so the silence must be lifted before montrer(), which would
    // otherwise only record the stage.
    silence_.reset();
    qCInfo(Journal::majs, "panneau : version %s trouvée (%s)", qUtf8Printable(v),
           etatVersion.demandeeParUtilisateur ? "demandée" : "vérification de fond");
    // Une réponse précédente jamais donnée est lâchée : le cadre n'en attend plus qu'une.
    repondreVersion_ = std::move(repondre);
    adresseInfo_ = adresseWebDe(version.pageInfo);
    std::optional<QStringList> notes;
    if (version.description) {
        const QStringList points = NotesDeVersion::points(*version.description);
        if (!points.isEmpty())
            notes = points;
    }
    // Set even when empty, to remove the notes of an earlier version. The version must also be in
    // place before loading starts, because tacheNotes() compares it with the one it was started
    // for.
    etat_.definirNotes(notes);
    etat_.definirVersion(v);
    if (!etat_.notes())
        chargerNotes(v, adresseDe(version.adresseNotes));
    montrer(EtatPilote::Etape::trouvee(version.critique, version.infoSeulement));
    rappels_.versionMontree(v, etatVersion.demandeeParUtilisateur);
}

void PiloteMisesAJour::notesRecues(const QByteArray &donnees)
{
    // Décodées en UTF-8, les séquences invalides remplacées.
    etat_.definirNotes(NotesDeVersion::points(QString::fromUtf8(donnees)));
}

void PiloteMisesAJour::notesEchouees(const plateforme::ErreurCadre &erreur)
{
    // A failure is only logged: the panel stays open with the notes it has, if any.
    qCCritical(Journal::majs, "notes de version pas téléchargées : %s", qUtf8Printable(erreur.description));
}

void PiloteMisesAJour::aucuneVersion(const plateforme::ErreurCadre &erreur, std::function<void()> accuser)
{
    std::optional<qint32> raison;
    const QVariant brute = erreur.infos.value(plateforme::ErreursCadre::raison);
    if (brute.isValid()) {
        // Only true number types count, because toLongLong() would also convert text: a QString
        // "3" leaves raison empty instead of selecting the branch for 3.
        const auto type = brute.metaType().id();
        const bool nombre = type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong ||
                            type == QMetaType::ULongLong || type == QMetaType::Double || type == QMetaType::Long ||
                            type == QMetaType::Short || type == QMetaType::UShort;
        if (nombre)
            raison = qint32(brute.toLongLong());
    }
    std::optional<plateforme::VersionFlux> derniere;
    const QVariant versionBrute = erreur.infos.value(plateforme::ErreursCadre::derniereVersion);
    if (versionBrute.canConvert<plateforme::VersionFlux>())
        derniere = versionBrute.value<plateforme::VersionFlux>();

    qCInfo(Journal::majs, "panneau : aucune version à installer (raison %d)", raison.value_or(-1));
    // Nobody is watching a silent check, so it is acknowledged without a message. An
    // Origine::demande search goes on and does get its answer on screen.
    if (silencieux(silence_)) {
        fermer();
        ensuite(std::move(accuser));
        return;
    }
    // An empty raison compares unequal to each of these, so it falls through to the up-to-date
    // message. The acknowledgement is held in accuse_ until the user closes the information panel,
    // which keeps the framework waiting that long.
    if (raison == 3 || raison == 4 || raison == 5) {
        accuse_ = std::move(accuser);
        etat_.definirVersion(derniere ? derniere->versionAffichee : QString());
        if (raison == 3) {
            montrer(EtatPilote::Etape::information(
                EtatPilote::Information::systemeTropAncien(derniere ? derniere->systemeMinimum : std::nullopt)));
        } else {
            montrer(EtatPilote::Etape::information(EtatPilote::Information::macNonPrisEnCharge()));
        }
        return;
    }
    fermer();
    ensuite(std::move(accuser));
    rappels_.montrerAJour();
}

void PiloteMisesAJour::erreur(const plateforme::ErreurCadre &erreur, std::function<void()> accuser)
{
    qCCritical(Journal::majs, "panneau : erreur %s %lld : %s", qUtf8Printable(erreur.domaine),
               static_cast<long long>(erreur.code), qUtf8Printable(erreur.description));
    if (silencieux(silence_)) {
        fermer();
        ensuite(std::move(accuser));
        return;
    }
    // Domain and code 1 match what erreurVersionPlusAncienne() builds; change both places
    // together. Such a refusal is handled like the framework's own "nothing to install", not as a
    // failure.
    const bool plusAncienne = erreur.domaine == domaine && erreur.code == 1;
    const bool rienAInstaller =
        erreur.domaine == plateforme::ErreursCadre::domaine && erreur.code == plateforme::ErreursCadre::aucuneMiseAJour;
    if (plusAncienne || rienAInstaller) {
        // Read before fermer(), which clears the stage. If a search was on screen the user is told
        // the program is up to date; at a later stage, such as a download, the panel just closes.
        const bool recherche = etat_.etape() && etat_.etape()->genre == Genre::recherche;
        fermer();
        ensuite(std::move(accuser));
        if (recherche)
            rappels_.montrerAJour();
        return;
    }
    // The acknowledgement waits for the close button, and there is no longer an operation to
    // cancel. The nested errors are converted too, so a verification failure can be recognised
    // beneath a more general error.
    accuse_ = std::move(accuser);
    annulation_ = nullptr;
    const bool verification =
        ErreurMiseAJour::estEchecDeVerification(versErreurDomaine(erreur), plateforme::ErreursCadre::domaine);
    montrer(EtatPilote::Etape::information(verification ? EtatPilote::Information::verificationEchouee()
                                                        : EtatPilote::Information::erreur()));
}

void PiloteMisesAJour::telechargementCommence(std::function<void()> annuler)
{
    qCInfo(Journal::majs, "panneau : téléchargement");
    annulation_ = std::move(annuler);
    // Both counters return to zero before the stage is shown, so the panel does not open on the
    // figures of an earlier download.
    etat_.definirRecu(0);
    etat_.definirAttendu(0);
    rappels_.progression(0, 0);
    montrer(EtatPilote::Etape::telechargement());
}

void PiloteMisesAJour::tailleAttendue(quint64 octets)
{
    etat_.definirAttendu(octets);
    rappels_.progression(etat_.recu(), octets);
}

// octets is the size of the piece just received, not a running total: pieces of 400 then 600 after
// a start at 0 report 400, then 1000.
void PiloteMisesAJour::donneesRecues(quint64 octets)
{
    // En arithmétique non signée sur 64 bits, comme le compte du cadre.
    etat_.definirRecu(etat_.recu() + octets);
    rappels_.progression(etat_.recu(), etat_.attendu());
}

void PiloteMisesAJour::extractionCommencee()
{
    // Plus rien à annuler.
    annulation_ = nullptr;
    // An empty fraction means no progress is known yet; extractionProgresse() fills it in.
    etat_.definirExtraction(std::nullopt);
    montrer(EtatPilote::Etape::preparation());
}

void PiloteMisesAJour::extractionProgresse(double fraction)
{
    etat_.definirExtraction(fraction);
}

// The reply is given without asking again. The stage is shown first and the reply leaves on the
// next turn, so the panel already says installation when the framework proceeds.
void PiloteMisesAJour::pretAInstaller(std::function<void(ChoixVersion)> repondre)
{
    qCInfo(Journal::majs, "panneau : prête, installation (le clic sur « Installer et relancer » vaut accord)");
    etat_.definirAttente(std::nullopt);
    montrer(EtatPilote::Etape::installation());
    ensuite([repondre = std::move(repondre)] { repondre(ChoixVersion::installer); });
}

// This may follow pretAInstaller(). The stage is then already installation, so montrer() does not
// restart the delay that counts a slow installation.
void PiloteMisesAJour::installation(bool, std::function<void()>)
{
    etat_.definirAttente(std::nullopt);
    montrer(EtatPilote::Etape::installation());
}

void PiloteMisesAJour::installeeEtRelancee(bool, std::function<void()> accuser)
{
    fermer();
    ensuite(std::move(accuser));
}

void PiloteMisesAJour::fermerInstallation()
{
    qCInfo(Journal::majs, "panneau : le cadre a fini son cycle de mise à jour");
    fermer();
    // fermer() leaves silence_ alone, so a silence covers every stage of a cycle and has to be
    // lifted here, or the next cycle would inherit it.
    silence_.reset();
    rappels_.versionRegardee();
}

void PiloteMisesAJour::montrerAuPremierPlan()
{
    if (panneau_)
        panneau_->auPremierPlan();
}

// --- Opérations du propriétaire ----------------------------------------------------------------------------------

void PiloteMisesAJour::montrer(const EtatPilote::Etape &etape)
{
    // Copied before the new stage overwrites it, to tell entry into installation from a repeat of
    // it.
    const auto ancienne = etat_.etape();
    // L'étape est notée même en silence.
    etat_.definirEtape(etape);
    if (silencieux(silence_))
        return;
    // With Origine::demande, a search is recorded without a panel, but an information stage that
    // follows opens one.
    if (silence_ == Origine::demande && etape.genre != Genre::information)
        return;
    if (!silence_ && etape.genre == Genre::installation && (!ancienne || ancienne->genre != Genre::installation))
        surveillerInstallation();
    // A visible panel is not rebuilt: its view was given etat_ and the new stage is already there.
    // Otherwise a fresh panel is made, since a closed one is not shown again; the assignment hands
    // any former one to the deferred deleter.
    if (panneau_ && panneau_->isVisible()) {
        panneau_->auPremierPlan();
        return;
    }
    auto *vue = new VuePiloteMisesAJour(etat_, actions(), planificateur_);
    panneau_ = PanneauTenu(new PanneauMiseAJour(vue, true, &etat_, planificateur_, fenetres_));
    panneau_->montrer();
}

void PiloteMisesAJour::faireTaire(std::optional<Origine> origine)
{
    // Applies to later calls of montrer(); a panel already open stays open. An empty origin lifts
    // the silence.
    silence_ = origine;
}

// Drops these callbacks without calling them. A pending reply in repondreVersion_ is not touched.
void PiloteMisesAJour::oublierRappelsDuCadre()
{
    accuse_ = nullptr;
    annulation_ = nullptr;
}

void PiloteMisesAJour::abandonnerRecherche()
{
    // Taken out first because fermer() clears annulation_. It is called last, so whatever the
    // framework does in return finds the panel closed and the state reset.
    std::function<void()> annuler = std::exchange(annulation_, nullptr);
    fermer();
    if (annuler)
        annuler();
}

// Pending callbacks are dropped, not called, so a caller that still owes the framework an answer
// must take it out beforehand. Clearing notesDemandees_ makes notes that arrive late be ignored.
// silence_ and accuse_ are left as they are.
void PiloteMisesAJour::fermer()
{
    if (panneau_) {
        panneau_->fermer();
        panneau_.reset();
    }
    repondreVersion_ = nullptr;
    annulation_ = nullptr;
    notesDemandees_.reset();
    if (minuterieInstallation_ != 0)
        planificateur_.annuler(minuterieInstallation_);
    minuterieInstallation_ = 0;
    etat_.definirEtape(std::nullopt);
    etat_.definirAttente(std::nullopt);
    etat_.definirInstallationLongue(false);
}

bool PiloteMisesAJour::remontrerSiMasque()
{
    // A panel let go while the stage is still installation is what the close button leaves when it
    // only hides. Since the stage does not change, the slow-installation timer is not started
    // again.
    if (panneau_)
        return false;
    if (!etat_.etape() || etat_.etape()->genre != Genre::installation)
        return false;
    qCInfo(Journal::majs, "panneau : réaffiché, l'installation attend toujours");
    montrer(EtatPilote::Etape::installation());
    return true;
}

void PiloteMisesAJour::relanceRetenue(InstallationAutomatique::Attente raison)
{
    // The reason is stored even when the panel is hidden, so it is there when remontrerSiMasque()
    // brings the panel back.
    etat_.definirAttente(
        VueVersionPrete::explication(raison).value_or(Localisation::texte(u"Pimlet termine ce qui est en cours.")));
    if (panneau_ && panneau_->isVisible())
        montrer(EtatPilote::Etape::installation());
}

VuePiloteMisesAJour::Actions PiloteMisesAJour::actions()
{
    // Each action holds the pilot weakly, so a click that arrives after its end does nothing. The
    // gestures capture nothing, which is what lets them convert to plain function pointers.
    const QPointer<PiloteMisesAJour> faible(this);
    const auto avec = [faible](void (*geste)(PiloteMisesAJour &)) {
        return [faible, geste] {
            if (auto *pilote = faible.data())
                geste(*pilote);
        };
    };
    return VuePiloteMisesAJour::Actions{
        .installer = avec([](PiloteMisesAJour &p) { p.repondre(ChoixVersion::installer, u"installer et relancer"); }),
        .plusTard = avec([](PiloteMisesAJour &p) { p.repondre(ChoixVersion::ecarter, u"plus tard"); }),
        .ignorer = avec([](PiloteMisesAJour &p) { p.repondre(ChoixVersion::ignorer, u"ignorer cette version"); }),
        .enSavoirPlus = avec([](PiloteMisesAJour &p) {
            // The version's own page comes first, then the owner's download address. Only the
            // first was filtered by adresseWebDe(), hence the web test here. The version is set
            // aside even when the page does not open.
            const auto adresse = p.adresseInfo_ ? p.adresseInfo_ : p.rappels_.adresseTelechargement();
            if (adresse && NotesDeVersion::estAdresseWeb(*adresse) && !p.espaceTravail_.ouvrir(*adresse))
                qCCritical(Journal::majs, "page de la version pas ouverte : %s", qUtf8Printable(adresse->texte()));
            p.repondre(ChoixVersion::ecarter, u"en savoir plus");
        }),
        .annuler = avec([](PiloteMisesAJour &p) {
            qCInfo(Journal::majs, "panneau : annuler pressé");
            p.abandonnerRecherche();
        }),
        .fermer = avec([](PiloteMisesAJour &p) {
            // A waiting acknowledgement comes before the other cases. Taking it out of accuse_
            // ensures it is called once, even if the call leads back here.
            if (auto accuser = std::exchange(p.accuse_, nullptr)) {
                p.fermer();
                accuser();
                return;
            }
            if (p.etat_.etape() && p.etat_.etape()->genre == Genre::installation) {
                // Masqué seulement : l'étape, l'attente, la minuterie et les rappels du cadre restent.
                qCInfo(Journal::majs, "panneau : masqué pendant que la relance attend");
                if (p.panneau_) {
                    p.panneau_->fermer();
                    p.panneau_.reset();
                }
                return;
            }
            p.fermer();
        }),
    };
}

// --- Privé -------------------------------------------------------------------------------------------------------

void PiloteMisesAJour::repondre(ChoixVersion choix, QStringView libelle)
{
    qCInfo(Journal::majs, "panneau : %s pressé", qUtf8Printable(libelle.toString()));
    // Taken out before fermer() can clear it, and only once: a second press finds it empty and
    // sends nothing. Choosing installer keeps the panel open on the requested stage; the other
    // choices close it. The framework is answered last, directly, once the state is settled.
    auto reponse = std::exchange(repondreVersion_, nullptr);
    rappels_.versionRegardee();
    if (choix == ChoixVersion::installer)
        etat_.definirEtape(EtatPilote::Etape::installationDemandee());
    else
        fermer();
    if (reponse)
        reponse(choix);
}

void PiloteMisesAJour::chargerNotes(const QString &version, const std::optional<Adresse> &aCote)
{
    // The address that came with the version is preferred as the base, then the feed's. With
    // neither, the version is shown without notes.
    const auto base = aCote ? aCote : rappels_.adresseFlux();
    if (!base)
        return;
    const QList<Adresse> adresses = NotesDeVersion::adresses(version, Localisation::partagee().langue(), *base);
    notesDemandees_ = version;
    // The returned task is dropped: a QCoro coroutine starts at once and runs on without it. Its
    // arguments are therefore held by value and the pilot weakly; only the transport is a
    // reference and must outlast the request.
    tacheNotes(QPointer<PiloteMisesAJour>(this), transport_, adresses, version);
}

QCoro::Task<> PiloteMisesAJour::tacheNotes(QPointer<PiloteMisesAJour> pilote, plateforme::TransportHttp &transport,
                                           QList<Adresse> adresses, QString version)
{
    // Addresses are tried in order, one request at a time. If the first answers 404 and the second
    // gives notes, the third is never requested.
    for (const Adresse &adresse : std::as_const(adresses)) {
        std::optional<QStringList> points;
        try {
            points = co_await nouveautes(transport, adresse);
        } catch (const std::exception &) {
            points.reset();
        }
        // The pilot may have been destroyed during the wait, so this test must come before any use
        // of it.
        if (!pilote)
            co_return;
        if (!points)
            continue;
        // La liste n'est plus voulue quand l'utilisateur est passé à autre chose.
        if (pilote->notesDemandees_ == version && pilote->etat_.version() == version) {
            qCInfo(Journal::majs, "nouveautés de %s lues : %s", qUtf8Printable(version),
                   qUtf8Printable(adresse.versQUrl().fileName()));
            pilote->etat_.definirNotes(*points);
        }
        // A readable page ends the search even if its notes were no longer wanted.
        co_return;
    }
    qCCritical(Journal::majs, "nouveautés de %s introuvables (%lld adresses essayées)", qUtf8Printable(version),
               static_cast<long long>(adresses.size()));
}

void PiloteMisesAJour::surveillerInstallation()
{
    etat_.definirInstallationLongue(false);
    if (minuterieInstallation_ != 0)
        planificateur_.annuler(minuterieInstallation_);
    QPointer<PiloteMisesAJour> moi(this);
    minuterieInstallation_ = planificateur_.apres(delaiInstallationLongue, [moi] {
        if (!moi)
            return;
        // The timer has fired, so its number is forgotten; 0 means none is pending, and fermer()
        // will not cancel a spent one.
        moi->minuterieInstallation_ = 0;
        // The stage may have moved on without cancelling the timer, for example when erreur()
        // replaces it with an information stage.
        if (moi->etat_.etape() && moi->etat_.etape()->genre == Genre::installation) {
            qCInfo(Journal::majs, "panneau : l'installation tarde, « Masquer » proposé");
            moi->etat_.definirInstallationLongue(true);
        }
    });
}

// --- Notes et erreurs --------------------------------------------------------------------------------------------

QCoro::Task<std::optional<QStringList>> PiloteMisesAJour::nouveautes(plateforme::TransportHttp &transport,
                                                                     Adresse adresse, plateforme::Annulation annulation)
{
    // Every miss gives an empty result, which sends tacheNotes() on to the next address: not a web
    // address, a transport error, a status other than 200, or a page without points. Other
    // exceptions rise to the caller, which treats them the same way.
    if (!NotesDeVersion::estAdresseWeb(adresse))
        co_return std::nullopt;
    plateforme::RequeteHttp requete;
    requete.adresse = adresse.versQUrl();
    requete.delai = delaiNotes;
    requete.tailleMax = NotesDeVersion::tailleMaxPage;
    plateforme::ReponseHttp reponse;
    try {
        reponse = co_await transport.envoyer(std::move(requete), std::move(annulation));
    } catch (const plateforme::ErreurHttp &) {
        co_return std::nullopt;
    }
    // Une redirection n'est pas suivie : la page doit être là où on la cherche.
    if (reponse.statut != 200)
        co_return std::nullopt;
    QStringList points = NotesDeVersion::points(QString::fromUtf8(reponse.corps));
    if (points.isEmpty())
        co_return std::nullopt;
    co_return points;
}

// Built so that erreur() recognises it by domain and code 1. With 2.0 installed and 1.4 offered,
// the text reads "Version 1.4 plus ancienne que la 2.0 installée."
ErreurDomaine PiloteMisesAJour::erreurVersionPlusAncienne(const QString &versionAffichee)
{
    return ErreurDomaine{domaine.toString(), 1,
                         u"Version "_s + versionAffichee + u" plus ancienne que la "_s + MisesAJour::version() +
                             u" installée."_s,
                         nullptr};
}

} // namespace corvane
