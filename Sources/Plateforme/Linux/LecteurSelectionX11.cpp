#include "Plateforme/Linux/LecteurSelectionX11.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QScopeGuard>
#include <QTimer>

#include <xcb/xcb.h>

#include <poll.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace plateforme {

namespace {

using EvenementX = ReponseX<xcb_generic_event_t>;

} // namespace

LecteurSelectionX11::LecteurSelectionX11(quint32 selection, const char *nom, QObject *parent)
    : QObject(parent)
    , selection_(selection)
    , nom_(nom)
{}

bool LecteurSelectionX11::tempsRestant()
{
    if (!dansUnTour_) {
        dansUnTour_ = true;
        echeance_ = QDeadlineTimer(borneParTour);
        // Le tour finit quand la boucle reprend la main : le suivant a de nouveau sa part.
        QTimer::singleShot(0, this, [this] {
            dansUnTour_ = false;
            abandonDit_ = false;
            cibles_.reset();
        });
    }
    return !echeance_.hasExpired();
}

void LecteurSelectionX11::abandon(const QByteArray &cible, const char *pourquoi)
{
    // Une fois par tour : les lectures suivantes du même tour tombent d'elles-mêmes.
    if (std::exchange(abandonDit_, true))
        return;
    qCInfo(corvane::Journal::general, "sélection %s : « %s » non lue, %s ; ce contenu ne sera pas rendu", nom_,
           cible.constData(), pourquoi);
}

QByteArray LecteurSelectionX11::nomAtome(quint32 atome)
{
    nommer({atome});
    return noms_.value(atome);
}

void LecteurSelectionX11::nommer(const QList<quint32> &atomes)
{
    xcb_connection_t *cx = connexion_.connexion();
    if (!cx)
        return;
    // Toutes les questions d'abord, puis les réponses : un aller-retour pour toute la liste.
    QList<std::pair<quint32, xcb_get_atom_name_cookie_t>> questions;
    for (const quint32 atome : atomes) {
        if (!noms_.contains(atome))
            questions.append({atome, xcb_get_atom_name(cx, atome)});
    }
    for (const auto &[atome, question] : questions) {
        const ReponseX<xcb_get_atom_name_reply_t> reponse(xcb_get_atom_name_reply(cx, question, nullptr));
        if (reponse)
            noms_.insert(
                atome, QByteArray(xcb_get_atom_name_name(reponse.get()), xcb_get_atom_name_name_length(reponse.get())));
    }
}

std::optional<QList<QByteArray>> LecteurSelectionX11::cibles(quint32 proprietaire)
{
    if (cibles_ && cibles_->first == proprietaire)
        return cibles_->second;
    std::optional<QList<QByteArray>> lues;
    if (const std::optional<Donnees> donnees = lire(QByteArrayLiteral("TARGETS")); donnees && donnees->format == 32) {
        // Une liste sans fin ne ferait que retenir le fil : les premières suffisent à toute application.
        QList<quint32> atomes;
        for (qsizetype i = 0; i + 4 <= donnees->octets.size() && atomes.size() < ciblesAuPlus; i += 4) {
            quint32 atome = 0;
            std::memcpy(&atome, donnees->octets.constData() + i, sizeof atome);
            atomes.append(atome);
        }
        nommer(atomes);
        QList<QByteArray> noms;
        for (const quint32 atome : atomes) {
            const QByteArray nom = noms_.value(atome);
            if (!nom.isEmpty() && !noms.contains(nom))
                noms.append(nom);
        }
        lues = noms;
    }
    cibles_ = std::pair{proprietaire, lues};
    return lues;
}

std::optional<LecteurSelectionX11::Donnees> LecteurSelectionX11::lire(const QByteArray &cible)
{
    if (!tempsRestant()) {
        abandon(cible, "le temps de ce tour est passé");
        return std::nullopt;
    }
    const quint32 atome = connexion_.atome(cible.constData());
    if (!atome)
        return std::nullopt;
    return convertir(atome);
}

std::optional<LecteurSelectionX11::Donnees> LecteurSelectionX11::convertir(quint32 cible)
{
    xcb_connection_t *cx = connexion_.connexion();
    const quint32 propriete = connexion_.atome("PIMLET_SELECTION");
    const quint32 incr = connexion_.atome("INCR");
    if (!cx || !propriete || !incr)
        return std::nullopt;
    // Une fenêtre par lecture : la réponse tardive d'une lecture abandonnée ne trouve plus personne.
    const xcb_window_t fenetre = xcb_generate_id(cx);
    const quint32 masque = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(cx, XCB_COPY_FROM_PARENT, fenetre, connexion_.racine(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &masque);
    const auto fin = qScopeGuard([&] {
        xcb_destroy_window(cx, fenetre);
        xcb_flush(cx);
    });
    xcb_convert_selection(cx, fenetre, selection_, cible, propriete, XCB_CURRENT_TIME);
    xcb_flush(cx);

    // Le premier événement qui convient, avant l'échéance du tour ; les autres sont laissés.
    const auto attendre = [&](const std::function<bool(const xcb_generic_event_t *)> &convient) -> EvenementX {
        for (;;) {
            while (EvenementX evenement{xcb_poll_for_event(cx)}) {
                if (convient(evenement.get()))
                    return evenement;
            }
            const qint64 reste = echeance_.remainingTime();
            if (xcb_connection_has_error(cx) || reste <= 0)
                return nullptr;
            pollfd attente{xcb_get_file_descriptor(cx), POLLIN, 0};
            ::poll(&attente, 1, static_cast<int>(reste));
        }
    };
    const auto lirePropriete = [&] {
        return ReponseProprieteX(xcb_get_property_reply(
            cx, xcb_get_property(cx, 1, fenetre, propriete, XCB_GET_PROPERTY_TYPE_ANY, 0, UINT32_MAX / 4), nullptr));
    };
    const auto nomCible = [&] { return nomAtome(cible); };

    const EvenementX notification = attendre([&](const xcb_generic_event_t *evenement) {
        const auto *avis = reinterpret_cast<const xcb_selection_notify_event_t *>(evenement);
        return (evenement->response_type & 0x7f) == XCB_SELECTION_NOTIFY && avis->requestor == fenetre;
    });
    if (!notification) {
        abandon(nomCible(), "la propriétaire n'a pas répondu à temps");
        return std::nullopt;
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(notification.get())->property == XCB_NONE)
        return std::nullopt;
    const ReponseProprieteX reponse = lirePropriete();
    if (!reponse)
        return std::nullopt;
    if (reponse->type != incr) {
        return Donnees{nomAtome(reponse->type), reponse->format,
                       QByteArray(static_cast<const char *>(xcb_get_property_value(reponse.get())),
                                  xcb_get_property_value_length(reponse.get()))};
    }
    // Par morceaux : chacun s'annonce par une nouvelle valeur de la propriété, qu'on efface en la lisant ;
    // le morceau vide finit.
    Donnees donnees;
    for (;;) {
        const EvenementX morceau = attendre([&](const xcb_generic_event_t *evenement) {
            const auto *avis = reinterpret_cast<const xcb_property_notify_event_t *>(evenement);
            return (evenement->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && avis->window == fenetre &&
                   avis->atom == propriete && avis->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!morceau) {
            abandon(nomCible(), "la propriétaire l'envoie trop lentement");
            return std::nullopt;
        }
        const ReponseProprieteX partie = lirePropriete();
        if (!partie)
            return std::nullopt;
        const int longueur = xcb_get_property_value_length(partie.get());
        if (longueur == 0)
            return donnees;
        donnees.type = nomAtome(partie->type);
        donnees.format = partie->format;
        donnees.octets.append(static_cast<const char *>(xcb_get_property_value(partie.get())), longueur);
    }
}

} // namespace plateforme
