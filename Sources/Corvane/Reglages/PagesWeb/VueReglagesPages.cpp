/*
 * Builds the settings page for web pages: two general switches in a card, then one row per browser
 * with its state, its access button and two switches of its own. A click goes from the switch to
 * the model; the model then announces `change`, and the page rereads its rows, putting each row's
 * switches on the model's values. The rows are built once, in the page's constructor, and
 * afterwards only refreshed. The page owns the model, and the rows hold just a reference to it, so
 * they must not outlive it.
 */
#include "Corvane/Reglages/PagesWeb/VueReglagesPages.h"

#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace corvane {

// --- VueLigneNavigateur

VueLigneNavigateur::VueLigneNavigateur(ModeleReglagesPages &modele, const ModeleReglagesPages::LigneNavigateur &debut,
                                       QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
{
    // Copied because `debut` refers to an element of a temporary list in the page's constructor,
    // while the lambda below runs long after that list is gone.
    const Navigateur navigateur = debut.navigateur;
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);

    auto *detail = new QWidget;
    auto *pileDetail = new QVBoxLayout(detail);
    pileDetail->setContentsMargins(0, 0, 0, 0);
    pileDetail->setSpacing(6);
    detail_ = new DetailLigne(QString(), DetailLigne::Ton::neutre, detail);
    pileDetail->addWidget(detail_);
    // Built for each row, whatever its state; `afficher` shows it only when access was refused.
    reglages_ = new BoutonReglages(Localisation::texte(u"Ouvrir les Réglages"), BoutonReglages::Genre::or_, detail);
    pileDetail->addWidget(reglages_, 0, Qt::AlignLeft);
    // The model is the context object: as a member of the page it is destroyed before the QWidget
    // base deletes the child rows, and the connection goes with it.
    connect(reglages_, &BoutonReglages::clicked, &modele_, [this, navigateur] { modele_.ouvrirAcces(navigateur); });

    // These calls also fill `favoris_`, `historique_` and `libelles_`, so they must come before
    // the loop that connects the switches.
    QWidget *favoris = interrupteur(Localisation::texte(u"Favoris"), favoris_, libelles_[0]);
    QWidget *historique = interrupteur(Localisation::texte(u"Historique"), historique_, libelles_[1]);
    // Two-way choice: a browser other than `chrome` gets the Safari sources, here and for the
    // history. A new `Navigateur` value needs its own case.
    const SourcePages sourceFavoris =
        navigateur == Navigateur::chrome ? SourcePages::favorisChrome : SourcePages::favorisSafari;
    const SourcePages sourceHistorique =
        navigateur == Navigateur::chrome ? SourcePages::historiqueChrome : SourcePages::historiqueSafari;
    // Un interrupteur posé sur la valeur du modèle ne la réécrit pas.
    for (const auto &[bascule, source] :
         {std::pair{favoris_, sourceFavoris}, std::pair{historique_, sourceHistorique}}) {
        // Copie nommée : clang 14 refuse de capturer une liaison structurée.
        connect(bascule, &StyleBascule::toggled, &modele_, [this, source = source](bool allume) {
            // Stops the echo: when `afficher` sets the switch to true because the model already
            // says true, `toggled(true)` arrives here, both sides match and nothing is written or
            // announced again.
            if (modele_.source(source) != allume)
                modele_.definirSource(source, allume);
        });
    }

    // Le dossier lu sous le nom du navigateur, quand le système en donne un.
    ligne_ = new LigneReglage(debut.nom, debut.dossier.isEmpty() ? std::nullopt : std::optional(debut.dossier), detail,
                              {favoris, historique}, this);
    disposition->addWidget(ligne_);
    // Un seul élément pour l'accessibilité, au nom du navigateur.
    setAccessibleName(debut.nom);
    // `changeEvent` only reports later changes, so the first colour is set here, once both labels
    // exist.
    voilerLibelles();
}

// Returns the label and switch as one group for the row's layout, and hands both back through the
// reference parameters so that `afficher` and `voilerLibelles` can reach them later.
QWidget *VueLigneNavigateur::interrupteur(const QString &libelle, StyleBascule *&bascule, TexteReglages *&texte)
{
    auto *groupe = new QWidget;
    auto *rangee = new QHBoxLayout(groupe);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(6);
    texte = new TexteReglages(libelle, StyleKit::police(12.5), CharteReglages::texte2, groupe);
    texte->uneLigne(true);
    // À sa largeur : une ligne seule laisse sinon sa largeur au bon vouloir de la rangée.
    texte->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Le libellé est déjà celui de l'interrupteur.
    StyleKit::declarerAccessible(texte, QAccessible::StaticText, true);
    rangee->addWidget(texte, 0, Qt::AlignVCenter);
    bascule = new StyleBascule(libelle, StyleBascule::Taille::petite, groupe);
    rangee->addWidget(bascule, 0, Qt::AlignVCenter);
    return groupe;
}

// Refreshes the existing widgets in place. The button and the sources stay bound to the browser
// given at construction, so `ligne` must describe that same browser.
void VueLigneNavigateur::afficher(const ModeleReglagesPages::LigneNavigateur &ligne)
{
    // Chromium peut prendre la place de Chrome d'une lecture à l'autre.
    ligne_->titre()->changerTexte(ligne.nom);
    // A row built without a folder passed no explanation text to `LigneReglage`, hence the test.
    if (ligne_->explication())
        ligne_->explication()->changerTexte(ligne.dossier);
    setAccessibleName(ligne.nom);
    detail_->changerTexte(ligne.description);
    detail_->changerTon(ligne.accesRefuse ? allureAvis(SorteAvis::avertissement).ton : DetailLigne::Ton::neutre);
    reglages_->setVisible(ligne.accesRefuse);
    // L'interrupteur suit sa valeur (son dessin aussi) ; le modèle, qui l'a déjà, n'est pas réécrit.
    favoris_->setChecked(ligne.favoris);
    historique_->setChecked(ligne.historique);
}

// Qt also sends EnabledChange to children when an ancestor is disabled, so
// `sources_->setEnabled(false)` in the page reaches each row here.
void VueLigneNavigateur::changeEvent(QEvent *evenement)
{
    if (evenement->type() == QEvent::EnabledChange)
        voilerLibelles();
    QWidget::changeEvent(evenement);
}

void VueLigneNavigateur::voilerLibelles()
{
    // Le voile par la couleur elle-même : 0,45 de son opacité quand la ligne est inactive.
    const CouleurCharte &base = CharteReglages::texte2;
    // The factor applies to the charter's colour, not to the label's current one: disabling twice
    // stays at 0.45 instead of falling to 0.2025, and enabling restores the full opacity.
    const double facteur = isEnabled() ? 1.0 : StyleKit::opaciteInactive;
    const CouleurCharte couleur({base.clair().rvb, base.clair().opacite * facteur},
                                {base.sombre().rvb, base.sombre().opacite * facteur});
    for (TexteReglages *texte : libelles_)
        texte->changerCouleur(couleur);
}

// --- VueReglagesPages

VueReglagesPages::VueReglagesPages(SourcePagesWeb &pagesWeb, EtatReglages &etat,
                                   std::function<void(Navigateur)> ouvrirAcces, QWidget *parent)
    : QWidget(parent)
    , modele_(pagesWeb, etat, std::move(ouvrirAcces))
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(14);

    const QString titreActives = Localisation::texte(u"Proposer des pages web dans la barre");
    actives_ = new StyleBascule(titreActives, StyleBascule::Taille::normale);
    // Set before connecting, so that showing the stored value does not write it back to the
    // preferences. The typed address switch follows the same order.
    actives_->setChecked(modele_.actives());
    connect(actives_, &StyleBascule::toggled, &modele_, &ModeleReglagesPages::definirActives);
    auto *ligneActives = new LigneReglage(
        titreActives,
        Localisation::texte(u"Tapez « gma » pour Gmail : Pimlet cherche dans vos favoris et votre historique, classés "
                            u"par fréquence et récence. Ils sont lus sur ce Mac et gardés en mémoire seulement : rien "
                            u"n'est envoyé, aucune recherche n'est enregistrée."),
        nullptr, {actives_});

    const QString titreAdresses = ModeleReglagesPages::titreAdresseTapee();
    adresses_ = new StyleBascule(titreAdresses, StyleBascule::Taille::normale);
    adresses_->setChecked(modele_.adressesTapees());
    connect(adresses_, &StyleBascule::toggled, &modele_, &ModeleReglagesPages::definirAdressesTapees);
    ligneAdresses_ = new LigneReglage(titreAdresses, std::nullopt, nullptr, {adresses_});
    pile->addWidget(new CarteReglages({ligneActives, new FiletCarte, ligneAdresses_}, this));

    QList<QWidget *> contenu;
    for (const ModeleReglagesPages::LigneNavigateur &debut : modele_.lignes()) {
        // Separators go between rows only: two browsers give row, line, row.
        if (!contenu.isEmpty())
            contenu.append(new FiletCarte);
        auto *ligne = new VueLigneNavigateur(modele_, debut);
        // The enum value is the index, so it must stay below the array's size of two. The slot of
        // a browser that is not listed stays null.
        lignes_[std::size_t(debut.navigateur)] = ligne;
        contenu.append(ligne);
    }
    sources_ = new GroupeReglages(Localisation::texte(u"Sources"), std::nullopt, contenu, this);
    pile->addWidget(sources_);

    // The rows were built with an empty description and unset switches; this first pass gives them
    // their real state.
    relire();
    connect(&modele_, &ModeleReglagesPages::change, this, &VueReglagesPages::relire);
}

void VueReglagesPages::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; only a showing asked for by the application counts as an appearance.
    if (!evenement->spontaneous())
        modele_.apparaitre();
}

// The two general switches are not touched here: they take their value at construction and then
// lead the model.
void VueReglagesPages::relire()
{
    // Pages coupées : l'adresse tapée et les sources restent lisibles mais inactives, leurs valeurs gardées.
    ligneAdresses_->setEnabled(modele_.actives());
    sources_->setEnabled(modele_.actives());
    // A browser listed now must have been listed at construction too, otherwise its slot is null.
    for (const ModeleReglagesPages::LigneNavigateur &ligne : modele_.lignes())
        lignes_[std::size_t(ligne.navigateur)]->afficher(ligne);
}

} // namespace corvane
