#pragma once

#include "Plateforme/AbonnesClavier.h"
#include "Plateforme/Clavier.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace plateforme {
class AvisLogind;
class PressePapiersX11;
} // namespace plateforme
struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace plateforme {

// Le clavier d'un bureau X11, sur une connexion xcb à lui : les pressions brutes de touches et de
// boutons de tous les clients (XInput2, fenêtre racine), leurs caractères selon la disposition et les
// modificateurs du moment (libxkbcommon), l'envoi de touches (XTest), et les avis : fenêtre active
// changée, groupe ou disposition changés. Les pressions sont datées à leur arrivée. Comme une surveillance
// globale, il ne rend pas les touches tapées dans les fenêtres du programme : il suit la fenêtre qui a le
// focus selon le serveur (une question à chaque changement de focus, aucune par touche) et annonce comme
// une activation le passage du clavier de nos fenêtres à une autre application, ou l'inverse. Nos propres
// touches sont reconnues à ce que nous avons envoyé et pas encore vu revenir : elles portent alors la
// marque envoyée avec elles et ne comptent pas comme pressions de l'utilisateur. Les codes du clavier de
// référence correspondent aux touches à la même place ; Commande devient Contrôle, et Commande-V le geste de
// collage de la fenêtre qui a le clavier (GesteCollageX11 ; sous Maj-Inser, le collage lit PRIMARY, que le clavier
// tient pour le colleur) ; les modificateurs
// que l'utilisateur tient encore sont relâchés le temps de l'envoi, pour que nos touches partent sans
// eux comme sur le clavier de référence. Aucun caractère tapé n'est gardé au-delà de son événement. Sans
// X11, ou sans XInput2 ou XTest, il n'est pas de confiance et ne fait rien.
class ClavierX11 final : public QObject, public Clavier
{
    Q_OBJECT

public:
    // `affichage` vide : celui de DISPLAY. L'horloge date les pressions et doit survivre au clavier.
    explicit ClavierX11(const Horloge &horloge, const QByteArray &affichage = {}, QObject *parent = nullptr);
    ~ClavierX11() override;

    std::optional<Jeton> surveiller(std::function<void(const EvenementEntree &)> recevoir) override;
    void retirerSurveillance(Jeton jeton) override;
    Jeton observer(AvisSysteme avis, std::function<void()> action) override;
    void retirerObservateur(Jeton jeton) override;
    bool estDeConfiance() const override { return pret_; }
    bool saisieSecurisee() const override;
    quint64 drapeauxTenus() const override;
    std::optional<Duree> dernierEvenement(EvenementEntree::Genre genre) const override;
    std::optional<QList<QString>> disposition() const override;
    std::optional<GesteCollage> poster(const QList<EvenementClavier> &evenements) override;
    // PRIMARY quand la fenêtre qui a le clavier est de la famille d'xterm.
    PressePapiersSysteme *selectionDuCollage() override;

    // Le code X de la touche à cette place, 0 quand il n'y en a pas ; et l'inverse.
    static quint8 codeX(quint16 code);
    static std::optional<quint16> codeReference(quint8 codeX);

    // Traite ce que le serveur a déjà envoyé.
    void traiter();
    // Un aller-retour avec le serveur, puis `traiter` : tout ce qu'il avait à nous dire est vu.
    void synchroniser();

private:
    struct EnvoiEnAttente
    {
        quint8 codeX = 0;
        quint32 marque = 0;
        Duree instant{};
    };

    bool ouvrir(const QByteArray &affichage);
    // Les touches de modificateurs que le serveur tient enfoncées.
    QList<quint8> modificateursTenus() const;
    bool relireDisposition();
    // Vrai quand cette touche, Commande tenue, est le collage : elle écrit « v », ou elle est à la place du V dans
    // une disposition qui n'en a pas.
    bool colle(quint8 x) const;
    // Relit la fenêtre qui a le focus et s'abonne à ses changements de focus : la perte du focus s'y verra.
    void suivreFocus();
    void surEvenementBrut(quint16 type, quint32 detail);

    const Horloge &horloge_;
    xcb_connection_t *connexion_ = nullptr;
    quint32 racine_ = 0;
    quint8 opcodeXInput_ = 0;
    quint8 premierEvenementXkb_ = 0;
    qint32 clavierXkb_ = -1;
    quint32 atomeFenetreActive_ = 0;
    // Le serveur est celui de Qt : les fenêtres de sa connexion sont les nôtres.
    bool serveurDeQt_ = false;
    // La fenêtre qui avait le focus à la dernière lecture (ou None, PointerRoot), et si elle est à nous.
    quint32 focusSuivi_ = 0;
    bool focusChezNous_ = false;
    bool pret_ = false;
    xkb_context *contexte_ = nullptr;
    xkb_keymap *carte_ = nullptr;
    xkb_state *etat_ = nullptr;
    quint32 groupe_ = 0;
    std::unique_ptr<QSocketNotifier> notificateur_;
    std::unique_ptr<AvisLogind> logind_;
    std::unique_ptr<PressePapiersX11> primaire_;

    AbonnesClavier abonnes_;
    std::map<EvenementEntree::Genre, Duree> derniers_;
    QList<EnvoiEnAttente> enAttente_;
};

} // namespace plateforme
