#include "Corvane/Barre/Vues/PanneauBarre.h"

#include "Corvane/Socle/CharteReglages.h"

#include "Corvane/Barre/Mesures.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace corvane {

static_assert(PanneauBarre::hauteurFenetre == int(Mesures::hauteurMax));

PanneauBarre::PanneauBarre(plateforme::GestionnaireFenetres &fenetres)
    : QWidget(nullptr,
              plateforme::GestionnaireFenetres::genrePassager() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , fenetres_(fenetres)
{
    // Outil ou non, elle ne compte pas pour la dernière fenêtre fermée.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("barre"));
    setWindowTitle(QStringLiteral("Pimlet"));
    // Le fond flottant suit l'apparence du bureau, comme les réglages.
    CharteReglages::habiller(this);
    resize(largeur, hauteurFenetre);
    appliquerForme();
}

PanneauBarre::~PanneauBarre() = default;

void PanneauBarre::definirHauteurVisible(int hauteur)
{
    hauteur = std::clamp(hauteur, 1, hauteurFenetre);
    if (hauteur == hauteurVisible_)
        return;
    if (hauteur > hauteurVisible_) {
        // Ce que le cadre du gestionnaire découvrira, les coins du bas d'avant compris, peint à l'image qui suit.
        const QRect decouvert(0, hauteurVisible_ - rayon, width(), hauteur - hauteurVisible_ + rayon);
        update(decouvert);
        aPeindre_ += decouvert;
    }
    hauteurVisible_ = hauteur;
    // La forme part au serveur avant le dessin du contenu agrandi : rien d'ancien ne paraît dans la part
    // découverte. Envoyée aussitôt, le gestionnaire de fenêtres découpe son cadre pendant que le contenu se peint,
    // et l'image qui suit le montre entier.
    appliquerForme();
    fenetres_.envoyerDemandes();
    if (contenu_)
        contenu_->setGeometry(0, 0, width(), hauteurVisible_);
}

void PanneauBarre::appliquerForme()
{
    const QRect montre(0, 0, width(), hauteurVisible_);
    forme_ = coinsDecoupes_ ? plateforme::GestionnaireFenetres::formeArrondie(montre, rayon) : QRegion(montre);
    if (plateforme::GestionnaireFenetres::surUnEcran())
        setMask(forme_);
}

QRect PanneauBarre::cadreVisible() const
{
    return {frameGeometry().topLeft(), QSize(width(), hauteurVisible_)};
}

std::optional<bool> PanneauBarre::clavierSelonLeServeur() const
{
    if (!testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    return fenetres_.aLeClavier(winId());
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

void PanneauBarre::paintEvent(QPaintEvent *evenement)
{
    // Peinte pour l'écran, pas pour une capture : ce qui l'est dans ce tour part au serveur après le repère.
    const QPainter peintre(this);
    QBackingStore *image = backingStore();
    if (!image || !peintre.paintEngine() || peintre.paintEngine()->paintDevice() != image->paintDevice())
        return;
    // Les enfants opaques manquent à la zone de l'événement ; ce qui est demandé plus haut est peint entier.
    repere_ = fenetres_.poserRepere();
    peintApresRepere_ = evenement->region() + aPeindre_;
    aPeindre_ = QRegion();
    if (!basLu_) {
        basLu_ = true;
        QTimer::singleShot(0, this, &PanneauBarre::faireLireLeBas);
    }
}

void PanneauBarre::faireLireLeBas()
{
    // Le serveur lit l'image qu'il partage avec Qt page à page, à la première part qu'elle lui montre : le bas,
    // caché par la forme, lui coûterait ses défauts de page à la frappe qui ouvre la liste. Qt recopie sur le
    // serveur, hors de l'écran, ce qu'on lui fait défiler : d'un défilement nul, rien ne bouge ni ne paraît, et
    // le serveur lit le bas au repos. Préparé transparent, ce bas est repeint avant de paraître.
    QBackingStore *image = backingStore();
    if (!image)
        return;
    const QRegion bas(0, hauteurVisible_, width(), height() - hauteurVisible_);
    image->beginPaint(bas);
    image->endPaint();
    image->scroll(bas, 0, 0);
}

void PanneauBarre::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow()) {
        // Une fois par programme, au premier clavier : ce que Qt charge à la première touche reçue l'est avant.
        if (!saisieAmorcee_) {
            saisieAmorcee_ = true;
            fenetres_.amorcerSaisie(winId());
        }
        Q_EMIT clavierPris();
    } else
        Q_EMIT clavierPerdu();
}

void PanneauBarre::showEvent(QShowEvent *evenement)
{
    fenetres_.horsDesListes(winId());
    if (const bool decouper = !fenetres_.compositionActive(); decouper != coinsDecoupes_) {
        coinsDecoupes_ = decouper;
        appliquerForme();
    }
    // Tant que la barre est montrée, le faux retour du clavier vers une autre de nos fenêtres, quand la touche
    // d'ouverture est relâchée, est tu.
    if (!retoursTus_)
        retoursTus_ = fenetres_.taireRetoursDuClavier(winId());
    QWidget::showEvent(evenement);
}

void PanneauBarre::hideEvent(QHideEvent *evenement)
{
    retoursTus_.reset();
    aPeindre_ = QRegion();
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
    // Le cadre du gestionnaire, découpé à la forme agrandie pendant que le contenu se peignait, découvre ce que
    // l'image envoyée ensuite peint déjà : Qt la recopierait pour rien.
    fenetres_.viderDecouverteCouverte(type, message, repere_, peintApresRepere_, devicePixelRatioF());
    if (fenetres_.donneLeClavier(type, message))
        Q_EMIT clavierDonneParLeServeur();
    return QWidget::nativeEvent(type, message, resultat);
}

} // namespace corvane
