#include "Corvane/Reglages/Raccourcis/VueReglagesRaccourcis.h"

#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/CharteReglages.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/MotEnPuce.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QFont policeTitre()
{
    return StyleKit::police(13.5, QFont::Medium);
}

QFont policeDetail()
{
    return StyleKit::police(12);
}

// Le cadre du survol d'un dépôt, par-dessus la liste : un trait de 2 à l'intérieur d'un rectangle arrondi.
class CadreDepot : public QWidget
{
public:
    explicit CadreDepot(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        StyleKit::declarerAccessible(this, QAccessible::Grouping, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        QPen trait(CharteReglages::velours2.couleur(), 2);
        peintre.setPen(trait);
        peintre.setBrush(Qt::NoBrush);
        peintre.drawPath(StyleKit::arrondi(QRectF(rect()).adjusted(1, 1, -1, -1), 12));
    }
};

} // namespace

// --- BoutonNouveauRaccourci

BoutonNouveauRaccourci::BoutonNouveauRaccourci(Raccourcis &raccourcis, QWidget *parent)
    : BoutonReglages(LibelleAjout{Localisation::texte(u"Ajouter un raccourci…")}, Genre::bleu, parent)
{
    const QPointer<Raccourcis> magasin(&raccourcis);
    setEnabled(!raccourcis.lectureSeule());
    connect(&raccourcis, &Raccourcis::lectureSeuleChangee, this,
            [this, magasin] { setEnabled(magasin && !magasin->lectureSeule()); });
    connect(this, &QAbstractButton::clicked, this, [magasin] {
        if (magasin)
            magasin->nouveauPour(std::nullopt);
    });
}

// --- LigneRaccourci

LigneRaccourci::LigneRaccourci(const RaccourciPerso &raccourci, QIcon icone, QWidget *parent)
    : QWidget(parent)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(16, 0, 10, 0);
    rangee->setSpacing(10);
    // L'icône se dessine dans cette place.
    rangee->addSpacing(20);
    puce_ = new MotEnPuce(raccourci.mot, this);
    rangee->addWidget(puce_, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    interrupteur_ = new StyleBascule(Localisation::texte(u"Actif"), StyleBascule::Taille::petite, this);
    interrupteur_->setChecked(raccourci.actif);
    rangee->addWidget(interrupteur_, 0, Qt::AlignVCenter);
    crayon_ = new BoutonIcone(u"pencil"_s, Localisation::texte(u"Modifier"), this);
    rangee->addWidget(crayon_, 0, Qt::AlignVCenter);
    corbeille_ = new BoutonIcone(u"trash"_s, Localisation::texte(u"Supprimer"), this);
    rangee->addWidget(corbeille_, 0, Qt::AlignVCenter);
    setFixedHeight(hauteurLigne);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(interrupteur_, &QAbstractButton::toggled, this, &LigneRaccourci::basculee);
    connect(crayon_, &QAbstractButton::clicked, this, &LigneRaccourci::aModifier);
    connect(corbeille_, &QAbstractButton::clicked, this, &LigneRaccourci::aSupprimer);
    changer(raccourci, std::move(icone));
}

void LigneRaccourci::changer(const RaccourciPerso &raccourci, QIcon icone)
{
    const bool memeMot = puce_->mot() == raccourci.mot;
    raccourci_ = raccourci;
    icone_ = std::move(icone);
    titre_ = raccourci.titreAffiche(u"");
    detail_ = ModeleRaccourcis::detail(raccourci);
    if (!memeMot) {
        auto *puce = new MotEnPuce(raccourci.mot, this);
        if (QLayoutItem *ancien = layout()->replaceWidget(puce_, puce))
            delete ancien;
        puce_->deleteLater();
        puce_ = puce;
    }
    {
        const QSignalBlocker silence(interrupteur_);
        interrupteur_->setChecked(raccourci.actif);
    }
    setAccessibleName(raccourci.mot + u", "_s + titre_ + u", "_s + detail_);
    update();
}

double LigneRaccourci::opaciteTextes() const
{
    return raccourci_.actif ? 1.0 : StyleKit::opaciteInactive;
}

QSize LigneRaccourci::sizeHint() const
{
    return {560, hauteurLigne};
}

void LigneRaccourci::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    const double opaciteLigne = isEnabled() ? 1.0 : StyleKit::opaciteInactive;
    peintre.setOpacity(opaciteLigne);
    const QRect place(16, (height() - 20) / 2, 20, 20);
    if (!icone_.isNull())
        icone_.paint(&peintre, place);
    else if (raccourci_.genre == RaccourciPerso::Genre::adresse)
        // Sans icône du bureau, le symbole des lignes web de la barre, à l'échelle de la place.
        vues::StyleBarre::dessinerTuile(peintre, place, vues::StyleBarre::bleu, u"globe"_s, 15.0 * place.width() / 28);

    // Les textes occupent ce que laissent la puce et les commandes.
    const int gauche = puce_->geometry().right() + 1 + 10;
    const int droite = interrupteur_->geometry().left() - 10;
    if (droite <= gauche)
        return;
    const QFont titre = policeTitre();
    const QFont detail = policeDetail();
    const QFontMetrics mesureTitre(titre);
    const QFontMetrics mesureDetail(detail);
    const int hauteurTextes = mesureTitre.height() + 1 + mesureDetail.height();
    const int haut = (height() - hauteurTextes) / 2;
    const int largeur = droite - gauche;
    peintre.setOpacity(opaciteLigne * opaciteTextes());
    peintre.setFont(titre);
    peintre.setPen(CharteReglages::texte1.couleur());
    peintre.drawText(QRect(gauche, haut, largeur, mesureTitre.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     mesureTitre.elidedText(titre_, Qt::ElideRight, largeur));
    peintre.setFont(detail);
    peintre.setPen(CharteReglages::texte2.couleur());
    peintre.drawText(QRect(gauche, haut + mesureTitre.height() + 1, largeur, mesureDetail.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, mesureDetail.elidedText(detail_, Qt::ElideMiddle, largeur));
}

void LigneRaccourci::mouseDoubleClickEvent(QMouseEvent *evenement)
{
    evenement->accept();
    Q_EMIT aModifier();
}

// --- PiedListeRaccourcis

PiedListeRaccourcis::PiedListeRaccourcis(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
    StyleKit::suivreCharte(this);
}

void PiedListeRaccourcis::changerCompte(const std::optional<QString> &compte)
{
    compte_ = compte;
    setAccessibleName(compte_ ? *compte_ + u", "_s + astuce() : astuce());
    updateGeometry();
    update();
}

QString PiedListeRaccourcis::astuce() const
{
    return Localisation::texte(u"Glissez une application ou un fichier dans la liste");
}

bool PiedListeRaccourcis::surUneLigne(int largeur) const
{
    const QFontMetrics mesure(policeDetail());
    const int compte = compte_ ? mesure.horizontalAdvance(*compte_) + 10 : 0;
    return compte + mesure.horizontalAdvance(astuce()) <= largeur - 32;
}

QSize PiedListeRaccourcis::sizeHint() const
{
    return {560, heightForWidth(560)};
}

int PiedListeRaccourcis::heightForWidth(int largeur) const
{
    const QFontMetrics mesure(policeDetail());
    if (surUneLigne(largeur))
        return 20 + mesure.height();
    const int interieur = std::max(1, largeur - 32);
    const int astuce = mesure.boundingRect(QRect(0, 0, interieur, 10000), Qt::TextWordWrap, this->astuce()).height();
    return 20 + (compte_ ? mesure.height() + 2 : 0) + astuce;
}

void PiedListeRaccourcis::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    const QFont police = policeDetail();
    const QFontMetrics mesure(police);
    peintre.setFont(police);
    peintre.setPen(CharteReglages::texte3.couleur());
    const QRect interieur = rect().adjusted(16, 10, -16, -10);
    if (surUneLigne(width())) {
        if (compte_)
            peintre.drawText(interieur, Qt::AlignLeft | Qt::AlignVCenter, *compte_);
        peintre.drawText(interieur, Qt::AlignRight | Qt::AlignVCenter, astuce());
        return;
    }
    QRect reste = interieur;
    if (compte_) {
        peintre.drawText(reste, Qt::AlignLeft | Qt::AlignTop, *compte_);
        reste.setTop(reste.top() + mesure.height() + 2);
    }
    peintre.drawText(reste, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, astuce());
}

// --- ListeRaccourcis

ListeRaccourcis::ListeRaccourcis(ModeleRaccourcis &modele, Icones *icones, plateforme::Planificateur &planificateur,
                                 QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , icones_(icones)
    , planificateur_(planificateur)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pied_ = new PiedListeRaccourcis(this);
    cadreDepot_ = new CadreDepot(this);
    cadreDepot_->hide();
    setAccessibleName(Localisation::texte(u"Vos raccourcis"));
    StyleKit::declarerAccessible(this, QAccessible::List);
    StyleKit::suivreCharte(this);
    Raccourcis &magasin = modele_.raccourcis();
    // Au tour suivant : un interrupteur ou un bouton d'une ligne peut être encore dans son signal.
    connect(&magasin, &Raccourcis::carnetChange, this, &ListeRaccourcis::relire, Qt::QueuedConnection);
    connect(&magasin, &Raccourcis::lectureSeuleChangee, this,
            [this] { setEnabled(!modele_.raccourcis().lectureSeule()); });
    setEnabled(!magasin.lectureSeule());
    relire();
}

QIcon ListeRaccourcis::icone(const RaccourciPerso &raccourci) const
{
    return icones_ ? iconeBarre(raccourci, *icones_) : QIcon();
}

QSize ListeRaccourcis::sizeHint() const
{
    return {560, heightForWidth(560)};
}

QSize ListeRaccourcis::minimumSizeHint() const
{
    return {320, heightForWidth(320)};
}

int ListeRaccourcis::heightForWidth(int largeur) const
{
    return int(lignes_.size()) * pas + pied_->heightForWidth(largeur);
}

LigneRaccourci *ListeRaccourcis::ligne(qsizetype rang)
{
    if (rang < 0 || rang >= lignes_.size())
        return nullptr;
    if (lignes_[rang])
        return lignes_[rang];
    const RaccourciPerso &raccourci = modele_.raccourcis().carnet().raccourcis.at(rang);
    auto *ligne = new LigneRaccourci(raccourci, icone(raccourci), this);
    connect(ligne, &LigneRaccourci::basculee, this,
            [this, ligne](bool actif) { modele_.raccourcis().activer(ligne->raccourci().id, actif); });
    connect(ligne, &LigneRaccourci::aModifier, this, [this, ligne] {
        if (isEnabled())
            modele_.modifier(ligne->raccourci());
    });
    connect(ligne, &LigneRaccourci::aSupprimer, this, [this, ligne] { demanderSuppression(ligne->raccourci().id); });
    ligne->setGeometry(0, int(rang) * pas, width(), LigneRaccourci::hauteurLigne);
    ligne->show();
    cadreDepot_->raise();
    lignes_[rang] = ligne;
    return ligne;
}

void ListeRaccourcis::relire()
{
    const QList<RaccourciPerso> &raccourcis = modele_.raccourcis().carnet().raccourcis;
    pied_->changerCompte(ModeleRaccourcis::compte(modele_.raccourcis().carnet()));
    const bool memesLignes = raccourcis.size() == lignes_.size() &&
                             std::equal(raccourcis.cbegin(), raccourcis.cend(), lignes_.cbegin(),
                                        [](const RaccourciPerso &raccourci, const LigneRaccourci *ligne) {
                                            return !ligne || raccourci.id == ligne->raccourci().id;
                                        });
    if (memesLignes) {
        for (qsizetype rang = 0; rang < raccourcis.size(); ++rang) {
            if (lignes_[rang] && !(lignes_[rang]->raccourci() == raccourcis[rang]))
                lignes_[rang]->changer(raccourcis[rang], icone(raccourcis[rang]));
        }
        return;
    }
    for (LigneRaccourci *ancienne : std::as_const(lignes_)) {
        if (!ancienne)
            continue;
        ancienne->hide();
        ancienne->deleteLater();
    }
    lignes_ = QList<LigneRaccourci *>(raccourcis.size(), nullptr);
    updateGeometry();
    placer();
    batirVisibles();
    update();
}

void ListeRaccourcis::placer()
{
    pied_->setGeometry(0, int(lignes_.size()) * pas, width(), pied_->heightForWidth(width()));
    for (qsizetype rang = 0; rang < lignes_.size(); ++rang) {
        if (lignes_[rang])
            lignes_[rang]->setGeometry(0, int(rang) * pas, width(), LigneRaccourci::hauteurLigne);
    }
    cadreDepot_->setGeometry(rect());
}

void ListeRaccourcis::suivreDefilement()
{
    // Le défilement le plus proche qui porte la liste : ses mouvements et sa taille disent ce qui paraît.
    QWidget *vue = nullptr;
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *defilement = qobject_cast<QAbstractScrollArea *>(parent)) {
            vue = defilement->viewport();
            if (vueDefilement_ != vue) {
                connect(defilement->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { batirVisibles(); });
                vue->installEventFilter(this);
            }
            break;
        }
    }
    vueDefilement_ = vue;
}

void ListeRaccourcis::batirVisibles(bool posee)
{
    // Pas encore posée dans sa page : rien ne paraît encore.
    if (lignes_.isEmpty() || !parentWidget())
        return;
    suivreDefilement();
    int haut = 0;
    int bas = height();
    if (!vueDefilement_ && (posee || isVisible())) {
        // Sans défilement, toute la liste paraît.
        bas = int(lignes_.size()) * pas;
    } else if (!isVisible()) {
        // Pas encore montrée (une image hors écran) : le premier écran.
        bas = 1000;
    } else {
        const QRect vue(mapFrom(vueDefilement_, QPoint(0, 0)), vueDefilement_->size());
        haut = vue.top();
        bas = vue.bottom();
    }
    // Une page de plus de chaque côté : le défilement suivant trouve ses lignes prêtes.
    const int marge = std::max(0, bas - haut);
    const qsizetype premier = std::max<qsizetype>(0, (haut - marge) / pas);
    const qsizetype dernier = std::min<qsizetype>(lignes_.size() - 1, std::max(0, bas + marge) / pas);
    for (qsizetype rang = premier; rang <= dernier; ++rang)
        ligne(rang);
}

void ListeRaccourcis::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    suivreDefilement();
    placer();
    batirVisibles(true);
}

void ListeRaccourcis::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    suivreDefilement();
    batirVisibles();
}

bool ListeRaccourcis::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == vueDefilement_ && evenement->type() == QEvent::Resize)
        batirVisibles();
    return QWidget::eventFilter(objet, evenement);
}

void ListeRaccourcis::paintEvent(QPaintEvent *evenement)
{
    // Le filet sous chaque ligne, sur toute la largeur.
    QPainter peintre(this);
    const QColor trait = CharteReglages::trait.couleur();
    const QRect zone = evenement->rect();
    const qsizetype premier = std::max<qsizetype>(0, zone.top() / pas);
    const qsizetype dernier = std::min<qsizetype>(lignes_.size() - 1, zone.bottom() / pas);
    for (qsizetype rang = premier; rang <= dernier; ++rang)
        peintre.fillRect(QRect(0, int(rang) * pas + LigneRaccourci::hauteurLigne, width(), 1), trait);
}

void ListeRaccourcis::changerSurvolDepot(bool survol)
{
    survolDepot_ = survol;
    cadreDepot_->setGeometry(rect());
    cadreDepot_->setVisible(survol);
    cadreDepot_->raise();
}

void ListeRaccourcis::demanderSuppression(const QUuid &id)
{
    const RaccourciPerso *raccourci = modele_.raccourcis().carnet().parId(id);
    if (!raccourci)
        return;
    const QString titre = Localisation::texte(u"Supprimer ce raccourci ?");
    ActionAlerte action{Localisation::texte(u"Supprimer"), true, [this, id] { modele_.supprimer(id); }};
    const QString message = ModeleRaccourcis::messageSuppression(*raccourci);
    if (!confirmation_) {
        confirmation_ = confirmationMarque(this, titre, action, message, planificateur_);
    } else {
        confirmation_->titre = titre;
        confirmation_->message = message;
        confirmation_->action = action;
    }
    confirmation_->definirPresentee(true);
}

// --- VueReglagesRaccourcis

VueReglagesRaccourcis::VueReglagesRaccourcis(Raccourcis &raccourcis, Icones *icones,
                                             plateforme::Planificateur &planificateur, QString maison, QWidget *parent)
    : QWidget(parent)
    , modele_(std::make_unique<ModeleRaccourcis>(raccourcis, std::move(maison)))
    , planificateur_(planificateur)
{
    setObjectName(u"VueReglagesRaccourcis"_s);
    setAcceptDrops(true);
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(14);
    liste_ = new ListeRaccourcis(*modele_, icones, planificateur_, this);
    pile_->addWidget(new GroupeReglages(
        Localisation::texte(u"Vos raccourcis"),
        Localisation::texte(
            u"Tapez votre mot dans la barre : « yt chats » cherche « chats » sur YouTube, « compta » "
            u"ouvre votre tableur. Plus besoin des favoris du navigateur ni de chercher l'application."),
        {liste_}, this));
    message_ = new DetailLigne(QString(), DetailLigne::Ton::erreur, this);
    pile_->addWidget(message_);
    construireCarte();
    relireMessage();
    connect(&raccourcis, &Raccourcis::messageChange, this, &VueReglagesRaccourcis::relireMessage);
    connect(&raccourcis, &Raccourcis::apprentissageChange, this, &VueReglagesRaccourcis::relireEtat);
    connect(&raccourcis, &Raccourcis::lectureSeuleChangee, this, &VueReglagesRaccourcis::relireEtat);
    connect(&raccourcis, &Raccourcis::synchroniseChange, this, &VueReglagesRaccourcis::construireCarte);
}

VueReglagesRaccourcis::~VueReglagesRaccourcis() = default;

void VueReglagesRaccourcis::construireCarte()
{
    Raccourcis &magasin = modele_->raccourcis();
    alfredDessine_ = modele_->fichierAlfred();
    auto *carte = new CarteReglages({}, this);
    ligneAlfred_ = nullptr;
    bilan_ = nullptr;
    importer_ = nullptr;
    if (alfredDessine_) {
        bilan_ = new DetailLigne(modele_->bilanImport().value_or(QString()), DetailLigne::Ton::neutre);
        bilan_->setVisible(modele_->bilanImport().has_value());
        auto *importer = new BoutonReglages(Localisation::texte(u"Importer…"), BoutonReglages::Genre::simple);
        importer_ = importer;
        auto *ligne = new LigneReglage(u"Alfred"_s, ModeleRaccourcis::explicationAlfred(magasin.synchronise()), bilan_,
                                       {importer});
        ligneAlfred_ = ligne;
        const QString fichier = *alfredDessine_;
        const ActionAlerte action{Localisation::texte(u"Importer"), false, [this, fichier] {
                                      modele_->importer(fichier);
                                      relireEtat();
                                  }};
        const QString titre = Localisation::texte(u"Importer les recherches d'Alfred ?");
        const QString message = Localisation::texte(u"Pimlet lit les réglages d'Alfred sans les modifier. Un mot que "
                                                    u"vous utilisez déjà garde votre raccourci.");
        if (!confirmationImport_) {
            confirmationImport_ = confirmationMarque(this, titre, action, message, planificateur_);
        } else {
            confirmationImport_->titre = titre;
            confirmationImport_->message = message;
            confirmationImport_->action = action;
        }
        connect(importer, &QAbstractButton::clicked, this, [this] {
            if (confirmationImport_)
                confirmationImport_->definirPresentee(true);
        });
        carte->ajouter(ligne);
        carte->ajouter(new FiletCarte);
    }
    auto *oublier = new BoutonReglages(Localisation::texte(u"Oublier"), BoutonReglages::Genre::simple);
    oublier_ = oublier;
    connect(oublier, &QAbstractButton::clicked, this, [this] {
        modele_->oublier();
        relireEtat();
    });
    carte->ajouter(
        new LigneReglage(Localisation::texte(u"Apprentissage"),
                         Localisation::texte(u"Le résultat que vous choisissez pour ce que vous tapez "
                                             u"revient en tête la fois suivante. Retenu sur ce Mac seulement."),
                         nullptr, {oublier}));
    if (carte_) {
        if (QLayoutItem *ancien = pile_->replaceWidget(carte_, carte))
            delete ancien;
        carte_->hide();
        carte_->deleteLater();
    } else {
        pile_->addWidget(carte);
    }
    carte_ = carte;
    relireEtat();
}

void VueReglagesRaccourcis::relireMessage()
{
    const std::optional<QString> &message = modele_->raccourcis().message();
    message_->changerTexte(message.value_or(QString()));
    message_->setVisible(message.has_value());
}

void VueReglagesRaccourcis::relireEtat()
{
    if (ligneAlfred_)
        ligneAlfred_->setEnabled(modele_->modifiable());
    if (bilan_) {
        bilan_->changerTexte(modele_->bilanImport().value_or(QString()));
        bilan_->setVisible(modele_->bilanImport().has_value());
    }
    oublier_->setEnabled(modele_->oubliPossible());
}

void VueReglagesRaccourcis::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    if (evenement->spontaneous())
        return;
    // Une installation d'Alfred faite pendant que le programme tourne se trouve à l'affichage suivant.
    modele_->apparaitre();
    if (modele_->fichierAlfred() != alfredDessine_)
        construireCarte();
}

void VueReglagesRaccourcis::dragEnterEvent(QDragEnterEvent *evenement)
{
    if (!evenement->mimeData()->hasUrls() || !ModeleRaccourcis::accepteDepot(evenement->mimeData()->urls())) {
        evenement->ignore();
        return;
    }
    evenement->acceptProposedAction();
    liste_->changerSurvolDepot(true);
}

void VueReglagesRaccourcis::dragMoveEvent(QDragMoveEvent *evenement)
{
    evenement->acceptProposedAction();
}

void VueReglagesRaccourcis::dragLeaveEvent(QDragLeaveEvent *evenement)
{
    liste_->changerSurvolDepot(false);
    QWidget::dragLeaveEvent(evenement);
}

void VueReglagesRaccourcis::dropEvent(QDropEvent *evenement)
{
    liste_->changerSurvolDepot(false);
    if (!evenement->mimeData()->hasUrls()) {
        evenement->ignore();
        return;
    }
    evenement->acceptProposedAction();
    const QList<QUrl> elements = evenement->mimeData()->urls();
    // Au tour suivant : le dépôt se termine avant que la fiche ne s'ouvre.
    QMetaObject::invokeMethod(
        this, [this, elements] { modele_->deposer(elements); }, Qt::QueuedConnection);
}

} // namespace corvane
