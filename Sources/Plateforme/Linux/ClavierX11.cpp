#include "Plateforme/Linux/ClavierX11.h"

#include "Plateforme/Linux/AvisLogind.h"
#include "Plateforme/Linux/GesteCollageX11.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Linux/SelectionX11.h"
#include "Plateforme/Linux/XkbXcb.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace plateforme {

namespace {

using namespace std::chrono_literals;

// Une pression que nous avons envoyée et qui ne revient pas en ce temps-là ne reviendra plus.
constexpr Duree attenteRetour = 2s;
constexpr quint64 drapeauCommande = 0x100000;
constexpr quint64 drapeauControle = 0x40000;
constexpr quint64 drapeauOption = 0x80000;
constexpr quint64 drapeauMaj = 0x20000;
constexpr quint16 codeCommande = 55;
// Les codes du noyau sous X sont décalés de 8.
constexpr quint8 decalageX = 8;
constexpr quint8 controleGauche = 29 + decalageX;
constexpr quint8 majGauche = 42 + decalageX;
constexpr quint8 inser = 110 + decalageX;
// La place du V sur le clavier de référence.
constexpr quint16 codeV = 9;

// Les modificateurs que Commande devient pour ce geste, dans l'ordre où ils s'enfoncent.
QList<quint8> modificateursDuGeste(GesteCollage geste)
{
    switch (geste) {
    case GesteCollage::controleMajV:
        return {controleGauche, majGauche};
    case GesteCollage::majInser:
        return {majGauche};
    case GesteCollage::controleV:
        break;
    }
    return {controleGauche};
}

// Chaque code du clavier de référence et la touche du noyau (evdev) à la même place.
constexpr std::array<std::pair<quint16, quint16>, 105> places{{
    {0, 30},    {1, 31},    {2, 32},    {3, 33},    {4, 35},    {5, 34},    {6, 44},    {7, 45},    {8, 46},
    {9, 47},    {10, 86},   {11, 48},   {12, 16},   {13, 17},   {14, 18},   {15, 19},   {16, 21},   {17, 20},
    {18, 2},    {19, 3},    {20, 4},    {21, 5},    {22, 7},    {23, 6},    {24, 13},   {25, 10},   {26, 8},
    {27, 12},   {28, 9},    {29, 11},   {30, 27},   {31, 24},   {32, 22},   {33, 26},   {34, 23},   {35, 25},
    {36, 28},   {37, 38},   {38, 36},   {39, 40},   {40, 37},   {41, 39},   {42, 43},   {43, 51},   {44, 53},
    {45, 49},   {46, 50},   {47, 52},   {48, 15},   {49, 57},   {50, 41},   {51, 14},   {53, 1},    {54, 126},
    {55, 125},  {56, 42},   {57, 58},   {58, 56},   {59, 29},   {60, 54},   {61, 100},  {62, 97},   {65, 83},
    {67, 55},   {69, 78},   {71, 69},   {75, 98},   {76, 96},   {78, 74},   {81, 117},  {82, 82},   {83, 79},
    {84, 80},   {85, 81},   {86, 75},   {87, 76},   {88, 77},   {89, 71},   {91, 72},   {92, 73},   {96, 63},
    {97, 64},   {98, 65},   {99, 61},   {100, 66},  {101, 67},  {103, 87},  {105, 183}, {107, 184}, {109, 68},
    {111, 88},  {113, 185}, {114, 110}, {115, 102}, {116, 104}, {117, 111}, {118, 62},  {119, 107}, {120, 60},
    {121, 109}, {122, 59},  {123, 105}, {124, 106}, {125, 108}, {126, 103},
}};

// Les touches de fonction et de navigation écrivent, comme sur le clavier de référence, un caractère
// de la zone privée : elles remettent alors le détecteur à zéro.
std::optional<char16_t> caracterePrive(xkb_keysym_t symbole)
{
    if (symbole >= XKB_KEY_F1 && symbole <= XKB_KEY_F35)
        return static_cast<char16_t>(0xF704 + (symbole - XKB_KEY_F1));
    switch (symbole) {
    case XKB_KEY_Up:
        return 0xF700;
    case XKB_KEY_Down:
        return 0xF701;
    case XKB_KEY_Left:
        return 0xF702;
    case XKB_KEY_Right:
        return 0xF703;
    case XKB_KEY_Insert:
        return 0xF727;
    case XKB_KEY_Home:
        return 0xF729;
    case XKB_KEY_End:
        return 0xF72B;
    case XKB_KEY_Prior:
        return 0xF72C;
    case XKB_KEY_Next:
        return 0xF72D;
    case XKB_KEY_Print:
        return 0xF72E;
    case XKB_KEY_Scroll_Lock:
        return 0xF72F;
    case XKB_KEY_Pause:
        return 0xF730;
    case XKB_KEY_Menu:
        return 0xF735;
    case XKB_KEY_Help:
        return 0xF746;
    default:
        return std::nullopt;
    }
}

// Les fenêtres du programme sont celles que Qt crée : leur identifiant est pris dans la plage que le serveur a
// donnée à sa connexion.
bool fenetreDeQt(xcb_window_t fenetre)
{
    xcb_connection_t *connexion = SelectionX11::connexionQt();
    if (!connexion)
        return false;
    const xcb_setup_t *installation = xcb_get_setup(connexion);
    return (fenetre & ~installation->resource_id_mask) == installation->resource_id_base;
}

// Ce qu'XKB envoie : le sous-type suit le type de réponse.
struct EvenementXkb
{
    uint8_t response_type;
    uint8_t xkbType;
};

} // namespace

ClavierX11::ClavierX11(const Horloge &horloge, const QByteArray &affichage, QObject *parent)
    : QObject(parent)
    , horloge_(horloge)
{
    pret_ = ouvrir(affichage);
    if (!pret_)
        return;
    notificateur_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connexion_), QSocketNotifier::Read);
    connect(notificateur_.get(), &QSocketNotifier::activated, this, &ClavierX11::traiter);
    // La lecture du focus a pu lire des événements sans que la boucle le sache.
    QMetaObject::invokeMethod(this, &ClavierX11::traiter, Qt::QueuedConnection);
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    logind_ = std::make_unique<AvisLogind>(QDBusConnection::systemBus(),
                                           session.isEmpty() ? std::nullopt : std::optional<QString>(session),
                                           [this](AvisSysteme avis) { abonnes_.annoncer(avis); });
}

ClavierX11::~ClavierX11()
{
    primaire_.reset();
    logind_.reset();
    notificateur_.reset();
    if (etat_)
        xkb_state_unref(etat_);
    if (carte_)
        xkb_keymap_unref(carte_);
    if (contexte_)
        xkb_context_unref(contexte_);
    if (connexion_)
        xcb_disconnect(connexion_);
}

bool ClavierX11::ouvrir(const QByteArray &affichage)
{
    const QByteArray nom = affichage.isEmpty() ? qgetenv("DISPLAY") : affichage;
    // Sans serveur X (une session Wayland seule), rien n'est surveillé ni envoyé.
    if (nom.isEmpty())
        return false;
    connexion_ = xcb_connect(nom.constData(), nullptr);
    if (xcb_connection_has_error(connexion_))
        return false;
    racine_ = xcb_setup_roots_iterator(xcb_get_setup(connexion_)).data->root;

    const xcb_query_extension_reply_t *xinput = xcb_get_extension_data(connexion_, &xcb_input_id);
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connexion_, &xcb_test_id);
    if (!xinput || !xinput->present || !xtest || !xtest->present)
        return false;
    opcodeXInput_ = xinput->major_opcode;
    // Les pressions brutes des périphériques maîtres arrivent à tous les clients depuis la 2.1.
    auto *version = xcb_input_xi_query_version_reply(connexion_, xcb_input_xi_query_version(connexion_, 2, 2), nullptr);
    const bool assezRecente = version && (version->major_version > 2 || version->minor_version >= 1);
    std::free(version);
    if (!assezRecente)
        return false;

    quint16 majeure = 0, mineure = 0;
    uint8_t premiereReponse = 0;
    if (!xkb_x11_setup_xkb_extension(connexion_, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &majeure, &mineure, &premierEvenementXkb_,
                                     &premiereReponse))
        return false;
    clavierXkb_ = xkb_x11_get_core_keyboard_device_id(connexion_);
    contexte_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (clavierXkb_ < 0 || !contexte_ || !relireDisposition())
        return false;

    struct
    {
        xcb_input_event_mask_t entete;
        uint32_t masque;
    } masque{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_input_xi_select_events(connexion_, racine_, 1, &masque.entete);

    constexpr uint16_t evenements =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr uint16_t parties = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                 XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                 XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_VIRTUAL_MODS |
                                 XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    constexpr uint16_t etats = XCB_XKB_STATE_PART_MODIFIER_BASE | XCB_XKB_STATE_PART_MODIFIER_LATCH |
                               XCB_XKB_STATE_PART_MODIFIER_LOCK | XCB_XKB_STATE_PART_GROUP_BASE |
                               XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = etats;
    details.stateDetails = etats;
    xcb_xkb_select_events_aux(connexion_, static_cast<xcb_xkb_device_spec_t>(clavierXkb_), evenements, 0, 0, parties,
                              parties, &details);

    atomeFenetreActive_ = SelectionX11::atome(connexion_, "_NET_ACTIVE_WINDOW");
    // Le focus de la racine dit quand il quitte None, PointerRoot ou la racine elle-même.
    const uint32_t racine = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;
    xcb_change_window_attributes(connexion_, racine_, XCB_CW_EVENT_MASK, &racine);
    serveurDeQt_ = nom == qgetenv("DISPLAY");
    suivreFocus();
    return true;
}

void ClavierX11::suivreFocus()
{
    const auto lire = [this] {
        auto *reponse = xcb_get_input_focus_reply(connexion_, xcb_get_input_focus(connexion_), nullptr);
        const xcb_window_t focus = reponse ? reponse->focus : XCB_NONE;
        std::free(reponse);
        return focus;
    };
    const auto fenetre = [this](xcb_window_t focus) {
        return focus != XCB_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != racine_;
    };
    // Le focus peut partir entre la lecture et l'abonnement : relu après lui, il tient ou on le suit encore.
    xcb_window_t focus = lire();
    for (int tour = 0; focus != focusSuivi_ && tour < 8; ++tour) {
        if (fenetre(focusSuivi_)) {
            const uint32_t aucun = 0;
            xcb_change_window_attributes(connexion_, focusSuivi_, XCB_CW_EVENT_MASK, &aucun);
        }
        if (fenetre(focus)) {
            const uint32_t focusChange = XCB_EVENT_MASK_FOCUS_CHANGE;
            xcb_change_window_attributes(connexion_, focus, XCB_CW_EVENT_MASK, &focusChange);
        }
        focusSuivi_ = focus;
        focus = lire();
    }
    const bool chezNous = serveurDeQt_ && fenetre(focusSuivi_) && fenetreDeQt(focusSuivi_);
    if (chezNous == focusChezNous_)
        return;
    focusChezNous_ = chezNous;
    // Ce qui a été tapé avant le passage ne compte plus, comme à l'activation d'une autre application.
    abonnes_.annoncer(AvisSysteme::applicationActivee);
}

bool ClavierX11::relireDisposition()
{
    xkb_keymap *carte = xkb_x11_keymap_new_from_device(contexte_, connexion_, clavierXkb_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!carte)
        return false;
    xkb_state *etat = xkb_x11_state_new_from_device(carte, connexion_, clavierXkb_);
    if (!etat) {
        xkb_keymap_unref(carte);
        return false;
    }
    if (etat_)
        xkb_state_unref(etat_);
    if (carte_)
        xkb_keymap_unref(carte_);
    carte_ = carte;
    etat_ = etat;
    groupe_ = xkb_state_serialize_layout(etat_, XKB_STATE_LAYOUT_EFFECTIVE);
    return true;
}

quint8 ClavierX11::codeX(quint16 code)
{
    for (const auto &[reference, noyau] : places) {
        if (reference == code)
            return static_cast<quint8>(noyau + decalageX);
    }
    return 0;
}

std::optional<quint16> ClavierX11::codeReference(quint8 code)
{
    for (const auto &[reference, noyau] : places) {
        if (noyau + decalageX == code)
            return reference;
    }
    return std::nullopt;
}

std::optional<Clavier::Jeton> ClavierX11::surveiller(std::function<void(const EvenementEntree &)> recevoir)
{
    if (!pret_)
        return std::nullopt;
    return abonnes_.surveiller(std::move(recevoir));
}

void ClavierX11::retirerSurveillance(Jeton jeton)
{
    abonnes_.retirerSurveillance(jeton);
}

Clavier::Jeton ClavierX11::observer(AvisSysteme avis, std::function<void()> action)
{
    return abonnes_.observer(avis, std::move(action));
}

void ClavierX11::retirerObservateur(Jeton jeton)
{
    abonnes_.retirerObservateur(jeton);
}

bool ClavierX11::saisieSecurisee() const
{
    if (!pret_)
        return false;
    // Au mieux : un autre client qui tient le clavier (un champ de mot de passe, un verrouillage d'écran)
    // nous empêche de le prendre un instant.
    auto *reponse = xcb_grab_keyboard_reply(
        connexion_,
        xcb_grab_keyboard(connexion_, 0, racine_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool tenu = reponse && reponse->status != XCB_GRAB_STATUS_SUCCESS;
    if (reponse && reponse->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_keyboard(connexion_, XCB_CURRENT_TIME);
        xcb_flush(connexion_);
    }
    std::free(reponse);
    // L'attente de la réponse a pu lire des événements sans que la boucle le sache.
    QMetaObject::invokeMethod(const_cast<ClavierX11 *>(this), &ClavierX11::traiter, Qt::QueuedConnection);
    return tenu;
}

std::optional<Duree> ClavierX11::dernierEvenement(EvenementEntree::Genre genre) const
{
    const auto trouve = derniers_.find(genre);
    if (trouve == derniers_.end())
        return std::nullopt;
    return trouve->second;
}

std::optional<QList<QString>> ClavierX11::disposition() const
{
    if (!carte_)
        return std::nullopt;
    QList<QString> table(nombreDeCodes);
    for (int code = 0; code < nombreDeCodes; ++code) {
        const quint8 x = codeX(static_cast<quint16>(code));
        if (x == 0)
            continue;
        const xkb_keysym_t *symboles = nullptr;
        if (xkb_keymap_key_get_syms_by_level(carte_, x, groupe_, 0, &symboles) < 1)
            continue;
        const char32_t point = xkb_keysym_to_utf32(symboles[0]);
        if (point != 0)
            table[code] = QString::fromUcs4(&point, 1);
    }
    return table;
}

QList<quint8> ClavierX11::modificateursTenus() const
{
    QList<quint8> tenus;
    auto *reponse = xcb_query_keymap_reply(connexion_, xcb_query_keymap(connexion_), nullptr);
    if (!reponse)
        return tenus;
    for (int code = decalageX; code < 256; ++code) {
        if (!(reponse->keys[code / 8] & (1 << (code % 8))))
            continue;
        const xkb_keysym_t *symboles = nullptr;
        if (xkb_keymap_key_get_syms_by_level(carte_, code, groupe_, 0, &symboles) < 1)
            continue;
        const xkb_keysym_t symbole = symboles[0];
        if ((symbole >= XKB_KEY_Shift_L && symbole <= XKB_KEY_Hyper_R) || symbole == XKB_KEY_ISO_Level3_Shift ||
            symbole == XKB_KEY_ISO_Level5_Shift || symbole == XKB_KEY_Mode_switch)
            tenus.append(static_cast<quint8>(code));
    }
    std::free(reponse);
    return tenus;
}

quint64 ClavierX11::drapeauxTenus() const
{
    if (!pret_ || !carte_)
        return 0;
    // Comme pour les pressions : Alt et Logo valent Commande, AltGr vaut Option.
    quint64 drapeaux = 0;
    for (const quint8 code : modificateursTenus()) {
        const xkb_keysym_t *symboles = nullptr;
        if (xkb_keymap_key_get_syms_by_level(carte_, code, groupe_, 0, &symboles) < 1)
            continue;
        switch (symboles[0]) {
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
            drapeaux |= drapeauMaj;
            break;
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            drapeaux |= drapeauControle;
            break;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        case XKB_KEY_Meta_L:
        case XKB_KEY_Meta_R:
        case XKB_KEY_Super_L:
        case XKB_KEY_Super_R:
        case XKB_KEY_Hyper_L:
        case XKB_KEY_Hyper_R:
            drapeaux |= drapeauCommande;
            break;
        case XKB_KEY_ISO_Level3_Shift:
        case XKB_KEY_ISO_Level5_Shift:
        case XKB_KEY_Mode_switch:
            drapeaux |= drapeauOption;
            break;
        default:
            break;
        }
    }
    // La question au serveur a pu lire des événements sans que la boucle le sache.
    QMetaObject::invokeMethod(const_cast<ClavierX11 *>(this), &ClavierX11::traiter, Qt::QueuedConnection);
    return drapeaux;
}

bool ClavierX11::colle(quint8 x) const
{
    if (!carte_)
        return false;
    const auto ecritV = [this](xkb_keycode_t code) {
        const xkb_keysym_t *symboles = nullptr;
        return xkb_keymap_key_get_syms_by_level(carte_, code, groupe_, 0, &symboles) >= 1 &&
               (symboles[0] == XKB_KEY_v || symboles[0] == XKB_KEY_V);
    };
    if (ecritV(x))
        return true;
    // Une disposition sans « v » colle à la place du V, comme le colleur y envoie.
    if (x != codeX(codeV))
        return false;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(carte_); code <= xkb_keymap_max_keycode(carte_); ++code) {
        if (ecritV(code))
            return false;
    }
    return true;
}

PressePapiersSysteme *ClavierX11::selectionDuCollage()
{
    // Seule l'application Qt graphique du même serveur tient ses sélections : ailleurs, le presse-papiers.
    if (!pret_ || !serveurDeQt_ || !SelectionX11::connexionQt())
        return nullptr;
    if (GesteCollageX11::geste(GesteCollageX11::classeDuFocus(connexion_)) != GesteCollage::majInser)
        return nullptr;
    if (!primaire_)
        primaire_ = std::make_unique<PressePapiersX11>(QClipboard::Selection);
    return primaire_.get();
}

std::optional<GesteCollage> ClavierX11::poster(const QList<EvenementClavier> &evenements)
{
    if (!pret_)
        return std::nullopt;
    const Duree maintenant = horloge_.depuisDemarrage();
    const auto envoyer = [this](bool enfoncee, quint8 x) {
        xcb_test_fake_input(connexion_, enfoncee ? XCB_KEY_PRESS : XCB_KEY_RELEASE, x, XCB_CURRENT_TIME, racine_, 0, 0,
                            0);
    };
    const auto presser = [&](quint8 x, quint32 marque) {
        enAttente_.append({x, marque, maintenant});
        envoyer(true, x);
    };
    // Une majuscule encore tenue ferait d'un recul une sélection : relâchée le temps de l'envoi.
    const QList<quint8> tenus = modificateursTenus();
    for (const quint8 x : tenus)
        envoyer(false, x);

    // Commande colle sur le clavier de référence ; ici le geste dépend de la fenêtre qui a le clavier, lue une
    // fois. Les modificateurs de Commande partent avec la première touche tenue sous elle.
    std::optional<GesteCollage> geste;
    bool commande = false;
    QList<quint8> pourCommande;
    QList<std::pair<quint8, quint8>> remplacees;
    for (const EvenementClavier &evenement : evenements) {
        if (evenement.genre == EvenementClavier::Genre::modificateurs && evenement.code == codeCommande) {
            commande = (evenement.drapeaux & drapeauCommande) != 0;
            if (!commande) {
                for (auto x = pourCommande.crbegin(); x != pourCommande.crend(); ++x)
                    envoyer(false, *x);
                pourCommande.clear();
            }
            continue;
        }
        quint8 x = codeX(evenement.code);
        if (x == 0)
            continue;
        if (evenement.genre == EvenementClavier::Genre::modificateurs) {
            if (evenement.drapeaux != 0)
                presser(x, evenement.marque);
            else
                envoyer(false, x);
            continue;
        }
        if (evenement.genre == EvenementClavier::Genre::relachee) {
            for (qsizetype i = 0; i < remplacees.size(); ++i) {
                if (remplacees.at(i).first == x) {
                    x = remplacees.takeAt(i).second;
                    break;
                }
            }
            envoyer(false, x);
            continue;
        }
        if (commande) {
            GesteCollage ceGeste = GesteCollage::controleV;
            if (colle(x)) {
                if (!geste)
                    geste = GesteCollageX11::geste(GesteCollageX11::classeDuFocus(connexion_));
                ceGeste = *geste;
            }
            if (ceGeste == GesteCollage::majInser) {
                // La famille d'xterm colle PRIMARY, où le colleur a posé son texte.
                remplacees.append({x, inser});
                x = inser;
            }
            if (pourCommande.isEmpty()) {
                pourCommande = modificateursDuGeste(ceGeste);
                for (const quint8 modificateur : std::as_const(pourCommande))
                    presser(modificateur, evenement.marque);
            }
        }
        presser(x, evenement.marque);
    }
    // Rendus tels que l'utilisateur les tient ; ils reviennent aussi comme les nôtres.
    const quint32 marque = evenements.isEmpty() ? 0 : evenements.first().marque;
    for (const quint8 x : tenus)
        presser(x, marque);
    xcb_flush(connexion_);
    // La question au serveur a pu lire des événements sans que la boucle le sache.
    QMetaObject::invokeMethod(this, &ClavierX11::traiter, Qt::QueuedConnection);
    return geste;
}

void ClavierX11::synchroniser()
{
    if (!connexion_)
        return;
    std::free(xcb_get_input_focus_reply(connexion_, xcb_get_input_focus(connexion_), nullptr));
    traiter();
}

void ClavierX11::traiter()
{
    if (!connexion_)
        return;
    while (xcb_generic_event_t *evenement = xcb_poll_for_event(connexion_)) {
        const uint8_t type = evenement->response_type & 0x7F;
        if (type == XCB_GE_GENERIC) {
            const auto *generique = reinterpret_cast<const xcb_ge_generic_event_t *>(evenement);
            if (generique->extension == opcodeXInput_) {
                const auto *brut = reinterpret_cast<const xcb_input_raw_key_press_event_t *>(evenement);
                surEvenementBrut(brut->event_type, brut->detail);
            }
        } else if (type == premierEvenementXkb_) {
            const auto *xkb = reinterpret_cast<const EvenementXkb *>(evenement);
            if (xkb->xkbType == XCB_XKB_STATE_NOTIFY) {
                const auto *etat = reinterpret_cast<const xcb_xkb_state_notify_event_t *>(evenement);
                xkb_state_update_mask(etat_, etat->baseMods, etat->latchedMods, etat->lockedMods,
                                      static_cast<xkb_layout_index_t>(etat->baseGroup),
                                      static_cast<xkb_layout_index_t>(etat->latchedGroup), etat->lockedGroup);
                const quint32 groupe = xkb_state_serialize_layout(etat_, XKB_STATE_LAYOUT_EFFECTIVE);
                if (groupe != groupe_) {
                    groupe_ = groupe;
                    abonnes_.annoncer(AvisSysteme::sourceDeSaisieChangee);
                }
            } else if (xkb->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb->xkbType == XCB_XKB_MAP_NOTIFY) {
                relireDisposition();
                abonnes_.annoncer(AvisSysteme::sourceDeSaisieChangee);
            }
        } else if (type == XCB_FOCUS_IN || type == XCB_FOCUS_OUT) {
            // Avant les touches qui suivent dans le flot : elles vont déjà où le focus est allé.
            suivreFocus();
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto *propriete = reinterpret_cast<const xcb_property_notify_event_t *>(evenement);
            if (propriete->window == racine_ && propriete->atom == atomeFenetreActive_)
                abonnes_.annoncer(AvisSysteme::applicationActivee);
        }
        std::free(evenement);
    }
}

void ClavierX11::surEvenementBrut(quint16 type, quint32 detail)
{
    EvenementEntree entree;
    if (type == XCB_INPUT_RAW_KEY_PRESS) {
        entree.genre = EvenementEntree::Genre::toucheEnfoncee;
    } else if (type == XCB_INPUT_RAW_BUTTON_PRESS) {
        // 4 à 7 : la molette, qui ne presse rien.
        if (detail >= 4 && detail <= 7)
            return;
        entree.genre = detail == 1   ? EvenementEntree::Genre::clicGauche
                       : detail == 3 ? EvenementEntree::Genre::clicDroit
                                     : EvenementEntree::Genre::autreClic;
    } else {
        return;
    }
    entree.horodatage = horloge_.depuisDemarrage();

    if (entree.genre == EvenementEntree::Genre::toucheEnfoncee) {
        // Ce qui n'est pas revenu à temps ne reviendra plus ; le reste revient dans l'ordre envoyé.
        enAttente_.removeIf(
            [&](const EnvoiEnAttente &envoi) { return entree.horodatage - envoi.instant > attenteRetour; });
        for (qsizetype i = 0; i < enAttente_.size(); ++i) {
            if (enAttente_.at(i).codeX == detail) {
                entree.marque = enAttente_.at(i).marque;
                enAttente_.remove(i);
                break;
            }
        }
    }
    if (entree.marque == 0)
        derniers_[entree.genre] = entree.horodatage;
    // Tapée dans une de nos fenêtres : l'utilisateur est là, mais la touche n'est pas pour la surveillance.
    if (abonnes_.surveillances() == 0 || (focusChezNous_ && entree.genre == EvenementEntree::Genre::toucheEnfoncee))
        return;

    if (entree.genre == EvenementEntree::Genre::toucheEnfoncee) {
        const auto code = static_cast<xkb_keycode_t>(detail);
        entree.code = codeReference(static_cast<quint8>(detail)).value_or(0xFFFF);
        if (const std::optional<char16_t> prive = caracterePrive(xkb_state_key_get_one_sym(etat_, code))) {
            entree.caracteres = QString(QChar(*prive));
        } else {
            char octets[64];
            const int taille = xkb_state_key_get_utf8(etat_, code, octets, sizeof octets);
            if (taille > 0)
                entree.caracteres = QString::fromUtf8(octets, std::min<int>(taille, sizeof octets - 1));
        }
        const auto actif = [this](const char *nom) {
            return xkb_state_mod_name_is_active(etat_, nom, XKB_STATE_MODS_EFFECTIVE) > 0;
        };
        // Alt et Logo servent aux raccourcis, comme Commande ; AltGr écrit d'autres caractères, comme Option.
        if (actif(XKB_MOD_NAME_CTRL))
            entree.drapeaux |= drapeauControle;
        if (actif(XKB_MOD_NAME_ALT) || actif(XKB_MOD_NAME_LOGO))
            entree.drapeaux |= drapeauCommande;
        if (actif("Mod5"))
            entree.drapeaux |= drapeauOption;
    }
    abonnes_.diffuser(entree);
}

} // namespace plateforme
