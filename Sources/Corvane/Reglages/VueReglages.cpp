#include "Corvane/Reglages/VueReglages.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// --- Les pièces du kit qu'on pose ici.

QWidget *carteIdentite(const ModeleReglages::Identite &identite, QWidget *parent)
{
    auto *carte = new QLabel(parent);
    QString texte = u"Pimlet\n"_s + identite.version;
    if (identite.etat)
        texte += u" · "_s + *identite.etat;
    carte->setText(texte);
    return carte;
}

QAbstractButton *boutonSection(const ModeleReglages::Section &section, std::function<void()> choisir, QWidget *parent)
{
    auto *bouton = new QPushButton(icone(section.onglet), section.titre, parent);
    bouton->setFlat(true);
    bouton->setCheckable(true);
    bouton->setChecked(section.choisie);
    bouton->setAccessibleName(section.titre);
    QObject::connect(bouton, &QPushButton::clicked, bouton, [choisir = std::move(choisir)] { choisir(); });
    return bouton;
}

void marquerSection(QAbstractButton &bouton, bool choisie)
{
    bouton.setChecked(choisie);
}

QWidget *enteteSection(const ModeleReglages::Entete &entete, QWidget *parent)
{
    auto *boite = new QWidget(parent);
    auto *disposition = new QVBoxLayout(boite);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(5);
    auto *titre = new QLabel(entete.titre, boite);
    QFont police = titre->font();
    police.setPointSizeF(22);
    police.setBold(true);
    titre->setFont(police);
    auto *introduction = new QLabel(entete.introduction, boite);
    introduction->setWordWrap(true);
    introduction->setMaximumWidth(560);
    disposition->addWidget(titre);
    disposition->addWidget(introduction);
    return boite;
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

QWidget *filetCarte(QWidget *parent)
{
    auto *filet = new QFrame(parent);
    filet->setFrameShape(QFrame::HLine);
    filet->setFixedHeight(1);
    return filet;
}

} // namespace

// --- IdentiteSuivie

IdentiteSuivie::IdentiteSuivie(MisesAJour &misesAJour, QWidget *parent)
    : QWidget(parent)
    , misesAJour_(misesAJour)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    relire();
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
    QWidget *nouvelle = carteIdentite(valeurs(), this);
    if (carte_) {
        retirer(*layout(), carte_, nouvelle);
    } else {
        layout()->addWidget(nouvelle);
    }
    carte_ = nouvelle;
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
        disposition->addWidget(carteIdentite(ModeleReglages::identite(MisesAJour::version()), this));
    boutons_ = new QVBoxLayout;
    boutons_->setSpacing(2);
    const QList<ModeleReglages::Section> sections = ModeleReglages::sections(etat_.onglet());
    for (const ModeleReglages::Section &section : sections) {
        const OngletReglages onglet = section.onglet;
        QAbstractButton *bouton = boutonSection(
            section, [this, onglet] { etat_.setOnglet(onglet); }, this);
        sections_[std::size_t(onglet)] = bouton;
        boutons_->addWidget(bouton);
    }
    disposition->addLayout(boutons_);
    disposition->addStretch(1);
    connect(&etat_, &EtatReglages::ongletChange, this, [this] { montrerOnglet(etat_.onglet()); });
}

QAbstractButton *BarreLateraleReglages::bouton(OngletReglages onglet) const
{
    return sections_[std::size_t(onglet)];
}

void BarreLateraleReglages::montrerOnglet(OngletReglages onglet)
{
    for (const OngletReglages autre : ongletsReglages)
        marquerSection(*sections_[std::size_t(autre)], autre == onglet);
}

void BarreLateraleReglages::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.fillRect(rect(), palette().color(QPalette::AlternateBase));
    // Le filet d'un point le long du bord droit.
    peintre.fillRect(QRect(width() - 1, 0, 1, height()), palette().color(QPalette::Mid));
}

// --- VueReglages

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
    // Une autre langue : tout le contenu est refait, chaque texte cherché de nouveau, l'état propre des pages
    // oublié.
    connect(&localisation_, &Localisation::langueChangee, this, &VueReglages::construire);
    connect(&magasins_.etat, &EtatReglages::ongletChange, this, [this] { montrerOnglet(magasins_.etat.onglet()); });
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
    droite->setAutoFillBackground(true);
    colonne_ = new QVBoxLayout(droite);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    bandeau_ = new QLabel(droite);
    bandeau_->setFixedHeight(52);
    bandeau_->setContentsMargins(24, 0, 24, 0);
    QFont police = bandeau_->font();
    police.setPointSizeF(13.5 * 0.75);
    police.setWeight(QFont::DemiBold);
    bandeau_->setFont(police);
    // Le bandeau est tu : l'en-tête de la page redit le titre.
    bandeau_->setAccessibleName(QString());
    colonne_->addWidget(bandeau_);
    colonne_->addWidget(filetCarte(droite));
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
    bandeau_->setText(ModeleReglages::bandeau(onglet));
    // Chaque onglet repart d'une page neuve, en haut de son défilement.
    QWidget *ancienne = defilement_ ? static_cast<QWidget *>(defilement_) : static_cast<QWidget *>(page_);
    QWidget *page = creerPage(onglet);
    QWidget *posee = page;
    QScrollArea *defilement = nullptr;
    if (!sansDefilement_) {
        defilement = new QScrollArea;
        defilement->setFrameShape(QFrame::NoFrame);
        defilement->setWidgetResizable(true);
        defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        defilement->setWidget(page);
        posee = defilement;
    }
    if (ancienne) {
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
    disposition->addWidget(enteteSection(ModeleReglages::entete(onglet), page));
    // Les pages elles-mêmes viennent avec leurs onglets ; d'ici là, l'en-tête seul.
    disposition->addStretch(1);
    return page;
}

QString VueReglages::texteBandeau() const
{
    return bandeau_ ? bandeau_->text() : QString();
}

} // namespace corvane
