#include "Corvane/MisesAJour/PanneauMiseAJour.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPropertyAnimation>
#include <QScreen>

namespace corvane {

namespace {

Qt::WindowFlags drapeaux(bool cliquable)
{
    Qt::WindowFlags drapeaux =
        plateforme::GestionnaireFenetres::genrePassager() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Non cliquable : les clics passent aux fenêtres du dessous et le clavier ne vient jamais.
    if (!cliquable)
        drapeaux |= Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus;
    return drapeaux;
}

} // namespace

PanneauMiseAJour::PanneauMiseAJour(QWidget *contenu, bool cliquable, SourceChangements *changements,
                                   plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres,
                                   QWidget *parent)
    : QWidget(parent, drapeaux(cliquable))
    , contenu_(contenu)
    , fond_(ControleurBarre::fond(contenu))
    , cliquable_(cliquable)
    , planificateur_(planificateur)
    , fenetres_(fenetres)
{
    // Montré sans prendre le clavier à l'application.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Outil ou non, elle ne compte pas pour la dernière fenêtre fermée.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (!cliquable)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    fond_->setParent(this);
    // Le fond et les cartes dans l'apparence du bureau, comme la barre.
    CharteReglages::habiller(this);
    CharteReglages::habiller(contenu_);
    resize(mesurer());

    // Remesuré au tour suivant, quand l'état qui a changé a fini de changer.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &PanneauMiseAJour::ajusterTaille,
            Qt::QueuedConnection);
    if (changements) {
        connect(changements, &SourceChangements::changements, this, &PanneauMiseAJour::ajusterTaille,
                Qt::QueuedConnection);
    }
}

PanneauMiseAJour::~PanneauMiseAJour() = default;

QSize PanneauMiseAJour::mesurer(QWidget &contenu)
{
    if (auto *disposition = contenu.layout())
        disposition->activate();
    QSize taille = contenu.sizeHint();
    if (contenu.hasHeightForWidth() && taille.width() > 0) {
        const int hauteur = contenu.heightForWidth(taille.width());
        if (hauteur > 0)
            taille.setHeight(hauteur);
    }
    return taille;
}

void PanneauMiseAJour::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    fond_->setGeometry(rect());
    if (coinsDecoupes_)
        appliquerForme();
}

void PanneauMiseAJour::showEvent(QShowEvent *evenement)
{
    coinsDecoupes_ = !fenetres_.compositionActive();
    appliquerForme();
    QWidget::showEvent(evenement);
}

void PanneauMiseAJour::appliquerForme()
{
    forme_ = coinsDecoupes_ ? plateforme::GestionnaireFenetres::formeArrondie(rect(), int(ControleurBarre::rayonFond))
                            : QRegion();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        setMask(forme_);
}

std::optional<QRectF> PanneauMiseAJour::cadrePour(const std::optional<QRectF> &visible, QSizeF taille)
{
    if (!visible)
        return std::nullopt;
    return QRectF(visible->right() - taille.width() - marge, visible->top() + marge, taille.width(), taille.height());
}

std::optional<QRectF> PanneauMiseAJour::cadrePrevu() const
{
    // Le premier écran de la liste, celui des barres du bureau, quel que soit l'écran de la souris.
    const auto ecrans = QGuiApplication::screens();
    QScreen *ecran = ecrans.isEmpty() ? QGuiApplication::primaryScreen() : ecrans.first();
    if (!ecran)
        return std::nullopt;
    return cadrePour(QRectF(ecran->availableGeometry()), QSizeF(size()));
}

bool PanneauMiseAJour::apparaitre(const std::optional<QRectF> &dans)
{
    const auto cadre = dans ? dans : cadrePrevu();
    if (!cadre)
        return false;
    setGeometry(cadre->toRect());
    setWindowOpacity(0);
    show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        raise();
    fondre(1);
    return true;
}

void PanneauMiseAJour::montrer(std::optional<QRectF> dans)
{
    apparaitre(dans);
}

void PanneauMiseAJour::montrer(std::optional<QRectF> dans, double pendant, Branchement<void()> apres)
{
    if (!apparaitre(dans))
        return;
    // Les minuteries tiennent le panneau faiblement : `apres` vient même quand son propriétaire l'a lâché.
    QPointer<PanneauMiseAJour> moi(this);
    auto &planificateur = planificateur_;
    const auto delai = std::chrono::duration_cast<plateforme::Duree>(std::chrono::duration<double>(pendant));
    planificateur.apres(delai, [moi, &planificateur, apres = std::move(apres)] {
        if (moi)
            moi->fondre(0);
        planificateur.apres(fondu, [moi, apres] {
            if (moi)
                moi->close();
            apres();
        });
    });
}

void PanneauMiseAJour::fondre(double vers)
{
    auto *animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(int(fondu.count()));
    animation->setEndValue(vers);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanneauMiseAJour::ajusterTaille()
{
    const QSize taille = mesurer();
    if (taille.width() <= 0 || taille.height() <= 0 || taille == size())
        return;
    // Le coin haut droit reste où il est : le panneau grandit vers la gauche et vers le bas.
    const QRect avant = geometry();
    setGeometry(avant.x() + avant.width() - taille.width(), avant.y(), taille.width(), taille.height());
    ++redimensionnements_;
}

void PanneauMiseAJour::fermer()
{
    close();
}

void PanneauMiseAJour::auPremierPlan()
{
    if (plateforme::GestionnaireFenetres::surUnEcran())
        raise();
}

} // namespace corvane
