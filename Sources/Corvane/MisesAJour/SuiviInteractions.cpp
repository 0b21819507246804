/*
 * Keeps the time of the last interaction and the text field being edited, then joins them to the
 * owner's sources in a snapshot made on demand. The event filter feeds both once
 * suivreInteractions has installed it; until then only utilisation moves the interaction time.
 * Taking a snapshot is therefore not a pure read: an open bar or titled window pushes that time
 * forward.
 */
#include "Corvane/MisesAJour/SuiviInteractions.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <limits>

namespace corvane {

namespace {

using Seconds = std::chrono::duration<double>;

// Un champ où l'utilisateur écrit : pas un texte en lecture seule.
bool estTexteEditable(const QObject *objet)
{
    if (const auto *ligne = qobject_cast<const QLineEdit *>(objet))
        return !ligne->isReadOnly();
    if (const auto *texte = qobject_cast<const QTextEdit *>(objet))
        return !texte->isReadOnly();
    // QPlainTextEdit does not derive from QTextEdit, so it needs its own cast.
    if (const auto *texte = qobject_cast<const QPlainTextEdit *>(objet))
        return !texte->isReadOnly();
    return false;
}

} // namespace

bool SuiviInteractions::aUneBarreDeTitre(const QWidget &fenetre)
{
    // Compared by equality, not by bits: Qt::Tool, Qt::Popup and Qt::ToolTip all contain the
    // Qt::Window bit and would pass a mask test.
    const Qt::WindowType genre = fenetre.windowType();
    if (genre != Qt::Window && genre != Qt::Dialog)
        return false;
    return !fenetre.windowFlags().testAnyFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
}

SuiviInteractions::SuiviInteractions(const plateforme::Horloge &horloge, const plateforme::Inactivite &inactivite,
                                     Sources sources, Branchement<void()> fenetreChangee, QObject *parent)
    : QObject(parent)
    , horloge_(horloge)
    , inactivite_(inactivite)
    , sources_(std::move(sources))
    , fenetreChangee_(std::move(fenetreChangee))
    , derniereInteraction_(horloge.depuisDemarrage())
{}

void SuiviInteractions::suivreInteractions()
{
    // Without an application the flag stays false, so a later call can still install the filter.
    if (installe_ || !qApp)
        return;
    qApp->installEventFilter(this);
    installe_ = true;
}

void SuiviInteractions::interagir()
{
    // Le temps ne recule jamais, même si deux sources le lisent à des moments décalés.
    derniereInteraction_ = std::max(derniereInteraction_, horloge_.depuisDemarrage());
}

bool SuiviInteractions::compteDansLaMinute(const QObject *fenetre) const
{
    // Both sources answer null when their object is gone; a null window would otherwise match
    // them.
    if (!fenetre)
        return false;
    return fenetre == sources_.panneauBarre() || fenetre == sources_.fenetreReglages();
}

bool SuiviInteractions::eventFilter(QObject *objet, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        // One click can pass here several times, for the native window and then for widgets;
        // repeats only move the time forward.
        interagir();
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Close:
    case QEvent::WindowStateChange:
        // The application filter also sees objects that are not widgets, so isWidgetType must come
        // before the cast; isWindow drops child widgets being shown or hidden.
        if (objet->isWidgetType() && static_cast<QWidget *>(objet)->isWindow() && compteDansLaMinute(objet)) {
            interagir();
            fenetreChangee_();
        }
        break;
    case QEvent::FocusIn:
        if (estTexteEditable(objet))
            texteEnSaisie_ = static_cast<QWidget *>(objet);
        break;
    case QEvent::FocusOut: {
        // La fenêtre qui passe à l'arrière-plan ou un menu qui s'ouvre n'arrêtent pas l'édition : le champ
        // garde la main dans sa fenêtre. Un autre champ qui finit la sienne laisse le nôtre en place.
        const auto raison = static_cast<QFocusEvent *>(evenement)->reason();
        if (raison != Qt::ActiveWindowFocusReason && raison != Qt::PopupFocusReason && objet == texteEnSaisie_)
            texteEnSaisie_.clear();
        break;
    }
    default:
        break;
    }
    // False lets every event continue to its receiver: the filter only observes.
    return false;
}

InstallationAutomatique::Utilisation SuiviInteractions::utilisation()
{
    InstallationAutomatique::Utilisation u;
    const QWidget *panneau = sources_.panneauBarre();
    u.barreOuverte = panneau && panneau->isVisible();

    u.fenetreOuverte = sources_.questionVisible();
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    if (!u.fenetreOuverte) {
        u.fenetreOuverte = std::any_of(fenetres.cbegin(), fenetres.cend(), [](const QWidget *fenetre) {
            return fenetre->isVisible() && aUneBarreDeTitre(*fenetre);
        });
    }

    // Must precede the clock reading below, or the elapsed time could turn negative. With a last
    // interaction at 100 s and the bar still open at 160 s, the result is about 0, not 60.
    if (u.barreOuverte || u.fenetreOuverte)
        interagir();
    const plateforme::Duree maintenant = horloge_.depuisDemarrage();

    u.actionEnCours = sources_.rangementEnCours() || sources_.nomEnPreparation();
    u.collageEnCours = sources_.collageEnCours();
    u.conversationEnCours = sources_.conversationEnCours();
    // Une fenêtre modale pour toute l'application, ou une feuille : un dialogue modal pour sa fenêtre.
    u.saisieEnCours = std::any_of(fenetres.cbegin(), fenetres.cend(), [](const QWidget *fenetre) {
        return fenetre->isVisible() && fenetre->windowModality() != Qt::NonModal;
    });
    u.texteRapideModifie = sources_.texteRapideModifie();
    // The pointer clears itself if the field is destroyed; a field kept in a hidden window does
    // not count as editing.
    u.editionEnCours = texteEnSaisie_ && texteEnSaisie_->window() && texteEnSaisie_->window()->isVisible();
    u.depuisInteraction = Seconds(maintenant - derniereInteraction_).count();
    u.ecouteTextesRapides = sources_.ecouteTextesRapides();
    const std::optional<plateforme::Duree> frappe = inactivite_.depuisFrappe();
    // With no known keystroke, infinity reads as longer ago than any finite delay.
    u.depuisFrappe = frappe ? Seconds(*frappe).count() : std::numeric_limits<double>::infinity();
    return u;
}

std::optional<InstallationAutomatique::ReglagesOuverts>
SuiviInteractions::reglagesOuverts(const QWidget *fenetre, std::optional<OngletReglages> onglet)
{
    if (!fenetre || !fenetre->isVisible() || !onglet)
        return std::nullopt;
    // Settings visible behind another application are still returned, with auClavier false.
    const bool auClavier =
        QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow() == fenetre;
    return InstallationAutomatique::ReglagesOuverts{brut(*onglet), auClavier};
}

} // namespace corvane
