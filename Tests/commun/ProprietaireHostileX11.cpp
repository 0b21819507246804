// Une autre application qui tient mal sa sélection : elle prend PRIMARY ou CLIPBOARD (premier argument), écrit
// « pret » une fois la sélection à elle, puis, selon le second argument, ne répond à aucune demande (« muette »),
// annonce ses cibles mais envoie son texte par morceaux d'un octet toutes les deux secondes (« goutte »), ou
// s'en va sans répondre à la première demande (« partie ») ; « morceaux », elle envoie ses morceaux sans tarder,
// comme une application qui va bien. Plus hostiles : « incr-rapide » envoie sans fin des morceaux de 8 Mio sitôt le
// précédent lu ; « incr-ajout » ajoute des morceaux de 1 Mio à la propriété du demandeur sans attendre qu'il les lise,
// par elle et trois aides (d'autres connexions) ; « cibles-longues » annonce 255 cibles neuves à chaque demande, aux
// noms de 60 000 octets ; « flot » noie la fenêtre du demandeur de 20 000 événements qui ne sont pas sa réponse, puis
// répond ; « cible-inconnue » annonce en tête de ses cibles un atome que le serveur ne connaît pas, puis son texte ;
// « fin-ecrasee » envoie par morceaux mais écrit la marque de fin par-dessus le dernier, sans attendre qu'on le lise.
// « reprise » prend aussi l'autre sélection et les reprend toutes deux chaque milliseconde, « reprise-perdue » les
// reprend sitôt perdues ; toutes deux servent leur texte. Elle écrit « demande » à chaque demande d'un contenu et
// « perdue » quand une autre prend sa sélection. Un troisième argument, « plus-tard », lui fait écrire « attend » et
// attendre une ligne sur son entrée avant de prendre la sélection. Elle s'arrête d'elle-même au bout d'une minute.

#include "ClientSelectionXcb.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;

using clientXcb::atome;
using clientXcb::notifier;
using clientXcb::Reponse;

// Un envoi par morceaux en cours : la fenêtre et la propriété du demandeur, ce qui reste à envoyer, et quand.
struct Envoi
{
    xcb_window_t fenetre = XCB_NONE;
    xcb_atom_t propriete = XCB_NONE;
    std::string reste;
    bool effacee = false;
    Horloge::time_point prochain{};
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "plus-tard"))
        return 2;
    const std::string conduite = argv[2];
    const std::vector<std::string> conduites{"muette",      "goutte",         "partie",  "morceaux",
                                             "incr-rapide", "incr-ajout",     "flot",    "cibles-longues",
                                             "fin-ecrasee", "cible-inconnue", "reprise", "reprise-perdue"};
    if (std::find(conduites.begin(), conduites.end(), conduite) == conduites.end())
        return 2;
    const bool reprise = conduite == "reprise" || conduite == "reprise-perdue";
    const bool texteDirect =
        conduite == "flot" || conduite == "cibles-longues" || conduite == "cible-inconnue" || reprise;
    const bool rapide = conduite == "incr-rapide";
    const bool ajout = conduite == "incr-ajout";
    const auto intervalle = conduite == "goutte" ? std::chrono::seconds(2) : std::chrono::seconds(0);
    xcb_connection_t *cx = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(cx))
        return 1;
    const xcb_screen_t *ecran = xcb_setup_roots_iterator(xcb_get_setup(cx)).data;
    const xcb_atom_t selection = atome(cx, argv[1]);
    const xcb_atom_t cibles = atome(cx, "TARGETS");
    const xcb_atom_t utf8 = atome(cx, "UTF8_STRING");
    const xcb_atom_t incr = atome(cx, "INCR");

    const xcb_window_t fenetre = xcb_generate_id(cx);
    xcb_create_window(cx, XCB_COPY_FROM_PARENT, fenetre, ecran->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    if (argc == 4) {
        std::fputs("attend\n", stdout);
        std::fflush(stdout);
        char ligne[16];
        if (!std::fgets(ligne, sizeof ligne, stdin))
            return 1;
    }
    // Celles qui se reprennent tiennent les deux sélections.
    std::vector<xcb_atom_t> tenues{selection};
    if (reprise)
        tenues.push_back(atome(cx, std::string(argv[1]) == "PRIMARY" ? "CLIPBOARD" : "PRIMARY"));
    for (const xcb_atom_t tenue : tenues)
        xcb_set_selection_owner(cx, fenetre, tenue, XCB_CURRENT_TIME);
    const Reponse<xcb_get_selection_owner_reply_t> proprietaire(
        xcb_get_selection_owner_reply(cx, xcb_get_selection_owner(cx, selection), nullptr));
    if (!proprietaire || proprietaire->owner != fenetre)
        return 1;
    std::fputs("pret\n", stdout);
    std::fflush(stdout);

    // Les aides de « incr-ajout » : des connexions à part qui écrivent dans la propriété du demandeur.
    std::vector<xcb_connection_t *> aides{cx};
    if (ajout) {
        for (int i = 0; i < 3; ++i) {
            xcb_connection_t *aide = xcb_connect(nullptr, nullptr);
            if (xcb_connection_has_error(aide))
                return 1;
            aides.push_back(aide);
        }
    }
    const std::string gros(rapide ? 8 << 20 : 1 << 20, 'x');
    int numeroCible = 0;

    const auto fin = Horloge::now() + std::chrono::minutes(1);
    Envoi envoi;
    auto prochaineReprise = Horloge::now();
    for (;;) {
        const auto maintenant = Horloge::now();
        if (maintenant >= fin)
            return 0;
        if (conduite == "reprise" && maintenant >= prochaineReprise) {
            for (const xcb_atom_t tenue : tenues)
                xcb_set_selection_owner(cx, fenetre, tenue, XCB_CURRENT_TIME);
            xcb_flush(cx);
            prochaineReprise = maintenant + std::chrono::milliseconds(1);
        }
        auto attente = std::chrono::duration_cast<std::chrono::milliseconds>(fin - maintenant);
        if (conduite == "reprise")
            attente = std::min(attente, std::chrono::milliseconds(1));
        if (envoi.effacee)
            attente = std::min(attente, std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::max(envoi.prochain - maintenant, Horloge::duration::zero())));
        // Les aides ajoutent sans attendre, une fois l'annonce lue et tant que la fenêtre du demandeur existe (une
        // erreur finit l'envoi).
        const bool ajouter = ajout && envoi.fenetre != XCB_NONE && envoi.effacee;
        if (ajouter)
            attente = std::chrono::milliseconds(0);
        pollfd lecture{xcb_get_file_descriptor(cx), POLLIN, 0};
        ::poll(&lecture, 1, static_cast<int>(attente.count()));
        if (ajouter) {
            // Toutes à la fois, puis chacune voit si la fenêtre est encore là : elles n'attendent jamais le
            // lecteur, seulement le serveur, qu'elles ne noient pas (ce que nul programme ne saurait parer).
            std::vector<xcb_void_cookie_t> ajouts;
            for (xcb_connection_t *aide : aides) {
                ajouts.push_back(xcb_change_property_checked(aide, XCB_PROP_MODE_APPEND, envoi.fenetre, envoi.propriete,
                                                             utf8, 8, static_cast<uint32_t>(gros.size()), gros.data()));
                xcb_flush(aide);
            }
            for (size_t i = 0; i < aides.size(); ++i) {
                if (const Reponse<xcb_generic_error_t> erreur{xcb_request_check(aides[i], ajouts[i])})
                    envoi = Envoi{};
            }
        }

        // Le morceau suivant, une fois le précédent lu et le délai passé ; le morceau vide finit.
        if (!ajout && envoi.effacee && Horloge::now() >= envoi.prochain) {
            // Sans fin pour « incr-rapide » : chaque morceau fait 8 Mio.
            const std::string morceau = rapide ? gros : envoi.reste.substr(0, 1);
            envoi.reste.erase(0, rapide ? 0 : morceau.size());
            xcb_change_property(cx, XCB_PROP_MODE_REPLACE, envoi.fenetre, envoi.propriete, utf8, 8,
                                static_cast<uint32_t>(morceau.size()), morceau.data());
            // Le dernier morceau, aussitôt recouvert par la marque de fin.
            const bool ecraser = conduite == "fin-ecrasee" && !morceau.empty() && envoi.reste.empty();
            if (ecraser)
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, envoi.fenetre, envoi.propriete, utf8, 8, 0, nullptr);
            xcb_flush(cx);
            envoi.effacee = false;
            if (morceau.empty() || ecraser)
                envoi = Envoi{};
        }

        while (const Reponse<xcb_generic_event_t> evenement{xcb_poll_for_event(cx)}) {
            const uint8_t genre = evenement->response_type & 0x7f;
            if (genre == XCB_PROPERTY_NOTIFY) {
                const auto *avis = reinterpret_cast<const xcb_property_notify_event_t *>(evenement.get());
                if (avis->window == envoi.fenetre && avis->atom == envoi.propriete &&
                    avis->state == XCB_PROPERTY_DELETE) {
                    envoi.effacee = true;
                    envoi.prochain = Horloge::now() + intervalle;
                }
                continue;
            }
            if (genre == 0) {
                // Une erreur : la fenêtre du demandeur est partie.
                envoi = Envoi{};
                continue;
            }
            if (genre == XCB_SELECTION_CLEAR) {
                std::fputs("perdue\n", stdout);
                std::fflush(stdout);
                if (conduite == "reprise-perdue") {
                    const auto *perte = reinterpret_cast<const xcb_selection_clear_event_t *>(evenement.get());
                    xcb_set_selection_owner(cx, fenetre, perte->selection, XCB_CURRENT_TIME);
                    xcb_flush(cx);
                }
                continue;
            }
            if (genre != XCB_SELECTION_REQUEST)
                continue;
            const auto &demande = *reinterpret_cast<const xcb_selection_request_event_t *>(evenement.get());
            if (demande.target != cibles) {
                std::fputs("demande\n", stdout);
                std::fflush(stdout);
            }
            if (conduite == "muette")
                continue;
            if (conduite == "partie")
                return 0;
            const xcb_atom_t propriete = demande.property == XCB_NONE ? demande.target : demande.property;
            if (conduite == "flot") {
                // Des événements qui ne sont pas la réponse, tous à la fenêtre du demandeur, qui les reçoit.
                xcb_property_notify_event_t faux{};
                faux.response_type = XCB_PROPERTY_NOTIFY;
                faux.window = demande.requestor;
                faux.atom = utf8;
                faux.state = XCB_PROPERTY_NEW_VALUE;
                for (int i = 0; i < 20000; ++i)
                    xcb_send_event(cx, 0, demande.requestor, XCB_EVENT_MASK_PROPERTY_CHANGE,
                                   reinterpret_cast<const char *>(&faux));
                xcb_flush(cx);
            }
            if (demande.target == cibles && conduite == "cibles-longues") {
                // Des noms neufs à chaque demande : aucun cache ne les a déjà.
                std::vector<xcb_atom_t> liste{cibles, utf8};
                std::vector<xcb_intern_atom_cookie_t> questions;
                for (int i = 0; i < 255; ++i) {
                    std::string nom = "cible-" + std::to_string(++numeroCible) + "-";
                    nom.resize(60000, 'n');
                    questions.push_back(xcb_intern_atom(cx, 0, static_cast<uint16_t>(nom.size()), nom.data()));
                }
                for (const xcb_intern_atom_cookie_t question : questions) {
                    const Reponse<xcb_intern_atom_reply_t> reponse(xcb_intern_atom_reply(cx, question, nullptr));
                    if (reponse)
                        liste.push_back(reponse->atom);
                }
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, XCB_ATOM_ATOM, 32,
                                    static_cast<uint32_t>(liste.size()), liste.data());
                notifier(cx, demande, propriete);
            } else if (demande.target == cibles && conduite == "cible-inconnue") {
                // Un atome que nul n'a créé : le demander au serveur lui vaut une erreur.
                const xcb_atom_t liste[] = {0x1fffff00, cibles, utf8};
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, XCB_ATOM_ATOM, 32, 3,
                                    liste);
                notifier(cx, demande, propriete);
            } else if (demande.target == cibles) {
                const xcb_atom_t liste[] = {cibles, utf8};
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, XCB_ATOM_ATOM, 32, 2,
                                    liste);
                notifier(cx, demande, propriete);
            } else if (demande.target == utf8 && texteDirect) {
                const std::string texte = "texte de l'autre";
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, utf8, 8,
                                    static_cast<uint32_t>(texte.size()), texte.data());
                notifier(cx, demande, propriete);
            } else if (demande.target == utf8 && envoi.fenetre == XCB_NONE) {
                // Le demandeur efface la propriété pour dire qu'il attend le morceau suivant.
                const uint32_t masque = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(cx, demande.requestor, XCB_CW_EVENT_MASK, &masque);
                const uint32_t taille = 16;
                xcb_change_property(cx, XCB_PROP_MODE_REPLACE, demande.requestor, propriete, incr, 32, 1, &taille);
                envoi = Envoi{demande.requestor, propriete, "texte bien lent", false, {}};
                notifier(cx, demande, propriete);
            } else {
                notifier(cx, demande, XCB_NONE);
            }
        }
        if (xcb_connection_has_error(cx))
            return 1;
    }
}
