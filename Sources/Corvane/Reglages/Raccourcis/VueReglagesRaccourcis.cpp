/*
 * Builds the shortcuts settings page by stacking the list and its footer, the store's message, and
 * a card for Alfred import and learning. User actions go from the list view or the card's buttons
 * to ModeleRaccourcis, and what they change comes back through signals of the store and of the row
 * model, which refresh texts, heights and enabled states. Deletion and import pass through a
 * confirmation sheet first. The list sizes itself from its rows plus a footer whose height depends
 * on the width, so a change of count has to reach the footer before anything is placed. Dropped
 * files are handed to the model once the drop has finished.
 */
#include "Corvane/Reglages/Raccourcis/VueReglagesRaccourcis.h"

#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/ListeReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Raccourcis/LignesRaccourcis.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Measuring and painting the footer both take their font from here. With two different fonts, the
// height reserved by heightForWidth would no longer match the text drawn.
QFont policeDetail()
{
    return StyleKit::police(12);
}

// La ligne d'un raccourci : sans icône du bureau, un raccourci web prend le symbole des lignes web de la barre,
// à l'échelle de la place.
class DelegueRaccourci : public DelegueLigneReglages
{
public:
    // The row model is held by reference and read at paint time, so it has to exist before the
    // delegate is built and must still be there whenever a row is painted.
    DelegueRaccourci(GabaritLigne gabarit, const LignesRaccourcis &lignes)
        : DelegueLigneReglages(std::move(gabarit))
        , lignes_(lignes)
    {}

protected:
    void dessinerIcone(QPainter &peintre, const QRect &place, const QModelIndex &index) const override
    {
        // Three outcomes: the icon supplied by the model, else the globe tile for a web address,
        // else an empty place. The globe is scaled from 15 in a place of 28, so the 20 wide place
        // set by ListeRaccourcis gives 15 × 20 / 28, about 10.7.
        const QIcon icone = index.data(roleIcone).value<QIcon>();
        if (!icone.isNull())
            icone.paint(&peintre, place);
        else if (lignes_.raccourci(index.row()).genre == RaccourciPerso::Genre::adresse)
            vues::StyleBarre::dessinerTuile(peintre, place, vues::StyleBarre::bleu, u"globe"_s,
                                            15.0 * place.width() / 28);
    }

private:
    const LignesRaccourcis &lignes_;
};

// Le cadre du survol d'un dépôt, par-dessus la liste : un trait de 2 à l'intérieur d'un rectangle arrondi.
class CadreDepot : public QWidget
{
public:
    explicit CadreDepot(QWidget *parent)
        : QWidget(parent)
    {
        // The frame covers the whole list while it shows; without this attribute it would take the
        // clicks and hovers meant for the rows beneath.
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
        // A pen of width 2 straddles its path by 1 on each side. Pulling the rectangle in by 1
        // puts the stroke between 0 and 2 from the edge, where the widget's bounds don't cut it.
        peintre.drawPath(StyleKit::arrondi(QRectF(rect()).adjusted(1, 1, -1, -1), 12));
    }
};

} // namespace

// --- BoutonNouveauRaccourci

BoutonNouveauRaccourci::BoutonNouveauRaccourci(Raccourcis &raccourcis, QWidget *parent)
    : BoutonReglages(LibelleAjout{Localisation::texte(u"Ajouter un raccourci…")}, Genre::bleu, parent)
{
    // The lambdas hold a guarded pointer instead of the reference, so a click or a state change
    // after the store is destroyed finds null and does nothing, or leaves the button disabled.
    const QPointer<Raccourcis> magasin(&raccourcis);
    // Set by hand once, since the signal connected below only reports later changes.
    setEnabled(!raccourcis.lectureSeule());
    connect(&raccourcis, &Raccourcis::lectureSeuleChangee, this,
            [this, magasin] { setEnabled(magasin && !magasin->lectureSeule()); });
    connect(this, &QAbstractButton::clicked, this, [magasin] {
        if (magasin)
            magasin->nouveauPour(std::nullopt);
    });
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
    // The count feeds the accessible name, the one-line test and the height, hence the geometry
    // update as well as the repaint. With no count, only the hint is announced.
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
    // The 10 is the smallest gap kept between count and hint, the 32 the two side margins of 16.
    // At a width of 560 there is room for 528: a count of 100 and a hint of 400 need 510 and share
    // the line, while a hint of 430 needs 540 and wraps below.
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
    // Must mirror paintEvent: 20 stands for the top and bottom margins of 10, and the 2 for the
    // gap between the count and the wrapped hint. Changing a figure in one place only would cut
    // the text or leave a blank.
    const QFontMetrics mesure(policeDetail());
    if (surUneLigne(largeur))
        return 20 + mesure.height();
    // Below a width of 33 the margins would leave zero or a negative width to wrap in, so at least
    // 1 is kept. The 10000 is just a height large enough not to limit the measured text.
    const int interieur = std::max(1, largeur - 32);
    const int astuce = mesure
                           .boundingRect(QRect(0, 0, interieur, 10000), Qt::TextWordWrap,
                                         Localisation::pourLaMiseEnPage(this->astuce()))
                           .height();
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
    // Same test as in heightForWidth, so the drawing follows the layout that was measured. Both
    // texts can share one rectangle here because the test has already kept the gap between them.
    if (surUneLigne(width())) {
        if (compte_)
            peintre.drawText(interieur, Qt::AlignLeft | Qt::AlignVCenter, *compte_);
        peintre.drawText(interieur, Qt::AlignRight | Qt::AlignVCenter, astuce());
        return;
    }
    QRect reste = interieur;
    if (compte_) {
        peintre.drawText(reste, Qt::AlignLeft | Qt::AlignTop, *compte_);
        // Moves the top of the remaining area below the count by the same line height plus 2 that
        // heightForWidth adds, so the hint starts right under it.
        reste.setTop(reste.top() + mesure.height() + 2);
    }
    peintre.drawText(reste, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Localisation::pourLaMiseEnPage(astuce()));
}

// --- ListeRaccourcis

ListeRaccourcis::ListeRaccourcis(ModeleRaccourcis &modele, Icones *icones, plateforme::Planificateur &planificateur,
                                 plateforme::GestionnaireFenetres &fenetres, QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , planificateur_(planificateur)
    , fenetres_(fenetres)
    , lignes_(new LignesRaccourcis(modele.raccourcis(), icones, this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    GabaritLigne gabarit;
    gabarit.hauteur = hauteurLigne;
    gabarit.filet = true;
    gabarit.marges = QMargins(16, 0, 10, 0);
    gabarit.placeIcone = 20;
    gabarit.nomOuvrir = Localisation::texte(u"Modifier");
    gabarit.boutons = {{u"pencil"_s, Localisation::texte(u"Modifier")},
                       {u"trash"_s, Localisation::texte(u"Supprimer")}};
    // An index into the buttons listed just above, which therefore have to stay in the order of
    // the Bouton enum. The boutonPresse handler compares its number with the same values.
    gabarit.boutonSupprimer = corbeille;
    vue_ = new VueListeReglages(lignes_, new DelegueRaccourci(gabarit, *lignes_), VueListeReglages::Defilement::page,
                                this);
    vue_->setAccessibleName(Localisation::texte(u"Vos raccourcis"));
    pied_ = new PiedListeRaccourcis(this);
    cadreDepot_ = new CadreDepot(this);
    cadreDepot_->hide();
    StyleKit::suivreCharte(this);
    Raccourcis &magasin = modele_.raccourcis();
    // The handlers turn a row into its shortcut at the moment of the signal, and switching on or
    // off goes through the id, which doesn't depend on the row's position.
    connect(vue_, &VueListeReglages::basculee, this, [this](const QModelIndex &index, bool actif) {
        modele_.raccourcis().activer(lignes_->raccourci(index.row()).id, actif);
    });
    connect(vue_, &VueListeReglages::ouverte, this, [this](const QModelIndex &index) {
        if (isEnabled())
            modele_.modifier(lignes_->raccourci(index.row()));
    });
    connect(vue_, &VueListeReglages::boutonPresse, this, [this](const QModelIndex &index, int bouton) {
        if (bouton == crayon && isEnabled())
            modele_.modifier(lignes_->raccourci(index.row()));
        else if (bouton == corbeille)
            demanderSuppression(lignes_->raccourci(index.row()).id);
    });
    // La hauteur suit le nombre de lignes ; le compte du pied, les interrupteurs.
    connect(lignes_, &QAbstractItemModel::modelReset, this, &ListeRaccourcis::relire);
    // A change inside existing rows can alter the count shown in the footer but not the number of
    // rows, so the list isn't laid out again as it is after a reset.
    connect(lignes_, &QAbstractItemModel::dataChanged, this,
            [this] { pied_->changerCompte(ModeleRaccourcis::compte(modele_.raccourcis().carnet())); });
    connect(&magasin, &Raccourcis::lectureSeuleChangee, this,
            [this] { setEnabled(!modele_.raccourcis().lectureSeule()); });
    // Gives the starting state, as the signal above only covers changes.
    setEnabled(!magasin.lectureSeule());
    // Comes last because relire places the view, the footer and the drop frame, which all have to
    // exist by then.
    relire();
}

qsizetype ListeRaccourcis::nombreLignes() const
{
    return lignes_->rowCount();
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
    // Only the footer's part varies with the width. The rows count at their full height, since the
    // list doesn't scroll by itself but grows within the page.
    return vue_->hauteurLignes() + pied_->heightForWidth(largeur);
}

// The order matters: the footer's height depends on the count, so the count is set before the
// layout is told and the children are placed. The direct call to placer covers the case where the
// list keeps its size and gets no resize event.
void ListeRaccourcis::relire()
{
    pied_->changerCompte(ModeleRaccourcis::compte(modele_.raccourcis().carnet()));
    updateGeometry();
    placer();
}

void ListeRaccourcis::placer()
{
    vue_->setGeometry(0, 0, width(), vue_->hauteurLignes());
    pied_->setGeometry(0, vue_->hauteurLignes(), width(), pied_->heightForWidth(width()));
    cadreDepot_->setGeometry(rect());
    // Keeps the frame above the view and the footer, which would otherwise hide its stroke.
    cadreDepot_->raise();
}

void ListeRaccourcis::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    placer();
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
    // The id is looked up again because the shortcut may already have left the store; in that case
    // no confirmation is shown.
    const RaccourciPerso *raccourci = modele_.raccourcis().carnet().parId(id);
    if (!raccourci)
        return;
    const QString titre = Localisation::texte(u"Supprimer ce raccourci ?");
    // Captures the id and not the pointer found above, since the store can change while the sheet
    // is open and the pointer might then no longer be valid.
    ActionAlerte action{Localisation::texte(u"Supprimer"), true, [this, id] { modele_.supprimer(id); }};
    const QString message = ModeleRaccourcis::messageSuppression(*raccourci);
    // One sheet serves all deletions, and the guarded pointer lets it be created again if it has
    // been destroyed. On reuse the action must be replaced along with the texts, or confirming
    // would delete the shortcut asked about the time before.
    if (!confirmation_) {
        confirmation_ = confirmationMarque(this, titre, action, message, planificateur_, fenetres_);
    } else {
        confirmation_->titre = titre;
        confirmation_->message = message;
        confirmation_->action = action;
    }
    confirmation_->definirPresentee(true);
}

// --- VueReglagesRaccourcis

VueReglagesRaccourcis::VueReglagesRaccourcis(Raccourcis &raccourcis, Icones *icones,
                                             plateforme::Planificateur &planificateur,
                                             plateforme::GestionnaireFenetres &fenetres,
                                             const plateforme::RecherchesAlfred *alfred, QWidget *parent)
    : QWidget(parent)
    , modele_(std::make_unique<ModeleRaccourcis>(raccourcis, alfred))
    , planificateur_(planificateur)
    , fenetres_(fenetres)
{
    setObjectName(u"VueReglagesRaccourcis"_s);
    setAcceptDrops(true);
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(14);
    // The list keeps a reference to the model, which the initialiser list has already created.
    liste_ = new ListeRaccourcis(*modele_, icones, planificateur_, fenetres_, this);
    pile_->addWidget(new GroupeReglages(
        Localisation::texte(u"Vos raccourcis"),
        Localisation::texte(
            u"Tapez votre mot dans la barre : « yt chats » cherche « chats » sur YouTube, « compta » "
            u"ouvre votre tableur. Plus besoin des favoris du navigateur ni de chercher l'application."),
        {liste_}, this));
    // Le message ne dit que des échecs.
    message_ = ligneAvis(SorteAvis::echec, this);
    pile_->addWidget(message_);
    // Called after the message was added to the layout, so that the first card lands below it.
    // Later rebuilds keep that position.
    construireCarte();
    relireMessage();
    connect(&raccourcis, &Raccourcis::messageChange, this, &VueReglagesRaccourcis::relireMessage);
    connect(&raccourcis, &Raccourcis::apprentissageChange, this, &VueReglagesRaccourcis::relireEtat);
    connect(&raccourcis, &Raccourcis::lectureSeuleChangee, this, &VueReglagesRaccourcis::relireEtat);
    // Synchronisation changes the explanation on the Alfred line, which is fixed when that line is
    // built; the card is therefore rebuilt, where the other signals only need a refresh.
    connect(&raccourcis, &Raccourcis::synchroniseChange, this, &VueReglagesRaccourcis::construireCarte);
}

VueReglagesRaccourcis::~VueReglagesRaccourcis() = default;

// Builds a whole new card, then swaps it with the previous one. Runs at construction, when
// synchronisation changes, and when the page is shown with a different Alfred file.
void VueReglagesRaccourcis::construireCarte()
{
    Raccourcis &magasin = modele_->raccourcis();
    // Remembers which file this card was drawn for; showEvent compares it with the current one to
    // decide on a rebuild.
    alfredDessine_ = modele_->fichierAlfred();
    auto *carte = new CarteReglages({}, this);
    // These pointed into the previous card, which is about to go. They stay null without Alfred
    // settings, and relireEtat tests for that.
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
        // Copied so that the action imports the file this card was drawn for, even if
        // alfredDessine_ changes later.
        const QString fichier = *alfredDessine_;
        const ActionAlerte action{Localisation::texte(u"Importer"), false, [this, fichier] {
                                      modele_->importer(fichier);
                                      relireEtat();
                                  }};
        const QString titre = Localisation::texte(u"Importer les recherches d'Alfred ?");
        const QString message = Localisation::texte(u"Pimlet lit les réglages d'Alfred sans les modifier. Un mot que "
                                                    u"vous utilisez déjà garde votre raccourci.");
        // The sheet belongs to the page and outlives the cards, so a rebuild has to give it the
        // new action, or it would still import the former file.
        if (!confirmationImport_) {
            confirmationImport_ = confirmationMarque(this, titre, action, message, planificateur_, fenetres_);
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
        // replaceWidget puts the new card at the same position and returns the old layout item,
        // which the caller then owns and has to delete. The old widget itself isn't deleted by
        // this.
        if (QLayoutItem *ancien = pile_->replaceWidget(carte_, carte))
            delete ancien;
        carte_->hide();
        // Deferred to the event loop, so a rebuild set off from a button of the old card doesn't
        // destroy that button while its signal is still being handled. Hiding it first keeps it
        // off the screen meanwhile.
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

// Refreshes the current card without rebuilding it. The Alfred widgets may be null, whereas
// oublier_ is set by each construireCarte before it calls this.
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
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; only a showing by the program itself looks for Alfred again.
    if (evenement->spontaneous())
        return;
    // Une installation d'Alfred faite pendant que le programme tourne se trouve à l'affichage suivant.
    modele_->apparaitre();
    // Covers an appearance, a disappearance and a change of path alike, and leaves the card alone
    // when nothing moved.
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
    // The content was already filtered on entry, so moves are accepted without looking at the URLs
    // again.
    evenement->acceptProposedAction();
}

void VueReglagesRaccourcis::dragLeaveEvent(QDragLeaveEvent *evenement)
{
    liste_->changerSurvolDepot(false);
    QWidget::dragLeaveEvent(evenement);
}

void VueReglagesRaccourcis::dropEvent(QDropEvent *evenement)
{
    // Qt sends no leave event after a drop, so the frame has to be hidden here, before any early
    // return.
    liste_->changerSurvolDepot(false);
    if (!evenement->mimeData()->hasUrls()) {
        evenement->ignore();
        return;
    }
    evenement->acceptProposedAction();
    // The list is copied because the mime data belongs to the drag and can't be relied on once
    // this handler has returned.
    const QList<QUrl> elements = evenement->mimeData()->urls();
    // Au tour suivant : le dépôt se termine avant que la fiche ne s'ouvre.
    QMetaObject::invokeMethod(
        this, [this, elements] { modele_->deposer(elements); }, Qt::QueuedConnection);
}

} // namespace corvane
