#include "Corvane/Reglages/VueReglages.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Reglages/Compte/VueReglagesCompte.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Fenetres/VueReglagesFenetres.h"
#include "Corvane/Reglages/Kit/BoutonSection.h"
#include "Corvane/Reglages/Kit/CarteIdentite.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/EnteteSection.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/PagesWeb/VueReglagesPages.h"
#include "Corvane/Reglages/Raccourcis/VueReglagesRaccourcis.h"
#include "Corvane/Reglages/TextesRapides/VueReglagesTextesRapides.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le bandeau : le titre de l'onglet sur une ligne, 13,5 demi-gras, tu pour l'accessibilité (l'en-tête de la
// page redit le titre).
TexteReglages *bandeau(QWidget *parent)
{
    auto *texte = new TexteReglages(QString(), StyleKit::police(13.5, QFont::DemiBold), CharteReglages::texte1, parent);
    texte->uneLigne(true);
    StyleKit::declarerAccessible(texte, QAccessible::StaticText, true);
    return texte;
}

// Sort le widget de la fenêtre tout de suite et le détruit au tour suivant : celui qui a déclenché le
// remplacement (un bouton de la page, un menu de langue) peut être encore dans son signal.
void retirer(QLayout &disposition, QWidget *ancien, QWidget *nouveau)
{
    if (QLayoutItem *item = disposition.replaceWidget(ancien, nouveau))
        delete item;
    ancien->hide();
    ancien->setParent(nullptr);
    ancien->deleteLater();
}

} // namespace

// --- IdentiteSuivie

IdentiteSuivie::IdentiteSuivie(MisesAJour &misesAJour, QWidget *parent)
    : QWidget(parent)
    , misesAJour_(misesAJour)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    const ModeleReglages::Identite identite = valeurs();
    carte_ = new CarteIdentite(identite.version, identite.etat, identite.etatEnAttente, this);
    disposition->addWidget(carte_);
    // Tout ce que publie le gestionnaire et dont dépend l'état signalé.
    for (const auto signal : {&MisesAJour::choixChange, &MisesAJour::versionPreteChange,
                              &MisesAJour::versionTrouveeChange, &MisesAJour::derniereVerificationChange})
        connect(&misesAJour_, signal, this, &IdentiteSuivie::relire);
}

ModeleReglages::Identite IdentiteSuivie::valeurs() const
{
    return ModeleReglages::identite(MisesAJour::version(), misesAJour_.etatSignale());
}

void IdentiteSuivie::relire()
{
    const ModeleReglages::Identite identite = valeurs();
    carte_->changer(identite.version, identite.etat, identite.etatEnAttente);
}

// --- BarreLateraleReglages

BarreLateraleReglages::BarreLateraleReglages(EtatReglages &etat, MisesAJour *misesAJour, QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
{
    setFixedWidth(largeur);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(12, 40, 12, 12);
    disposition->setSpacing(12);
    if (misesAJour)
        disposition->addWidget(new IdentiteSuivie(*misesAJour, this));
    else
        disposition->addWidget(new CarteIdentite(ModeleReglages::identite(MisesAJour::version()).version));
    boutons_ = new QVBoxLayout;
    boutons_->setSpacing(2);
    const QList<ModeleReglages::Section> sections = ModeleReglages::sections(etat_.onglet());
    for (const ModeleReglages::Section &section : sections) {
        const OngletReglages onglet = section.onglet;
        auto *bouton = new BoutonSection(
            section.titre, section.symbole, section.couleur, section.choisie,
            [this, onglet] { etat_.setOnglet(onglet); }, this);
        sections_[std::size_t(onglet)] = bouton;
        boutons_->addWidget(bouton);
    }
    disposition->addLayout(boutons_);
    disposition->addStretch(1);
    connect(&etat_, &EtatReglages::ongletChange, this, [this] { montrerOnglet(etat_.onglet()); });
}

BoutonSection *BarreLateraleReglages::bouton(OngletReglages onglet) const
{
    return sections_[std::size_t(onglet)];
}

void BarreLateraleReglages::montrerOnglet(OngletReglages onglet)
{
    BoutonSection *choisie = sections_[std::size_t(onglet)];
    // Le clavier de la fenêtre, même cachée : rouverte sur un autre onglet, elle ne le rend pas à l'ancien.
    QWidget *clavier = window()->focusWidget();
    for (const OngletReglages autre : ongletsReglages) {
        BoutonSection *section = sections_[std::size_t(autre)];
        section->changerChoix(autre == onglet);
        // Le clavier suit l'onglet choisi d'ailleurs : l'anneau ne reste pas sur l'ancien.
        if (section != choisie && section == clavier)
            choisie->prendreFocusDe(*section);
    }
}

void BarreLateraleReglages::clavierSurLOngletChoisi()
{
    if (!window()->focusWidget())
        bouton(etat_.onglet())->setFocus(Qt::OtherFocusReason);
}

void BarreLateraleReglages::showEvent(QShowEvent *evenement)
{
    // À l'ouverture, le clavier qui ne tient rien encore va à l'onglet choisi, pas au premier de la chaîne : un
    // seul bouton a l'air choisi, et Tab part de là.
    clavierSurLOngletChoisi();
    QWidget::showEvent(evenement);
}

bool BarreLateraleReglages::event(QEvent *evenement)
{
    // De même quand la fenêtre revient au premier plan sans clavier : le contrôle qui le tenait, fenêtre en
    // arrière, est parti avec la page qu'une publication a refaite (« Enregistrer mes fenêtres maintenant » grisé
    // le temps de l'enregistrement par la barre, puis l'interrupteur qui l'avait pris, remplacé). Qt donnerait le
    // clavier au premier de la chaîne, « Général », après l'arrivée de cet évènement.
    if (evenement->type() == QEvent::WindowActivate)
        clavierSurLOngletChoisi();
    return QWidget::event(evenement);
}

void BarreLateraleReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), CharteReglages::barre.couleur());
    // Le filet d'un point le long du bord droit.
    peintre.fillRect(QRect(width() - 1, 0, 1, height()), CharteReglages::trait.couleur());
}

// --- VueReglages

VueReglages::Magasins VueReglages::Magasins::sansDelegue(EtatReglages &etat)
{
    return Magasins{.etat = etat,
                    .ouvrirAccesNavigateur = [](Navigateur) {},
                    .general = ActionsGeneral::sansDelegue(),
                    .ouvrirAccessibilite = std::nullopt,
                    .demandeAccessibiliteMontree = [] { return false; }};
}

VueReglages::VueReglages(Magasins magasins, bool sansDefilement, Localisation &localisation, QWidget *parent)
    : QWidget(parent)
    , magasins_(magasins)
    , sansDefilement_(sansDefilement)
    , localisation_(localisation)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(0);
    if (sansDefilement_)
        setFixedWidth(largeur);
    else
        setFixedSize(largeur, hauteur);
    construire();
    // Une autre apparence : les couleurs de la charte se relisent au dessin.
    CharteReglages::repeindre(this);
    // Une autre langue : tout le contenu est refait, chaque texte cherché de nouveau, l'état propre des pages
    // oublié.
    connect(&localisation_, &Localisation::langueChangee, this, &VueReglages::construire);
    connect(&magasins_.etat, &EtatReglages::ongletChange, this, [this] { montrerOnglet(magasins_.etat.onglet()); });
}

void VueReglages::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CharteReglages::fenetre.couleur());
}

void VueReglages::construire()
{
    ++constructions_;
    setLocale(localisation_.locale());
    auto *corps = new QWidget(this);
    auto *rangee = new QHBoxLayout(corps);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(0);
    barre_ = new BarreLateraleReglages(magasins_.etat, magasins_.misesAJour, corps);
    rangee->addWidget(barre_);

    auto *droite = new QWidget(corps);
    colonne_ = new QVBoxLayout(droite);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    auto *boiteBandeau = new QWidget(droite);
    boiteBandeau->setFixedHeight(52);
    auto *ligneBandeau = new QHBoxLayout(boiteBandeau);
    ligneBandeau->setContentsMargins(24, 0, 24, 0);
    bandeau_ = bandeau(boiteBandeau);
    ligneBandeau->addWidget(bandeau_, 1, Qt::AlignVCenter);
    colonne_->addWidget(boiteBandeau);
    colonne_->addWidget(new FiletCarte(droite));
    rangee->addWidget(droite, 1);

    page_ = nullptr;
    defilement_ = nullptr;
    if (corps_) {
        retirer(*layout(), corps_, corps);
    } else {
        layout()->addWidget(corps);
    }
    corps_ = corps;
    montrerOnglet(magasins_.etat.onglet());
}

void VueReglages::montrerOnglet(OngletReglages onglet)
{
    bandeau_->changerTexte(ModeleReglages::bandeau(onglet));
    // Chaque onglet repart d'une page neuve, en haut de son défilement.
    QWidget *ancienne = defilement_ ? static_cast<QWidget *>(defilement_) : static_cast<QWidget *>(page_);
    QWidget *page = creerPage(onglet);
    QWidget *posee = page;
    QScrollArea *defilement = nullptr;
    if (!sansDefilement_) {
        defilement = new QScrollArea;
        defilement->setFrameShape(QFrame::NoFrame);
        // Le défilement n'est pas un arrêt du clavier : il n'a rien pour le montrer, et Tab fait déjà défiler
        // jusqu'au contrôle suivant.
        defilement->setFocusPolicy(Qt::NoFocus);
        defilement->setWidgetResizable(true);
        defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->setWidget(page);
        // Le fond de la fenêtre passe sous la page : ni la vue du défilement ni la page (que setWidget remplit)
        // ne peignent le leur.
        defilement->viewport()->setAutoFillBackground(false);
        page->setAutoFillBackground(false);
        posee = defilement;
    }
    if (ancienne) {
        // Le clavier était dans la page qui part : il va au bouton de l'onglet, pas au premier venu.
        if (ancienne->isAncestorOf(window()->focusWidget()))
            barre_->bouton(onglet)->setFocus(Qt::OtherFocusReason);
        retirer(*colonne_, ancienne, posee);
    } else {
        colonne_->addWidget(posee, 1);
    }
    page_ = page;
    defilement_ = defilement;
}

QWidget *VueReglages::creerPage(OngletReglages onglet)
{
    auto *page = new QWidget;
    page->setObjectName(brut(onglet));
    auto *disposition = new QVBoxLayout(page);
    disposition->setContentsMargins(28, 20, 28, 22);
    disposition->setSpacing(14);
    const ModeleReglages::Entete entete = ModeleReglages::entete(onglet);
    // Le bouton que le modèle donne à l'en-tête ; sans le magasin qu'il crée, pas de bouton.
    QWidget *action = nullptr;
    switch (entete.action) {
    case ModeleReglages::ActionEntete::aucune:
        break;
    case ModeleReglages::ActionEntete::nouveauRaccourci:
        if (magasins_.raccourcis)
            action = new BoutonNouveauRaccourci(*magasins_.raccourcis);
        break;
    case ModeleReglages::ActionEntete::nouveauTexteRapide:
        if (magasins_.textesRapides)
            action = new BoutonNouveauTexteRapide(*magasins_.textesRapides);
        break;
    case ModeleReglages::ActionEntete::enregistrerFenetres:
        if (magasins_.rangeur)
            action = new BoutonEnregistrerFenetres(*magasins_.rangeur);
        break;
    }
    disposition->addWidget(new EnteteSection(entete.titre, entete.introduction, action, page));
    // Chaque onglet pose sa page sous l'en-tête. Sans son magasin, une page n'a que son en-tête : les vérifications
    // donnent au besoin `Compte::horsLigneEssai`. Sans `default` : un onglet ajouté sans sa page ne compile pas.
    switch (onglet) {
    case OngletReglages::general:
        disposition->addWidget(
            new VueReglagesGeneral(magasins_.etat, magasins_.misesAJour, localisation_, magasins_.general, page));
        break;
    case OngletReglages::raccourcis:
        if (magasins_.raccourcis)
            disposition->addWidget(new VueReglagesRaccourcis(*magasins_.raccourcis, magasins_.icones,
                                                             magasins_.etat.planificateur(), magasins_.etat.fenetres(),
                                                             magasins_.alfred, page));
        break;
    case OngletReglages::textes:
        if (magasins_.textesRapides)
            disposition->addWidget(
                new VueReglagesTextesRapides(*magasins_.textesRapides, magasins_.etat.planificateur(),
                                             magasins_.etat.fenetres(), magasins_.ouvrirAccessibilite, page));
        break;
    case OngletReglages::espaces:
        if (magasins_.rangeur)
            disposition->addWidget(new VueReglagesEspaces(*magasins_.rangeur, magasins_.etat, page));
        break;
    case OngletReglages::fenetres:
        if (magasins_.rangeur) {
            const VueReglagesFenetres::Actions actions{
                .proposer = VueReglagesFenetres::Actions::applisDuRangeur(*magasins_.rangeur),
                .ouvrirAccessibilite = magasins_.ouvrirAccessibilite,
                .demandeAccessibiliteMontree = magasins_.demandeAccessibiliteMontree};
            disposition->addWidget(new VueReglagesFenetres(*magasins_.rangeur, magasins_.etat, actions, page));
        }
        break;
    case OngletReglages::pages:
        if (magasins_.pagesWeb)
            disposition->addWidget(
                new VueReglagesPages(*magasins_.pagesWeb, magasins_.etat, magasins_.ouvrirAccesNavigateur, page));
        break;
    case OngletReglages::compte:
        if (magasins_.compte)
            disposition->addWidget(new VueReglagesCompte(*magasins_.compte, page));
        break;
    }
    disposition->addStretch(1);
    return page;
}

QString VueReglages::texteBandeau() const
{
    return bandeau_ ? bandeau_->texte() : QString();
}

} // namespace corvane
