/*
 * Builds the settings page about windows: the permission, the grid rules, the launch options, the
 * ignored applications and the Telegram guide, with room for a report above them. The data stays
 * in the `PortRangeur` behind `modele_`: the buttons act through the model, and the signals of the
 * `PortRangeur` call the relire functions, which draw the rows again from what is stored. Rows of
 * rules and ignored applications are thrown away each time, while launch rows are reused because
 * they hold text being typed. Rules are edited in a `VueEditeurRegle`, one sheet at a time.
 */
#include "Corvane/Reglages/Fenetres/VueReglagesFenetres.h"

#include "Corvane/Fenetres/PortRangeur.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Fenetres/ListesFenetres.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "Corvane/Reglages/Fenetres/VueGuideTelegram.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/Pastille.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/ModeleAccueil.h"
#include "Corvane/Reglages/VueRapport.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Installs the layout that `vider` and the relire functions fetch back through `layout()` without
// testing it, so a container has to go through here before it is filled.
QVBoxLayout *pileNue(QWidget *conteneur)
{
    auto *pile = new QVBoxLayout(conteneur);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    return pile;
}

// Vide un conteneur ; ses vues partent au tour suivant (un bouton de l'une peut être dans son signal).
void vider(QWidget *conteneur)
{
    QLayout *disposition = conteneur->layout();
    // `takeAt` hands the item over, hence the `delete`, but the widget still belongs to the
    // container. It is hidden at once so that it does not show beside the new rows while it waits
    // to be deleted.
    while (QLayoutItem *item = disposition->takeAt(0)) {
        if (QWidget *vue = item->widget()) {
            vue->hide();
            vue->deleteLater();
        }
        delete item;
    }
}

TexteReglages *nomDeLigne(const QString &nom, QWidget *parent)
{
    auto *texte = new TexteReglages(nom, StyleKit::police(13.5, QFont::Medium), CharteReglages::texte1, parent);
    texte->uneLigne(true);
    return texte;
}

} // namespace

// --- VueLigneLancement

VueLigneLancement::VueLigneLancement(LigneLancement ligne, FocusPage &focus, int repere, QWidget *parent)
    : QWidget(parent)
    , ligne_(std::move(ligne))
{
    // Has to run before the field is created, since `ligne_.texte` is the text the field starts
    // with.
    ligne_.montrer();
    nom_ = nomDeLigne(ligne_.lancement.nomAppli, this);
    // Ignorée, la largeur voulue tomberait à zéro et le champ passerait sur le nom : sa largeur minimale compte.
    nom_->setSizePolicy(QSizePolicy::Preferred, nom_->sizePolicy().verticalPolicy());
    nom_->setMinimumWidth(140);
    champ_ = new ChampReglages(Localisation::texte(u"Arguments"), ligne_.texte, u"-scale 90"_s, true, Qt::ImhNone,
                               focus, repere, this);
    // Typing changes `ligne_` alone; `appliquer` runs when the field is validated. Text left
    // without validation therefore waits in `ligne_` until `appliquerLancements` or the departure
    // of the row.
    connect(champ_, &ChampReglages::texteModifie, this, [this](const QString &texte) { ligne_.taper(texte); });
    connect(champ_, &ChampReglages::valide, this, [this] { ligne_.appliquer(); });
    auto *corbeille = new BoutonIcone(u"trash"_s, Localisation::texte(u"Supprimer"), this);
    connect(corbeille, &QAbstractButton::clicked, this, [this] {
        if (ligne_.supprimer)
            ligne_.supprimer();
    });
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->addWidget(new LigneListe({nom_, champ_, corbeille}, {champ_}, this));
}

void VueLigneLancement::changerEntree(const LancementAppli &lancement)
{
    nom_->changerTexte(lancement.nomAppli);
    // Un changement fait ailleurs ne touche pas le texte montré.
    ligne_.lancement.nomAppli = lancement.nomAppli;
}

// --- VueReglagesFenetres

Branchement<QList<ChoixAppli>(const QStringList &enPlus)>
VueReglagesFenetres::Actions::applisDuRangeur(PortRangeur &rangeur)
{
    // The function returned keeps a reference, so the `PortRangeur` has to outlive it and the page
    // that holds it.
    return [&rangeur](const QStringList &enPlus) { return ChoixAppli::proposees(rangeur, enPlus); };
}

VueReglagesFenetres::VueReglagesFenetres(PortRangeur &rangeur, EtatReglages &etat, Actions actions, QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
    , actions_(std::move(actions))
    , modele_(rangeur, [&rangeur](const QString &appli) { return rangeur.nomAppli(appli); })
    , focus_(new FocusPage(this))
{
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(14);

    // 2. L'autorisation Accessibilité.
    conteneurAutorisation_ = new QWidget;
    pileNue(conteneurAutorisation_);
    pile_->addWidget(new CarteReglages({conteneurAutorisation_}, this));

    // 3. Les règles.
    conteneurRegles_ = new QWidget;
    pileNue(conteneurRegles_);
    // Both entries prepare a rule in the model and then call `ouvrirFiche`. The order counts:
    // without an edited rule in the model, `ouvrirFiche` returns without opening anything.
    ajoutRegle_ = new BoutonMenu(Localisation::texte(u"Ajouter une règle"), BoutonReglages::Genre::simple,
                                 BoutonMenu::Icone::ajout, std::nullopt, [this] {
                                     return QList<BoutonMenu::Choix>{
                                         {Localisation::texte(u"Grille vide"),
                                          [this] {
                                              modele_.grilleVide();
                                              ouvrirFiche();
                                          }},
                                         {Localisation::texte(u"Modèle : agents Telegram en 3 × 2 au-dessus de Claude"),
                                          [this] {
                                              modele_.modeleTelegram();
                                              ouvrirFiche();
                                          }},
                                     };
                                 });
    pile_->addWidget(new GroupeReglages(
        Localisation::texte(u"Ajustements"),
        Localisation::texte(u"Une règle découpe une zone d'un écran en grille et y range des fenêtres reconnues par "
                            u"leur application et leur titre. Elle passe après la disposition."),
        {conteneurRegles_, new PiedListe({ajoutRegle_})}, this));

    // 4. Les options de lancement.
    conteneurLancements_ = new QWidget;
    pileNue(conteneurLancements_);
    ajoutLancement_ = new BoutonMenu(
        Localisation::texte(u"Ajouter une application"), BoutonReglages::Genre::simple, BoutonMenu::Icone::ajout,
        Localisation::texte(u"Aucune application"), [this] {
            // Read inside the function, so each call sees the entries of the moment. An
            // application that already has one is left out, in keeping with `relireLancements`,
            // which shows a single row per application.
            const QStringList deja = modele_.identifiantsLancements();
            QList<BoutonMenu::Choix> choix;
            for (const ChoixAppli &appli : actions_.proposer({})) {
                if (deja.contains(appli.identifiant))
                    continue;
                choix.append({appli.nom, [this, appli] { modele_.ajouterLancement(appli.identifiant, appli.nom); }});
            }
            return choix;
        });
    pile_->addWidget(new GroupeReglages(
        Localisation::texte(u"Options de lancement"),
        Localisation::texte(u"Passées à l'application quand Pimlet la rouvre. Exemple : -scale 90 affiche Telegram "
                            u"Desktop à 90 %."),
        {conteneurLancements_, new PiedListe({ajoutLancement_})}, this));

    // 5. Les applications ignorées.
    conteneurIgnorees_ = new QWidget;
    pileNue(conteneurIgnorees_);
    ajoutIgnoree_ = new BoutonMenu(
        Localisation::texte(u"Ajouter une application"), BoutonReglages::Genre::simple, BoutonMenu::Icone::ajout,
        Localisation::texte(u"Aucune application"), [this] {
            QList<BoutonMenu::Choix> choix;
            for (const ChoixAppli &appli : actions_.proposer({})) {
                // Applications the model already counts as ignored are not offered a second time.
                if (modele_.ignoreeOuImposee(appli.identifiant))
                    continue;
                choix.append({appli.nom, [this, appli] { modele_.ajouterIgnoree(appli.identifiant, appli.nom); }});
            }
            return choix;
        });
    pile_->addWidget(new GroupeReglages(
        Localisation::texte(u"Applications ignorées"),
        Localisation::texte(u"Jamais enregistrées, rangées, rouvertes ni masquées, quel que soit l'espace de travail. "
                            u"Les Réglages Système, Installation, Pimlet et Chrome for Testing le sont toujours."),
        {conteneurIgnorees_, new PiedListe({ajoutIgnoree_})}, this));

    // 6. Le guide de Telegram Desktop, avec la version lue à la construction de la page.
    pile_->addWidget(new GroupeReglages(Localisation::texte(u"Fenêtres de conversation de Telegram"), std::nullopt,
                                        {new VueGuideTelegram(GuideTelegram{rangeur.versionTelegram()})}, this));

    // First filling of the page. The report can be read after the cards are in place because it is
    // inserted at index 0, not appended.
    relireRapport();
    relireAutorisation();
    relireRegles();
    relireLancements();
    relireIgnorees();
    // One signal covers the three lists, so a change to a rule also redraws the launch options.
    // That is why their rows must come through a redraw with their text.
    connect(&rangeur, &PortRangeur::reglagesChange, this, [this] {
        relireRegles();
        relireLancements();
        relireIgnorees();
    });
    connect(&rangeur, &PortRangeur::rapportChange, this, &VueReglagesFenetres::relireRapport);
    connect(&etat_, &EtatReglages::accessibiliteChange, this, &VueReglagesFenetres::relireAutorisation);
}

VueReglagesFenetres::~VueReglagesFenetres()
{
    // La page part (un autre onglet) : les arguments tapés sans Entrée s'appliquent, sans la redessiner.
    disconnect(&modele_.rangeur(), nullptr, this, nullptr);
    appliquerLancements();
    if (fiche_)
        fiche_->disconnect(this);
}

void VueReglagesFenetres::appliquerLancements()
{
    // Copiées d'abord : une application peut redessiner la liste.
    QList<LigneLancement> lignes;
    for (VueLigneLancement *vue : std::as_const(lancements_))
        lignes.append(vue->ligne());
    // From here only the copies count as modified. Applying one may redraw the list, and
    // `relireLancements` applies the rows it removes: without this reset, the same text could be
    // sent twice.
    for (VueLigneLancement *vue : std::as_const(lancements_))
        vue->ligne().modifie = false;
    for (LigneLancement &ligne : lignes)
        ligne.appliquer();
}

QList<VueLigneLancement *> VueReglagesFenetres::lignesLancement() const
{
    return lancements_;
}

void VueReglagesFenetres::relireRapport()
{
    const std::optional<PortRangeur::Rapport> rapport = modele_.rangeur().rapport();
    // A report always gets a new view. The old one leaves the layout now, although its deletion
    // waits for the event loop, and the pointer is cleared so that a page without a report keeps
    // none.
    if (rapport_) {
        pile_->removeWidget(rapport_);
        rapport_->hide();
        rapport_->deleteLater();
        rapport_ = nullptr;
    }
    if (!rapport)
        return;
    rapport_ = new VueRapport(*rapport, this);
    // Index 0 keeps the report above the permission card whenever it arrives.
    pile_->insertWidget(0, rapport_);
}

void VueReglagesFenetres::relireAutorisation()
{
    vider(conteneurAutorisation_);
    const LigneAutorisation ligne = LigneAutorisation::accessibilite(
        etat_.accessibilite(), actions_.demandeAccessibiliteMontree(), actions_.ouvrirAccessibilite);
    // Three outcomes: a badge when access is granted, a button when it is not and the line offers
    // one, otherwise nothing on the right. The instruction below is shown only while access is
    // missing.
    QList<QWidget *> droite;
    if (ligne.accordee) {
        droite.append(new Pastille(Pastille::Genre::accordee, Localisation::texte(u"Accordé")));
    } else if (ligne.bouton()) {
        auto *ouvrir = new BoutonReglages(Localisation::texte(u"Ouvrir les Réglages"), BoutonReglages::Genre::simple);
        // Adds the title of the line, so that the button makes sense when a screen reader
        // announces it on its own.
        ouvrir->setAccessibleName(ouvrir->text() + u" — "_s + ligne.titre);
        // The action is copied into the handler because `ligne` is local and gone by the time of
        // the click. It may be absent, hence the test before the call.
        connect(ouvrir, &QAbstractButton::clicked, this, [agir = ligne.ouvrir] {
            if (agir)
                (*agir)();
        });
        droite.append(ouvrir);
    }
    QWidget *detail = ligne.accordee ? nullptr
                                     : new DetailLigne(ligne.consigne, allureAvis(SorteAvis::avertissement).ton,
                                                       conteneurAutorisation_);
    conteneurAutorisation_->layout()->addWidget(
        new LigneReglage(ligne.titre, ligne.explication, detail, droite, conteneurAutorisation_));
}

QWidget *VueReglagesFenetres::ligneRegle(const LigneRegle &ligne)
{
    auto *colonne = new QWidget;
    // Le résumé passe à la ligne : la hauteur de la colonne suit sa largeur.
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    colonne->setSizePolicy(politique);
    auto *textes = new QVBoxLayout(colonne);
    textes->setContentsMargins(0, 0, 0, 0);
    textes->setSpacing(1);
    textes->addWidget(nomDeLigne(ligne.regle.nom, colonne));
    textes->addWidget(new TexteReglages(ligne.resume(), StyleKit::police(12), CharteReglages::texte2, colonne));
    // The fading covers the column of texts only: the switch, the pencil and the bin of an
    // inactive rule stay at full strength, since they can still be used.
    if (!ligne.regle.active) {
        auto *voile = new QGraphicsOpacityEffect(colonne);
        voile->setOpacity(StyleKit::opaciteInactive);
        colonne->setGraphicsEffect(voile);
    }
    auto *bascule = new StyleBascule(ligne.regle.nom, StyleBascule::Taille::petite);
    // Set before the connection. Otherwise each redraw of an active rule would call `activer`,
    // writing the setting again just for having shown it.
    bascule->setChecked(ligne.regle.active);
    // `activer` is copied, since `ligne` does not outlive the loop in `relireRegles`. The redraw
    // is queued because it gets rid of this very switch, which must first finish its signal.
    connect(bascule, &QAbstractButton::toggled, this, [this, activer = ligne.activer](bool valeur) {
        activer(valeur);
        // L'interrupteur montre toujours la règle gardée : refusé, il revient.
        QMetaObject::invokeMethod(this, &VueReglagesFenetres::relireRegles, Qt::QueuedConnection);
    });
    auto *crayon = new BoutonIcone(u"pencil"_s, Localisation::texte(u"Modifier"));
    connect(crayon, &QAbstractButton::clicked, this, [this, modifier = ligne.modifier] {
        // Goes first, like the model calls in the add menu: `ouvrirFiche` takes the rule to edit
        // from the model.
        modifier();
        ouvrirFiche();
    });
    auto *corbeille = new BoutonIcone(u"trash"_s, Localisation::texte(u"Supprimer"));
    connect(corbeille, &QAbstractButton::clicked, this, [supprimer = ligne.supprimer] { supprimer(); });
    return new LigneListe({colonne, bascule, crayon, corbeille}, {colonne});
}

void VueReglagesFenetres::relireRegles()
{
    vider(conteneurRegles_);
    lignesRegles_.clear();
    for (const LigneRegle &ligne : modele_.lignesRegles()) {
        QWidget *vue = ligneRegle(ligne);
        lignesRegles_.append(vue);
        conteneurRegles_->layout()->addWidget(vue);
        // Each row gets a divider, the last one included, because the foot with the add button
        // comes right below.
        conteneurRegles_->layout()->addWidget(new FiletCarte);
    }
}

void VueReglagesFenetres::relireLancements()
{
    const QList<LancementAppli> &entrees = modele_.rangeur().reglages().lancements;
    // Les lignes gardent le texte qu'on y tape tant que leur entrée reste : on les reprend par application.
    QHash<QString, VueLigneLancement *> gardees;
    for (VueLigneLancement *vue : std::as_const(lancements_))
        gardees.insert(vue->ligne().lancement.appli, vue);
    QLayout *disposition = conteneurLancements_->layout();
    // Only the layout items are deleted. The row widgets stay alive as children of the container
    // and are put back below, in the order of the entries.
    while (QLayoutItem *item = disposition->takeAt(0))
        delete item;
    // The dividers hold nothing worth keeping, so they are remade rather than matched with their
    // rows.
    for (QWidget *filet : std::as_const(filetsLancements_))
        filet->deleteLater();
    filetsLancements_.clear();
    QList<VueLigneLancement *> nouvelles;
    QSet<QString> vues;
    for (const LancementAppli &entree : entrees) {
        // Rows are matched by application, so there can be only one for each: the first entry wins
        // and later duplicates are not shown.
        if (vues.contains(entree.appli))
            continue;
        vues.insert(entree.appli);
        // `take` also removes the row from `gardees`, and returns null for an application without
        // one. With rows A, B, C and entries C, A, D, the rows of C and A are reused, D gets a new
        // one, and B is what remains after the loop.
        VueLigneLancement *vue = gardees.take(entree.appli);
        if (vue) {
            vue->changerEntree(entree);
        } else {
            const QString appli = entree.appli;
            // The callbacks hold the application's identifier and not a position, so they still
            // reach the right entry once the list has changed. The counter only goes up: a new row
            // never takes the focus mark of one that is still waiting to be deleted.
            vue = new VueLigneLancement(
                LigneLancement{entree,
                               [this, appli](const QStringList &liste) { modele_.changerArguments(appli, liste); },
                               [this, appli] { modele_.supprimerLancement(appli); },
                               {},
                               false},
                *focus_, ++prochainRepere_, conteneurLancements_);
        }
        nouvelles.append(vue);
        disposition->addWidget(vue);
        auto *filet = new FiletCarte(conteneurLancements_);
        filetsLancements_.append(filet);
        disposition->addWidget(filet);
    }
    // Replaced before the departing rows are applied below: that may change the settings and bring
    // control back into this function, which must then find the new list and not rows about to be
    // deleted.
    lancements_ = nouvelles;
    // Les lignes dont l'entrée est partie quittent la page : leur texte s'applique (et ne trouve plus rien).
    for (VueLigneLancement *partie : std::as_const(gardees)) {
        // Copied because the widget is on its way out; `gardees` is local, so the loop goes on
        // undisturbed even if applying redraws the page.
        LigneLancement ligne = partie->ligne();
        partie->hide();
        partie->deleteLater();
        ligne.appliquer();
    }
}

void VueReglagesFenetres::relireIgnorees()
{
    // These rows hold nothing typed, so they can be remade from scratch, unlike the launch rows.
    vider(conteneurIgnorees_);
    for (const AppliNommee &ignoree : modele_.rangeur().reglages().ignorees) {
        auto *nom = nomDeLigne(ignoree.nomAppli, nullptr);
        auto *corbeille = new BoutonIcone(u"trash"_s, Localisation::texte(u"Supprimer"));
        // The handler keeps its own copy of the identifier, because the entry it came from may be
        // gone when the bin is clicked.
        const QString appli = ignoree.appli;
        connect(corbeille, &QAbstractButton::clicked, this, [this, appli] { modele_.supprimerIgnoree(appli); });
        conteneurIgnorees_->layout()->addWidget(new LigneListe({nom, corbeille}, {nom}));
        conteneurIgnorees_->layout()->addWidget(new FiletCarte);
    }
}

void VueReglagesFenetres::ouvrirFiche()
{
    // Nothing is being edited in the model, so there is nothing to show.
    if (!modele_.regleEditee())
        return;
    // One sheet at a time. The old one is disconnected before `reject`, because its `finished`
    // would otherwise call `fermerFiche` while the model already holds the next rule to edit.
    // Rejecting it drops its unsaved changes.
    if (fiche_) {
        fiche_->disconnect(this);
        fiche_->reject();
        fiche_->deleteLater();
    }
    // The screens are read at this moment; one plugged in while the sheet is open appears in its
    // menu only after reopening.
    EditeurRegle editeur(*modele_.regleEditee(), modele_.rangeur().ecrans());
    auto *fiche = new VueEditeurRegle(
        std::move(editeur), actions_.proposer, [this](const RegleGrille &regle) { modele_.enregistrer(regle); },
        etat_.fenetres(), window());
    // `open` returns at once, so the sheet has to live on the heap; with this attribute Qt deletes
    // it when it closes.
    fiche->setAttribute(Qt::WA_DeleteOnClose);
    // Connected after the sheet's own handler, which its constructor set up. Qt calls them in that
    // order, so a saved rule reaches `modele_.enregistrer` before `fermerFiche` runs.
    connect(fiche, &QDialog::finished, this, [this] { modele_.fermerFiche(); });
    fiche_ = fiche;
    fiche->open();
}

} // namespace corvane
