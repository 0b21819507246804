/*
 * Lists, describes, moves and launches applications and windows on an X11 desktop, by reading the
 * properties that the window manager publishes and sending it client messages. Callers hold a
 * window as a handle that carries just its X id, so each question reads the server again and a
 * window that has gone gives an empty result. lireClient, etats and cadreRacine do the reading;
 * envoyer queues the requests and leaves the flush to its caller. Frames are read in root space,
 * then shifted so that the primary screen's corner becomes the origin.
 */
#include "Plateforme/Linux/ServeurFenetresX11.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "Plateforme/Linux/CatalogueXdg.h"
#include "Plateforme/Linux/ConnexionX11.h"
#include "Plateforme/Linux/EspaceTravailLinux.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QUuid>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// A property's length is asked in units of 32 bits, one per window id, so this caps the list at
// 4096 windows; those beyond it are not read.
constexpr quint32 fenetresMax = 4096;
// ICCCM : l'état d'une fenêtre réduite.
constexpr quint32 etatIconique = 3;
// Une fenêtre présente sur tous les bureaux.
constexpr quint32 tousLesBureaux = 0xFFFFFFFF;
// La réponse du gestionnaire se guette à ce rythme, au plus `delaiReponse`.
constexpr auto pasAttente = std::chrono::milliseconds(10);

template <typename T>
using Reponse = ReponseX<T>;
using ReponsePropriete = ReponseProprieteX;

// The handle given to callers. It keeps no state of the window beyond its id, so it can outlive
// the window; the next query then simply finds nothing.
struct ElementX11 final : ElementFenetre
{
    explicit ElementX11(quint32 id)
        : id(id)
    {}
    bool meme(const ElementFenetre &autre) const override
    {
        // The cast makes a handle of another kind compare unequal instead of being read as an X
        // id.
        const auto *x11 = dynamic_cast<const ElementX11 *>(&autre);
        return x11 && x11->id == id;
    }
    const quint32 id;
};

// A null handle or one of another kind becomes 0, which is no window's id; the readers then give
// an empty result.
quint32 idDe(const std::shared_ptr<const ElementFenetre> &fenetre)
{
    const auto *x11 = dynamic_cast<const ElementX11 *>(fenetre.get());
    return x11 ? x11->id : 0;
}

// Des coordonnées du protocole X : entiers de 16 bits.
qint16 coordonnee(double valeur)
{
    // The clamp comes before the conversion: 40000 becomes 32767, where a bare cast to 16 bits
    // would wrap round to -25536. A NaN would pass through the clamp, so callers must rule it out
    // first.
    return static_cast<qint16>(std::lround(std::clamp(valeur, -32768.0, 32767.0)));
}

// At least 1, since X refuses a window of zero width or height. A requested frame narrower than
// its own decorations therefore still gives a valid size.
quint16 dimension(double valeur)
{
    return static_cast<quint16>(std::lround(std::clamp(valeur, 1.0, 32767.0)));
}

} // namespace

// The list is copied into dossiers_ before it is moved into applis_. Members are initialised in
// the order of their declaration, so dossiers_ must stay declared ahead of applis_, or it would
// copy an emptied list.
ServeurFenetresX11::ServeurFenetresX11(QStringList dossiersDonnees, Planificateur &planificateur)
    : dossiers_(dossiersDonnees)
    , planificateur_(planificateur)
    , applis_(std::move(dossiersDonnees))
{}

ServeurFenetresX11::~ServeurFenetresX11() = default;

xcb_connection_t *ServeurFenetresX11::connexion() const
{
    // Une connexion à nous : les événements qu'on y guette ne se mêlent pas à ceux de Qt.
    return x_.connexion();
}

quint32 ServeurFenetresX11::atome(const char *nom) const
{
    return x_.atome(nom);
}

quint32 ServeurFenetresX11::racine() const
{
    return x_.racine();
}

QList<quint32> ServeurFenetresX11::clientsListes() const
{
    auto *cx = connexion();
    if (!cx)
        return {};
    const ReponsePropriete liste(xcb_get_property_reply(
        cx, xcb_get_property(cx, 0, racine(), atome("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, fenetresMax), nullptr));
    return valeurs32(liste);
}

// An empty optional and an empty list mean different things here: the first says that the window
// could not be read, the second that it has no special state. lireClient, reduite and pleinEcran
// rely on that difference.
std::optional<QList<quint32>> ServeurFenetresX11::etats(quint32 id) const
{
    auto *cx = connexion();
    if (!cx)
        return std::nullopt;
    const ReponsePropriete reponse(
        xcb_get_property_reply(cx, xcb_get_property(cx, 0, id, atome("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64), nullptr));
    // Sans réponse, la fenêtre n'existe plus ; sans la propriété, elle n'a aucun état particulier.
    if (!reponse)
        return std::nullopt;
    return valeurs32(reponse);
}

std::optional<ServeurFenetresX11::Client> ServeurFenetresX11::lireClient(quint32 id) const
{
    auto *cx = connexion();
    if (!cx || !id)
        return std::nullopt;
    // The property requests are sent together and their replies read afterwards, so the waits
    // overlap instead of adding up for every window. Each cookie's reply is collected before the
    // early return below, so none stays queued in the connection.
    const auto pidQ = xcb_get_property(cx, 0, id, atome("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1);
    const auto typeQ = xcb_get_property(cx, 0, id, atome("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 0, 32);
    const auto transitoireQ = xcb_get_property(cx, 0, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
    const auto bureauQ = xcb_get_property(cx, 0, id, atome("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    const auto courantQ = xcb_get_property(cx, 0, racine(), atome("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1);
    const ReponsePropriete pid(xcb_get_property_reply(cx, pidQ, nullptr));
    const ReponsePropriete types(xcb_get_property_reply(cx, typeQ, nullptr));
    const ReponsePropriete transitoire(xcb_get_property_reply(cx, transitoireQ, nullptr));
    const ReponsePropriete bureau(xcb_get_property_reply(cx, bureauQ, nullptr));
    const ReponsePropriete courant(xcb_get_property_reply(cx, courantQ, nullptr));
    const auto etatsLus = etats(id);
    // A missing property still gets a reply, only an empty one. No reply at all means that the
    // window vanished, often between the reading of the list and this call.
    if (!pid || !etatsLus)
        return std::nullopt;

    Client client;
    client.id = id;
    const auto pids = valeurs32(pid);
    // A missing pid, or one too large for a signed 32-bit integer, becomes 0. masquer and montrer
    // refuse pid 0, so such a window is never reduced or reopened through them.
    client.pid = pids.isEmpty() || pids.front() > quint32(std::numeric_limits<qint32>::max())
                     ? 0
                     : static_cast<qint32>(pids.front());
    // Le premier type connu compte ; sans type, une fenêtre ordinaire, sauf le dialogue d'une autre.
    const quint32 normal = atome("_NET_WM_WINDOW_TYPE_NORMAL");
    const quint32 dialogue = atome("_NET_WM_WINDOW_TYPE_DIALOG");
    const auto typesLus = valeurs32(types);
    if (typesLus.isEmpty())
        client.genre = valeurs32(transitoire).isEmpty() ? GenreFenetre::ordinaire : GenreFenetre::dialogue;
    else if (typesLus.front() == normal)
        client.genre = GenreFenetre::ordinaire;
    else if (typesLus.front() == dialogue)
        client.genre = GenreFenetre::dialogue;
    else
        client.genre = GenreFenetre::autre;
    client.masquee = etatsLus->contains(atome("_NET_WM_STATE_HIDDEN"));
    client.pleinEcran = etatsLus->contains(atome("_NET_WM_STATE_FULLSCREEN"));
    const auto bureaux = valeurs32(bureau);
    const auto courants = valeurs32(courant);
    // Elsewhere only when both desktops are known and differ: window on 2 with desktop 0 showing
    // gives true. A window on all desktops, or a manager that publishes no desktop, gives false,
    // so the window stays among those of its application.
    client.ailleurs = !bureaux.isEmpty() && !courants.isEmpty() && bureaux.front() != tousLesBureaux &&
                      bureaux.front() != courants.front();
    return client;
}

QList<ServeurFenetresX11::Client> ServeurFenetresX11::clients() const
{
    // Les avis des fenêtres déplacées plus tôt ne servent plus : ils ne s'entassent pas.
    if (auto *cx = connexion()) {
        // xcb hands over each event as allocated memory, which the caller must free.
        while (auto *evenement = xcb_poll_for_event(cx))
            std::free(evenement);
    }
    QList<Client> liste;
    for (const quint32 id : clientsListes()) {
        // A window closed since the list was read gives nothing and is left out, without spoiling
        // the rest of the list.
        if (auto client = lireClient(id))
            liste.append(*client);
    }
    return liste;
}

std::optional<QRectF> ServeurFenetresX11::cadreRacine(quint32 id) const
{
    auto *cx = connexion();
    if (!cx || !id)
        return std::nullopt;
    const auto geometrieQ = xcb_get_geometry(cx, id);
    // The position in the geometry reply is relative to the parent, which is often the manager's
    // own frame. Translating the window's corner (0, 0) into the root gives its true place on the
    // desktop.
    const auto coinQ = xcb_translate_coordinates(cx, id, racine(), 0, 0);
    const auto bordsQ = xcb_get_property(cx, 0, id, atome("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    const Reponse<xcb_get_geometry_reply_t> geometrie(xcb_get_geometry_reply(cx, geometrieQ, nullptr));
    const Reponse<xcb_translate_coordinates_reply_t> coin(xcb_translate_coordinates_reply(cx, coinQ, nullptr));
    const ReponsePropriete bords(xcb_get_property_reply(cx, bordsQ, nullptr));
    if (!geometrie || !coin)
        return std::nullopt;
    // Gauche, droite, haut, bas : les décorations que le gestionnaire ajoute autour.
    auto b = valeurs32(bords);
    if (b.size() < 4)
        b = {0, 0, 0, 0};
    // The content's corner moves out by the left and top borders, and the size grows by both
    // sides. Content of 800 x 600 at (105, 130) with borders 5, 5, 30, 5 gives a frame at (100,
    // 100) of 810 x 635.
    return QRectF(coin->dst_x - double(b[0]), coin->dst_y - double(b[2]), geometrie->width + double(b[0] + b[1]),
                  geometrie->height + double(b[2] + b[3]));
}

QPointF ServeurFenetresX11::origine() const
{
    // Screens exist only under a QGuiApplication. With a plain core application, or without a
    // primary screen, the origin stays at (0, 0) and positions remain in root space.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QScreen *principal = QGuiApplication::primaryScreen();
    return principal ? QPointF(principal->geometry().topLeft()) : QPointF();
}

// Queues a message about a window for the window manager. Nothing leaves for certain until the
// caller flushes, which lets masquer and montrer send a whole batch at once.
void ServeurFenetresX11::envoyer(quint32 fenetre, quint32 type, std::array<quint32, 5> donnees) const
{
    auto *cx = connexion();
    // An atom of 0 could not be obtained from the server, and a message of that type would mean
    // nothing to the manager.
    if (!cx || !type)
        return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = fenetre;
    message.type = type;
    std::copy(donnees.begin(), donnees.end(), message.data.data32);
    // The event goes to the root, not to the window itself: the window manager is the client that
    // listens there with these two masks, as EWMH requires for such requests.
    xcb_send_event(cx, 0, racine(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
}

QList<AppliServeur> ServeurFenetresX11::applis() const
{
    // Masquée : toutes ses fenêtres ordinaires sont réduites.
    QHash<qint32, std::pair<int, int>> ordinaires;
    for (const auto &client : clients()) {
        if (client.genre != GenreFenetre::ordinaire)
            continue;
        // The entry starts at {0, 0} on a pid's first window. Windows without a pid gather under
        // 0, which the loop below never looks up.
        auto &[toutes, masquees] = ordinaires[client.pid];
        ++toutes;
        masquees += client.masquee ? 1 : 0;
    }
    QList<AppliServeur> liste;
    for (const auto &appli : applis_.lister()) {
        if (appli.pid <= 0 || appli.pid > std::numeric_limits<qint32>::max())
            continue;
        const auto pid = static_cast<qint32>(appli.pid);
        const auto [toutes, masquees] = ordinaires.value(pid);
        // An application without ordinary windows gets {0, 0} and is not hidden, hence the test on
        // toutes. With three windows of which two are reduced, 3 and 2 differ, so it is not hidden
        // either.
        liste.append({pid, appli.identifiant, appli.nom, appli.reguliere, toutes > 0 && masquees == toutes, false});
    }
    return liste;
}

qint32 ServeurFenetresX11::pidCourant() const
{
    return static_cast<qint32>(QCoreApplication::applicationPid());
}

// Asks for each ordinary window still visible to be reduced. Dialogs and panels are left alone,
// and windows on other desktops are included. The method does not wait for the manager, so a
// reading made right after may still show the old state.
void ServeurFenetresX11::masquer(qint32 pid)
{
    auto *cx = connexion();
    if (!cx || pid <= 0)
        return;
    // ICCCM : l'état iconique se demande au gestionnaire.
    const quint32 changer = atome("WM_CHANGE_STATE");
    for (const auto &client : clients()) {
        if (client.pid == pid && client.genre == GenreFenetre::ordinaire && !client.masquee)
            envoyer(client.id, changer, {etatIconique, 0, 0, 0, 0});
    }
    xcb_flush(cx);
}

void ServeurFenetresX11::montrer(qint32 pid)
{
    auto *cx = connexion();
    if (!cx || pid <= 0)
        return;
    const quint32 activer = atome("_NET_ACTIVE_WINDOW");
    for (const auto &client : clients()) {
        if (client.pid != pid || client.genre != GenreFenetre::ordinaire || !client.masquee)
            continue;
        // Mapping is the ICCCM way out of the iconic state; the activation message that follows
        // then asks for the window to be raised and given the focus.
        xcb_map_window(cx, client.id);
        // Source 2 : la demande vient de l'utilisateur, par un programme qui l'aide.
        envoyer(client.id, activer, {2, XCB_CURRENT_TIME, 0, 0, 0});
    }
    xcb_flush(cx);
}

std::optional<QString> ServeurFenetresX11::emplacement(const QString &identifiant) const
{
    return CatalogueXdg(dossiers_).chemin(identifiant);
}

// Gives nothing on success and a text for the user on failure. Success means that the process was
// started, not that it has opened a window.
QCoro::Task<std::optional<QString>> ServeurFenetresX11::lancer(QString identifiant, QStringList arguments)
{
    const auto chemin = emplacement(identifiant);
    if (!chemin)
        co_return u"aucune entrée de bureau « %1 »"_s.arg(identifiant);
    auto preparation = EspaceTravailLinux::preparer(*chemin);
    // preparation holds either a launch or the reason for a refusal. Resolving replaces the value
    // in place and may itself end in a refusal, so the reason is looked for once, after both
    // steps.
    if (auto *lancement = std::get_if<EspaceTravailLinux::Lancement>(&preparation))
        preparation = EspaceTravailLinux::resoudre(std::move(*lancement));
    if (const auto *raison = std::get_if<QString>(&preparation))
        co_return *raison;
    const auto &lancement = std::get<EspaceTravailLinux::Lancement>(preparation);
    QProcess processus;
    processus.setProgram(lancement.programme);
    // Les arguments du lancement suivent ceux de l'entrée, un à un : aucun shell ne les relit.
    processus.setArguments(lancement.arguments + arguments);
    EspaceTravailLinux::commeLeBureau(processus, lancement.dossier);
    // Sans jeton de démarrage, le gestionnaire ne lui donne pas le premier plan d'office.
    auto environnement = QProcessEnvironment::systemEnvironment();
    // Both variables would otherwise be inherited from this process's environment, X11's token and
    // the one shared with Wayland alike.
    environnement.remove(u"DESKTOP_STARTUP_ID"_s);
    environnement.remove(u"XDG_ACTIVATION_TOKEN"_s);
    processus.setProcessEnvironment(environnement);
    // Detached, so the program outlives both the local QProcess and this application.
    if (!processus.startDetached())
        co_return u"impossible de lancer « %1 » : %2"_s.arg(lancement.programme, processus.errorString());
    co_return std::nullopt;
}

// An empty optional means no connection; an empty list means that this process has no window on
// the current desktop. Reduced windows and dialogs are included, unlike in masquer, which keeps to
// ordinary ones.
QCoro::Task<std::optional<QList<std::shared_ptr<const ElementFenetre>>>> ServeurFenetresX11::fenetres(qint32 pid)
{
    if (!connexion())
        co_return std::nullopt;
    QList<std::shared_ptr<const ElementFenetre>> liste;
    for (const auto &client : clients()) {
        if (client.pid == pid && !client.ailleurs)
            liste.append(std::make_shared<ElementX11>(client.id));
    }
    co_return liste;
}

QCoro::Task<std::optional<GenreFenetre>> ServeurFenetresX11::genre(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto client = lireClient(idDe(fenetre));
    co_return client ? client->genre : std::nullopt;
}

QCoro::Task<std::optional<bool>> ServeurFenetresX11::reduite(std::shared_ptr<const ElementFenetre> fenetre)
{
    // For a handle that gives id 0, the server answers with an error rather than a reply, so the
    // result is empty instead of false.
    const auto lus = etats(idDe(fenetre));
    co_return lus ? std::optional<bool>(lus->contains(atome("_NET_WM_STATE_HIDDEN"))) : std::nullopt;
}

QCoro::Task<std::optional<bool>> ServeurFenetresX11::pleinEcran(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto lus = etats(idDe(fenetre));
    co_return lus ? std::optional<bool>(lus->contains(atome("_NET_WM_STATE_FULLSCREEN"))) : std::nullopt;
}

QCoro::Task<std::optional<QString>> ServeurFenetresX11::titre(std::shared_ptr<const ElementFenetre> fenetre)
{
    auto *cx = connexion();
    const quint32 id = idDe(fenetre);
    if (!cx || !id)
        co_return std::nullopt;
    // Both names are asked for at once, so the fallback costs no second wait. The length of 1024
    // counts units of 32 bits, so a title is read up to 4096 bytes.
    const auto utf8Q = xcb_get_property(cx, 0, id, atome("_NET_WM_NAME"), atome("UTF8_STRING"), 0, 1024);
    const auto ancienQ = xcb_get_property(cx, 0, id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    const ReponsePropriete utf8(xcb_get_property_reply(cx, utf8Q, nullptr));
    const ReponsePropriete ancien(xcb_get_property_reply(cx, ancienQ, nullptr));
    if (!utf8 && !ancien)
        co_return std::nullopt;
    // Le titre vient d'un autre programme : nettoyé ici, avant que rien ne le montre.
    const QByteArray nom = octets(utf8);
    if (!nom.isEmpty())
        co_return corvane::Texte::nettoyer(QString::fromUtf8(nom));
    // WM_NAME est en Latin-1, sauf texte composé ; on s'en tient au plus courant.
    co_return corvane::Texte::nettoyer(QString::fromLatin1(octets(ancien)));
}

QCoro::Task<std::optional<QPointF>> ServeurFenetresX11::position(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto cadre = cadreRacine(idDe(fenetre));
    // Root space minus the primary screen's corner, the exact inverse of what
    // deplacerRedimensionner adds: with that screen at (1920, 0), a frame at (2000, 50) is given
    // as (80, 50), and moving it to (80, 50) leaves it in place.
    co_return cadre ? std::optional<QPointF>(cadre->topLeft() - origine()) : std::nullopt;
}

QCoro::Task<std::optional<QSizeF>> ServeurFenetresX11::taille(std::shared_ptr<const ElementFenetre> fenetre)
{
    const auto cadre = cadreRacine(idDe(fenetre));
    co_return cadre ? std::optional<QSizeF>(cadre->size()) : std::nullopt;
}

QCoro::Task<> ServeurFenetresX11::deplacer(std::shared_ptr<const ElementFenetre> fenetre, QPointF position)
{
    co_await deplacerRedimensionner(idDe(fenetre), position, std::nullopt);
}

QCoro::Task<> ServeurFenetresX11::redimensionner(std::shared_ptr<const ElementFenetre> fenetre, QSizeF taille)
{
    co_await deplacerRedimensionner(idDe(fenetre), std::nullopt, taille);
}

// Sends one request for the position, the size or both, then waits for the manager to act on it.
// The part left out keeps its current value for the comparisons, while the flags tell the manager
// to ignore it. An unreadable window or a value that is not finite ends the call before anything
// is sent.
QCoro::Task<> ServeurFenetresX11::deplacerRedimensionner(quint32 id, std::optional<QPointF> position,
                                                         std::optional<QSizeF> taille)
{
    auto *cx = connexion();
    const auto avant = cadreRacine(id);
    if (!cx || !avant)
        co_return;
    if (position && !(std::isfinite(position->x()) && std::isfinite(position->y())))
        co_return;
    if (taille && !(std::isfinite(taille->width()) && std::isfinite(taille->height())))
        co_return;
    const QPointF coin = position ? *position + origine() : avant->topLeft();
    const QSizeF voulue = taille ? *taille : avant->size();
    // Déjà là : le gestionnaire ne répondrait rien.
    if (std::abs(coin.x() - avant->x()) < 0.5 && std::abs(coin.y() - avant->y()) < 0.5 &&
        std::abs(voulue.width() - avant->width()) < 0.5 && std::abs(voulue.height() - avant->height()) < 0.5)
        co_return;

    // Une fenêtre agrandie ne se déplace pas : elle redevient d'abord une fenêtre ordinaire.
    const auto lus = etats(id).value_or(QList<quint32>());
    // Either direction alone is enough to hold the window in place, so both are removed in one
    // message. The leading 0 is the EWMH action for removal, and the 2 marks a request from the
    // user.
    const quint32 vertical = atome("_NET_WM_STATE_MAXIMIZED_VERT");
    const quint32 horizontal = atome("_NET_WM_STATE_MAXIMIZED_HORZ");
    if (lus.contains(vertical) || lus.contains(horizontal))
        envoyer(id, atome("_NET_WM_STATE"), {0, vertical, horizontal, 2, 0});

    // Le gestionnaire prévient la fenêtre de sa nouvelle place (ConfigureNotify) : on l'écoute aussi.
    const quint32 masque = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // Must come before the move request, or the manager's answer could pass unseen. An event mask
    // belongs to one client, so this does not disturb what the window's own program or Qt listens
    // to.
    xcb_change_window_attributes(cx, id, XCB_CW_EVENT_MASK, &masque);

    // Les décorations ne font pas partie de la taille demandée : le gestionnaire les ajoute autour.
    const auto bordsQ = xcb_get_property(cx, 0, id, atome("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    auto bords = valeurs32(ReponsePropriete(xcb_get_property_reply(cx, bordsQ, nullptr)));
    if (bords.size() < 4)
        bords = {0, 0, 0, 0};
    // Gravité nord-ouest : (x, y) est le coin du cadre décoré ; source 2 : à la demande de l'utilisateur.
    quint32 drapeaux = XCB_GRAVITY_NORTH_WEST | (2u << 12);
    // Bits 8 and 9 say that x and y are given, bits 10 and 11 that width and height are. A move
    // alone sends 0x2301: gravity 1, source 0x2000 and 0x300 for the position.
    if (position)
        drapeaux |= (1u << 8) | (1u << 9);
    if (taille)
        drapeaux |= (1u << 10) | (1u << 11);
    // A negative coordinate, on a screen left of or above the root's origin, keeps its sign when
    // widened: -5 travels as 0xFFFFFFFB. The borders come off the size because callers give that
    // of the decorated frame: 810 x 635 with borders 5, 5, 30, 5 asks for 800 x 600.
    envoyer(id, atome("_NET_MOVERESIZE_WINDOW"),
            {drapeaux, quint32(coordonnee(coin.x())), quint32(coordonnee(coin.y())),
             dimension(voulue.width() - bords[0] - bords[1]), dimension(voulue.height() - bords[2] - bords[3])});
    xcb_flush(cx);

    // Jusqu'à la réponse du gestionnaire, ou `delaiReponse` quand il n'en donne pas.
    const QRectF vise(coin, voulue);
    // The time is counted in steps rather than read from a clock, so slow server replies can make
    // the real wait somewhat longer than delaiReponse.
    for (auto attendu = Duree::zero(); attendu < delaiReponse; attendu += pasAttente) {
        co_await planificateur_.attendre(pasAttente);
        bool repondu = false;
        while (auto *evenement = xcb_poll_for_event(cx)) {
            // The mask drops the high bit, which marks events sent by another client. Managers
            // often send ConfigureNotify that way, and without the mask those answers would go
            // unrecognised.
            if ((evenement->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY &&
                reinterpret_cast<xcb_configure_notify_event_t *>(evenement)->window == id)
                repondu = true;
            std::free(evenement);
        }
        // The frame is compared as well because the target may be reached without the event being
        // seen here. A window closed in the meantime ends the wait at once.
        const auto maintenant = cadreRacine(id);
        if (!maintenant)
            co_return;
        const bool arrive = std::abs(maintenant->x() - vise.x()) < 1 && std::abs(maintenant->y() - vise.y()) < 1 &&
                            std::abs(maintenant->width() - vise.width()) < 1 &&
                            std::abs(maintenant->height() - vise.height()) < 1;
        // An answer is enough even when the frame differs from the target, since a manager may
        // adjust the request, for example to a program's minimum size.
        if (repondu || arrive)
            co_return;
    }
}

// Covers every readable window whatever its process, including those of other desktops, which are
// marked as not visible. A window whose frame cannot be read stays in the list without one.
QCoro::Task<std::optional<QList<FenetreListee>>> ServeurFenetresX11::listeFenetres()
{
    if (!connexion())
        co_return std::nullopt;
    const QPointF decalage = origine();
    QList<FenetreListee> liste;
    for (const auto &client : clients()) {
        const auto cadre = cadreRacine(client.id);
        // Couche 0 : les fenêtres ordinaires ; les panneaux, barres et dialogues flottent au-dessus.
        liste.append({client.pid, client.genre == GenreFenetre::ordinaire ? 0 : 1, !client.masquee && !client.ailleurs,
                      cadre ? std::optional<QRectF>(cadre->translated(-decalage)) : std::nullopt});
    }
    co_return liste;
}

// Builds the same UUID from the same description each time, so a screen keeps its identifier
// across sessions. The line breaks hold the fields apart: "AB" with "C" and "A" with "BC" give
// different keys. A screen without a serial number changes identifier when it is plugged in
// elsewhere.
std::optional<QString> ServeurFenetresX11::identifiantEdid(const QString &fabricant, const QString &modele,
                                                           const QString &serie, const QString &connecteur)
{
    if (fabricant.isEmpty() && modele.isEmpty())
        return std::nullopt;
    // Sans numéro de série, deux écrans du même modèle ne se distinguent que par leur prise.
    const QString cle = fabricant + u'\n' + modele + u'\n' + (serie.isEmpty() ? u"prise:"_s + connecteur : serie);
    // This namespace enters into every identifier; changing it would change them all, and those
    // stored earlier would no longer match any screen.
    static const QUuid espace(u"6f7e3b1a-52c4-4d1e-9a57-2f0c8e6b4d10"_s);
    return QUuid::createUuidV5(espace, cle).toString(QUuid::WithoutBraces).toUpper();
}

QList<EcranServeur> ServeurFenetresX11::ecrans() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QList<QScreen *> liste = QGuiApplication::screens();
    QScreen *principal = QGuiApplication::primaryScreen();
    if (liste.isEmpty() || !principal)
        return {};
    // L'écran principal d'abord : c'est lui qui porte l'origine.
    liste.removeOne(principal);
    // relatifsAuPrincipal takes the first element as the reference, so this order must hold until
    // the return.
    liste.prepend(principal);

    // Les numéros des sorties RandR, par nom de prise.
    QHash<QString, quint32> numeros;
    // The numbers are an extra: without a connection or RandR reply the table stays empty, and the
    // screens are still listed with numero at its default.
    if (auto *cx = connexion()) {
        const Reponse<xcb_randr_get_screen_resources_current_reply_t> ressources(
            xcb_randr_get_screen_resources_current_reply(cx, xcb_randr_get_screen_resources_current(cx, racine()),
                                                         nullptr));
        if (ressources) {
            // This array lies inside the reply, so ressources must stay alive throughout the loop.
            const auto *sorties = xcb_randr_get_screen_resources_current_outputs(ressources.get());
            const int nombre = xcb_randr_get_screen_resources_current_outputs_length(ressources.get());
            for (int i = 0; i < nombre; ++i) {
                const Reponse<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
                    cx, xcb_randr_get_output_info(cx, sorties[i], ressources->config_timestamp), nullptr));
                if (!info)
                    continue;
                const auto *nom = reinterpret_cast<const char *>(xcb_randr_get_output_info_name(info.get()));
                // The name in the reply has no terminating zero, so its length is passed along. It
                // serves as the key because Qt names an X11 screen after its output, which is how
                // the lookup below finds the number.
                numeros.insert(QString::fromUtf8(nom, xcb_randr_get_output_info_name_length(info.get())), sorties[i]);
            }
        }
    }

    QList<EcranServeur> ecrans;
    for (const QScreen *ecran : liste) {
        EcranServeur decrit;
        decrit.nom = ecran->model().isEmpty() ? ecran->name() : ecran->model();
        if (const auto trouve = numeros.constFind(ecran->name()); trouve != numeros.cend())
            decrit.numero = *trouve;
        decrit.uuid = identifiantEdid(ecran->manufacturer(), ecran->model(), ecran->serialNumber(), ecran->name());
        decrit.cadre = ecran->geometry();
        decrit.cadreUtile = ecran->availableGeometry();
        ecrans.append(decrit);
    }
    return relatifsAuPrincipal(std::move(ecrans));
}

QList<EcranServeur> ServeurFenetresX11::relatifsAuPrincipal(QList<EcranServeur> ecrans)
{
    if (ecrans.isEmpty())
        return ecrans;
    // Copied before the loop, whose first turn moves the primary screen itself to (0, 0). With the
    // primary at (1920, 0) and another screen at (0, 0), they end at (0, 0) and (-1920, 0).
    const QPointF decalage = ecrans.front().cadre.topLeft();
    for (auto &ecran : ecrans) {
        ecran.cadre.translate(-decalage);
        ecran.cadreUtile.translate(-decalage);
    }
    return ecrans;
}

} // namespace plateforme
