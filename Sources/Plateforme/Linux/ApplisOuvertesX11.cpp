/*
 * Lists the applications that own windows on the X display, and closes or kills them by process
 * number. Each listing reads the window manager's client list, asks for the properties of every
 * window, groups the windows by process and matches the first window of each process to a desktop
 * entry. Matching relies on an index of the desktop entries, built on demand and kept for a
 * limited time in a mutable member, so const methods may rebuild it. Closing goes through the
 * window manager and reads the windows afresh, while killing acts directly on the process.
 */
#include "Plateforme/Linux/ApplisOuvertesX11.h"

#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/CatalogueXdg.h"
#include "Plateforme/Linux/ConnexionX11.h"
#include "Plateforme/Linux/SourceIconesLinux.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Les entrées de bureau changent rarement : relues au plus une fois par minute.
constexpr std::chrono::seconds dureeIndex{60};
// Property lengths are counted in 32-bit units, and a window identifier takes one, so this is
// directly a number of windows.
constexpr quint32 fenetresMax = 4096;

using Reponse = ReponseProprieteX;

} // namespace

ApplisOuvertesX11::ApplisOuvertesX11(QStringList dossiersDonnees)
    : dossiers_(std::move(dossiersDonnees))
{}

ApplisOuvertesX11::~ApplisOuvertesX11() = default;

xcb_connection_t *ApplisOuvertesX11::connexion() const
{
    // Une connexion à nous, ouverte au premier usage : sans affichage, aucune application.
    return x_.connexion();
}

quint32 ApplisOuvertesX11::atome(const char *nom) const
{
    return x_.atome(nom);
}

QList<ApplisOuvertesX11::Fenetre> ApplisOuvertesX11::fenetres() const
{
    auto *cx = connexion();
    if (!cx)
        return {};
    const quint32 liste = atome("_NET_CLIENT_LIST");
    const quint32 atomePid = atome("_NET_WM_PID");
    const quint32 machine = atome("WM_CLIENT_MACHINE");
    const quint32 type = atome("_NET_WM_WINDOW_TYPE");
    const quint32 typeNormal = atome("_NET_WM_WINDOW_TYPE_NORMAL");
    // Les types de la norme ; une fenêtre en donne plusieurs, du préféré au repli, parfois précédés de types
    // propres à un bureau.
    QSet<quint32> typesConnus;
    for (const char *nom : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_TOOLBAR",
                            "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH",
                            "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                            "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                            "_NET_WM_WINDOW_TYPE_NOTIFICATION", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND"})
        typesConnus.insert(atome(nom));
    typesConnus.insert(typeNormal);
    const quint32 idGtk = atome("_GTK_APPLICATION_ID");
    // Without these three atoms there is no way to list windows, find their process or judge their
    // type, so the result is empty rather than partial.
    if (!liste || !atomePid || !type)
        return {};

    const Reponse clients(xcb_get_property_reply(
        cx, xcb_get_property(cx, 0, x_.racine(), liste, XCB_ATOM_WINDOW, 0, fenetresMax), nullptr));
    const auto ids = valeurs32(clients);

    // Toutes les questions d'abord, les réponses ensuite : un seul aller-retour avec le serveur.
    struct Questions
    {
        // One cookie per property asked; each is redeemed exactly once in the second loop, at the
        // same rank as its window in the identifier list.
        xcb_get_property_cookie_t pid, machine, type, transitoire, classe, idGtk;
    };
    QList<Questions> questions;
    questions.reserve(ids.size());
    for (const quint32 id : ids) {
        // The last argument is again in 32-bit units: 1 for a single number or window, 32 for up
        // to 32 types, 256 for up to 1024 bytes of text.
        questions.append({xcb_get_property(cx, 0, id, atomePid, XCB_ATOM_CARDINAL, 0, 1),
                          xcb_get_property(cx, 0, id, machine, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                          xcb_get_property(cx, 0, id, type, XCB_ATOM_ATOM, 0, 32),
                          xcb_get_property(cx, 0, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
                          xcb_get_property(cx, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
                          xcb_get_property(cx, 0, id, idGtk, XCB_GET_PROPERTY_TYPE_ANY, 0, 256)});
    }
    const QByteArray hote = QSysInfo::machineHostName().toUtf8();
    QList<Fenetre> trouvees;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const auto &q = questions[i];
        const Reponse pid(xcb_get_property_reply(cx, q.pid, nullptr));
        const Reponse machineLue(xcb_get_property_reply(cx, q.machine, nullptr));
        const Reponse types(xcb_get_property_reply(cx, q.type, nullptr));
        const Reponse transitoire(xcb_get_property_reply(cx, q.transitoire, nullptr));
        const Reponse classe(xcb_get_property_reply(cx, q.classe, nullptr));
        const Reponse gtk(xcb_get_property_reply(cx, q.idGtk, nullptr));

        Fenetre fenetre;
        fenetre.id = ids[i];
        const auto pids = valeurs32(pid);
        // 0 stands for "process unknown"; listing skips such windows and closing never targets
        // them.
        fenetre.pid = pids.isEmpty() ? 0 : pids.front();
        // Le numéro de processus ne vaut que sur la machine qui a ouvert la fenêtre.
        const QByteArray nomMachine = octets(machineLue);
        if (!nomMachine.isEmpty() && nomMachine != hote)
            fenetre.pid = 0;
        // Le premier type connu compte ; sans type, une fenêtre ordinaire, sauf si elle est le dialogue d'une
        // autre.
        const auto typesLus = valeurs32(types);
        // Types foreign to the known set are skipped, not rejected. A list holding a desktop's own
        // type and then NORMAL gives an ordinary window; DIALOG followed by NORMAL does not,
        // because DIALOG is the first known one.
        const auto premierConnu =
            std::find_if(typesLus.cbegin(), typesLus.cend(), [&](quint32 type) { return typesConnus.contains(type); });
        fenetre.normale =
            premierConnu == typesLus.cend() ? valeurs32(transitoire).isEmpty() : *premierConnu == typeNormal;
        // WM_CLASS holds two strings, each ended by a nul: "xterm\0XTerm\0" splits into "xterm",
        // "XTerm" and an empty tail. value() gives an empty string when a part is absent, so a
        // window without a class is accepted.
        const auto parties = octets(classe).split('\0');
        fenetre.instance = QString::fromUtf8(parties.value(0));
        fenetre.classe = QString::fromUtf8(parties.value(1));
        fenetre.idGtk = QString::fromUtf8(octets(gtk));
        trouvees.append(fenetre);
    }
    return trouvees;
}

const ApplisOuvertesX11::Index &ApplisOuvertesX11::index() const
{
    // A steady clock, so changing the system time neither freezes the index nor expires it early.
    const auto maintenant = std::chrono::steady_clock::now();
    if (index_ && maintenant - index_->le < dureeIndex)
        return *index_;
    Index index;
    index.le = maintenant;
    const auto code = corvane::code(corvane::Localisation::partagee().langue());
    for (const auto &application : CatalogueXdg(dossiers_).lister(code)) {
        const auto lue = CatalogueXdg::lireFichierEntree(application.chemin);
        const auto *cles = std::get_if<QHash<QString, QString>>(&lue);
        // Taken before the append, so it is the position the new entry is about to receive; the
        // three tables store this position rather than a copy.
        const qsizetype rang = index.entrees.size();
        index.entrees.append({application.identifiant, application.noms.traduit.value_or(application.noms.affiche),
                              cles ? cles->value(u"Icon"_s).trimmed() : QString()});
        QString identifiant = application.identifiant.toLower();
        // Removes as many characters as ".desktop" has. "org.gnome.Nautilus.desktop" becomes
        // "org.gnome.nautilus", whose last section, "nautilus", serves below as the short name.
        identifiant.chop(QStringLiteral(".desktop").size());
        // La première entrée trouvée l'emporte, comme dans le catalogue.
        const auto retenir = [rang](QHash<QString, qsizetype> &table, const QString &cle) {
            if (!cle.isEmpty() && !table.contains(cle))
                table.insert(cle, rang);
        };
        retenir(index.parIdentifiant, identifiant);
        retenir(index.parClasse, cles ? cles->value(u"StartupWMClass"_s).trimmed() : QString());
        retenir(index.parNomCourt, identifiant.section(u'.', -1));
    }
    index_ = std::move(index);
    // The reference points into the cached index and holds only until the next rebuild; callers
    // should copy what they keep.
    return *index_;
}

std::optional<ApplisOuvertesX11::Entree> ApplisOuvertesX11::entreePour(const Fenetre &fenetre) const
{
    const auto &index = this->index();
    const auto chercher = [&](const QHash<QString, qsizetype> &table, const QString &cle) -> std::optional<Entree> {
        // An empty key means the window did not give that property, so it must not match anything.
        if (cle.isEmpty())
            return std::nullopt;
        const auto trouve = table.constFind(cle);
        if (trouve == table.cend())
            return std::nullopt;
        return index.entrees[*trouve];
    };
    // Du plus sûr au plus lâche : l'identifiant que l'application déclare, la classe que son entrée annonce,
    // puis le nom de l'entrée lui-même.
    for (const auto &essai :
         {chercher(index.parIdentifiant, fenetre.idGtk.toLower()), chercher(index.parClasse, fenetre.classe),
          chercher(index.parClasse, fenetre.instance), chercher(index.parIdentifiant, fenetre.classe.toLower()),
          chercher(index.parIdentifiant, fenetre.instance.toLower()),
          chercher(index.parNomCourt, fenetre.classe.toLower()),
          chercher(index.parNomCourt, fenetre.instance.toLower())}) {
        // All the lookups have already run when this loop starts; the order of the list alone
        // decides which match wins.
        if (essai)
            return essai;
    }
    return std::nullopt;
}

QList<AppliOuverte> ApplisOuvertesX11::lister() const
{
    QList<AppliOuverte> applis;
    QHash<qint64, qsizetype> parPid;
    // Windows sharing a process become one application. The first window met supplies the name,
    // identifier and icon; later ones can only turn the regular flag on, never off.
    for (const auto &fenetre : fenetres()) {
        if (fenetre.pid <= 0)
            continue;
        const auto trouve = parPid.constFind(fenetre.pid);
        if (trouve != parPid.cend()) {
            applis[*trouve].reguliere = applis[*trouve].reguliere || fenetre.normale;
            continue;
        }
        AppliOuverte appli;
        appli.pid = fenetre.pid;
        appli.reguliere = fenetre.normale;
        if (const auto entree = entreePour(fenetre)) {
            appli.nom = entree->nom;
            appli.identifiant = entree->identifiant;
            appli.icone = entree->icone;
        } else {
            // With no desktop entry, the window class serves as the name, and the identifier and
            // icon keep their defaults.
            appli.nom = fenetre.classe;
        }
        // The size before the append is the rank of the new application, which later windows of
        // the same process use to find it.
        parPid.insert(appli.pid, applis.size());
        applis.append(appli);
    }
    return applis;
}

qint64 ApplisOuvertesX11::pidCourant() const
{
    return QCoreApplication::applicationPid();
}

QString ApplisOuvertesX11::gestionnaireDossiers() const
{
    const auto entree =
        SourceIconesLinux(SourceIconesLinux::Dossiers::depuisEnvironnement()).applicationPour(u"inode/directory"_s);
    // Keeps only the file name, without its folders.
    return entree ? QFileInfo(*entree).fileName() : QString();
}

bool ApplisOuvertesX11::quitter(qint64 pid)
{
    if (pid <= 0)
        return false;
    auto *cx = connexion();
    const quint32 fermer = atome("_NET_CLOSE_WINDOW");
    if (!cx || !fermer)
        return false;
    bool demande = false;
    for (const auto &fenetre : fenetres()) {
        if (fenetre.pid != pid)
            continue;
        // Zeroed in full because xcb_send_event sends 32 raw bytes from this address, including
        // the fields not set below.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = fenetre.id;
        message.type = fermer;
        // Heure inconnue ; la demande vient de l'utilisateur, comme d'un tableau de bord.
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2;
        // Sent to the root window with the substructure masks, since it is the window manager, not
        // the application, that listens there and carries out the closing.
        xcb_send_event(cx, 0, x_.racine(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        demande = true;
    }
    // XCB buffers requests; without the flush, the messages could wait until some later call.
    xcb_flush(cx);
    // True means at least one window was asked to close. The application may still stay open, for
    // instance to ask about unsaved work.
    return demande;
}

bool ApplisOuvertesX11::forcer(qint64 pid)
{
    // 0 ou un nombre négatif viserait tout un groupe de processus.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // The upper bound checked above matters for this cast: a larger number could be cut down to
    // the number of another process.
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

} // namespace plateforme
