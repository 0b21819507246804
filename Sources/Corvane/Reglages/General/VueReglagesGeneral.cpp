/*
 * Builds the General settings page as one column and keeps it in step with the settings state.
 * State flows one way: a change signal calls a refresh method, which asks ModeleGeneral for plain
 * values and writes them into the widgets. Clicks go the other way, to the state, the update
 * manager or the callbacks in ActionsGeneral. Handlers listen to clicked or activated, which Qt
 * does not emit for setChecked or setCurrentIndex, so a refresh never triggers an action by
 * itself. The update group and the permission rows repeat this pattern on a smaller scale, each
 * with its own refresh.
 */
#include "Corvane/Reglages/General/VueReglagesGeneral.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/General/BandeauRaccourci.h"
#include "Corvane/Reglages/General/CartesRaccourci.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/MenuReglages.h"
#include "Corvane/Reglages/Kit/Pastille.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QComboBox>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Un geste sans action donnée (les images des vérifications) se dit au journal plutôt que de ne rien faire.
void faire(const BranchementFacultatif<void()> &action, const char *geste)
{
    if (action)
        (*action)();
    else
        qCWarning(Journal::general(), "réglages : %s indisponible ici", geste);
}

// Amber and error go through allureAvis, so a detail line here takes the same tone as a notice of
// the matching kind. Neutral, or a value outside the enum, falls out of the switch to the neutral
// tone.
DetailLigne::Ton ton(ModeleGeneral::Ton ton)
{
    switch (ton) {
    case ModeleGeneral::Ton::ambre:
        return allureAvis(SorteAvis::avertissement).ton;
    case ModeleGeneral::Ton::erreur:
        return allureAvis(SorteAvis::echec).ton;
    case ModeleGeneral::Ton::neutre:
        break;
    }
    return DetailLigne::Ton::neutre;
}

// Une colonne sans marge pour les lignes de détail d'une ligne.
QWidget *colonneDetails(QWidget *parent)
{
    auto *colonne = new QWidget(parent);
    auto *disposition = new QVBoxLayout(colonne);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(2);
    return colonne;
}

} // namespace

// --- ActionsGeneral

Branchement<QStringList()> ActionsGeneral::languesDuSysteme()
{
    // The system is queried on each call, not once when the callback is made, so a later call sees
    // the list as it is then.
    return [] { return QLocale::system().uiLanguages(); };
}

ActionsGeneral ActionsGeneral::sansDelegue()
{
    // Designated initialisers must follow the declaration order in ActionsGeneral, so a new field
    // goes at the same place in both. The three nullopt entries hide their buttons, while
    // panneauDisponible answers true so that the keyboard path stays reachable and ends in the
    // log.
    return ActionsGeneral{
        .retenirLangue = [](const ChoixLangue &) {},
        .languesPreferees = languesDuSysteme(),
        .ouvrirOuvertureSession = std::nullopt,
        .ouvrirAccessibilite = std::nullopt,
        .ouvrirAccesComplet = std::nullopt,
        .ouvrirPanneauClavier =
            [](ModeleGeneral::PanneauClavier) {
                qCWarning(Journal::general(), "réglages : réglages du clavier indisponibles ici");
            },
        .panneauDisponible = [](ModeleGeneral::PanneauClavier) { return true; },
        .demandeAccessibiliteMontree = [] { return false; },
        .ouvrirAdresse =
            [](const Adresse &) {
                qCWarning(Journal::general(), "réglages : page de téléchargement indisponible ici");
            },
    };
}

// --- GroupeMisesAJour

GroupeMisesAJour::GroupeMisesAJour(MisesAJour &misesAJour, Branchement<void(const Adresse &)> ouvrirAdresse,
                                   QWidget *parent)
    : QWidget(parent)
    , misesAJour_(misesAJour)
{
    // The same computation as in actualiser(): the values are taken here once because the rows
    // need their texts at construction.
    const ModeleGeneral::GroupeMisesAJour modele =
        ModeleGeneral::groupeMisesAJour(ModeleGeneral::entreeMisesAJour(misesAJour_));
    const QString titreAutomatique = Localisation::texte(u"Installer les mises à jour automatiquement");
    interrupteur_ = new StyleBascule(titreAutomatique, StyleBascule::Taille::normale);
    interrupteur_->setChecked(modele.automatique);
    interrupteur_->setEnabled(modele.actif);
    automatique_ = new LigneReglage(titreAutomatique, modele.explication, nullptr, {interrupteur_});
    bouton_ = new BoutonReglages(modele.bouton, BoutonReglages::Genre::simple);
    bouton_->setVisible(modele.actif);
    version_ = new LigneReglage(Localisation::texte(u"Version installée"), modele.version, nullptr, {bouton_});
    QList<QWidget *> contenu{automatique_, new FiletCarte, version_};
    // Without an address, neither the separator nor the row is added and telecharger_ stays null,
    // so code using boutonTelechargement() must test it. The address is read once here;
    // actualiser() does not revisit this row.
    if (const std::optional<Adresse> adresse = MisesAJour::adresseTelechargement()) {
        telecharger_ = new BoutonReglages(Localisation::texte(u"Télécharger Pimlet"), BoutonReglages::Genre::simple);
        contenu.append(new FiletCarte);
        contenu.append(new LigneReglage(Localisation::texte(u"Sur un autre Mac"),
                                        Localisation::texte(u"La dernière version de Pimlet, à télécharger depuis le "
                                                            u"site."),
                                        nullptr, {telecharger_}));
        // The address is copied into the closure because the optional lives only as long as this
        // if block, whereas the click comes later.
        connect(telecharger_, &QAbstractButton::clicked, this,
                [ouvrirAdresse, adresse = *adresse] { ouvrirAdresse(adresse); });
    }
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(new GroupeReglages(Localisation::texte(u"Mises à jour"), std::nullopt, contenu, this));

    // Le même choix que celui de la question : enregistré, appliqué au cadre, puis une vérification de fond
    // (rien quand une installation attend déjà) ou un nouveau cycle.
    connect(interrupteur_, &QAbstractButton::clicked, this, [this](bool allume) {
        // Qt has already flipped the switch when clicked arrives. The explicit refresh after
        // choisir() puts it back on what the manager really holds, even if the choice led to no
        // change signal.
        misesAJour_.choisir(allume ? ChoixMiseAJour::automatique : ChoixMiseAJour::demander);
        actualiser();
    });
    connect(bouton_, &QAbstractButton::clicked, this, [this] { misesAJour_.rechercher(); });
    // The braces form one list of member pointers, so the signals must share a single signature;
    // one with other parameters needs its own connect. Each of them leads to a full refresh, so
    // their order of arrival does not matter.
    for (const auto signal : {&MisesAJour::choixChange, &MisesAJour::versionPreteChange,
                              &MisesAJour::versionTrouveeChange, &MisesAJour::derniereVerificationChange,
                              &MisesAJour::installationRateeChange, &MisesAJour::miseAJourEnPanneChange})
        connect(&misesAJour_, signal, this, &GroupeMisesAJour::actualiser);
}

// Rewrites everything that depends on the manager, whatever signal came, so there is no partial
// state to track between calls.
void GroupeMisesAJour::actualiser()
{
    const ModeleGeneral::GroupeMisesAJour modele =
        ModeleGeneral::groupeMisesAJour(ModeleGeneral::entreeMisesAJour(misesAJour_));
    interrupteur_->setChecked(modele.automatique);
    interrupteur_->setEnabled(modele.actif);
    automatique_->explication()->changerTexte(modele.explication);
    version_->explication()->changerTexte(modele.version);
    bouton_->setText(modele.bouton);
    // The accessible name is set along with the label, otherwise a screen reader could go on
    // announcing the previous action.
    bouton_->setAccessibleName(modele.bouton);
    bouton_->setVisible(modele.actif);
    // A new label can need another width; this tells the enclosing layout to ask for the size
    // again.
    bouton_->updateGeometry();
}

// --- LigneAutorisationReglages

LigneAutorisationReglages::LigneAutorisationReglages(std::function<ModeleGeneral::LigneAutorisationGenerale()> modele,
                                                     BranchementFacultatif<void()> ouvrir, QWidget *parent,
                                                     PlaceBouton place)
    : QWidget(parent)
    , modele_(std::move(modele))
    , panneau_(ouvrir.has_value())
{
    // The parameter was moved from in the initialiser list, so the member is called here. It must
    // hold a function: calling an empty std::function throws.
    const ModeleGeneral::LigneAutorisationGenerale valeurs = modele_();
    pastille_ = new Pastille(valeurs.accordee ? Pastille::Genre::accordee : Pastille::Genre::aDonner, valeurs.pastille);
    bouton_ = new BoutonReglages(Localisation::texte(u"Ouvrir les Réglages"), BoutonReglages::Genre::or_);
    consigne_ = new DetailLigne(valeurs.consigne.value_or(QString()), DetailLigne::Ton::neutre);
    // The two placements differ only in where the button goes: stacked below the instruction
    // inside the detail widget, or beside the badge among the controls on the right.
    if (place == PlaceBouton::sousConsigne) {
        auto *detail = new QWidget;
        auto *pile = new QVBoxLayout(detail);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(8);
        pile->addWidget(consigne_);
        // Left alignment keeps the button at its own width; without it the vertical layout could
        // stretch it across the column.
        pile->addWidget(bouton_, 0, Qt::AlignLeft);
        ligne_ = new LigneReglage(valeurs.titre, valeurs.explication, detail, {pastille_}, this);
    } else {
        ligne_ = new LigneReglage(valeurs.titre, valeurs.explication, consigne_, {pastille_, bouton_}, this);
    }
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(ligne_);
    // The callback lives in this closure, while panneau_ remembers only whether there was one.
    // With none the button stays hidden, so the log message is reached only by a click sent from
    // code.
    connect(bouton_, &QAbstractButton::clicked, this, [ouvrir] { faire(ouvrir, "ouverture d'une autorisation"); });
    // Visibility of the instruction and the button is decided only in actualiser(), so the
    // constructor has to end with it.
    actualiser();
}

// Calls the model function again and applies its answer. The row connects to no state signal
// itself: its owner must call this when the permission changes.
void LigneAutorisationReglages::actualiser()
{
    const ModeleGeneral::LigneAutorisationGenerale valeurs = modele_();
    pastille_->definir(valeurs.accordee ? Pastille::Genre::accordee : Pastille::Genre::aDonner, valeurs.pastille);
    consigne_->changerTexte(valeurs.consigne.value_or(QString()));
    consigne_->setVisible(valeurs.consigne.has_value());
    // Both conditions are needed: the model asks for the button, and there is a panel to open. If
    // the model says true but no callback was given, the button stays hidden.
    bouton_->setVisible(valeurs.boutonReglages && panneau_);
}

// --- VueReglagesGeneral

VueReglagesGeneral::VueReglagesGeneral(EtatReglages &etat, MisesAJour *misesAJour, Localisation &localisation,
                                       ActionsGeneral actions, QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
    , localisation_(localisation)
    , actions_(std::move(actions))
{
    // The actions parameter has been moved into actions_, so everything below reads the member.
    setObjectName(u"general"_s);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(14);

    bandeau_ = new BandeauRaccourci(etat_, this);
    // The banner must stay first, at index 0: actualiserCarte() inserts its card at index 1, right
    // beneath it.
    colonne_->addWidget(bandeau_);

    // « Au quotidien » : l'ouverture à la session, puis la langue.
    const QString titreOuverture = Localisation::texte(u"Ouvrir Pimlet à l'ouverture de session");
    boutonOuverture_ = new BoutonReglages(Localisation::texte(u"Ouvrir les Réglages"), BoutonReglages::Genre::or_);
    interrupteurOuverture_ = new StyleBascule(titreOuverture, StyleBascule::Taille::normale);
    // Starts empty; actualiserOuverture() fills and empties it as the state changes.
    detailOuverture_ = colonneDetails(nullptr);
    ouverture_ = new LigneReglage(
        titreOuverture,
        Localisation::texte(u"Il est prêt dès que vous allumez votre Mac, et remet vos fenêtres en place."),
        detailOuverture_, {boutonOuverture_, interrupteurOuverture_});
    langues_ = new MenuReglages;
    langues_->setAccessibleName(Localisation::texte(u"Langue"));
    const ModeleGeneral::MenuLangues menu = ModeleGeneral::menuLangues(localisation_.choix(), languesPreferees());
    // Kept because choisirLangue() later looks up the chosen entry in this list by the index
    // stored in the menu item.
    entreesLangues_ = menu.entrees;
    // Each item carries its index in entreesLangues_ as data, since the separator added next
    // shifts the row numbers away from the entry numbers.
    for (qsizetype i = 0; i < menu.entrees.size(); ++i)
        langues_->addItem(menu.entrees.at(i).texte, QVariant::fromValue(i));
    // Sets entry 0 apart from the others, which all move down one row.
    langues_->insertSeparator(1);
    // Entry 0 keeps row 0 and the rest gain one for the separator: entry 1 is at row 2, entry 3 at
    // row 4.
    langues_->setCurrentIndex(menu.choisie == 0 ? 0 : int(menu.choisie) + 1);
    auto *langue = new LigneReglage(Localisation::texte(u"Langue"),
                                    Localisation::texte(u"Celle des menus, de la barre et des Réglages. Sept langues "
                                                        u"au choix."),
                                    nullptr, {langues_});
    colonne_->addWidget(new GroupeReglages(Localisation::texte(u"Au quotidien"), std::nullopt,
                                           {ouverture_, new FiletCarte, langue}, this));

    // « Autorisations ».
    accessibilite_ = new LigneAutorisationReglages(
        [this] { return ModeleGeneral::accessibilite(etat_.accessibilite(), actions_.demandeAccessibiliteMontree()); },
        actions_.ouvrirAccessibilite);
    // The closure reads the state each time it is called, so a refresh of the row sees the current
    // value and not the one from construction.
    accesComplet_ = new LigneAutorisationReglages([this] { return ModeleGeneral::accesComplet(etat_.accesComplet()); },
                                                  actions_.ouvrirAccesComplet);
    colonne_->addWidget(new GroupeReglages(
        Localisation::texte(u"Autorisations"),
        Localisation::texte(u"macOS vous demande votre accord. Pimlet ne lit que ce dont il a besoin."),
        {accessibilite_, new FiletCarte, accesComplet_}, this));

    // Without a manager, misesAJour_ stays null and the column ends with the permissions.
    if (misesAJour) {
        misesAJour_ = new GroupeMisesAJour(*misesAJour, actions_.ouvrirAdresse, this);
        colonne_->addWidget(misesAJour_);
    }

    // The order matters: the entry is changed first, then ouvertureSession() is read again to
    // settle the wish. Switched on but refused, it reads false and a pending wish becomes false.
    // Switched off with only a wish, false and false skip reglerOuvertureSession and just clear
    // the wish.
    connect(interrupteurOuverture_, &QAbstractButton::clicked, this, [this](bool allume) {
        // Éteint alors que seul le souhait de l'accueil l'allumait : l'entrée n'est pas là, le souhait s'éteint.
        if (allume || etat_.ouvertureSession())
            etat_.reglerOuvertureSession(allume);
        // L'accueil ouvert suit ce que la page a fait : l'entrée en place, ou plus de souhait.
        if (etat_.souhaitOuvertureSession())
            etat_.definirSouhaitOuvertureSession(allume && etat_.ouvertureSession());
        // Refusé, l'interrupteur revient à l'état réel que l'état vient de relire.
        actualiserOuverture();
    });
    connect(boutonOuverture_, &QAbstractButton::clicked, this,
            [this] { faire(actions_.ouvrirOuvertureSession, "réglages de l'ouverture de session"); });
    // activated comes only from a choice by the user, so the setCurrentIndex above could not pass
    // for a change of language.
    connect(langues_, &QComboBox::activated, this, &VueReglagesGeneral::choisirLangue);
    for (const auto signal : {&EtatReglages::ouvertureSessionChange, &EtatReglages::ouvertureAApprouverChange,
                              &EtatReglages::messageOuvertureChange, &EtatReglages::souhaitOuvertureSessionChange})
        connect(&etat_, signal, this, &VueReglagesGeneral::actualiserOuverture);
    // Either signal refreshes both rows, which costs little and spares a handler for each.
    for (const auto signal : {&EtatReglages::accessibiliteChange, &EtatReglages::accesCompletChange})
        connect(&etat_, signal, this, &VueReglagesGeneral::actualiserAutorisations);
    for (const auto signal : {&EtatReglages::raccourciPrisChange, &EtatReglages::aidePartageChange})
        connect(&etat_, signal, this, &VueReglagesGeneral::actualiserCarte);
    // These first calls come once the widgets they touch exist. The permission rows are not
    // refreshed here because each did it in its own constructor.
    actualiserCarte();
    actualiserOuverture();
}

QStringList VueReglagesGeneral::languesPreferees() const
{
    // Building the menu and applying a choice both go through here, so they draw on the same
    // source.
    return actions_.languesPreferees();
}

// Rebuilds the card from scratch on each change rather than updating it; at most one is in the
// column.
void VueReglagesGeneral::actualiserCarte()
{
    // Une carte peut partir depuis l'un de ses boutons : elle est détruite au tour suivant.
    if (carte_) {
        // The old card lives until control returns to the event loop, so it must leave the screen
        // and the layout now, or it would stand beside its replacement.
        carte_->hide();
        colonne_->removeWidget(carte_);
        carte_->deleteLater();
        carte_ = nullptr;
    }
    const auto repli = [this] { etat_.utiliserRepli(); };
    // A taken shortcut wins over a shared one: when both are present, only the first gets a card.
    // With neither, carte_ stays null.
    if (const std::optional<AideRaccourciPris> &pris = etat_.raccourciPris()) {
        carte_ = new CarteRaccourciPris(
            *pris, repli, [this](ModeleGeneral::PanneauClavier panneau) { actions_.ouvrirPanneauClavier(panneau); },
            actions_.panneauDisponible(ModeleGeneral::panneauPour(*pris)), this);
    } else if (const std::optional<AideRaccourciPartage> &partage = etat_.aidePartage()) {
        carte_ = new CarteRaccourciPartage(*partage, repli, this);
    }
    if (carte_)
        colonne_->insertWidget(1, carte_);
}

// Brings the switch, button and detail lines back to the state, including after a click that was
// refused.
void VueReglagesGeneral::actualiserOuverture()
{
    const ModeleGeneral::LigneOuverture ligne =
        ModeleGeneral::ligneOuverture(etat_.ouvertureSession(), etat_.souhaitOuvertureSession(),
                                      etat_.ouvertureAApprouver(), etat_.messageOuverture());
    interrupteurOuverture_->setChecked(ligne.allumee);
    boutonOuverture_->setVisible(ligne.boutonReglages && actions_.ouvrirOuvertureSession.has_value());
    // The cast holds because colonneDetails() gives this widget a QVBoxLayout; another layout type
    // there would break it.
    auto *disposition = static_cast<QVBoxLayout *>(detailOuverture_->layout());
    // takeAt hands over the item, and deleting a layout item does not delete its widget, hence two
    // deletes, the widget first since it is reached through the item. Deleting at once also keeps
    // old lines out of detailsOuverture().
    while (QLayoutItem *element = disposition->takeAt(0)) {
        delete element->widget();
        delete element;
    }
    for (const ModeleGeneral::Detail &detail : ligne.details)
        disposition->addWidget(new DetailLigne(detail.texte, ton(detail.ton), detailOuverture_));
    detailOuverture_->setVisible(!ligne.details.isEmpty());
}

QList<DetailLigne *> VueReglagesGeneral::detailsOuverture() const
{
    // Relies on actualiserOuverture() giving each line detailOuverture_ as parent; lines nested
    // deeper would not be found.
    return detailOuverture_->findChildren<DetailLigne *>(Qt::FindDirectChildrenOnly);
}

void VueReglagesGeneral::actualiserAutorisations()
{
    accessibilite_->actualiser();
    accesComplet_->actualiser();
}

void VueReglagesGeneral::choisirLangue(int index)
{
    // index is a row of the menu, separator included, so the entry comes from the item data: row 4
    // gives entry 3.
    const qsizetype entree = langues_->itemData(index).value<qsizetype>();
    // Guards the at() below, which requires an index inside the list.
    if (entree < 0 || entree >= entreesLangues_.size())
        return;
    // Toute la fenêtre est refaite dans la nouvelle langue : ce menu part au tour suivant.
    ModeleGeneral::choisirLangue(localisation_, entreesLangues_.at(entree).valeur, languesPreferees(),
                                 actions_.retenirLangue);
}

} // namespace corvane
