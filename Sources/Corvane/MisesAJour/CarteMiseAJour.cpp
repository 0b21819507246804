/*
 * Draws the large update card from a model read through a function, and sends button clicks to the
 * actions of that model. On a refresh, a model of the same shape only changes texts and progress
 * in place, while another shape replaces the whole content. One timer handle governs when the
 * buttons become active: showing the card starts the delay, and hiding or destroying it cancels
 * the timer. A rebuild alone keeps the current button state. The helpers for labels, dimmed text
 * and the mascot are shared with the small notice card.
 */
#include "Corvane/MisesAJour/CarteMiseAJour.h"

#include "Corvane/MisesAJour/VueNouveautes.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// La barre fine des cartes ; sans part connue, elle tourne sans fin. Une part hors de [0, 1] est ramenée
// dedans, une part qui n'est pas un nombre vaut une barre sans fin.
void reglerBarre(QProgressBar *barre, std::optional<double> fraction)
{
    // A range of 0 to 0 is how QProgressBar shows a busy indicator. The NaN test has to come
    // first, because std::clamp would let NaN through to the rounding.
    if (!fraction || std::isnan(*fraction)) {
        barre->setRange(0, 0);
        return;
    }
    barre->setRange(0, 1000);
    // A share of 0.4567 gives 457 out of 1000, and 1.3 is brought back to 1000.
    barre->setValue(int(std::lround(std::clamp(*fraction, 0.0, 1.0) * 1000)));
}

// Deux modèles de même forme se dessinent dans les mêmes widgets : seuls textes et barre changent.
bool memeForme(const CarteMiseAJour::Modele &a, const CarteMiseAJour::Modele &b)
{
    const auto memeBouton = [](const std::optional<CarteMiseAJour::Bouton> &x,
                               const std::optional<CarteMiseAJour::Bouton> &y) {
        // The title is part of the shape because actualiser() does not rewrite button texts. The
        // action is left out: a click reads it from the current model.
        return x.has_value() == y.has_value() && (!x || x->titre == y->titre);
    };
    const auto memeSupplement = [](const std::optional<CarteMiseAJour::Supplement> &x,
                                   const std::optional<CarteMiseAJour::Supplement> &y) {
        if (x.has_value() != y.has_value())
            return false;
        if (!x)
            return true;
        // The points of the news list are compared in full, since that view is not updated in
        // place; any change to them calls for a rebuild.
        if (x->genre != y->genre)
            return false;
        // Une barre passe en place de sans fin à remplie quand la taille attendue arrive.
        return x->genre == CarteMiseAJour::Supplement::Genre::barre || x->points == y->points;
    };
    // For the waiting line and the note only presence counts, as their labels can take another
    // text. The keyboard flag is not compared because it changes no widget.
    return a.attente.has_value() == b.attente.has_value() && a.note.has_value() == b.note.has_value() &&
           memeSupplement(a.supplement, b.supplement) && memeBouton(a.tertiaire, b.tertiaire) &&
           memeBouton(a.secondaire, b.secondaire) && memeBouton(a.principal, b.principal);
}

} // namespace

QLabel *etiquetteCarte(const QString &texte, double taille, QFont::Weight graisse, bool aLaLigne, QWidget *parent)
{
    auto *label = new QLabel(texte, parent);
    QFont police = label->font();
    police.setPointSizeF(taille);
    police.setWeight(graisse);
    label->setFont(police);
    label->setWordWrap(aLaLigne);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void estomper(QWidget *widget)
{
    // Le texte discret de la charte dans l'apparence de la fenêtre où la vue se montre, relu quand elle change.
    CharteReglages::teinter(widget, {QPalette::WindowText}, [](const QPalette &p) {
        return CharteReglages::texte2.pour(CharteReglages::apparenceDe(p));
    });
}

QPixmap imageMascotte(int hauteur)
{
    QPixmap image(u":/Images/majordome-salut.png"_s);
    // A missing resource gives a null pixmap rather than an error, so the window icon is tried
    // next, then the style's information icon.
    if (!image.isNull())
        return image.scaledToHeight(hauteur, Qt::SmoothTransformation);
    QIcon icone = QApplication::windowIcon();
    if (icone.isNull())
        icone = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation);
    return icone.pixmap(hauteur, hauteur);
}

CarteMiseAJour::CarteMiseAJour(Branchement<Modele()> modele, plateforme::Planificateur &planificateur, QWidget *parent)
    : QWidget(parent)
    , lireModele_(std::move(modele))
    , planificateur_(planificateur)
{
    setFixedWidth(largeur);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // The layout must not impose a minimum size of its own: the width is fixed and the height
    // comes from sizeHint().
    disposition->setSizeConstraint(QLayout::SetNoConstraint);
    modele_ = lireModele_();
    construire();
    // Une autre langue : tout est refait, et les boutons attendent de nouveau.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, [this] {
        modele_ = lireModele_();
        construire();
        // A hidden card needs no delay here, since showEvent() starts one when it appears.
        if (isVisible())
            attendreAvantBoutons();
    });
}

CarteMiseAJour::~CarteMiseAJour()
{
    // The value 0 means that no timer is running. Cancelling needs the planner, which is held by
    // reference and so must still exist here.
    if (minuterie_ != 0)
        planificateur_.annuler(minuterie_);
}

bool CarteMiseAJour::empiler(int largeurSecondaire, int largeurPrincipal)
{
    // The column is 470 - 36 - 84 - 14 = 336 wide. Buttons of 160 and 168 take 336 with the gap of
    // 8 and stay side by side; one more pixel stacks them. An absent button counts as 0 and adds
    // no gap.
    const bool deux = largeurSecondaire > 0 && largeurPrincipal > 0;
    return largeurSecondaire + largeurPrincipal + (deux ? espacementBoutons : 0) > largeurColonne;
}

void CarteMiseAJour::actualiser()
{
    Modele nouveau = lireModele_();
    // The comparison has to come before the move, which overwrites the model that was last drawn.
    const bool enPlace = memeForme(modele_, nouveau);
    modele_ = std::move(nouveau);
    if (!enPlace) {
        construire();
        return;
    }
    // Mêmes éléments : les textes changent sous les boutons, qu'un clic en cours ne perd pas.
    contenu_->findChild<QLabel *>(u"titre"_s)->setText(modele_.titre);
    // These lookups rely on the object names given in construire(); renaming a label there without
    // changing it here would make the lookup return null.
    contenu_->findChild<QLabel *>(u"texte"_s)->setText(modele_.texte);
    // The same shape guarantees that the label exists whenever the new model has this text, and
    // likewise for the note.
    if (modele_.attente)
        contenu_->findChild<QLabel *>(u"attente"_s)->setText(*modele_.attente);
    if (modele_.note)
        contenu_->findChild<QLabel *>(u"note"_s)->setText(*modele_.note);
    // construire() creates a bar only for a supplement of that kind, and the shape check has kept
    // the kind, so the supplement is present.
    if (auto *barre = contenu_->findChild<QProgressBar *>())
        reglerBarre(barre, modele_.supplement->fraction);
    updateGeometry();
}

void CarteMiseAJour::construire()
{
    // L'ancien contenu part au tour suivant : un de ses boutons est peut-être en train de répondre.
    if (contenu_) {
        layout()->removeWidget(contenu_);
        contenu_->hide();
        contenu_->deleteLater();
    }
    // The old buttons go away with the old content; a pointer kept here would dangle once it is
    // deleted.
    tertiaire_ = secondaire_ = principal_ = nullptr;
    setLocale(Localisation::partagee().locale());

    contenu_ = new QWidget(this);
    layout()->addWidget(contenu_);
    auto *ligne = new QHBoxLayout(contenu_);
    ligne->setContentsMargins(marge, marge, marge, marge);
    ligne->setSpacing(espacementImage);

    auto *image = new QLabel(contenu_);
    image->setPixmap(imageMascotte(hauteurImage));
    image->setFixedSize(hauteurImage, hauteurImage);
    image->setAlignment(Qt::AlignCenter);
    ligne->addWidget(image, 0, Qt::AlignTop);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(8);
    ligne->addLayout(colonne, 1);

    auto *titre = etiquetteCarte(modele_.titre, 17, QFont::Bold, true, contenu_);
    titre->setObjectName(u"titre"_s);
    colonne->addWidget(titre);

    auto *texte = etiquetteCarte(modele_.texte, 12.5, QFont::Normal, true, contenu_);
    texte->setObjectName(u"texte"_s);
    estomper(texte);
    colonne->addWidget(texte);

    if (modele_.attente) {
        auto *rangee = new QHBoxLayout;
        rangee->setSpacing(6);
        auto *sablier = etiquetteCarte(u"⌛"_s, 12.5, QFont::Medium, true, contenu_);
        sablier->setWordWrap(false);
        rangee->addWidget(sablier, 0, Qt::AlignTop);
        auto *attente = etiquetteCarte(*modele_.attente, 12.5, QFont::Medium, true, contenu_);
        attente->setObjectName(u"attente"_s);
        rangee->addWidget(attente, 1);
        colonne->addLayout(rangee);
    }

    if (modele_.supplement) {
        if (modele_.supplement->genre == Supplement::Genre::nouveautes) {
            colonne->addWidget(new VueNouveautes(modele_.supplement->points, contenu_));
        } else {
            auto *barre = new QProgressBar(contenu_);
            barre->setTextVisible(false);
            barre->setFixedHeight(6);
            reglerBarre(barre, modele_.supplement->fraction);
            colonne->addWidget(barre);
        }
    }

    if (modele_.secondaire || modele_.principal) {
        if (modele_.secondaire) {
            auto *bouton = new BoutonSecondaire(modele_.secondaire->titre, contenu_);
            bouton->setObjectName(u"secondaire"_s);
            // The action is looked up at click time instead of being captured, so a refresh in
            // place also changes what the button does.
            connect(bouton, &QAbstractButton::clicked, this, [this] { modele_.secondaire->action(); });
            secondaire_ = bouton;
        }
        if (modele_.principal) {
            auto *bouton = new BoutonPrincipal(modele_.principal->titre, contenu_);
            bouton->setObjectName(u"principal"_s);
            connect(bouton, &QAbstractButton::clicked, this, [this] { modele_.principal->action(); });
            principal_ = bouton;
        }
        // Sur une ligne au bord droit quand ils tiennent, sinon l'un sous l'autre, jamais coupés.
        empiles_ =
            empiler(secondaire_ ? secondaire_->sizeHint().width() : 0, principal_ ? principal_->sizeHint().width() : 0);
        QBoxLayout *rangee = nullptr;
        if (empiles_) {
            rangee = new QVBoxLayout;
        } else {
            rangee = new QHBoxLayout;
            // The leading stretch pushes the pair to the right edge; stacked buttons get there
            // through their own alignment.
            rangee->addStretch(1);
        }
        rangee->setSpacing(espacementBoutons);
        for (auto *bouton : {secondaire_, principal_}) {
            if (!bouton)
                continue;
            // Without focus, a button cannot be triggered by Space or Enter. Closing by keyboard
            // goes through keyPressEvent() of the card alone.
            bouton->setFocusPolicy(Qt::NoFocus);
            bouton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            rangee->addWidget(bouton, 0, empiles_ ? Qt::AlignRight : Qt::AlignVCenter);
        }
        colonne->addSpacing(4);
        colonne->addLayout(rangee);
    } else {
        // The previous drawing may have stacked its buttons, so the flag is reset when there are
        // none.
        empiles_ = false;
    }

    if (modele_.tertiaire) {
        auto *lien = new QPushButton(modele_.tertiaire->titre, contenu_);
        lien->setObjectName(u"tertiaire"_s);
        lien->setFlat(true);
        // In a dialog, an auto-default button could answer the Enter key.
        lien->setAutoDefault(false);
        lien->setFocusPolicy(Qt::NoFocus);
        lien->setCursor(Qt::PointingHandCursor);
        QFont police = lien->font();
        police.setPointSizeF(12);
        lien->setFont(police);
        // Le bleu des liens de là où la carte se montre, pas celui de la palette par défaut d'avant sa place.
        CharteReglages::teinter(lien, {QPalette::ButtonText},
                                [](const QPalette &p) { return p.color(QPalette::Link); });
        lien->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(lien, &QAbstractButton::clicked, this, [this] { modele_.tertiaire->action(); });
        colonne->addWidget(lien, 0, Qt::AlignRight);
        tertiaire_ = lien;
    }

    if (modele_.note) {
        auto *note = etiquetteCarte(*modele_.note, 11, QFont::Normal, true, contenu_);
        note->setObjectName(u"note"_s);
        note->setAlignment(Qt::AlignRight);
        estomper(note);
        colonne->addWidget(note, 0, Qt::AlignRight);
    }

    // New widgets start enabled. Applying the stored state again keeps a rebuild during the delay
    // from opening the buttons early.
    activerBoutons(boutonsActifs_);
    if (isVisible())
        contenu_->show();
    updateGeometry();
}

QSize CarteMiseAJour::sizeHint() const
{
    // Wrapped labels make the height depend on the width, so it is computed for the fixed width.
    // The plain size hint serves when the layout gives no such height.
    const int hauteur = layout()->hasHeightForWidth() ? layout()->heightForWidth(largeur) : 0;
    return {largeur, hauteur > 0 ? hauteur : layout()->sizeHint().height()};
}

void CarteMiseAJour::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Each appearance starts the delay again, even if the buttons were active when the card was
    // hidden.
    attendreAvantBoutons();
    // La réponse à ce que l'utilisateur a demandé : elle prend le clavier pour qu'il la ferme sans la souris.
    if (modele_.fermeAuClavier) {
        setFocusPolicy(Qt::StrongFocus);
        // A widget receives keys only in the active window, so activation is requested along with
        // the focus.
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

void CarteMiseAJour::keyPressEvent(QKeyEvent *evenement)
{
    const int touche = evenement->key();
    const bool fermer = touche == Qt::Key_Return || touche == Qt::Key_Enter || touche == Qt::Key_Escape;
    // Fermer n'est pas confirmer : sans attendre que le bouton s'active, comme un avis.
    if (fermer && modele_.fermeAuClavier && modele_.principal && !evenement->isAutoRepeat()) {
        modele_.principal->action();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

void CarteMiseAJour::hideEvent(QHideEvent *evenement)
{
    QWidget::hideEvent(evenement);
    if (minuterie_ != 0)
        planificateur_.annuler(minuterie_);
    // A card hidden during the delay keeps its buttons inactive until it is shown again and a full
    // delay has passed.
    minuterie_ = 0;
}

void CarteMiseAJour::attendreAvantBoutons()
{
    activerBoutons(false);
    // At most one timer may run. If the language changes 0.7 s after the card appears, the buttons
    // open at 1.7 s; the first timer, left running, would open them at 1 s.
    if (minuterie_ != 0)
        planificateur_.annuler(minuterie_);
    // The guarded pointer turns null if the card is destroyed, so the callback never reaches a
    // dead object.
    QPointer<CarteMiseAJour> moi(this);
    minuterie_ = planificateur_.apres(delaiBoutons, [moi] {
        if (!moi)
            return;
        // The timer has fired, so its handle is dropped before anything else could try to cancel
        // it.
        moi->minuterie_ = 0;
        moi->activerBoutons(true);
    });
}

void CarteMiseAJour::activerBoutons(bool actifs)
{
    boutonsActifs_ = actifs;
    // An entry is null when the model has no such button.
    for (auto *bouton : {tertiaire_, secondaire_, principal_}) {
        if (bouton)
            bouton->setEnabled(actifs);
    }
}

} // namespace corvane
