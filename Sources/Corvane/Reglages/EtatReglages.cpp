/*
 * Drives the opening shortcut from registration through failure to retry, and mirrors the login
 * entry and permission states for the pages. Registration goes through reprendre for the current
 * key or essayer for a new one; both update actif_, record the outcome in reessai_, let signaler
 * rebuild the messages, then let programmerReessai arm or drop the next attempt. That order
 * matters, because signaler reads actif_ and programmerReessai reads reessai_. Recording a new key
 * releases the current one and filters the application's key events, so leaving it has to register
 * a key again.
 */
#include "Corvane/Reglages/EtatReglages.h"

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Socle/OuvertureSession.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace corvane {

namespace {

using Mod = Raccourci::Modificateurs;

// Compared with the value returned by codeReference in recevoir, not with a Qt key constant.
constexpr quint16 codeEchap = 53;

// Les touches de modificateurs seules ne font pas une combinaison : on attend la touche qu'elles tiennent.
bool estModificateur(int touche)
{
    // Lock keys count too: pressing Caps Lock while recording is ignored instead of bringing up
    // the request to add a modifier.
    switch (touche) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

// The first readings go straight into the fields without signals, since nobody can be connected
// yet. They use dependances_ because the parameter has already been moved from.
EtatReglages::EtatReglages(const Raccourci &raccourci, Branchement<IssueRaccourci(const Raccourci &)> appliquer,
                           Branchement<void()> suspendre, const Raccourci &repli, Dependances dependances,
                           QObject *parent)
    : QObject(parent)
    , appliquer_(std::move(appliquer))
    , suspendre_(std::move(suspendre))
    , repli_(repli)
    , dependances_(std::move(dependances))
    , raccourci_(raccourci)
{
    ouvertureSession_ = dependances_.session.elementDeSessionInscrit();
    accesComplet_ = lireAccesComplet();
    accessibilite_ = dependances_.clavier.estDeConfiance();
}

EtatReglages::~EtatReglages()
{
    // The application object may already be gone at this point, hence the test on instance().
    if (moniteur_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    dependances_.planificateur.annuler(minuterie_);
    dependances_.planificateur.annuler(minuterieReessai_);
    disconnect(observateurActivation_);
}

// Both noter and attente receive times from here, so they share one scale.
double EtatReglages::horloge() const
{
    return ReessaiRaccourci::maintenant(dependances_.horloge.depuisDemarrage());
}

Branchement<bool(const Raccourci &)> EtatReglages::sonde(plateforme::TouchesGlobales &touches)
{
    return [&touches](const Raccourci &raccourci) { return RaccourciGlobal::estLibre(touches, raccourci); };
}

bool EtatReglages::estLibre(const Raccourci &raccourci) const
{
    return dependances_.estLibre(raccourci);
}

// The field is written before the signal, so a slot that reads onglet() gets the new value, and
// setting the same tab again emits nothing. The changer... methods below follow the same pattern.
void EtatReglages::setOnglet(OngletReglages onglet)
{
    if (onglet == onglet_)
        return;
    onglet_ = onglet;
    Q_EMIT ongletChange();
}

void EtatReglages::changerRaccourci(const Raccourci &raccourci)
{
    if (raccourci == raccourci_)
        return;
    raccourci_ = raccourci;
    Q_EMIT raccourciChange();
}

void EtatReglages::changerActif(std::optional<Raccourci> actif)
{
    if (actif == actif_)
        return;
    actif_ = std::move(actif);
    Q_EMIT actifChange();
}

void EtatReglages::changerEnregistrement(bool enregistrement)
{
    if (enregistrement == enregistrement_)
        return;
    enregistrement_ = enregistrement;
    Q_EMIT enregistrementChange();
}

void EtatReglages::changerMessage(std::optional<QString> message)
{
    if (message == messageRaccourci_)
        return;
    messageRaccourci_ = std::move(message);
    Q_EMIT messageRaccourciChange();
}

// Registers raccourci_ again without changing it. When the outcome doesn't open the bar, actif_
// becomes empty while raccourci_ stays as the wanted key for later attempts.
IssueRaccourci EtatReglages::reprendre()
{
    const IssueRaccourci issue = appliquer_(raccourci_);
    changerActif(issue.ouvreLaBarre() ? std::optional(raccourci_) : std::nullopt);
    reessai_.noter(issue.cas == IssueRaccourci::Cas::dejaPris, horloge());
    signaler(issue, raccourci_);
    programmerReessai();
    return issue;
}

// Tries a new key and adopts it only if it opens the bar. Otherwise raccourci_ keeps its value and
// is registered again, so a failed choice doesn't replace the earlier one.
void EtatReglages::essayer(const Raccourci &nouveau)
{
    const IssueRaccourci issue = appliquer_(nouveau);
    if (issue.ouvreLaBarre()) {
        changerRaccourci(nouveau);
        changerActif(nouveau);
        reessai_.noter(false, horloge());
        signaler(issue, nouveau);
    } else {
        // La touche en service reste la nôtre : elle est enregistrée de nouveau.
        const IssueRaccourci retour = appliquer_(raccourci_);
        // From here on, actif_ and reessai_ describe the old key, not the one just attempted: a
        // retry is noted only if the old key is itself taken.
        changerActif(retour.ouvreLaBarre() ? std::optional(raccourci_) : std::nullopt);
        reessai_.noter(retour.cas == IssueRaccourci::Cas::dejaPris, horloge());
        // If B is taken and A comes back, the message says B is taken and A is kept. If B is
        // refused, the refusal is shown whatever happened to A. If B is taken and A fails too, the
        // message is about A.
        if (retour.ouvreLaBarre() || issue.cas == IssueRaccourci::Cas::refuse)
            signaler(issue, nouveau);
        else
            // Ni la nouvelle ni l'ancienne : c'est l'ancienne, attendue, qu'il faut dire.
            signaler(IssueRaccourci::dejaPris(), raccourci_);
    }
    programmerReessai();
}

// Recomputes the message and both aids from this one outcome. Whatever doesn't apply ends up
// empty, so a success clears what an earlier failure left behind.
void EtatReglages::signaler(const IssueRaccourci &issue, const Raccourci &cle)
{
    std::optional<QString> message;
    std::optional<AideRaccourciPris> aide;
    switch (issue.cas) {
    case IssueRaccourci::Cas::refuse:
        message = Localisation::texte(u"macOS a refusé ce raccourci.");
        break;
    case IssueRaccourci::Cas::enregistre:
    case IssueRaccourci::Cas::partage:
        break;
    case IssueRaccourci::Cas::dejaPris:
        // Relies on the caller having updated actif_ first: the wording depends on whether some
        // key still opens the bar.
        if (actif_)
            message =
                Localisation::texte(u"Ce raccourci est déjà pris : vous gardez %1.").arg(raccourci_.libelleAffiche());
        else
            message = Localisation::texte(u"Ce raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet.");
        aide = AideRaccourciPris::pour(cle, actif_, repli_, [this](const Raccourci &r) { return estLibre(r); });
        break;
    }
    changerMessage(std::move(message));
    // The comparison includes the empty case, so the signal also goes out when the aid disappears.
    if (aide != raccourciPris_) {
        raccourciPris_ = std::move(aide);
        Q_EMIT raccourciPrisChange();
    }

    std::optional<AideRaccourciPartage> partage;
    if (issue.cas == IssueRaccourci::Cas::partage)
        partage = AideRaccourciPartage::pour(cle, repli_, [this](const Raccourci &r) { return estLibre(r); });
    if (partage != aidePartage_) {
        aidePartage_ = std::move(partage);
        Q_EMIT aidePartageChange();
    }
}

// Until the recording ends, no key is in service. The retry is stopped and its timer cancelled so
// that a due attempt doesn't register the old key in the middle of the capture.
void EtatReglages::commencerEnregistrement()
{
    if (enregistrement_)
        return;
    changerMessage(std::nullopt);
    changerEnregistrement(true);
    changerActif(std::nullopt);
    reessai_.arreter();
    programmerReessai();
    suspendre_();
    // Les touches de toute l'application passent par nous, et s'arrêtent là, tant que dure l'enregistrement.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        moniteur_ = true;
    }
}

bool EtatReglages::eventFilter(QObject *objet, QEvent *evenement)
{
    // Mouse, paint and other events keep flowing during a recording; only the three key event
    // types below are held back.
    if (!moniteur_)
        return QObject::eventFilter(objet, evenement);
    switch (evenement->type()) {
    case QEvent::ShortcutOverride:
        // Accepté, il empêche les raccourcis des fenêtres de partir sur la touche.
        evenement->accept();
        return true;
    case QEvent::KeyPress:
        // Arrêtée ici, la pression n'atteint aucune fenêtre ni aucun de ses parents : elle ne passe qu'une fois.
        recevoir(*static_cast<QKeyEvent *>(evenement));
        return true;
    // The release of the key that ends the recording is not swallowed: by then the filter has been
    // removed.
    case QEvent::KeyRelease:
        return true;
    default:
        return QObject::eventFilter(objet, evenement);
    }
}

// Turns one key press into a shortcut. Three results are possible: ignored or invalid, and
// recording goes on; the cancel key, and the old key returns; valid, and the key is tried.
void EtatReglages::recevoir(const QKeyEvent &evenement)
{
    if (evenement.isAutoRepeat() || estModificateur(evenement.key()))
        return;
    // The physical scan code is translated to the reference code stored in shortcuts. A key
    // without one is ignored and the recording stays open.
    const auto code = dependances_.fenetres.codeReference(evenement.nativeScanCode());
    if (!code)
        return;
    const Qt::KeyboardModifiers drapeaux = evenement.modifiers();
    Raccourci cle;
    cle.codeTouche = *code;
    if (drapeaux & Qt::ControlModifier)
        cle.modificateurs = cle.modificateurs | Mod::controle;
    if (drapeaux & Qt::AltModifier)
        cle.modificateurs = cle.modificateurs | Mod::option;
    if (drapeaux & Qt::ShiftModifier)
        cle.modificateurs = cle.modificateurs | Mod::majuscule;
    if (drapeaux & Qt::MetaModifier)
        cle.modificateurs = cle.modificateurs | Mod::commande;
    // Only without modifiers: Ctrl+Escape goes on to the validity check like another combination.
    if (cle.codeTouche == codeEchap && cle.modificateurs.brut == 0) {
        annulerEnregistrement();
        return;
    }
    // Le caractère de la touche sans les modificateurs, Majuscule à part ; rien pour une touche qui n'en écrit pas.
    const int touche = evenement.key();
    // Qt key values in this range are Unicode code points, while keys such as Escape or F1 start
    // at Key_Escape and write nothing. Ctrl+A arrives as 0x41 and is stored as "a"; with Shift
    // held it stays "A".
    if (touche >= Qt::Key_Space && touche < Qt::Key_Escape) {
        const auto point = static_cast<char32_t>(touche);
        const QString caractere = QString::fromUcs4(&point, 1);
        cle.caractere = drapeaux & Qt::ShiftModifier ? caractere : caractere.toLower();
    }
    if (!cle.estValide()) {
        // Les modificateurs qui suffisent, nommés comme la touche d'ouverture les saisit : Super, Alt, Ctrl.
        const auto nom = [](Mod modificateur) {
            return NomsTouches::nomModificateur(modificateur, NomsTouches::Contexte::toucheGlobale);
        };
        changerMessage(Localisation::texte(u"Ajoutez %1, %2 ou %3 à la touche.")
                           .arg(nom(Mod::commande), nom(Mod::option), nom(Mod::controle)));
        return;
    }
    // The filter is removed before the attempt, so slots called by essayer see the recording
    // finished. reprendre isn't needed here, since essayer restores the old key itself on failure.
    terminerEnregistrement();
    essayer(cle);
}

void EtatReglages::terminerEnregistrement()
{
    if (moniteur_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    moniteur_ = false;
    changerEnregistrement(false);
}

void EtatReglages::annulerEnregistrement()
{
    if (!enregistrement_)
        return;
    // commencerEnregistrement released the key in service, so ending the capture isn't enough:
    // reprendre has to register it again.
    terminerEnregistrement();
    reprendre();
}

void EtatReglages::remettreParDefaut()
{
    // Ends the capture first, which puts the old key back; essayer then falls back on that key if
    // the default one fails.
    annulerEnregistrement();
    essayer(Raccourci::parDefaut());
}

void EtatReglages::utiliserRepli()
{
    // Copied out before the cancellation below, because reprendre goes through signaler, which can
    // empty or replace both aids.
    std::optional<Raccourci> repli;
    if (raccourciPris_ && raccourciPris_->repli)
        repli = raccourciPris_->repli;
    else if (aidePartage_ && aidePartage_->repli)
        repli = aidePartage_->repli;
    if (!repli)
        return;
    annulerEnregistrement();
    essayer(*repli);
}

// Replaces the pending timer, so at most one is armed. When reessai_ expects no further attempt,
// the activation listener goes too.
void EtatReglages::programmerReessai()
{
    dependances_.planificateur.annuler(minuterieReessai_);
    minuterieReessai_ = 0;
    const double maintenant = horloge();
    const auto attente = reessai_.attente(maintenant);
    if (!attente) {
        disconnect(observateurActivation_);
        observateurActivation_ = {};
        return;
    }
    // The callback checks that the object still exists before touching it, in addition to the
    // cancellation in the destructor.
    const QPointer<EtatReglages> faible(this);
    minuterieReessai_ = dependances_.planificateur.apres(
        std::chrono::duration_cast<plateforme::Duree>(std::chrono::duration<double>(*attente)), [faible] {
            if (faible) {
                // This timer has fired, so its identifier is forgotten before reessayer can arm
                // another.
                faible->minuterieReessai_ = 0;
                faible->reessayer(ReessaiRaccourci::Occasion::minuterie);
            }
        });
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Connected once and kept across reschedules; without this test, every reschedule would add
    // another attempt per activation.
    if (!observateurActivation_ && application) {
        observateurActivation_ =
            connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState etat) {
                if (etat == Qt::ApplicationActive)
                    reessayer(ReessaiRaccourci::Occasion::activation);
            });
    }
}

void EtatReglages::reessayer(ReessaiRaccourci::Occasion occasion)
{
    if (!enregistrement_ && reessai_.doitEssayer(occasion, horloge())) {
        qCInfo(Journal::general(), "raccourci pris : nouvel essai (%s)",
               qUtf8Printable(ReessaiRaccourci::nom(occasion)));
        reprendre();
        return;
    }
    // A fired timer is spent and must be armed again if the attempt didn't take place. After an
    // activation, the pending timer is still running. When the attempt does take place, reprendre
    // reschedules by itself.
    if (occasion == ReessaiRaccourci::Occasion::minuterie)
        programmerReessai();
}

bool EtatReglages::lireAccesComplet() const
{
    // Really opens the directory instead of inspecting its mode bits. A missing path, a
    // non-directory or a denied read all give false.
    const int descripteur =
        ::open(QFile::encodeName(dependances_.dossierPersonnel).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descripteur < 0)
        return false;
    ::close(descripteur);
    return true;
}

// Unlike the changer... methods, it emits at every pass, even when the values are the same, so
// slots must tolerate repeated signals.
void EtatReglages::relire()
{
    ouvertureSession_ = dependances_.session.elementDeSessionInscrit();
    Q_EMIT ouvertureSessionChange();
    ouvertureAApprouver_ = false;
    Q_EMIT ouvertureAApprouverChange();
    accesComplet_ = lireAccesComplet();
    Q_EMIT accesCompletChange();
    accessibilite_ = dependances_.clavier.estDeConfiance();
    Q_EMIT accessibiliteChange();
}

void EtatReglages::suivreAutorisations()
{
    relire();
    // Calling this twice replaces the repeating timer instead of running two.
    dependances_.planificateur.annuler(minuterie_);
    const QPointer<EtatReglages> faible(this);
    minuterie_ = dependances_.planificateur.repeter(periodeAutorisations, [faible] {
        if (faible)
            faible->relire();
    });
}

void EtatReglages::cesserDeSuivre()
{
    dependances_.planificateur.annuler(minuterie_);
    minuterie_ = 0;
    annulerEnregistrement();
}

void EtatReglages::definirSouhaitOuvertureSession(std::optional<bool> souhait)
{
    // No wish and a wish of false are different values here: going from one to the other emits the
    // signal.
    if (souhait == souhaitOuvertureSession_)
        return;
    souhaitOuvertureSession_ = souhait;
    Q_EMIT souhaitOuvertureSessionChange();
}

// A failure becomes a message, not an exception for the caller, and a success clears the previous
// message. The final relire runs in both cases, so the displayed state is the one read from the
// session, not the one requested.
void EtatReglages::reglerOuvertureSession(bool actif)
{
    std::optional<QString> message;
    try {
        OuvertureSession(dependances_.session).regler(actif);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general(), "ouverture de session : %s", erreur.what());
        message = Localisation::texte(u"macOS n'a pas pu changer ce réglage.");
    }
    if (message != messageOuverture_) {
        messageOuverture_ = std::move(message);
        Q_EMIT messageOuvertureChange();
    }
    relire();
}

// While suivreAutorisations is running, the next pass overwrites these values within about two
// seconds.
void EtatReglages::essaiAutorisations(bool ouvertureSession, bool accessibilite, bool accesComplet)
{
    ouvertureSession_ = ouvertureSession;
    Q_EMIT ouvertureSessionChange();
    ouvertureAApprouver_ = false;
    Q_EMIT ouvertureAApprouverChange();
    accessibilite_ = accessibilite;
    Q_EMIT accessibiliteChange();
    accesComplet_ = accesComplet;
    Q_EMIT accesCompletChange();
}

} // namespace corvane
