/*
 * Runs a private Xvfb for the tests and gives them means to act on it and observe it. demarrer
 * forks the server, reads the display number it picked and opens a separate xcb connection; it
 * must come before any other thread exists. Most later work goes through executer, which runs
 * tools such as xclip, xprop and xwininfo while Qt's event loop keeps turning, so the test
 * application can answer them. rattraper waits until Qt has handled what the server already sent,
 * and copier starts a helper process that holds the clipboard for as long as its Copieur lives.
 */
#include "commun/ServeurX.h"
#include "commun/Patience.h"

#include "Plateforme/Linux/SelectionX11.h"

#include <QAbstractNativeEventFilter>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Not owned: demarrer hands ownership to its caller and does not set this pointer, which only
// definirCourant changes.
ServeurX *serveurCourant = nullptr;

// Un descripteur assez haut pour ne jamais être le 3 que l'on donne à Xvfb.
int descripteurHaut(int fd)
{
    // Takes the lowest free descriptor from 10 up and marks it close-on-exec, so Xvfb inherits
    // neither end of the pipe, only the copy dup2 makes at 3. Were the write end already 3,
    // dup2(3, 3) would change nothing and exec would close it.
    const int haut = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return haut;
}

// Le numéro d'affichage que Xvfb écrit sur son descripteur, ou -1.
int lireNumero(int fd, int attenteMs)
{
    // Collects digits up to the newline: "99" and a newline give 99. An empty line, another
    // character, end of file, a timeout or 16 digits without a newline give -1. The wait applies
    // to each byte, not to the whole number.
    std::string lu;
    char c;
    while (lu.size() < 16) {
        pollfd attente{fd, POLLIN, 0};
        const int pret = ::poll(&attente, 1, attenteMs);
        // A signal interrupted the wait; that is no failure, so poll starts again with the full
        // delay.
        if (pret < 0 && errno == EINTR)
            continue;
        if (pret <= 0 || ::read(fd, &c, 1) != 1)
            return -1;
        if (c == '\n')
            return lu.empty() ? -1 : std::stoi(lu);
        if (c < '0' || c > '9')
            return -1;
        lu += c;
    }
    return -1;
}

// Guette le message que l'on s'envoie par le serveur, et le garde pour soi.
class FiltreBalise final : public QAbstractNativeEventFilter
{
public:
    FiltreBalise(xcb_window_t fenetre, quint32 numero)
        : fenetre_(fenetre)
        , numero_(numero)
    {}
    bool vue = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *evenement = static_cast<const xcb_generic_event_t *>(message);
        // The top bit of response_type marks events sent by a client, as the marker is. Masking it
        // turns 161 back into 33, the client message code.
        if ((evenement->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->window != fenetre_)
            return false;
        // A marker left over from an earlier call that timed out carries another number: it is
        // swallowed but does not end the current wait.
        if (client->data.data32[0] == numero_)
            vue = true;
        return true;
    }

private:
    xcb_window_t fenetre_;
    quint32 numero_;
};

} // namespace

// Takes over the process and the connection; the destructor ends both.
ServeurX::ServeurX(pid_t pid, QString affichage, xcb_connection_t *connexion, quint32 atomPresse)
    : pid_(pid)
    , affichage_(std::move(affichage))
    , connexion_(connexion)
    , atomPresse_(atomPresse)
{}

std::unique_ptr<ServeurX> ServeurX::demarrer()
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    // Null means only that Xvfb is not installed; the failures further down throw instead.
    if (xvfb.isEmpty())
        return nullptr;

    int tube[2];
    if (::pipe(tube) != 0)
        throw std::runtime_error("tube pour Xvfb impossible");
    const int lecture = descripteurHaut(tube[0]), ecriture = descripteurHaut(tube[1]);

    const QByteArray programme = QFile::encodeName(xvfb);
    // Everything the child needs is built before the fork, as writable strings because execv wants
    // char pointers. With -displayfd 3, Xvfb picks a free display and writes its number to
    // descriptor 3. With -noreset it keeps its state when the last client leaves.
    std::string a0 = programme.toStdString(), a1 = "-displayfd", a2 = "3", a3 = "-screen", a4 = "0", a5 = "1280x800x24",
                a6 = "-nolisten", a7 = "tcp", a8 = "-noreset";
    char *arguments[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(),
                         a5.data(), a6.data(), a7.data(), a8.data(), nullptr};
    // Avant toute application Qt, donc sans autre fil : fork est sûr ici.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Le serveur s'arrête avec l'exécutable d'essais, même si celui-ci meurt sans rien ranger.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died between fork and prctl, the death signal would never come. The child
        // then has another parent, and leaves instead of running on alone.
        if (::getppid() != parent)
            ::_exit(127);
        // Les sorties d'abord : /dev/null peut recevoir le numéro 3, que le tube prend ensuite. Dans l'autre
        // ordre, les plaintes de Xvfb (un affichage déjà tenu) passeraient par le tube avant le numéro.
        const int nul = ::open("/dev/null", O_WRONLY);
        ::dup2(nul, 1);
        ::dup2(nul, 2);
        ::dup2(ecriture, 3);
        ::execv(programme.constData(), arguments);
        ::_exit(127);
    }
    ::close(ecriture);
    if (pid < 0) {
        ::close(lecture);
        throw std::runtime_error("Xvfb ne se lance pas");
    }
    // The parent has closed its own write end by now, so if Xvfb dies early the read sees end of
    // file and fails at once instead of using up the whole wait.
    const int numero = lireNumero(lecture, borne::patienceMs);
    ::close(lecture);
    // Each failure after the fork kills the child and then waits for it, so that no server or
    // zombie process is left behind.
    if (numero < 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw std::runtime_error("Xvfb n'a pas donné de numéro d'affichage");
    }
    const QByteArray affichage = ":" + QByteArray::number(numero);
    xcb_connection_t *connexion = xcb_connect(affichage.constData(), nullptr);
    // xcb_connect returns an object even when it fails, so the error must be asked for, and the
    // object still has to be released.
    if (xcb_connection_has_error(connexion)) {
        xcb_disconnect(connexion);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw std::runtime_error("Xvfb ne prend pas de client");
    }
    return std::unique_ptr<ServeurX>(new ServeurX(pid, QString::fromLatin1(affichage), connexion,
                                                  plateforme::SelectionX11::atome(connexion, "CLIPBOARD")));
}

ServeurX::~ServeurX()
{
    // Zero means no window manager was started, and kill with 0 would signal the whole process
    // group of the tests. openbox was launched detached, so there is no waiting for it here.
    if (gestionnaire_ > 0)
        ::kill(pid_t(gestionnaire_), SIGTERM);
    xcb_disconnect(connexion_);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

quint32 ServeurX::proprietairePressePapiers() const
{
    return plateforme::SelectionX11::proprietaire(connexion_, atomPresse_);
}

QByteArray ServeurX::lirePressePapiers(const QString &cible) const
{
    QStringList arguments{u"-o"_s, u"-selection"_s, u"clipboard"_s};
    // Without a target, xclip makes its own default request.
    if (!cible.isEmpty())
        arguments += {u"-t"_s, cible};
    // xclip is a separate client, so the content really crosses the server. If the test
    // application owns the clipboard, it answers from the event loop inside executer.
    const Issue issue = executer(u"xclip"_s, arguments);
    // A failure is recorded in the test but does not stop it: the caller still receives whatever
    // was read.
    EXPECT_TRUE(issue.fini && issue.code == 0) << issue.erreurs.toStdString();
    return issue.sortie;
}

QByteArray ServeurX::configurationOrigine()
{
    QFile fichier(u"/etc/xdg/openbox/rc.xml"_s);
    // Empty when the file cannot be read, which demarrerGestionnaire treats as a failure to start.
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

QString ServeurX::fichierConfiguration() const
{
    return dossierGestionnaire_.filePath(u"rc.xml"_s);
}

bool ServeurX::ecrireConfiguration(const QByteArray &configuration) const
{
    if (!dossierGestionnaire_.isValid())
        return false;
    QFile fichier(fichierConfiguration());
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           fichier.write(configuration) == configuration.size();
}

bool ServeurX::configurerGestionnaire(const QByteArray &configuration, const std::function<bool()> &relue) const
{
    // The manager must already have been started by demarrerGestionnaire.
    if (gestionnaire_ == 0 || !ecrireConfiguration(configuration))
        return false;
    if (!executer(u"openbox"_s, {u"--reconfigure"_s}).fini)
        return false;
    // The command only asks the running openbox to reload, and its end does not prove that this
    // was done. The caller's condition is therefore polled, with Qt's events handled between
    // tries.
    return borne::attendreQue(relue, borne::patience, [] { rattraper(); });
}

bool ServeurX::demarrerGestionnaire() const
{
    // openbox is launched once; later calls go straight to the marker, which is already there.
    if (gestionnaire_ == 0) {
        const QByteArray origine = configurationOrigine();
        if (origine.isEmpty() || !ecrireConfiguration(origine))
            return false;
        QProcess openbox;
        openbox.setProgram(u"openbox"_s);
        // openbox tient la racine avant d'avoir fini de démarrer : une fenêtre montrée entre-temps peut rester
        // retirée. Sa commande de démarrage, lancée une fois prêt, pose une marque sur la racine.
        openbox.setArguments({u"--sm-disable"_s, u"--config-file"_s, fichierConfiguration(), u"--startup"_s,
                              u"xprop -root -f _PIMLET_GESTIONNAIRE_PRET 8s -set _PIMLET_GESTIONNAIRE_PRET oui"_s});
        openbox.setStandardOutputFile(QProcess::nullDevice());
        openbox.setStandardErrorFile(QProcess::nullDevice());
        // Detached, so openbox outlives this local QProcess. The pid stored here is what the
        // destructor signals.
        if (!openbox.startDetached(&gestionnaire_))
            return false;
    }
    // Un autre processus : on interroge la racine jusqu'à y trouver sa marque.
    const QDeadlineTimer limite(borne::patience);
    // xprop prints a string value in quotes, so the quoted form matches the value itself and not
    // an error message about a missing property.
    while (!executer(u"xprop"_s, {u"-root"_s, u"_PIMLET_GESTIONNAIRE_PRET"_s}).sortie.contains("\"oui\"")) {
        if (limite.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

QRect SurServeurX::cadre(quint64 fenetre) const
{
    const QString texte =
        QString::fromUtf8(serveur().executer(u"xwininfo"_s, {u"-id"_s, QString::number(fenetre)}).sortie);
    // Picks the number after a label: "Width: 300" gives 300, and a minus sign is accepted for
    // windows partly off screen. The match is case-sensitive, so "Border width" is not mistaken
    // for "Width". A missing label gives 0, so an unknown window yields an empty rectangle.
    const auto nombre = [&texte](const QString &nom) {
        return QRegularExpression(nom + u":\\s+(-?\\d+)"_s).match(texte).captured(1).toInt();
    };
    return {nombre(u"Absolute upper-left X"_s), nombre(u"Absolute upper-left Y"_s), nombre(u"Width"_s),
            nombre(u"Height"_s)};
}

namespace {

QSize etendueDeLaForme(const QByteArray &xwininfo)
{
    // "Window shape extents: 200x100+0+0" gives 200 by 100; the offset is ignored. Without such a
    // line the size returned is invalid, not zero.
    const auto trouve =
        QRegularExpression(u"Window shape extents:\\s+(\\d+)x(\\d+)"_s).match(QString::fromUtf8(xwininfo));
    return trouve.hasMatch() ? QSize(trouve.captured(1).toInt(), trouve.captured(2).toInt()) : QSize();
}

} // namespace

QSize SurServeurX::forme(quint64 fenetre) const
{
    return etendueDeLaForme(
        serveur().executer(u"xwininfo"_s, {u"-shape"_s, u"-id"_s, QString::number(fenetre)}).sortie);
}

QSize SurServeurX::formeSansServir(quint64 fenetre)
{
    // Unlike forme, this blocks without running an event loop, so the window is measured while the
    // test application handles nothing.
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-shape"_s, u"-id"_s, QString::number(fenetre)});
    if (!xwininfo.waitForFinished(borne::patienceMs))
        return {};
    return etendueDeLaForme(xwininfo.readAllStandardOutput());
}

QByteArray SurServeurX::imagePng()
{
    QImage image(16, 9, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220, 180));
    // One opaque pixel, off centre horizontally, on a background of alpha 180: a mirrored image or
    // lost transparency changes the result. The pixel is replaced, not blended.
    image.setPixelColor(5, 4, Qt::yellow);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

void ServeurX::rattraper()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // On a platform other than X11 there is no server to synchronise with, so one pass over the
    // pending events is all that is done.
    if (!x11) {
        QCoreApplication::processEvents();
        return;
    }
    // Un aller-retour ne suffit pas : Qt lit ses événements sur un fil à lui, qui peut n'avoir pas encore
    // remis au fil principal ce que le serveur a envoyé avant la réponse. On s'envoie donc un message par le
    // serveur ; quand Qt le traite, tout ce qui le précédait est passé.
    xcb_connection_t *connexion = x11->connection();
    // Created on the first call and kept for all later ones, so every call must use the same Qt
    // connection. The window is never mapped; it serves only as an address for the marker.
    static const xcb_window_t balise = [connexion] {
        const xcb_window_t fenetre = xcb_generate_id(connexion);
        const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(connexion)).data;
        xcb_create_window(connexion, XCB_COPY_FROM_PARENT, fenetre, ecran->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        return fenetre;
    }();
    static quint32 numero = 0;
    const quint32 attendu = ++numero;
    FiltreBalise filtre(balise, attendu);
    qGuiApp->installNativeEventFilter(&filtre);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = balise;
    message.type = XCB_ATOM_NONE;
    message.data.data32[0] = attendu;
    // With an empty event mask, the server delivers the event to the client that created the
    // window, which is Qt's own connection.
    xcb_send_event(connexion, false, balise, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    // Without the flush the request could stay in xcb's buffer and the loop below would wait out
    // its whole limit.
    xcb_flush(connexion);
    const QDeadlineTimer limite(borne::patience);
    // If the marker never comes, the wait ends quietly at the limit; the caller gets no sign of
    // it.
    while (!filtre.vue && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    qGuiApp->removeNativeEventFilter(&filtre);
    // Ce que ces événements ont mis en file pour le tour suivant.
    QCoreApplication::processEvents();
}

ServeurX *ServeurX::courant()
{
    return serveurCourant;
}

void ServeurX::definirCourant(ServeurX *serveur)
{
    serveurCourant = serveur;
}

ServeurX::Issue ServeurX::executer(const QString &programme, const QStringList &arguments, const QByteArray &entree,
                                   std::chrono::milliseconds limite) const
{
    QProcess processus;
    // A blocking wait would freeze the test application. A tool asking it for the clipboard would
    // then wait for an answer that cannot come, so a local loop runs instead.
    QEventLoop boucle;
    QObject::connect(&processus, &QProcess::finished, &boucle, &QEventLoop::quit);
    // A program that cannot be launched never emits finished, so this error has to end the loop
    // itself.
    QObject::connect(&processus, &QProcess::errorOccurred, &boucle, [&](QProcess::ProcessError erreur) {
        if (erreur == QProcess::FailedToStart)
            boucle.quit();
    });
    QTimer::singleShot(limite, &boucle, &QEventLoop::quit);
    processus.start(programme, arguments);
    if (!processus.waitForStarted())
        return {};
    processus.write(entree);
    // Programs that read their input to the end finish only once the channel is closed.
    processus.closeWriteChannel();
    // If the process has already ended, its finished signal is past and quitting a loop not yet
    // running has no effect; entering it would wait for the limit.
    if (processus.state() != QProcess::NotRunning)
        boucle.exec();
    Issue issue;
    // Still running here means the limit expired. The process is killed and reaped, and its
    // partial output is dropped.
    if (processus.state() != QProcess::NotRunning) {
        processus.kill();
        processus.waitForFinished();
        return issue;
    }
    // True for any normal exit, whatever its code; callers that care about success must check code
    // too.
    issue.fini = processus.exitStatus() == QProcess::NormalExit;
    issue.code = processus.exitCode();
    issue.sortie = processus.readAllStandardOutput();
    issue.erreurs = processus.readAllStandardError();
    return issue;
}

std::unique_ptr<Copieur> ServeurX::copier(const QList<std::pair<QString, QByteArray>> &donnees) const
{
    // Les octets passent par l'entrée standard : longueur, format, octets.
    QByteArray paquet;
    // For the format text/plain and the bytes abc, the packet reads "text/plain", newline, "3",
    // newline, "abc". The length is what lets the bytes themselves contain newlines.
    for (const auto &[format, octets] : donnees)
        paquet += format.toUtf8() + '\n' + QByteArray::number(octets.size()) + '\n' + octets;

    // On the heap because it passes to the Copieur: an X11 selection lasts only as long as the
    // client that owns it.
    auto processus = std::make_unique<QProcess>();
    processus->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus->start(QStringLiteral(PIMLET_COPIEUR_X11), {});
    if (!processus->waitForStarted())
        throw std::runtime_error("le copieur ne se lance pas");
    processus->write(paquet);
    processus->closeWriteChannel();
    while (!processus->canReadLine()) {
        if (!processus->waitForReadyRead(borne::patienceMs))
            throw std::runtime_error("le copieur n'a pas pris la sélection");
    }
    if (processus->readLine() != "pret\n")
        throw std::runtime_error("le copieur a répondu autre chose");
    // Read only after the helper has announced itself ready, so that the owner recorded is its
    // window and not the previous one.
    const quint32 fenetre = proprietairePressePapiers();
    return std::make_unique<Copieur>(*this, std::move(processus), fenetre);
}

Copieur::Copieur(const ServeurX &serveur, std::unique_ptr<QProcess> processus, quint32 fenetre)
    : serveur_(serveur)
    , processus_(std::move(processus))
    , fenetre_(fenetre)
{}

Copieur::~Copieur()
{
    processus_->kill();
    processus_->waitForFinished();
    // Le serveur voit partir le client à son rythme : on l'attend, pour que l'essai suivant trouve un
    // presse-papiers stable.
    const QDeadlineTimer limite(borne::patience);
    // Stops as soon as the owner is no longer the helper's window, whether nobody or another
    // client has it. A recorded window of 0 means there was no owner to wait for.
    while (serveur_.proprietairePressePapiers() == fenetre_ && fenetre_ != 0 && !limite.hasExpired())
        QThread::msleep(5);
}
