#include "Corvane/Reglages/PresentateurFiche.h"

#include "Corvane/Socle/Feuille.h"

#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>

namespace corvane {

// --- HoteFenetre

HoteFenetre::HoteFenetre(QWidget *fenetre, plateforme::GestionnaireFenetres &fenetres)
    : fenetre_(fenetre)
    , fenetres_(fenetres)
{}

HoteFenetre::~HoteFenetre()
{
    // Une feuille qui se termine après nous ne trouve plus personne à prévenir.
    for (const QPointer<QDialog> &feuille : std::as_const(feuilles_)) {
        if (feuille)
            QObject::disconnect(feuille, &QDialog::finished, nullptr, nullptr);
    }
}

HoteFeuilles::Jeton HoteFenetre::commencer(QWidget *contenu, std::function<void(Jeton)> finie)
{
    auto *feuille = new Feuille(fenetre_, fenetres_);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    // Le titre de ce qu'elle montre, celui de la fenêtre à défaut.
    const QString titre = contenu->windowTitle();
    feuille->setWindowTitle(!titre.isEmpty() ? titre : fenetre_ ? fenetre_->windowTitle() : QString());
    // Le contrôle qui avait le clavier, celui qui a ouvert la feuille : il le reprend quand elle se ferme.
    const QPointer<QWidget> origine = fenetre_ ? fenetre_->focusWidget() : nullptr;
    auto *disposition = new QVBoxLayout(feuille);
    disposition->setContentsMargins(0, 0, 0, 0);
    // La feuille prend la taille que demande son contenu.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
    disposition->addWidget(contenu);
    const Jeton jeton = ++dernier_;
    feuilles_.insert(jeton, feuille);
    QObject::connect(feuille, &QDialog::finished, feuille, [this, jeton, origine, finie = std::move(finie)] {
        feuilles_.remove(jeton);
        if (origine && origine->isVisible() && origine->isEnabled())
            origine->setFocus(Qt::OtherFocusReason);
        finie(jeton);
    });
    feuille->open();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        feuille->raise();
    feuille->activateWindow();
    return jeton;
}

void HoteFenetre::terminer(Jeton jeton)
{
    const QPointer<QDialog> feuille = feuilles_.value(jeton);
    if (!feuille)
        return;
    // `finished` part d'ici ; le dialogue se détruit au tour suivant.
    feuille->done(QDialog::Rejected);
}

QDialog *HoteFenetre::feuille(Jeton jeton) const
{
    return feuilles_.value(jeton);
}

// --- PresentateurFicheBase

PresentateurFicheBase::PresentateurFicheBase(std::unique_ptr<HoteFeuilles> hote, std::function<void()> abandonner)
    : hote_(std::move(hote))
    , abandonner_(std::move(abandonner))
{}

PresentateurFicheBase::~PresentateurFicheBase() = default;

void PresentateurFicheBase::montrer(const std::function<QWidget *()> &contenu)
{
    if (feuille_) {
        // Vidé d'abord : la fin de cette feuille-là n'appellera pas `abandonner`.
        const HoteFeuilles::Jeton ancienne = *feuille_;
        feuille_.reset();
        if (hote_->present())
            hote_->terminer(ancienne);
    }
    if (!contenu || !hote_->present())
        return;
    const QPointer<PresentateurFicheBase> moi(this);
    feuille_ = hote_->commencer(contenu(), [moi](HoteFeuilles::Jeton jeton) {
        if (moi)
            moi->finie(jeton);
    });
}

void PresentateurFicheBase::finie(HoteFeuilles::Jeton jeton)
{
    // Une fin tardive d'une feuille déjà remplacée, ou terminée par nous : rien.
    if (feuille_ != jeton)
        return;
    feuille_.reset();
    if (abandonner_)
        abandonner_();
}

} // namespace corvane
