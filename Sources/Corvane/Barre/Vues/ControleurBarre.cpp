#include "Corvane/Barre/Vues/ControleurBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane {

static_assert(int(ControleurBarre::rayonFond) == PanneauBarre::rayon);

namespace {

// Une touche que la table du panneau ne nomme pas.
constexpr quint16 toucheAutre = 0xFFFF;

class FondPanneau : public QWidget
{
public:
    explicit FondPanneau(QWidget *contenant)
        : contenant_(contenant)
    {
        // Quand la barre change de hauteur, son haut ne bouge pas : seuls le bas redessiné et ce qui a bougé
        // se repeignent, pas le champ.
        setAttribute(Qt::WA_StaticContents);
        contenant_->setAttribute(Qt::WA_StaticContents);
        contenant_->setParent(this);
    }

protected:
    // Le verre ou le flou du bureau manquent : un aplat translucide en tient lieu, bordé d'un trait fin. Seuls
    // les coins demandent l'anticrénelage : ils sont dessinés une fois, le reste n'est que rectangles pleins, ce
    // qui garde bon marché le dessin de chaque frappe.
    void paintEvent(QPaintEvent *) override
    {
        QColor couleur = palette().color(QPalette::Window);
        couleur.setAlphaF(0.94f);
        QColor bord = palette().color(QPalette::WindowText);
        bord.setAlphaF(0.12f);
        const int r = int(ControleurBarre::rayonFond);
        if (coins_.isNull() || couleur != couleur_ || bord != bord_) {
            couleur_ = couleur;
            bord_ = bord;
            coins_ = QImage(2 * r, 2 * r, QImage::Format_ARGB32_Premultiplied);
            coins_.fill(Qt::transparent);
            QPainter peintre(&coins_);
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.setPen(QPen(bord, 1));
            peintre.setBrush(couleur);
            peintre.drawRoundedRect(QRectF(0.5, 0.5, 2 * r - 1, 2 * r - 1), r, r);
        }
        const int l = width(), h = height();
        if (l < 2 * r || h < 2 * r)
            return;
        QPainter peintre(this);
        // Le fond est la couche du dessous d'une fenêtre transparente : il s'écrit sans se mélanger.
        peintre.setCompositionMode(QPainter::CompositionMode_Source);
        peintre.drawImage(QPoint(0, 0), coins_, QRect(0, 0, r, r));
        peintre.drawImage(QPoint(l - r, 0), coins_, QRect(r, 0, r, r));
        peintre.drawImage(QPoint(0, h - r), coins_, QRect(0, r, r, r));
        peintre.drawImage(QPoint(l - r, h - r), coins_, QRect(r, r, r, r));
        peintre.fillRect(QRect(r, 0, l - 2 * r, h), couleur);
        peintre.fillRect(QRect(0, r, r, h - 2 * r), couleur);
        peintre.fillRect(QRect(l - r, r, r, h - 2 * r), couleur);
        peintre.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (const QRect &trait : {QRect(r, 0, l - 2 * r, 1), QRect(r, h - 1, l - 2 * r, 1), QRect(0, r, 1, h - 2 * r),
                                   QRect(l - 1, r, 1, h - 2 * r)})
            peintre.fillRect(trait, bord);
    }

    void resizeEvent(QResizeEvent *evenement) override
    {
        // Les coins et le trait du bas suivent le bas, entre l'ancien et le nouveau.
        const int avant = evenement->oldSize().height(), apres = height();
        const int r = int(ControleurBarre::rayonFond);
        if (avant > 0)
            update(QRect(0, std::min(avant, apres) - r, width(), std::abs(apres - avant) + r));
        contenant_->setGeometry(rect());
    }

private:
    QWidget *contenant_;
    QImage coins_;
    QColor couleur_;
    QColor bord_;
};

Qt::KeyboardModifier modificateurDeLaTouche(int touche)
{
    switch (touche) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return Qt::MetaModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

ControleurBarre::ControleurBarre(ModeleBarre &modele, std::function<void(std::optional<OngletReglages>)> ouvrirReglages,
                                 plateforme::Activation &activation, plateforme::GestionnaireFenetres &fenetres,
                                 QObject *parent)
    : QObject(parent)
    , modele_(modele)
    , ouvrirReglages_(std::move(ouvrirReglages))
    , activation_(activation)
    , panneau_(std::make_unique<PanneauBarre>(fenetres))
    , vue_(new VueBarre(modele))
{
    // La vue ne redimensionne jamais le panneau : seuls `placer` et `ajusterHauteur` posent son cadre.
    panneau_->definirContenu(fond(vue_));
    connect(panneau_.get(), &PanneauBarre::clavierPris, this, [this] {
        // Sous X11, Qt tient la barre pour active dès sa propre demande d'activation, avant que le gestionnaire
        // de fenêtres ne lui ait donné le clavier : seul le serveur dit quand elle l'a. Ailleurs, Qt fait foi.
        if (!panneau_->clavierSelonLeServeur().has_value())
            clavierRecu_ = true;
        qCInfo(Journal::barre, "barre au clavier");
        // Au tour suivant, l'ouverture peinte : avant que la première lettre n'arrive.
        QTimer::singleShot(0, vue_, &VueBarre::repeter);
    });
    // Retenu dans l'ordre des événements du serveur.
    connect(panneau_.get(), &PanneauBarre::clavierDonneParLeServeur, this, [this] { clavierRecu_ = true; });
    connect(
        panneau_.get(), &PanneauBarre::clavierDonneParLeServeur, this,
        [this] {
            // Qt, qui croyait encore la fenêtre au clavier quand elle s'est rouverte, ne la redit pas active.
            if (estAffichee() && !panneau_->isActiveWindow())
                QApplication::setActiveWindow(panneau_.get());
        },
        Qt::QueuedConnection);
    connect(panneau_.get(), &PanneauBarre::clavierPerdu, this, [this] {
        if (!estAffichee() || fermeture_)
            return;
        // Qt a pu croire le clavier ailleurs sans clic : le relâcher de la touche d'ouverture, saisie sur la
        // racine, le « rend » (FocusIn, mode NotifyUngrab) à la fenêtre qui l'a encore, l'accueil ou les
        // réglages quand ils sont ouverts, et Qt l'active ; ou bien la fermeture d'avant arrive après la
        // réouverture (machine chargée). Ce n'est pas un clic ailleurs tant que le serveur donne le clavier à la
        // barre, ou ne le lui a pas encore donné : elle reste ouverte et le reprend.
        if (panneau_->clavierSelonLeServeur().value_or(false)) {
            qCInfo(Journal::barre, "barre : perte du clavier que le serveur dément, ignorée");
            // Au tour suivant : Qt est encore en train d'annoncer l'autre fenêtre active.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (estAffichee() && !panneau_->isActiveWindow())
                        QApplication::setActiveWindow(panneau_.get());
                },
                Qt::QueuedConnection);
            return;
        }
        if (!clavierRecu_) {
            qCInfo(Journal::barre, "barre : perte du clavier avant de l'avoir reçu du serveur, ignorée");
            panneau_->activateWindow();
            return;
        }
        // Un clic ailleurs : la barre se ferme.
        masquer();
    });

    QPointer<ControleurBarre> moi(this);
    modele.brancherAffichage({
        .fermer =
            [moi] {
                if (moi)
                    moi->masquer();
            },
        .estAffichee = [moi] { return moi && moi->estAffichee(); },
        .ouvrirReglages =
            [moi](std::optional<OngletReglages> onglet) {
                if (!moi)
                    return;
                moi->masquer();
                moi->ouvrirReglages_(onglet);
            },
    });
    // Au tour suivant : la hauteur se lit une fois le changement entier appliqué.
    connect(&modele, &ModeleBarre::change, this, &ControleurBarre::ajusterHauteur, Qt::QueuedConnection);
}

ControleurBarre::~ControleurBarre()
{
    retirerMoniteur();
    // Le panneau part après le contrôleur : ce qu'il dit en disparaissant ne s'adresse plus à personne.
    disconnect(panneau_.get(), nullptr, this, nullptr);
}

bool ControleurBarre::estAffichee() const
{
    return panneau_->isVisible();
}

void ControleurBarre::afficher()
{
    if (!estAffichee()) {
        precedente_ = activation_.fenetreActive();
        if (precedente_ && panneau_->testAttribute(Qt::WA_WState_Created) && *precedente_ == panneau_->winId())
            precedente_.reset();
        clavierRecu_ = false;
    }
    modele_.ouverture();
    placer();
    panneau_->show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        panneau_->raise();
    panneau_->activateWindow();
    if (!moniteur_)
        installerMoniteur();
    qCInfo(Journal::barre, "barre affichée");
}

void ControleurBarre::masquer()
{
    if (modele_.majordomeSurvole())
        modele_.definirMajordomeSurvole(false);
    retirerMoniteur();
    // Le clavier ne revient à la fenêtre d'avant que si la barre l'a encore : après un clic ailleurs, il est
    // déjà où l'utilisateur l'a mis.
    const bool rendre = panneau_->isVisible() && panneau_->isActiveWindow() && precedente_;
    {
        // Cacher la fenêtre la fait perdre le clavier : ce n'est pas une perte à traiter.
        const QScopedValueRollback<bool> enFermeture(fermeture_, true);
        panneau_->hide();
    }
    if (rendre)
        activation_.activer(*precedente_);
    precedente_.reset();
    qCInfo(Journal::barre, "barre fermée");
}

void ControleurBarre::placer()
{
    const QList<QScreen *> ecrans = QGuiApplication::screens();
    QList<ReglesPanneau::Ecran> cadres;
    for (const QScreen *ecran : ecrans)
        cadres.append({QRectF(ecran->geometry()), QRectF(ecran->availableGeometry())});
    std::optional<qsizetype> principal;
    if (const qsizetype i = ecrans.indexOf(QGuiApplication::primaryScreen()); i >= 0)
        principal = i;
    const auto cadre = ReglesPanneau::cadre(cadres, QPointF(QCursor::pos()), principal, Mesures::hauteur(modele_));
    if (!cadre)
        return;
    // La fenêtre garde toujours sa hauteur : seule la part montrée suit le modèle.
    panneau_->setGeometry(int(std::lround(cadre->x())), int(std::lround(cadre->y())), int(std::lround(cadre->width())),
                          PanneauBarre::hauteurFenetre);
    panneau_->definirHauteurVisible(int(std::lround(cadre->height())));
}

void ControleurBarre::ajusterHauteur()
{
    if (!estAffichee())
        return;
    const auto cadre = ReglesPanneau::cadreAjuste(QRectF(panneau_->cadreVisible()), Mesures::hauteur(modele_));
    if (!cadre)
        return;
    // Le haut reste en place : la barre grandit et rétrécit vers le bas, sans que la fenêtre bouge.
    panneau_->definirHauteurVisible(int(std::lround(cadre->height())));
    ++redimensionnements_;
}

void ControleurBarre::installerMoniteur()
{
    qApp->installEventFilter(this);
    moniteur_ = true;
}

void ControleurBarre::retirerMoniteur()
{
    if (!moniteur_)
        return;
    qApp->removeEventFilter(this);
    moniteur_ = false;
}

bool ControleurBarre::eventFilter(QObject *objet, QEvent *evenement)
{
    const QEvent::Type type = evenement->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    // Une touche n'est vue qu'une fois, chez son premier destinataire (le contrôle qui a le clavier), jamais
    // en remontant vers ses parents ; et seulement dans le panneau, pas dans une autre fenêtre du programme.
    auto *widget = qobject_cast<QWidget *>(objet);
    if (!widget || widget->window() != panneau_.get())
        return false;
    QWidget *destinataire = panneau_->focusWidget() ? panneau_->focusWidget() : panneau_.get();
    if (widget != destinataire)
        return false;
    auto *touche = static_cast<QKeyEvent *>(evenement);
    if (modificateurDeLaTouche(touche->key()) != Qt::NoModifier) {
        suivreOption(*touche);
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    return traiter(touche);
}

void ControleurBarre::suivreOption(const QKeyEvent &evenement)
{
    Qt::KeyboardModifiers tenus = evenement.modifiers();
    const Qt::KeyboardModifier celui = modificateurDeLaTouche(evenement.key());
    tenus.setFlag(celui, evenement.type() == QEvent::KeyPress);
    const Qt::KeyboardModifiers quatre = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool optionSeule = (tenus & quatre) == Qt::AltModifier;
    if (optionSeule != modele_.optionEnfoncee())
        modele_.definirOptionEnfoncee(optionSeule);
}

ReglesPanneau::Touche ControleurBarre::touche(const QKeyEvent &evenement, bool composition)
{
    ReglesPanneau::Touche t;
    switch (evenement.key()) {
    case Qt::Key_Return:
        t.code = quint16(ToucheSpeciale::retour);
        break;
    case Qt::Key_Enter:
        t.code = quint16(ToucheSpeciale::entreeNumerique);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        t.code = quint16(ToucheSpeciale::tabulation);
        break;
    case Qt::Key_Escape:
        t.code = quint16(ToucheSpeciale::echappement);
        break;
    case Qt::Key_Down:
        t.code = quint16(ToucheSpeciale::bas);
        break;
    case Qt::Key_Up:
        t.code = quint16(ToucheSpeciale::haut);
        break;
    default:
        t.code = toucheAutre;
        break;
    }
    const Qt::KeyboardModifiers m = evenement.modifiers();
    t.repetee = evenement.isAutoRepeat();
    t.majuscule = m.testFlag(Qt::ShiftModifier);
    t.commande = m.testFlag(Qt::ControlModifier);
    t.option = m.testFlag(Qt::AltModifier);
    t.controle = m.testFlag(Qt::MetaModifier);
    t.caracteres = evenement.text();
    // Qt nomme les touches de caractère par leur caractère (en capitale pour une lettre).
    if (const int k = evenement.key(); k > 0 && k < Qt::Key_Escape) {
        const char32_t c = char32_t(k);
        t.caracteresSansModificateurs = QString::fromUcs4(&c, 1).toLower();
    }
    t.composition = composition;
    return t;
}

bool ControleurBarre::traiter(QKeyEvent *evenement)
{
    ChampTexte &champ = vue_->saisie().champ();
    const bool composition = champ.hasFocus() && champ.compose();
    const ReglesPanneau::Action action = ReglesPanneau::traiter(touche(*evenement, composition), modele_.mode());
    if (action == ReglesPanneau::Action::versLeChamp) {
        if (champ.hasFocus())
            return false;
        // La touche tapée pendant qu'un autre contrôle a le clavier va au champ, qui le prend.
        champ.setFocus(Qt::OtherFocusReason);
        QKeyEvent copie(evenement->type(), evenement->key(), evenement->modifiers(), evenement->nativeScanCode(),
                        evenement->nativeVirtualKey(), evenement->nativeModifiers(), evenement->text(),
                        evenement->isAutoRepeat(), quint16(evenement->count()));
        QCoreApplication::sendEvent(&champ, &copie);
        return true;
    }
    QPointer<ControleurBarre> moi(this);
    return ReglesPanneau::appliquer(
        action, modele_,
        [moi] {
            if (moi)
                moi->masquer();
        },
        [moi](std::optional<OngletReglages> onglet) {
            if (moi)
                moi->ouvrirReglages_(onglet);
        });
}

QWidget *ControleurBarre::fond(QWidget *contenant)
{
    return new FondPanneau(contenant);
}

} // namespace corvane
