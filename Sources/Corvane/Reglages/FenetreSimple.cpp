#include "Corvane/Reglages/FenetreSimple.h"

#include "Corvane/Socle/CharteReglages.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace corvane {

FenetreSimple::FenetreSimple(const QString &titre, QWidget *contenu, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , contenu_(contenu)
{
    setWindowTitle(titre);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // La fenêtre prend la taille que demande son contenu, ni plus ni moins.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    disposition->addWidget(contenu_);
    // Les contrôles standard du contenu et ce qui en naît (défilements, menus, feuilles) suivent l'apparence.
    CharteReglages::habiller(this);
}

QRect FenetreSimple::placeAuRetour(QSize taille, const QRect &ecranSouris, const std::optional<QRect> &precedente,
                                   const std::optional<QRect> &ecranPrecedent)
{
    if (precedente && ecranPrecedent && *ecranPrecedent == ecranSouris) {
        // Gardée entière sur son écran quand sa nouvelle taille la ferait déborder.
        QRect cadre(precedente->topLeft(), taille);
        cadre.moveRight(std::min(cadre.right(), ecranSouris.right()));
        cadre.moveBottom(std::min(cadre.bottom(), ecranSouris.bottom()));
        cadre.moveLeft(std::max(cadre.left(), ecranSouris.left()));
        cadre.moveTop(std::max(cadre.top(), ecranSouris.top()));
        return cadre;
    }
    QRect cadre(QPoint(), taille);
    cadre.moveCenter(ecranSouris.center());
    // Plus grande que l'écran : son coin haut gauche reste visible, avec sa barre de titre.
    cadre.moveLeft(std::max(cadre.left(), ecranSouris.left()));
    cadre.moveTop(std::max(cadre.top(), ecranSouris.top()));
    return cadre;
}

void FenetreSimple::montrer(bool activer)
{
    if (!isVisible()) {
        adjustSize();
        const QScreen *ecran = QGuiApplication::screenAt(QCursor::pos());
        if (!ecran)
            ecran = QGuiApplication::primaryScreen();
        if (ecran) {
            const QRect cadre = placeAuRetour(size(), ecran->availableGeometry(), cadreLaisse_, ecranLaisse_);
            move(cadre.topLeft());
        }
    }
    show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        raise();
    if (activer)
        activateWindow();
}

void FenetreSimple::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() == QEvent::ActivationChange && !isActiveWindow())
        Q_EMIT clavierPerdu();
}

void FenetreSimple::keyPressEvent(QKeyEvent *evenement)
{
    // Ne viennent ici que les touches qu'aucun contrôle n'a prises pour lui : une feuille ouverte, un champ qui
    // enregistre une touche gardent les leurs.
    const Qt::KeyboardModifiers modificateurs = evenement->modifiers() & ~Qt::KeypadModifier;
    if ((evenement->key() == Qt::Key_Escape && modificateurs == Qt::NoModifier) ||
        evenement->matches(QKeySequence::Close)) {
        close();
        return;
    }
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) && modificateurs == Qt::NoModifier &&
        !evenement->isAutoRepeat()) {
        if (QAbstractButton *bouton = boutonDEntree()) {
            bouton->click();
            return;
        }
    }
    QWidget::keyPressEvent(evenement);
}

QAbstractButton *FenetreSimple::boutonDEntree() const
{
    // Un bouton à presser, pas un interrupteur : Entrée ne coche rien.
    const auto pressable = [](const QAbstractButton *bouton) {
        return !bouton->isCheckable() && bouton->isVisible() && bouton->isEnabled();
    };
    if (auto *focus = qobject_cast<QAbstractButton *>(focusWidget()); focus && pressable(focus))
        return focus;
    const QList<QAbstractButton *> boutons = findChildren<QAbstractButton *>();
    for (QAbstractButton *bouton : boutons) {
        const auto *classique = qobject_cast<QPushButton *>(bouton);
        const bool parDefaut = (classique && classique->isDefault()) || bouton->property(proprieteParDefaut).toBool();
        if (parDefaut && pressable(bouton))
            return bouton;
    }
    return nullptr;
}

void FenetreSimple::closeEvent(QCloseEvent *evenement)
{
    // Cachée, pas détruite : elle resservira, à la place où on la laisse.
    // pos() est le coin du cadre, celui que move() remet.
    cadreLaisse_ = QRect(pos(), size());
    const QScreen *ecran = screen();
    ecranLaisse_ = ecran ? std::optional<QRect>(ecran->availableGeometry()) : std::nullopt;
    evenement->accept();
    QWidget::closeEvent(evenement);
    Q_EMIT fermee();
}

} // namespace corvane
