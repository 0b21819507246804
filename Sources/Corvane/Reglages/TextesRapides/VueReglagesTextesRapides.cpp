/*
 * Builds the quick-texts settings page and keeps it in step with the store. Each part reads the
 * store once when built, then again on the store's signals; user actions go back to the store,
 * whose signals update the widgets in turn. The permission card and the right-hand column rebuild
 * their content only when the state or the text identifier changes. The page's own show and hide
 * events start and stop the periodic permission check held by the model.
 */
#include "Corvane/Reglages/TextesRapides/VueReglagesTextesRapides.h"

#include "Corvane/Reglages/General/ModeleGeneral.h"
#include "Corvane/Reglages/General/VueReglagesGeneral.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/Pastille.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/ModeleAccueil.h"
#include "Corvane/Reglages/TextesRapides/CarteDansLaBarre.h"
#include "Corvane/Reglages/TextesRapides/DeuxColonnes.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// The wrapper widgets add no space of their own: margins and spacing come from the card inside or
// the page outside.
QVBoxLayout *pileSansMarge(QWidget *vue)
{
    auto *pile = new QVBoxLayout(vue);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    return pile;
}

} // namespace

// --- BoutonNouveauTexteRapide

BoutonNouveauTexteRapide::BoutonNouveauTexteRapide(TextesRapides &textesRapides, QWidget *parent)
    : BoutonReglages(LibelleAjout{Localisation::texte(u"Nouveau texte rapide")}, Genre::bleu, parent)
{
    // The click connection is tied to the button, not to the store, so the lambda must cope with a
    // store destroyed first: the pointer is then null and the click does nothing.
    const QPointer<TextesRapides> magasin(&textesRapides);
    // The signal reports later changes only, so the starting state is read here.
    setEnabled(!textesRapides.lectureSeule());
    connect(&textesRapides, &TextesRapides::lectureSeuleChangee, this,
            [this, magasin] { setEnabled(magasin && !magasin->lectureSeule()); });
    connect(this, &QAbstractButton::clicked, this, [magasin] {
        if (magasin)
            ModeleReglagesTextesRapides::nouveau(*magasin);
    });
}

// --- CarteAccessibiliteTextes

CarteAccessibiliteTextes::CarteAccessibiliteTextes(TextesRapides &textesRapides, BranchementFacultatif<void()> ouvrir,
                                                   QWidget *parent)
    : QWidget(parent)
    , textesRapides_(textesRapides)
    , ouvrir_(std::move(ouvrir))
{
    pile_ = pileSansMarge(this);
    // Both signals lead to the same slot; relire returns early when the resulting state is the one
    // already shown, so extra signals cost no rebuild.
    for (const auto signal : {&TextesRapides::accessibiliteChangee, &TextesRapides::carnetChange})
        connect(&textesRapides_, signal, this, &CarteAccessibiliteTextes::relire);
    relire();
    // Le premier état est posé même quand c'est « rien ».
    setVisible(etat_ != ModeleReglagesTextesRapides::Carte::rien);
}

void CarteAccessibiliteTextes::relire()
{
    const ModeleReglagesTextesRapides::Carte etat =
        ModeleReglagesTextesRapides::carte(textesRapides_.accessibilite(), textesRapides_.autorisationManquante());
    // contenu_ is null on the first call, so the content gets built even though etat_ already
    // starts as rien. Later calls with an unchanged state keep the existing widgets.
    if (contenu_ && etat == etat_)
        return;
    etat_ = etat;
    if (contenu_) {
        pile_->removeWidget(contenu_);
        // Hidden at once, because deleteLater destroys the widget only when control is back in the
        // event loop; until then it would still be on screen beside its replacement.
        contenu_->hide();
        contenu_->deleteLater();
        contenu_ = nullptr;
    }
    // These two point inside the content just dropped. Clearing them keeps the accessors from
    // returning a widget about to be destroyed, and leaves null for the states that do not set
    // them.
    pastille_ = nullptr;
    ligne_ = nullptr;
    switch (etat_) {
    case ModeleReglagesTextesRapides::Carte::accordee: {
        auto *rangee = new QWidget;
        auto *disposition = new QHBoxLayout(rangee);
        disposition->setContentsMargins(14, 10, 14, 10);
        disposition->setSpacing(12);
        pastille_ = new Pastille(Pastille::Genre::accordee, Localisation::texte(u"Accessibilité accordée"), rangee);
        disposition->addWidget(pastille_, 0, Qt::AlignVCenter);
        auto *texte = new TexteReglages(Localisation::texte(u"Vos mots sont remplacés dans toutes les applications. "
                                                            u"Pimlet ne garde rien de ce que vous tapez."),
                                        StyleKit::police(12.5), CharteReglages::texte2, rangee);
        // The text wraps, so its height depends on its width; this flag makes the layout ask for
        // that height instead of relying on the size hint alone.
        QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        texte->setSizePolicy(politique);
        disposition->addWidget(texte, 1, Qt::AlignVCenter);
        contenu_ = new CarteReglages({rangee}, this);
        break;
    }
    case ModeleReglagesTextesRapides::Carte::aDonner: {
        const BranchementFacultatif<void()> ouvrir = ouvrir_;
        ligne_ = new LigneAutorisationReglages(
            [] {
                // The row is always described as not granted, because it exists only in the
                // aDonner state: once the permission arrives, relire replaces the whole card
                // rather than updating this row.
                const LigneAutorisation ligne = LigneAutorisation::accessibiliteTextesRapides(false, std::nullopt);
                return ModeleGeneral::LigneAutorisationGenerale{
                    ligne.titre, ligne.explication, false, Localisation::texte(u"À donner"), ligne.consigne, true};
            },
            ouvrir, nullptr, LigneAutorisationReglages::PlaceBouton::sousConsigne);
        contenu_ = new CarteReglages({ligne_}, this);
        break;
    }
    case ModeleReglagesTextesRapides::Carte::rien:
        // Une place vide : la carte ne prend pas de hauteur.
        contenu_ = new QWidget(this);
        contenu_->setFixedHeight(0);
        break;
    }
    pile_->addWidget(contenu_);
    // Hiding the whole widget, not just its content, also removes the spacing the page's layout
    // would put around it.
    setVisible(etat_ != ModeleReglagesTextesRapides::Carte::rien);
}

// --- CarteListeEtFiche

CarteListeEtFiche::CarteListeEtFiche(TextesRapides &textesRapides, plateforme::Planificateur &planificateur,
                                     plateforme::GestionnaireFenetres &fenetres,
                                     BranchementFacultatif<void()> demanderAccessibilite, QWidget *parent)
    : QWidget(parent)
    , textesRapides_(textesRapides)
    , planificateur_(planificateur)
    , fenetres_(fenetres)
    , demanderAccessibilite_(std::move(demanderAccessibilite))
{
    auto *paire = new QWidget;
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the enclosing layouts ask the two columns for their height at a given width.
    politique.setHeightForWidth(true);
    paire->setSizePolicy(politique);
    colonnes_ = new DeuxColonnes(largeurListe, hauteurMin, paire);
    liste_ = new ListeTextesRapides(textesRapides_, paire);
    // The list must go in first: it takes index 0 and leaves index 1 to the right-hand column,
    // which suivreFiche relies on when it takes the old one out.
    colonnes_->addWidget(liste_);
    pileSansMarge(this)->addWidget(new CarteReglages({paire}, this));
    connect(&textesRapides_, &TextesRapides::ficheChangee, this, &CarteListeEtFiche::suivreFiche);
    // Fills the right-hand column for the text already in the store; the signal covers only later
    // changes.
    suivreFiche();
}

FicheVide *CarteListeEtFiche::ficheVide() const
{
    // Null while an editor is shown, since the cast fails for any other type.
    return qobject_cast<FicheVide *>(fiche_);
}

void CarteListeEtFiche::suivreFiche()
{
    const std::optional<TexteRapide> &fiche = textesRapides_.fiche();
    const std::optional<QUuid> id = fiche ? std::optional(fiche->id) : std::nullopt;
    // Le même texte modifié en place garde son éditeur.
    if (bati_ && id == idFiche_)
        return;
    bati_ = true;
    idFiche_ = id;
    // The new column gets the list's parent, so both sit in the widget that colonnes_ lays out.
    QWidget *parent = liste_->parentWidget();
    QWidget *nouvelle = nullptr;
    if (!id) {
        nouvelle = new FicheVide(textesRapides_, parent);
    } else {
        nouvelle = new FicheTexteRapide(textesRapides_, planificateur_, fenetres_, demanderAccessibilite_, parent);
    }
    if (fiche_) {
        // This frees the layout item only; the widget it wrapped lives on and is dealt with below.
        // Index 1 is the right-hand column.
        delete colonnes_->takeAt(1);
        // L'ancien éditeur peut être encore dans le signal qui a changé la fiche.
        fiche_->hide();
        fiche_->deleteLater();
    }
    colonnes_->addWidget(nouvelle);
    fiche_ = nouvelle;
    // A widget created under a parent that is already visible starts hidden, so it has to be shown
    // explicitly.
    fiche_->show();
}

// --- VueReglagesTextesRapides

VueReglagesTextesRapides::VueReglagesTextesRapides(TextesRapides &textesRapides,
                                                   plateforme::Planificateur &planificateur,
                                                   plateforme::GestionnaireFenetres &fenetres,
                                                   BranchementFacultatif<void()> ouvrirAccessibilite, QWidget *parent)
    : QWidget(parent)
    , modele_(std::make_unique<ModeleReglagesTextesRapides>(textesRapides, planificateur))
{
    setObjectName(u"VueReglagesTextesRapides"_s);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);
    // The same callback goes to this card and, further down, to the editor, which can also ask for
    // the permission.
    accessibilite_ = new CarteAccessibiliteTextes(textesRapides, ouvrirAccessibilite, this);
    pile->addWidget(accessibilite_);
    // Le message ne dit que des échecs.
    message_ = ligneAvis(SorteAvis::echec, this);
    pile->addWidget(message_);
    listeEtFiche_ = new CarteListeEtFiche(textesRapides, planificateur, fenetres, ouvrirAccessibilite, this);
    pile->addWidget(listeEtFiche_);
    dansLaBarre_ = new CarteDansLaBarre(nullptr);
    pile->addWidget(new CarteReglages({dansLaBarre_}, this));
    connect(&textesRapides, &TextesRapides::messageChange, this, &VueReglagesTextesRapides::relireMessage);
    // Shows a message the store may already hold, and hides the line when there is none.
    relireMessage();
    // La fenêtre bâtit la page quand son onglet vient à l'écran : l'éditeur a déjà son texte au premier dessin
    // (et dans les images hors écran). La vérification attend que la page soit vraiment montrée.
    modele_->choisirPremier();
}

// Destroying modele_ cancels its timer, so the check ends even if no hide event came first.
VueReglagesTextesRapides::~VueReglagesTextesRapides() = default;

void VueReglagesTextesRapides::relireMessage()
{
    const std::optional<QString> &message = modele_->textesRapides().message();
    // With no message the text is emptied as well as hidden, so an old failure does not linger in
    // the widget.
    message_->changerTexte(message.value_or(QString()));
    message_->setVisible(message.has_value());
}

void VueReglagesTextesRapides::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They are ignored here and in hideEvent, so minimising does not stop the check and
    // restoring does not call apparaitre again.
    if (!evenement->spontaneous())
        modele_->apparaitre();
}

void VueReglagesTextesRapides::hideEvent(QHideEvent *evenement)
{
    // Mirrors showEvent: a hide made by the application, such as leaving the tab, stops the timer,
    // and the next show starts a fresh one.
    if (!evenement->spontaneous())
        modele_->disparaitre();
    QWidget::hideEvent(evenement);
}

} // namespace corvane
