#include "Plateforme/Linux/LecteurSelectionX11.h"

#include "CorvaneCore/Fondations/Journal.h"

#include <QScopeGuard>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

void LecteurSelectionX11::nouvelleLecture(std::chrono::milliseconds duree)
{
    echeance_ = QDeadlineTimer(duree);
    octetsRestants_ = octetsAuPlus;
    abandonDit_ = false;
    cibles_.reset();
    noms_.clear();
    atomesCibles_.clear();
}

void LecteurSelectionX11::commencerLecture(std::chrono::milliseconds duree)
{
    horsBoucle_ = true;
    nouvelleLecture(duree);
}

bool LecteurSelectionX11::tempsRestant()
{
    if (!horsBoucle_ && !dansUnTour_) {
        dansUnTour_ = true;
        nouvelleLecture(borneParTour);
        // Le tour finit quand la boucle reprend la main : le suivant a de nouveau sa part ; ses noms s'en vont.
        QTimer::singleShot(0, this, [this] {
            dansUnTour_ = false;
            nouvelleLecture(borneParTour);
        });
    }
    return !echeance_.hasExpired();
}

void LecteurSelectionX11::abandon(const QByteArray &cible, const char *pourquoi)
{
    // Une fois par lecture : les demandes suivantes de la même lecture tombent d'elles-mêmes.
    if (std::exchange(abandonDit_, true))
        return;
    qCInfo(corvane::Journal::general, "sélection %s : « %s » non lue, %s ; ce contenu ne sera pas rendu", nom_,
           cible.left(longueurNomAuPlus).constData(), pourquoi);
}

void *LecteurSelectionX11::attendreReponse(unsigned int numero, bool *refusee)
{
    xcb_connection_t *cx = connexion_.connexion();
    if (!cx)
        return nullptr;
    xcb_flush(cx);
    for (;;) {
        void *reponse = nullptr;
        xcb_generic_error_t *erreur = nullptr;
        if (xcb_poll_for_reply(cx, numero, &reponse, &erreur)) {
            if (erreur && refusee)
                *refusee = true;
            std::free(erreur);
            return reponse;
        }
        const qint64 reste = echeance_.remainingTime();
        if (xcb_connection_has_error(cx) || reste <= 0) {
            xcb_discard_reply(cx, numero);
            return nullptr;
        }
        pollfd attente{xcb_get_file_descriptor(cx), POLLIN, 0};
        ::poll(&attente, 1, static_cast<int>(reste));
    }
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
    QList<std::pair<quint32, unsigned int>> questions;
    for (const quint32 atome : atomes) {
        if (atome != XCB_NONE && !noms_.contains(atome))
            questions.append({atome, xcb_get_atom_name(cx, atome).sequence});
    }
    for (qsizetype i = 0; i < questions.size(); ++i) {
        const auto &[atome, question] = questions.at(i);
        bool refusee = false;
        const ReponseX<xcb_get_atom_name_reply_t> reponse(static_cast<xcb_get_atom_name_reply_t *>(
            echeance_.hasExpired() ? nullptr : attendreReponse(question, &refusee)));
        if (refusee) {
            // Un atome que le serveur ne connaît pas ne nomme rien : les suivants se lisent quand même.
            noms_.insert(atome, QByteArray());
            continue;
        }
        if (!reponse) {
            // Passé l'échéance, les réponses encore dues sont jetées à leur arrivée.
            for (qsizetype j = i + 1; j < questions.size(); ++j)
                xcb_discard_reply(cx, questions.at(j).second);
            return;
        }
        const int longueur = xcb_get_atom_name_name_length(reponse.get());
        // Un nom trop long est noté vide : il ne nomme rien qu'on lise.
        noms_.insert(atome, longueur <= longueurNomAuPlus ? QByteArray(xcb_get_atom_name_name(reponse.get()), longueur)
                                                          : QByteArray());
    }
}

std::optional<QList<QByteArray>> LecteurSelectionX11::cibles(quint32 proprietaire)
{
    if (cibles_ && cibles_->first == proprietaire && !echeance_.hasExpired())
        return cibles_->second;
    std::optional<QList<QByteArray>> lues;
    if (const std::optional<Donnees> donnees = lire(QByteArrayLiteral("TARGETS")); donnees && donnees->format == 32) {
        // Une liste sans fin ne ferait que retenir le fil : les premières suffisent à toute application.
        QList<quint32> atomes;
        for (qsizetype i = 0; i + 4 <= donnees->octets.size() && atomes.size() < ciblesAuPlus; i += 4) {
            quint32 atome = 0;
            std::memcpy(&atome, donnees->octets.constData() + i, sizeof atome);
            if (!atomes.contains(atome))
                atomes.append(atome);
        }
        nommer(atomes);
        QList<QByteArray> noms;
        for (const quint32 atome : atomes) {
            const QByteArray nom = noms_.value(atome);
            if (!nom.isEmpty() && !noms.contains(nom)) {
                noms.append(nom);
                atomesCibles_.insert(nom, atome);
            }
        }
        lues = noms;
    }
    cibles_ = std::pair{proprietaire, lues};
    return lues;
}

std::optional<LecteurSelectionX11::Donnees> LecteurSelectionX11::lire(const QByteArray &cible)
{
    if (!tempsRestant()) {
        abandon(cible, "le temps de cette lecture est passé");
        return std::nullopt;
    }
    if (octetsRestants_ <= 0) {
        abandon(cible, "la lecture a déjà pris tous ses octets");
        return std::nullopt;
    }
    // L'atome d'une cible annoncée est déjà connu : les noms d'une propriétaire ne s'ajoutent pas au serveur.
    const quint32 atome = atomesCibles_.value(cible, 0);
    if (atome)
        return convertir(atome, cible);
    if (cible.size() > longueurNomAuPlus)
        return std::nullopt;
    const quint32 connu = connexion_.atome(cible.constData());
    if (!connu)
        return std::nullopt;
    return convertir(connu, cible);
}

std::optional<LecteurSelectionX11::Donnees> LecteurSelectionX11::convertir(quint32 cible, const QByteArray &nomCible)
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

    // Le premier événement qui convient, avant l'échéance ; les autres sont laissés. L'échéance se regarde à
    // chaque événement : un flot d'événements étrangers ne la repousse pas.
    const auto attendre = [&](const std::function<bool(const xcb_generic_event_t *)> &convient) -> EvenementX {
        for (;;) {
            const qint64 reste = echeance_.remainingTime();
            if (xcb_connection_has_error(cx) || reste <= 0)
                return nullptr;
            if (EvenementX evenement{xcb_poll_for_event(cx)}) {
                if (convient(evenement.get()))
                    return evenement;
                continue;
            }
            pollfd attente{xcb_get_file_descriptor(cx), POLLIN, 0};
            ::poll(&attente, 1, static_cast<int>(reste));
        }
    };
    // La propriété, effacée une fois lue, tant qu'elle tient dans les octets qui restent à la lecture. Elle se lit
    // par parts de `partAuPlus` : entre deux parts, le serveur sert ses autres clients, et celle qui dépasse se voit
    // à ce que le serveur dit rester, sans la lire.
    struct Propriete
    {
        quint32 type = XCB_NONE;
        quint8 format = 8;
        QByteArray octets;
    };
    bool depasse = false;
    bool changee = false;
    const auto lirePropriete = [&]() -> std::optional<Propriete> {
        Propriete lue;
        qsizetype attendu = 0;
        quint32 decalage = 0;
        for (;;) {
            if (echeance_.hasExpired())
                return std::nullopt;
            const qsizetype permis = octetsRestants_ - lue.octets.size();
            const auto mots = static_cast<quint32>(std::min(partAuPlus, permis) / 4 + 1);
            const ReponseProprieteX reponse(static_cast<xcb_get_property_reply_t *>(attendreReponse(
                xcb_get_property(cx, 1, fenetre, propriete, XCB_GET_PROPERTY_TYPE_ANY, decalage, mots).sequence)));
            if (!reponse)
                return std::nullopt;
            const int longueur = xcb_get_property_value_length(reponse.get());
            if (longueur > permis || qsizetype(reponse->bytes_after) > permis - longueur) {
                depasse = true;
                return std::nullopt;
            }
            // Une propriété qui change pendant qu'on la lit : sa propriétaire écrit sans attendre qu'on la lise.
            const qsizetype total = lue.octets.size() + longueur + qsizetype(reponse->bytes_after);
            if (decalage == 0)
                attendu = total;
            else if (total != attendu) {
                changee = true;
                return std::nullopt;
            }
            lue.type = reponse->type;
            lue.format = reponse->format;
            lue.octets.append(static_cast<const char *>(xcb_get_property_value(reponse.get())), longueur);
            if (reponse->bytes_after == 0)
                return lue;
            decalage += static_cast<quint32>(longueur / 4);
        }
    };
    const auto tropGrand = [&] {
        octetsRestants_ = 0;
        qCInfo(corvane::Journal::general, "sélection %s : « %s » dépasse %lld Mo, jetée ; ce contenu ne sera pas rendu",
               nom_, nomCible.constData(), static_cast<long long>(octetsAuPlus / (1024 * 1024)));
        abandonDit_ = true;
        return std::nullopt;
    };

    const EvenementX notification = attendre([&](const xcb_generic_event_t *evenement) {
        const auto *avis = reinterpret_cast<const xcb_selection_notify_event_t *>(evenement);
        return (evenement->response_type & 0x7f) == XCB_SELECTION_NOTIFY && avis->requestor == fenetre;
    });
    if (!notification) {
        abandon(nomCible, "la propriétaire n'a pas répondu à temps");
        return std::nullopt;
    }
    if (reinterpret_cast<const xcb_selection_notify_event_t *>(notification.get())->property == XCB_NONE)
        return std::nullopt;
    std::optional<Propriete> reponse = lirePropriete();
    if (depasse)
        return tropGrand();
    if (changee) {
        abandon(nomCible, "la propriétaire écrit sans attendre qu'on la lise");
        return std::nullopt;
    }
    if (!reponse) {
        if (echeance_.hasExpired())
            abandon(nomCible, "la propriétaire n'a pas répondu à temps");
        return std::nullopt;
    }
    if (reponse->type != incr) {
        Donnees donnees{nomAtome(reponse->type), reponse->format, std::move(reponse->octets)};
        octetsRestants_ -= donnees.octets.size();
        return donnees;
    }
    // Par morceaux : chacun s'annonce par une nouvelle valeur de la propriété, qu'on efface en la lisant ;
    // le morceau vide finit. Les morceaux comptent dans les octets de la lecture. Une propriétaire qui va bien
    // n'écrit le suivant qu'après l'effacement du précédent : deux valeurs sans effacement entre elles, c'est
    // qu'elle écrit sans attendre, et la lecture s'arrête là.
    Donnees donnees;
    bool effacee = false;
    bool sansAttendre = false;
    for (;;) {
        const EvenementX morceau = attendre([&](const xcb_generic_event_t *evenement) {
            const auto *avis = reinterpret_cast<const xcb_property_notify_event_t *>(evenement);
            // Seul le serveur dit vraiment qu'une propriété change : un avis envoyé par un client ne compte pas.
            if (evenement->response_type != XCB_PROPERTY_NOTIFY || avis->window != fenetre || avis->atom != propriete)
                return false;
            if (avis->state != XCB_PROPERTY_NEW_VALUE) {
                effacee = true;
                return false;
            }
            sansAttendre = !std::exchange(effacee, false);
            return true;
        });
        if (!morceau) {
            abandon(nomCible, "la propriétaire l'envoie trop lentement");
            return std::nullopt;
        }
        if (sansAttendre) {
            abandon(nomCible, "la propriétaire écrit sans attendre qu'on la lise");
            return std::nullopt;
        }
        std::optional<Propriete> partie = lirePropriete();
        if (depasse)
            return tropGrand();
        if (changee) {
            abandon(nomCible, "la propriétaire écrit sans attendre qu'on la lise");
            return std::nullopt;
        }
        if (!partie) {
            if (echeance_.hasExpired())
                abandon(nomCible, "la propriétaire l'envoie trop lentement");
            return std::nullopt;
        }
        const qsizetype longueur = partie->octets.size();
        if (longueur == 0) {
            // Une annonce de plus sans rien de neuf : la valeur a déjà été prise avec la précédente.
            if (partie->type == XCB_NONE)
                continue;
            // La marque de fin ne vaut que si elle suit l'effacement du dernier morceau lu : écrite par-dessus
            // lui, une nouvelle valeur s'annonce encore avant l'effacement de la marque par notre lecture.
            bool ecrasee = false;
            const EvenementX suite = attendre([&](const xcb_generic_event_t *evenement) {
                const auto *avis = reinterpret_cast<const xcb_property_notify_event_t *>(evenement);
                if (evenement->response_type != XCB_PROPERTY_NOTIFY || avis->window != fenetre ||
                    avis->atom != propriete)
                    return false;
                ecrasee = avis->state == XCB_PROPERTY_NEW_VALUE;
                return true;
            });
            if (!suite) {
                abandon(nomCible, "la propriétaire l'envoie trop lentement");
                return std::nullopt;
            }
            if (ecrasee) {
                abandon(nomCible, "la propriétaire écrit sans attendre qu'on la lise");
                return std::nullopt;
            }
            return donnees;
        }
        if (donnees.type.isEmpty() || partie->format != donnees.format)
            donnees.type = nomAtome(partie->type);
        donnees.format = partie->format;
        if (donnees.octets.isEmpty())
            donnees.octets = std::move(partie->octets);
        else
            donnees.octets.append(partie->octets);
        octetsRestants_ -= longueur;
    }
}

} // namespace plateforme
