#include "Corvane/Barre/Vues/PanneauBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>

#include <xcb/xcb.h>

namespace corvane {

static_assert(PanneauBarre::hauteurFenetre == int(Mesures::hauteurMax));

// La touche d'ouverture est saisie sur la racine : la relâcher fait dire au serveur que le clavier « revient »
// (FocusIn, mode NotifyUngrab) à la fenêtre qui l'a, sans que rien n'ait changé. Quand le gestionnaire n'a pas
// encore donné le clavier à la barre, cette fenêtre est encore l'accueil ou les réglages : Qt l'activerait et
// lui enverrait les touches tapées dans la barre. Tant que la barre est montrée, ce faux retour vers une autre de
// nos fenêtres est tu ; le vrai passage du clavier, à la barre ou à la fenêtre qu'on clique, suit en mode normal.
class PanneauBarre::FiltreFinDeSaisie : public QAbstractNativeEventFilter
{
public:
    explicit FiltreFinDeSaisie(quint32 barre)
        : barre_(barre)
    {}

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *evenement = static_cast<const xcb_generic_event_t *>(message);
        if ((evenement->response_type & 0x7f) != XCB_FOCUS_IN)
            return false;
        const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
        return focus->mode == XCB_NOTIFY_MODE_UNGRAB && focus->event != barre_;
    }

private:
    quint32 barre_;
};

PanneauBarre::PanneauBarre()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("barre"));
    setWindowTitle(QStringLiteral("Pimlet"));
    resize(largeur, hauteurFenetre);
    appliquerForme();
}

PanneauBarre::~PanneauBarre() = default;

void PanneauBarre::definirHauteurVisible(int hauteur)
{
    hauteur = std::clamp(hauteur, 1, hauteurFenetre);
    if (hauteur == hauteurVisible_)
        return;
    hauteurVisible_ = hauteur;
    // La forme part au serveur avant le dessin du contenu agrandi, dans le même envoi : rien d'ancien ne
    // paraît dans la part découverte.
    appliquerForme();
    if (contenu_)
        contenu_->setGeometry(0, 0, width(), hauteurVisible_);
}

void PanneauBarre::appliquerForme()
{
    const QRect montre(0, 0, width(), hauteurVisible_);
    setMask(coinsDecoupes_ ? plateforme::GestionnaireFenetres::formeArrondie(montre, rayon) : QRegion(montre));
}

QRect PanneauBarre::cadreVisible() const
{
    return {frameGeometry().topLeft(), QSize(width(), hauteurVisible_)};
}

std::optional<bool> PanneauBarre::clavierSelonLeServeur() const
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connexion = x11 ? x11->connection() : nullptr;
    if (!connexion || !testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    xcb_get_input_focus_reply_t *reponse =
        xcb_get_input_focus_reply(connexion, xcb_get_input_focus(connexion), nullptr);
    if (!reponse)
        return std::nullopt;
    const bool nous = reponse->focus == xcb_window_t(winId());
    std::free(reponse);
    return nous;
}

void PanneauBarre::definirContenu(QWidget *contenu)
{
    delete contenu_;
    contenu_ = contenu;
    contenu_->setParent(this);
    contenu_->setGeometry(0, 0, width(), hauteurVisible_);
    contenu_->show();
}

bool PanneauBarre::event(QEvent *evenement)
{
    if (evenement->type() == QEvent::UpdateRequest) {
        // Une frappe change des mises en page qui en changent d'autres (la liste, puis la colonne, le pied) et
        // montre des vues qui demandent à être peintes ; Qt traiterait les dernières demandes après ce dessin,
        // puis redessinerait. Elles sont toutes réglées avant : la frappe se peint en une fois. Chaque passe
        // traite ce que la précédente a demandé ; la chaîne est courte.
        for (int passe = 0; passe < passesMiseEnPage; ++passe) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
        }
    }
    return QWidget::event(evenement);
}

void PanneauBarre::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        Q_EMIT clavierPris();
    else
        Q_EMIT clavierPerdu();
}

void PanneauBarre::showEvent(QShowEvent *evenement)
{
    plateforme::GestionnaireFenetres::actuel().horsDesListes(winId());
    if (const bool decouper = !plateforme::GestionnaireFenetres::actuel().compositionActive();
        decouper != coinsDecoupes_) {
        coinsDecoupes_ = decouper;
        appliquerForme();
    }
    if (!filtreFinDeSaisie_) {
        filtreFinDeSaisie_ = std::make_unique<FiltreFinDeSaisie>(quint32(winId()));
        QCoreApplication::instance()->installNativeEventFilter(filtreFinDeSaisie_.get());
    }
    QWidget::showEvent(evenement);
}

void PanneauBarre::hideEvent(QHideEvent *evenement)
{
    filtreFinDeSaisie_.reset();
    QWidget::hideEvent(evenement);
}

void PanneauBarre::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    appliquerForme();
    if (contenu_)
        contenu_->setGeometry(0, 0, width(), hauteurVisible_);
}

bool PanneauBarre::nativeEvent(const QByteArray &type, void *message, qintptr *resultat)
{
    if (type == "xcb_generic_event_t") {
        const auto *evenement = static_cast<const xcb_generic_event_t *>(message);
        if ((evenement->response_type & 0x7f) == XCB_FOCUS_IN) {
            // Comme Qt : ni le clavier qui suit la souris, ni la prise d'un grab.
            const auto *focus = static_cast<const xcb_focus_in_event_t *>(message);
            if (focus->mode != XCB_NOTIFY_MODE_GRAB && focus->detail != XCB_NOTIFY_DETAIL_POINTER)
                Q_EMIT clavierDonneParLeServeur();
        }
    }
    return QWidget::nativeEvent(type, message, resultat);
}

} // namespace corvane
