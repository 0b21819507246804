#include "Corvane/Reglages/General/BandeauRaccourci.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/Kit/ToucheLin.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// L'invite de l'enregistrement : le texte dans une capsule au trait tireté, à la hauteur d'une touche, tranche
// comprise : le bandeau ne bouge pas quand elle remplace les touches.
class InviteEnregistrement : public QWidget
{
public:
    InviteEnregistrement(const QString &texte, QWidget *parent)
        : QWidget(parent)
        , texte_(texte)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(texte);
        StyleKit::declarerAccessible(this, QAccessible::StaticText);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF mesure(police());
        const double hauteur = capsule().height() + ToucheLin::mesures(ToucheLin::Taille::grande).tranche;
        return {int(std::ceil(mesure.horizontalAdvance(texte_) + 2 * 18)), int(std::ceil(hauteur))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        QPen trait(CharteReglages::bordSurNuit.couleur(), 1.5);
        trait.setDashPattern({5 / 1.5, 4 / 1.5});
        peintre.setPen(trait);
        // La capsule prend la place de la face des touches, en haut ; la tranche reste vide dessous.
        const QRectF face(0, 0, width(), capsule().height());
        const QRectF cadre = face.adjusted(0.75, 0.75, -0.75, -0.75);
        peintre.drawRoundedRect(cadre, cadre.height() / 2, cadre.height() / 2);
        peintre.setPen(Qt::white);
        peintre.setFont(police());
        peintre.drawText(face, Qt::AlignCenter, texte_);
    }

private:
    static QFont police() { return StyleKit::police(15, QFont::Medium); }
    // La face d'une grande touche.
    static QSizeF capsule() { return ToucheLin::face(QString(), ToucheLin::Taille::grande); }

    QString texte_;
};

// Le « + » entre deux touches, le même dans toutes les langues ; l'accessibilité ne le lit pas.
class SignePlus : public QWidget
{
public:
    explicit SignePlus(QWidget *parent)
        : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        StyleKit::declarerAccessible(this, QAccessible::StaticText, true);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF mesure(police());
        return {int(std::ceil(mesure.horizontalAdvance(u'+'))), int(std::ceil(mesure.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::TextAntialiasing);
        peintre.setPen(CharteReglages::plusSurNuit.couleur());
        peintre.setFont(police());
        peintre.drawText(rect(), Qt::AlignCenter, u"+"_s);
    }

private:
    static QFont police() { return StyleKit::police(18); }
};

} // namespace

// --- RangeeAjustee

RangeeAjustee::RangeeAjustee(int ecartCote, int ecartDessous, QWidget *parent)
    : QWidget(parent)
    , disposition_(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , ecartCote_(ecartCote)
    , ecartDessous_(ecartDessous)
{
    disposition_->setContentsMargins(0, 0, 0, 0);
    disposer(false);
}

void RangeeAjustee::ajouter(QWidget *vue)
{
    vue->setParent(this);
    vues_.append(vue);
    disposer(empilee_);
}

int RangeeAjustee::largeurCoteACote() const
{
    int largeur = 0;
    int visibles = 0;
    for (const QWidget *vue : vues_) {
        if (vue->isHidden())
            continue;
        largeur += vue->sizeHint().width();
        ++visibles;
    }
    return largeur + std::max(0, visibles - 1) * ecartCote_;
}

QSize RangeeAjustee::minimumSizeHint() const
{
    // Empilés au besoin : la rangée se contente de la largeur de son plus large enfant, et la page ne déborde pas
    // de sa fenêtre.
    int largeur = 0;
    for (const QWidget *vue : vues_) {
        if (!vue->isHidden())
            largeur = std::max(largeur, vue->sizeHint().width());
    }
    return {largeur, QWidget::minimumSizeHint().height()};
}

void RangeeAjustee::disposer(bool empilee)
{
    empilee_ = empilee;
    while (QLayoutItem *element = disposition_->takeAt(0))
        delete element;
    disposition_->setDirection(empilee ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    disposition_->setSpacing(empilee ? ecartDessous_ : ecartCote_);
    for (QWidget *vue : vues_)
        disposition_->addWidget(vue, 0, empilee ? Qt::AlignLeft : Qt::AlignVCenter);
    // Côte à côte, le reste de la largeur reste vide à droite.
    if (!empilee)
        disposition_->addStretch(1);
}

void RangeeAjustee::ajuster()
{
    const bool empilee = width() < largeurCoteACote();
    if (empilee == empilee_)
        return;
    disposer(empilee);
    // Rangés tout de suite : l'arrangement qui ne tient pas ne se peint pas le temps d'un tour.
    disposition_->activate();
}

bool RangeeAjustee::event(QEvent *evenement)
{
    // Un enfant a changé de taille voulue (d'autres touches, un autre texte) ou s'est montré, caché : la largeur
    // n'a pas bougé, mais ce qui y tient, si.
    if (evenement->type() == QEvent::LayoutRequest)
        ajuster();
    return QWidget::event(evenement);
}

void RangeeAjustee::resizeEvent(QResizeEvent *evenement)
{
    ajuster();
    QWidget::resizeEvent(evenement);
}

// --- BandeauSonnette

BandeauSonnette::BandeauSonnette(const QString &surTitre, const QString &titre, const QString &legende,
                                 bool legendeEnErreur, QWidget *touches, QWidget *parent)
    : QWidget(parent)
{
    auto *colonne = new QVBoxLayout(this);
    // Sans l'image du majordome, la marge de droite est celle de gauche.
    colonne->setContentsMargins(24, 16, 24, 15);
    colonne->setSpacing(0);
    surTitre_ = new TexteReglages(locale().toUpper(surTitre), StyleKit::police(11.5, QFont::DemiBold, 0.92),
                                  CharteReglages::laitonClair, this);
    colonne->addWidget(surTitre_);
    titre_ = new TexteReglages(titre, PoliceMarque::titre(24), couleurFixe(0xFFFFFF), this);
    titre_->marquerTitre();
    colonne->addWidget(titre_);
    colonne->addSpacing(10);
    if (touches) {
        touches->setParent(this);
        colonne->addWidget(touches);
    }
    colonne->addSpacing(10);
    legende_ = new TexteReglages(legende, StyleKit::police(12.5), CharteReglages::legendeSurNuit, this);
    colonne->addWidget(legende_);
    changerLegende(legende, legendeEnErreur);
    setMinimumHeight(128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void BandeauSonnette::changerLegende(const QString &legende, bool enErreur)
{
    legendeEnErreur_ = enErreur;
    legende_->changerTexte(legende);
    legende_->changerCouleur(enErreur ? CharteReglages::erreurSurNuit : CharteReglages::legendeSurNuit);
}

void BandeauSonnette::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    const QPainterPath forme = StyleKit::arrondi(cadre, 14);
    // Un dégradé elliptique à la mesure du bandeau, centré près du coin haut gauche.
    QRadialGradient degrade(QPointF(0.15, 0), 1);
    degrade.setColorAt(0, CharteReglages::velours2.couleur());
    degrade.setColorAt(0.5, CharteReglages::velours.couleur());
    degrade.setColorAt(1, CharteReglages::nuit.couleur());
    QBrush pinceau(degrade);
    pinceau.setTransform(QTransform::fromScale(cadre.width(), cadre.height()));
    peintre.fillPath(forme, pinceau);
    peintre.setPen(QPen(CharteReglages::bordBandeau.couleur(), 1));
    peintre.drawPath(StyleKit::arrondi(cadre.adjusted(0.5, 0.5, -0.5, -0.5), 13.5));
}

// --- BandeauRaccourci

BandeauRaccourci::BandeauRaccourci(EtatReglages &etat, QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
    , suivi_(&etat)
{
    const ModeleGeneral::Bandeau modele = ModeleGeneral::bandeau(ModeleGeneral::entreeBandeau(etat_));

    zone_ = new RangeeAjustee(16, 12);
    clavier_ = new QWidget;
    auto *pileClavier = new QHBoxLayout(clavier_);
    pileClavier->setContentsMargins(0, 0, 0, 0);
    rangeeTouches_ = new QHBoxLayout;
    rangeeTouches_->setContentsMargins(0, 0, 0, 0);
    rangeeTouches_->setSpacing(8);
    pileClavier->addLayout(rangeeTouches_);
    invite_ = new InviteEnregistrement(modele.invite, clavier_);
    pileClavier->addWidget(invite_);
    clavier_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zone_->ajouter(clavier_);

    auto *boutons = new QWidget;
    auto *rangeeBoutons = new QHBoxLayout(boutons);
    rangeeBoutons->setContentsMargins(0, 0, 0, 0);
    rangeeBoutons->setSpacing(8);
    principal_ = new BoutonReglages(modele.boutonPrincipal, BoutonReglages::Genre::or_, boutons);
    parDefaut_ = new BoutonReglages(Localisation::texte(u"Par défaut"), BoutonReglages::Genre::surNuit, boutons);
    rangeeBoutons->addWidget(principal_);
    rangeeBoutons->addWidget(parDefaut_);
    boutons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zone_->ajouter(boutons);

    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    sonnette_ = new BandeauSonnette(modele.surTitre, modele.titre, modele.legende, modele.legendeEnErreur, zone_, this);
    disposition->addWidget(sonnette_);

    connect(principal_, &QAbstractButton::clicked, this, [this] {
        if (etat_.enregistrement())
            etat_.annulerEnregistrement();
        else
            etat_.commencerEnregistrement();
    });
    connect(parDefaut_, &QAbstractButton::clicked, this, [this] { etat_.remettreParDefaut(); });
    for (const auto signal :
         {&EtatReglages::raccourciChange, &EtatReglages::enregistrementChange, &EtatReglages::messageRaccourciChange,
          &EtatReglages::raccourciPrisChange, &EtatReglages::aidePartageChange})
        connect(&etat_, signal, this, &BandeauRaccourci::actualiser);
    actualiser();
}

BandeauRaccourci::~BandeauRaccourci()
{
    if (clavierPris_)
        releaseKeyboard();
    // Détruit sans avoir été caché : l'enregistrement s'arrête aussi, sans nous redessiner.
    if (suivi_) {
        disconnect(suivi_, nullptr, this, nullptr);
        suivi_->annulerEnregistrement();
    }
}

void BandeauRaccourci::actualiser()
{
    if (enMasquage_) {
        aActualiser_ = true;
        return;
    }
    aActualiser_ = false;
    const ModeleGeneral::Bandeau modele = ModeleGeneral::bandeau(ModeleGeneral::entreeBandeau(etat_));
    sonnette_->changerLegende(modele.legende, modele.legendeEnErreur);
    principal_->setText(modele.boutonPrincipal);
    principal_->setAccessibleName(modele.boutonPrincipal);
    parDefaut_->setVisible(modele.parDefaut);

    // Les touches sont refaites à chaque fois : elles ne portent rien d'autre que leur texte.
    while (QLayoutItem *element = rangeeTouches_->takeAt(0)) {
        delete element->widget();
        delete element;
    }
    capuchons_.clear();
    invite_->setVisible(modele.enregistrement);
    if (!modele.enregistrement) {
        for (qsizetype i = 0; i < modele.touches.size(); ++i) {
            const ModeleGeneral::Capuchon &capuchon = modele.touches.at(i);
            if (i > 0) {
                rangeeTouches_->addWidget(new SignePlus(clavier_), 0, Qt::AlignVCenter);
            }
            auto *touche = new ToucheLin(capuchon.symbole, ToucheLin::Taille::grande,
                                         capuchon.espace ? std::optional<double>(120) : std::nullopt, clavier_);
            rangeeTouches_->addWidget(touche, 0, Qt::AlignVCenter);
            capuchons_.append(touche);
        }
    }
    // Un seul élément pour l'accessibilité : « Raccourci », et la combinaison pour valeur.
    clavier_->setAccessibleName(modele.enregistrement ? modele.invite : modele.nomTouches);
    clavier_->setAccessibleDescription(modele.enregistrement ? QString() : modele.valeurTouches);
    clavier_->adjustSize();
    zone_->updateGeometry();
    suivreClavier();
}

void BandeauRaccourci::suivreClavier()
{
    // Le clavier de tout le bureau, le temps de l'enregistrement seulement.
    const bool prendre = etat_.enregistrement() && isVisible();
    if (prendre == clavierPris_)
        return;
    clavierPris_ = prendre;
    if (prendre)
        grabKeyboard();
    else
        releaseKeyboard();
}

void BandeauRaccourci::hideEvent(QHideEvent *evenement)
{
    // Quitter la page, l'onglet ou la fenêtre arrête l'enregistrement et reprend la touche en service.
    // La fenêtre qui le porte peut être en train de se détruire : rien ne s'y crée avant qu'il se remontre.
    QPointer<BandeauRaccourci> garde(this);
    enMasquage_ = true;
    etat_.annulerEnregistrement();
    if (!garde)
        return;
    enMasquage_ = false;
    suivreClavier();
    QWidget::hideEvent(evenement);
}

void BandeauRaccourci::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    if (aActualiser_)
        actualiser();
}

QStringList BandeauRaccourci::touches() const
{
    QStringList liste;
    for (const ToucheLin *touche : capuchons_)
        liste.append(touche->symbole());
    return liste;
}

bool BandeauRaccourci::inviteVisible() const
{
    return !invite_->isHidden();
}

} // namespace corvane
