// Le gestionnaire des mises à jour : sa construction, la version qui tourne et l'adresse de son flux, le cadre et
// son démarrage, ses tâches différées, ses valeurs publiées. Chacune de ses autres idées a son fichier dans ce
// dossier : le choix de l'utilisateur, la vérification, la surveillance, l'installation, la relance, les essais
// sans clic, le message d'installation, les avis, le délégué du cadre, la version affichée.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/OutilsMisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Activation.h"
#include "Plateforme/Systeme.h"
#include "Version.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Genre = InstallationImmediate::Evenement::Genre;
using OutilsMisesAJour::ouInconnue;

} // namespace

// --- Construction ---

MisesAJour::Alentours MisesAJour::alentoursDuSysteme(plateforme::Systeme &systeme)
{
    // The activation service is captured as a bare pointer, so these functions must not be called
    // once the system object is gone.
    return {
        .lireDevant =
            [activation = systeme.activation.get()] {
                Devant devant;
                for (const QScreen *ecran : QGuiApplication::screens())
                    devant.ecrans.append(QRectF(ecran->geometry()));
                // L'application de devant est celle de la fenêtre active : en plein écran, c'est celle-là qui
                // couvre l'écran.
                if (const std::optional<plateforme::FenetreDevant> fenetre =
                        activation ? activation->fenetreDevant() : std::nullopt) {
                    devant.pid = fenetre->pid;
                    // The list holds at most the active window, at layer 0, the ordinary one.
                    // Without an active window, the process and the list both stay empty, which
                    // differs from a known but empty list.
                    devant.fenetres = QList<FenetreServeur>{{fenetre->pid, 0, fenetre->cadre}};
                }
                return devant;
            },
        .boutonEnfonce = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; },
        .pointeur = [] { return QPointF(QCursor::pos()); },
    };
}

// Members are initialised in the order of their declaration. The references and the choice come
// before pilote_, because creerPilote reads systeme_. The framework object is not created here but
// on the first call to updater().
MisesAJour::MisesAJour(plateforme::Systeme &systeme, Preferences &preferences, Activite activite, Alentours alentours,
                       QObject *parent)
    : PortMisesAJour(std::move(activite), parent)
    , systeme_(systeme)
    , preferences_(preferences)
    , alentours_(std::move(alentours))
    , horloge_(*systeme.horloge)
    , planificateur_(*systeme.planificateur)
    , fenetres_(*systeme.fenetres)
    , choix_(preferences.miseAJour())
    , pilote_(creerPilote())
    , etatMessage_(std::make_unique<EtatMessageInstallation>())
{}

// Timers go first so that none fires into a half-destroyed manager. The panels are deleted
// directly, not with deleteLater, because the message and ready-version states they display are
// destroyed with the members just after.
MisesAJour::~MisesAJour()
{
    for (Minuterie *minuterie : {&minuterie_, &relectureApresFermeture_, &delaiLancement_, &finRetenue_})
        annulerMinuterie(*minuterie);
    for (QPointer<PanneauMiseAJour> *panneau : {&question_, &avis_, &message_, &versionPreteAffichee_})
        delete panneau->data();
    // Le cadre part avant le pilote et le délégué qu'il appelle.
    updater_.reset();
}

// --- La version qui tourne et son flux ---

QString MisesAJour::version()
{
    return ouInconnue(QString::fromLatin1(corvane::version::numero));
}

QString MisesAJour::compilation()
{
    return ouInconnue(QString::number(corvane::version::build));
}

std::optional<Adresse> MisesAJour::adresseDuFlux()
{
    const QString texte = QString::fromUtf8(corvane::version::adresseFlux);
    if (texte.isEmpty())
        return std::nullopt;
    return Adresse::analyser(texte);
}

std::optional<Adresse> MisesAJour::adresseTelechargement()
{
    const std::optional<Adresse> flux = adresseDuFlux();
    if (!flux)
        return std::nullopt;
    // Everything but the path, query and fragment is inherited from the feed: a feed path of
    // /flux/liste.xml?v=2 becomes /telecharger on the same host.
    Adresse::Parties parties = flux->parties();
    parties.chemin = u"/telecharger"_s;
    parties.requete.reset();
    parties.fragment.reset();
    return Adresse::composer(parties);
}

// --- Le cadre et le démarrage ---

plateforme::CadreMisesAJour *MisesAJour::updater()
{
    // Receives the pilot and this delegate, so the pilot must already exist. If the factory
    // returns nothing, the next call tries again.
    if (!updater_ && systeme_.fabriqueMisesAJour)
        updater_ = systeme_.fabriqueMisesAJour(*pilote_, *this);
    return updater_.get();
}

std::unique_ptr<PiloteMisesAJour> MisesAJour::creerPilote()
{
    // Chacun tient le gestionnaire faiblement : le pilote peut être appelé pendant qu'il part.
    QPointer<MisesAJour> moi(this);
    PiloteMisesAJour::Rappels rappels{
        .versionMontree =
            [moi](const QString &version, bool demandee) {
                if (!moi)
                    return;
                // Only a version shown without a request from the user is published as pending. In
                // both cases something has been shown, so the pending search is considered
                // answered.
                if (!demandee)
                    moi->definirVersionEnAttente(version);
                moi->rechercheEnAttente_ = false;
            },
        .versionRegardee =
            [moi] {
                if (moi)
                    moi->definirVersionEnAttente(std::nullopt);
            },
        .montrerAJour =
            [moi] {
                if (moi)
                    moi->montrerAvisAJour(version());
            },
        .versionSansFenetre =
            [moi](const plateforme::VersionFlux &version, bool telechargee) {
                // If the manager is already gone, the answer falls back to the panel, which
                // installs nothing by itself.
                return moi ? moi->versionSansFenetre(version, telechargee)
                           : InstallationAutomatique::VersionMontree::panneau;
            },
        .progression =
            [moi](quint64 recu, quint64 attendu) {
                if (moi)
                    moi->suivreTelechargement(recu, attendu);
            },
        .adresseFlux = [] { return adresseDuFlux(); },
        .adresseTelechargement = [] { return adresseTelechargement(); },
    };
    return std::make_unique<PiloteMisesAJour>(*systeme_.planificateur, *systeme_.transport, *systeme_.espaceTravail,
                                              *systeme_.fenetres, std::move(rappels));
}

// Decides what becomes of a version found without a window, from the choice, the kind of entry,
// the installation in progress and the attempts already made. The result returned to the pilot
// goes with the action taken here.
InstallationAutomatique::VersionMontree MisesAJour::versionSansFenetre(const plateforme::VersionFlux &version,
                                                                       bool telechargee)
{
    using InstallationAutomatique::VersionMontree;
    compilationVisee_ = version.versionCompilation;
    actualiserEssais();
    const VersionMontree r = InstallationAutomatique::versionMontree(choix_, version.infoSeulement, origineEnCours(),
                                                                     essaiPermis(version.versionCompilation));
    switch (r) {
    case VersionMontree::installer:
        // As in versionValide, 0 does not erase a size already known.
        if (version.tailleTelechargement != 0)
            telechargement_.attendu = version.tailleTelechargement;
        // A version already downloaded sends both events, "found" before "downloaded", so the
        // immediate installation passes through its steps in order.
        recevoir(Genre::versionTrouvee);
        if (telechargee)
            recevoir(Genre::telechargee);
        break;
    case VersionMontree::reprendreAuRepos:
        qCInfo(Journal::majs, "version %s montrée en fond : elle s'installera quand Pimlet ne sera plus utilisée",
               qUtf8Printable(version.versionAffichee));
        // Set before the watch is re-evaluated, so that evaluation can already take the owed
        // resumption into account.
        repriseDue_ = true;
        surveillerSiBesoin();
        break;
    case VersionMontree::ecarter:
        qCInfo(Journal::majs, "version %s déjà essayée sans succès : pas d'installation sans clic",
               qUtf8Printable(version.versionAffichee));
        break;
    case VersionMontree::panneau:
        break;
    }
    return r;
}

// The order matters: the feed address stored in preferences is erased, the choice reconciled and
// applied, and the attempts brought up to date, all before the framework starts. Changes of the
// framework's own setting are followed only afterwards.
void MisesAJour::demarrer()
{
    pilote_->etat().definirAutomatique(choix_ == ChoixMiseAJour::automatique);
    if (!updater()) {
        definirEnPanne();
        // Une compilation sans mises à jour : rien d'anormal, la page Général le dit.
        qCInfo(Journal::majs, "le cadre des mises à jour ne démarre pas : ce système n'en fournit pas");
        surveillerSiBesoin();
        return;
    }
    plateforme::CadreMisesAJour &cadre = *updater();
    if (const std::optional<QString> effacee = cadre.effacerAdresseFluxDesPreferences())
        qCInfo(Journal::majs, "adresse de flux des préférences effacée : %s", qUtf8Printable(*effacee));
    const std::optional<ChoixMiseAJour> reconcilie =
        ChoixMisesAJour::auDemarrage(choix_, cadre.telechargementAutomatique());
    // Only a move to automatic is adopted from the framework's setting, and it is saved only when
    // it differs from the current choice. Other results leave the saved choice as it is.
    if (reconcilie == ChoixMiseAJour::automatique && choix_ != ChoixMiseAJour::automatique)
        enregistrer(ChoixMiseAJour::automatique);
    appliquerChoix();
    // The stored record is compared with the build now running before actualiserEssais reads it;
    // the reverse order would publish a result based on the previous run.
    preferences_.definirEssaisInstallation(
        EssaisInstallation::auDemarrage(preferences_.essaisInstallation(), compilation()));
    actualiserEssais();
    // A failed start does not end the method: the last check date is still published and the watch
    // still considered. Only the check at launch is skipped.
    if (const std::optional<QString> erreur = cadre.demarrer()) {
        definirEnPanne();
        // Une clé ou un flux absents de la compilation, que la page Général dit : pas une erreur de ce lancement.
        qCInfo(Journal::majs, "le cadre des mises à jour ne démarre pas : %s", qUtf8Printable(*erreur));
    }
    definirDerniereVerification(cadre.derniereVerification());
    // Raised only now, so the setting written by appliquerChoix during startup is not mistaken for
    // a choice made elsewhere.
    choixExterneSuivi_ = true;
    if (!miseAJourEnPanne_)
        verifierAuLancement();
    surveillerSiBesoin();
}

// --- Les tâches différées ---

void MisesAJour::annulerMinuterie(Minuterie &minuterie)
{
    // The identifier is reset to 0, meaning no timer, as it is handed over for cancelling. A
    // second call on the same timer therefore does nothing.
    if (minuterie)
        planificateur_.annuler(std::exchange(minuterie, 0));
}

// Lets the current call, often one made by the framework, finish before the task runs. The task
// receives the manager as an argument and should not capture it, since only the weak pointer here
// is checked.
void MisesAJour::plusTard(std::function<void(MisesAJour &)> tache)
{
    QPointer<MisesAJour> moi(this);
    planificateur_.apres(plateforme::Duree::zero(), [moi, tache = std::move(tache)] {
        if (moi)
            tache(*moi);
    });
}

// --- Les panneaux et les valeurs publiées ---

void MisesAJour::fermerPanneau(QPointer<PanneauMiseAJour> &panneau)
{
    if (PanneauMiseAJour *p = panneau.data()) {
        // The pointer is emptied before closing, so code reached from fermer() finds no panel and
        // cannot close it twice. Deletion is deferred because the call can come from one of the
        // panel's own buttons, as with the ready-version card.
        panneau.clear();
        p->fermer();
        p->deleteLater();
    }
}

bool MisesAJour::visible(const PanneauMiseAJour *panneau)
{
    return panneau && panneau->isVisible();
}

// This setter and the similar ones below store first and signal afterwards, so a listener reads
// the new value. Writing an equal value, or nothing over nothing, emits no signal.
void MisesAJour::definirVersionEnAttente(std::optional<QString> version)
{
    if (versionEnAttente_ == version)
        return;
    versionEnAttente_ = std::move(version);
    Q_EMIT versionEnAttenteChange();
}

void MisesAJour::definirVersionPrete(std::optional<QString> version)
{
    if (versionPrete_ == version)
        return;
    versionPrete_ = std::move(version);
    Q_EMIT versionPreteChange();
}

void MisesAJour::definirVersionTrouvee(std::optional<QString> version)
{
    if (versionTrouvee_ == version)
        return;
    versionTrouvee_ = std::move(version);
    Q_EMIT versionTrouveeChange();
}

void MisesAJour::definirDerniereVerification(std::optional<QDateTime> date)
{
    if (derniereVerification_ == date)
        return;
    derniereVerification_ = std::move(date);
    Q_EMIT derniereVerificationChange();
}

void MisesAJour::definirEnPanne()
{
    // The exchange sets the flag and returns its former value: the first call gets false and
    // emits, later ones get true and stop there.
    if (std::exchange(miseAJourEnPanne_, true))
        return;
    Q_EMIT miseAJourEnPanneChange();
}

// Changes only the value in memory and signals it. Saving it is a separate step, and since
// actualiserEssais also reads choix_, a caller must run it for installationRatee_ to follow the
// new choice.
void MisesAJour::definirChoix(std::optional<ChoixMiseAJour> choix)
{
    if (choix_ == choix)
        return;
    choix_ = choix;
    Q_EMIT choixChange();
}

} // namespace corvane
