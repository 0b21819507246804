/*
 * Puts alerts on screen as a card with an image, a title, a text and one or two buttons.
 * CarteAlerte rebuilds its content from a text-writing function whenever the language changes, and
 * keeps its buttons disabled for a delay after being shown. FenetreAlerte puts a card in a
 * floating window, and its confirmer waits for a yes or no in a nested event loop. FeuilleAlerte
 * opens a card as a sheet over a page's window, keeping presentee_ in step with it. Both hosts
 * read the card's size right after construction, so the card must measure itself there.
 */
#include "Corvane/Socle/AlerteMarque.h"

#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Feuille.h"
#include "Corvane/Socle/IconeProgramme.h"
#include "Corvane/Socle/PoliceMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Counts both in the width test and as the real spacing of the button row; the two must agree or
// the choice to stack would be wrong.
constexpr int espacementBoutons = 8;

// Le texte de l'étiquette dans cette couleur de la charte, prise dans l'apparence du moment : la carte se refait
// quand l'apparence change.
void colorer(QLabel *etiquette, const CouleurCharte &couleur)
{
    QPalette teintes = etiquette->palette();
    teintes.setColor(QPalette::WindowText, couleur.couleur());
    etiquette->setPalette(teintes);
}

// L'image de la carte : l'icône du programme, toujours la sienne, quel que soit le style des widgets.
QPixmap imageCarte()
{
    return IconeProgramme::icone().pixmap(CarteAlerte::hauteurImage, CarteAlerte::hauteurImage);
}

} // namespace

// The order returned here is a contract: boutonAgir and boutonAnnuler find their button by index.
// An empty action title is tested first and gives a single cancel button, even if the action is
// marked destructive.
QList<BoutonCarte> boutonsCarte(const ActionAlerte &action, const std::optional<QString> &titreAnnuler)
{
    // The localized word is a fallback for an absent title; a title that is present is used as
    // given, even when empty.
    const QString annuler = titreAnnuler.value_or(Localisation::texte(u"Annuler"));
    if (action.titre.isEmpty())
        return {{BoutonCarte::Role::annuler, BoutonCarte::Style::principal, annuler, true}};
    // The destructive button comes first, yet the principal style goes to cancelling, in line with
    // Enter, which refuses on such a card.
    if (action.destructive) {
        return {{BoutonCarte::Role::agir, BoutonCarte::Style::destructif, action.titre, false},
                {BoutonCarte::Role::annuler, BoutonCarte::Style::principal, annuler, false}};
    }
    return {{BoutonCarte::Role::annuler, BoutonCarte::Style::standard, annuler, false},
            {BoutonCarte::Role::agir, BoutonCarte::Style::principal, action.titre, true}};
}

// --- Boutons -----------------------------------------------------------------------------------------------------

BoutonArrondi::BoutonArrondi(const QString &titre, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(titre);
    setCursor(Qt::PointingHandCursor);
    CharteReglages::repeindre(this);
    QFont police = font();
    police.setPixelSize(13);
    police.setWeight(QFont::DemiBold);
    setFont(police);
}

QSize BoutonArrondi::sizeHint() const
{
    // Le libellé sur une ligne, 14 de marge à gauche et à droite, 6 en haut et en bas.
    const QFontMetrics mesures(font());
    // A label 60 wide and 16 high gives a hint of 88 by 28. construire adds up these widths to
    // decide whether the buttons fit side by side.
    return {mesures.horizontalAdvance(text()) + 28, mesures.height() + 12};
}

// Shared drawing for the three button kinds: subclasses supply only colours, through fond, libelle
// and bord.
void BoutonArrondi::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so background, border and label all fade together while the
    // button waits to be enabled.
    peintre.setOpacity(isEnabled() ? 1.0 : 0.45);
    QPainterPath forme;
    // The one-point pen straddles the path. Inset by half a point, a 100 by 30 button is outlined
    // from 0.5 to 99.5 and 0.5 to 29.5, so the stroke fills the outer pixels instead of being half
    // clipped.
    const QRectF cadre = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    forme.addRoundedRect(cadre, 7, 7);
    peintre.fillPath(forme, fond(isDown()));
    if (const QColor trait = bord(); trait.alpha() > 0) {
        peintre.setPen(QPen(trait, 1));
        peintre.drawPath(forme);
    }
    peintre.setPen(libelle());
    peintre.drawText(rect(), Qt::AlignCenter, text());
}

// A transparent border means no stroke at all: paintEvent tests the alpha before drawing the
// outline.
QColor BoutonArrondi::bord() const
{
    return Qt::transparent;
}

// Les couleurs des boutons sont celles de la charte, dans l'apparence du moment : les mêmes que les boutons des
// réglages et de l'accueil.
QColor BoutonDestructif::fond(bool enfonce) const
{
    // Le rouge de la charte, plein, sous un texte blanc : il se lit dans les deux apparences.
    QColor rouge = CharteReglages::rougePlein.couleur();
    // Qt divides the brightness by 1.15 here: a value of 230 drops to 200 while the button is held
    // down.
    return enfonce ? rouge.darker(115) : rouge;
}

QColor BoutonDestructif::libelle() const
{
    return QColorConstants::White;
}

QColor BoutonSecondaire::fond(bool enfonce) const
{
    return enfonce ? CharteReglages::basculeEteinte.couleur() : CharteReglages::champ.couleur();
}

QColor BoutonSecondaire::libelle() const
{
    return CharteReglages::texte1.couleur();
}

QColor BoutonSecondaire::bord() const
{
    return CharteReglages::champTrait.couleur();
}

QColor BoutonPrincipal::fond(bool enfonce) const
{
    return enfonce ? CharteReglages::velours.couleur() : CharteReglages::velours2.couleur();
}

QColor BoutonPrincipal::libelle() const
{
    return QColorConstants::White;
}

// --- Carte -------------------------------------------------------------------------------------------------------

CarteAlerte::CarteAlerte(QString titre, QString texte, ActionAlerte action, Branchement<void()> annuler,
                         std::optional<QString> titreAnnuler, plateforme::Planificateur &planificateur, QWidget *parent)
    : CarteAlerte(
          [titre = std::move(titre), texte = std::move(texte), titreAnnuler = std::move(titreAnnuler)] {
              // Copies the captured texts, since construire calls this again at each language
              // change. These texts stay as given; with no cancel title, the default one is still
              // translated anew. The absent third field leaves the action's own title in place.
              return TextesCarte{titre, texte, std::nullopt, titreAnnuler};
          },
          std::move(action), std::move(annuler), planificateur, parent)
{}

CarteAlerte::CarteAlerte(std::function<TextesCarte()> rediger, ActionAlerte action, Branchement<void()> annuler,
                         plateforme::Planificateur &planificateur, QWidget *parent)
    : QWidget(parent)
    , rediger_(std::move(rediger))
    , action_(std::move(action))
    , annuler_(std::move(annuler))
    , planificateur_(planificateur)
{
    // The buttons refuse focus, so the card itself must be able to take it for keyPressEvent to
    // receive Enter and Escape.
    setFocusPolicy(Qt::StrongFocus);
    setFixedWidth(largeur);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    construire();
    // Une autre langue : tout est refait, et les boutons attendent de nouveau.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, [this] {
        // Order matters: the rebuild leaves new, disabled buttons, the delay restarts for them,
        // and refaite comes last so that listeners read the new title and size. A hidden card
        // needs no timer here, because showEvent starts one.
        construire();
        if (isVisible())
            attendreAvantBoutons();
        Q_EMIT refaite();
    });
    // Une autre apparence : les textes prennent leurs couleurs, les boutons gardent leur état.
    connect(&CharteReglages::avis(), &AvisApparence::changee, this, [this] {
        // Labels are recognised by the object names given in construire; the image label has none
        // and is left alone.
        for (QLabel *etiquette : findChildren<QLabel *>()) {
            if (etiquette->objectName() == u"titre")
                colorer(etiquette, CharteReglages::texte1);
            else if (etiquette->objectName() == u"texte")
                colorer(etiquette, CharteReglages::texte2);
        }
    });
}

// Zero means no timer is pending; otherwise the scheduler would keep a callback for a card that is
// gone.
CarteAlerte::~CarteAlerte()
{
    if (minuterie_ != 0)
        planificateur_.annuler(minuterie_);
}

// Follows the order set by boutonsCarte: index 0 for a destructive action, 1 for an ordinary one,
// and null for a notice, which has nothing to do but close.
QAbstractButton *CarteAlerte::boutonAgir() const
{
    if (action_.titre.isEmpty())
        return nullptr;
    return boutons_.value(action_.destructive ? 0 : 1);
}

// Mirror of boutonAgir: index 1 for a destructive action with a title, 0 for an ordinary action or
// a notice.
QAbstractButton *CarteAlerte::boutonAnnuler() const
{
    return boutons_.value(action_.destructive && !action_.titre.isEmpty() ? 1 : 0);
}

// Rebuilds everything in a fixed order: texts first, since the button list depends on them, then
// widgets, then the height, which depends on the wrapped texts and on whether the buttons are
// stacked.
void CarteAlerte::construire()
{
    // Deleting the container destroys its labels and buttons too, so the pointers in boutons_
    // dangle until the clear that follows.
    delete contenu_;
    boutons_.clear();
    setLocale(Localisation::partagee().locale());
    TextesCarte textes = rediger_();
    titre_ = std::move(textes.titre);
    texte_ = std::move(textes.texte);
    // Must precede the call to boutonsCarte: the shared-shortcut card starts with an empty action
    // title and receives it here. Without this step it would be taken for a notice and lose its
    // action button.
    if (textes.titreAgir)
        action_.titre = std::move(*textes.titreAgir);
    titreAnnuler_ = std::move(textes.titreAnnuler);

    contenu_ = new QWidget(this);
    layout()->addWidget(contenu_);
    auto *ligne = new QHBoxLayout(contenu_);
    ligne->setContentsMargins(marge, marge, marge, marge);
    ligne->setSpacing(14);

    auto *image = new QLabel(contenu_);
    image->setPixmap(imageCarte());
    image->setFixedSize(hauteurImage, hauteurImage);
    image->setScaledContents(true);
    ligne->addWidget(image, 0, Qt::AlignTop);

    auto *colonne = new QVBoxLayout;
    colonne->setSpacing(8);
    ligne->addLayout(colonne, 1);

    // Les libellés montrent le texte mis en page ; la carte garde le sien.
    auto *titre = new QLabel(Localisation::pourLaMiseEnPage(titre_), contenu_);
    // This name is what the appearance handler looks up; change it in one place only and the title
    // keeps its old colour.
    titre->setObjectName(u"titre"_s);
    titre->setFont(PoliceMarque::titre(17));
    titre->setWordWrap(true);
    // Without this, QLabel guesses the format, and a title containing something like tags could be
    // rendered as rich text.
    titre->setTextFormat(Qt::PlainText);
    colorer(titre, CharteReglages::texte1);
    colonne->addWidget(titre);

    auto *texte = new QLabel(Localisation::pourLaMiseEnPage(texte_), contenu_);
    texte->setObjectName(u"texte"_s);
    QFont policeTexte = texte->font();
    policeTexte.setPixelSize(PoliceMarque::tailleEnPixels(12.5));
    texte->setFont(policeTexte);
    texte->setWordWrap(true);
    texte->setTextFormat(Qt::PlainText);
    colorer(texte, CharteReglages::texte2);
    colonne->addWidget(texte);

    // Style picks the widget class and role picks the callback. Widgets are appended in list
    // order, which the index lookups rely on.
    for (const auto &bouton : boutonsCarte(action_, titreAnnuler_)) {
        QAbstractButton *widget = nullptr;
        switch (bouton.style) {
        case BoutonCarte::Style::destructif:
            widget = new BoutonDestructif(bouton.titre, contenu_);
            break;
        case BoutonCarte::Style::principal:
            widget = new BoutonPrincipal(bouton.titre, contenu_);
            break;
        case BoutonCarte::Style::standard:
            widget = new BoutonSecondaire(bouton.titre, contenu_);
            break;
        }
        // A click or Tab must not take the keyboard from the card, whose keyPressEvent decides
        // what Enter and Escape do.
        widget->setFocusPolicy(Qt::NoFocus);
        if (bouton.role == BoutonCarte::Role::agir)
            connect(widget, &QAbstractButton::clicked, this, [this] { action_.agir(); });
        else
            connect(widget, &QAbstractButton::clicked, this, [this] { annuler_(); });
        boutons_.append(widget);
    }

    // Côte à côte au bord de fin quand ils tiennent, sinon l'un sous l'autre, toujours au bord de fin.
    const int place = largeur - 2 * marge - hauteurImage - 14;
    // One gap fewer than there are buttons: widths of 90 and 120 need 90 + 120 + 8 = 218, while a
    // single button adds no gap. An exact fit stays side by side. The 14 taken off the available
    // width is the spacing between image and column, and must follow it.
    int voulue = espacementBoutons * int(boutons_.size() - 1);
    for (const auto *bouton : std::as_const(boutons_))
        voulue += bouton->sizeHint().width();
    empiles_ = voulue > place;
    QBoxLayout *rangee = nullptr;
    if (empiles_) {
        rangee = new QVBoxLayout;
        rangee->setAlignment(Qt::AlignRight);
    } else {
        rangee = new QHBoxLayout;
        rangee->addStretch(1);
    }
    rangee->setSpacing(espacementBoutons);
    // Same order in both layouts, so when stacked the first button of the list is on top.
    for (auto *bouton : boutons_)
        rangee->addWidget(bouton, 0, empiles_ ? Qt::AlignRight : Qt::AlignVCenter);
    colonne->addSpacing(4);
    colonne->addLayout(rangee);

    activerBoutons(false);
    // Refait sous une carte montrée (une autre langue), le contenu neuf ne paraîtrait qu'au tour suivant : mesurée
    // sans lui, la carte n'aurait pas de hauteur, et Qt cache une fenêtre sans hauteur. Il est montré avant.
    contenu_->show();
    // The texts wrap, so the height depends on the width. heightForWidth gives -1 when the layout
    // has no such dependence, hence the fallback to the size hint.
    setFixedHeight(heightForWidth(largeur) > 0 ? heightForWidth(largeur) : sizeHint().height());
}

void CarteAlerte::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    attendreAvantBoutons();
}

// Starts the delay again from zero, on each showing and after a rebuild while visible. Until it
// ends, clicks on the buttons do nothing; Escape still cancels.
void CarteAlerte::attendreAvantBoutons()
{
    activerBoutons(false);
    // An earlier timer left running would enable the buttons before the new delay is over.
    if (minuterie_ != 0)
        planificateur_.annuler(minuterie_);
    // The scheduler may hold the callback longer than the card lives; the guarded pointer then
    // reads null and nothing is touched.
    QPointer<CarteAlerte> moi(this);
    minuterie_ = planificateur_.apres(delaiBoutons, [moi] {
        if (!moi)
            return;
        // Marks the timer as spent, so that neither the destructor nor a later wait cancels an
        // identifier that has already fired.
        moi->minuterie_ = 0;
        moi->activerBoutons(true);
    });
}

// The flag repeats the buttons' state for keyPressEvent, which bypasses them and would otherwise
// let Enter act during the delay.
void CarteAlerte::activerBoutons(bool actifs)
{
    boutonsActifs_ = actifs;
    for (auto *bouton : boutons_)
        bouton->setEnabled(actifs);
}

// Escape cancels every card. Enter cancels a destructive card or a notice, and acts on an ordinary
// one.
void CarteAlerte::keyPressEvent(QKeyEvent *evenement)
{
    const int touche = evenement->key();
    const bool entree = touche == Qt::Key_Return || touche == Qt::Key_Enter;
    // Un avis n'a rien à confirmer : Entrée le ferme comme Échap, sans attendre.
    if (touche == Qt::Key_Escape || (entree && (action_.destructive || action_.titre.isEmpty()))) {
        annuler_();
        // Returning without the base class leaves the event accepted, so the key does not travel
        // on to the window hosting the card.
        return;
    }
    if (entree) {
        // Le bouton principal ne répond à Entrée qu'une fois actif, comme au clic.
        if (boutonsActifs_)
            action_.agir();
        // Enter pressed too early is swallowed as well, rather than handed to the parent.
        return;
    }
    QWidget::keyPressEvent(evenement);
}

// --- Panneau -----------------------------------------------------------------------------------------------------

namespace {

// Tant que la confirmation est à l'écran, toute touche qui lui est destinée est avalée ; Entrée, Entrée du
// pavé et Échap, hors répétition, répondent non.
class FiltreTouches : public QObject
{
public:
    FiltreTouches(QWidget *panneau, std::function<void()> refuser)
        : panneau_(panneau)
        , refuser_(std::move(refuser))
    {}

    // Installed on the application, it sees the events of every object and passes on those that
    // are not keys or not meant for the panel. Returning true ends delivery, so the card's own
    // keyPressEvent is not reached while the filter is in place.
    bool eventFilter(QObject *cible, QEvent *evenement) override
    {
        const auto type = evenement->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
            return false;
        // Qt first delivers a key to the native window object, which is not a QWidget. Letting
        // that pass brings the key to the widget, where it is caught.
        auto *widget = qobject_cast<QWidget *>(cible);
        if (!widget || widget->window() != panneau_)
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Aucun raccourci ne part : la touche arrive en pression, ici.
            evenement->accept();
            return true;
        }
        if (type == QEvent::KeyPress) {
            const auto *touche = static_cast<QKeyEvent *>(evenement);
            const bool annule =
                touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter || touche->key() == Qt::Key_Escape;
            // A key held down since before the panel appeared only repeats: it is swallowed but
            // does not answer.
            if (annule && !touche->isAutoRepeat())
                refuser_();
        }
        return true;
    }

private:
    QWidget *panneau_;
    std::function<void()> refuser_;
};

} // namespace

FenetreAlerte::FenetreAlerte(CarteAlerte *carte, plateforme::GestionnaireFenetres &fenetres, QWidget *parent)
    : QWidget(parent,
              plateforme::GestionnaireFenetres::genrePassager() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , carte_(carte)
    , fenetres_(fenetres)
{
    // Outil ou non, elle ne compte pas pour la dernière fenêtre fermée.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Leaves see-through the corners outside the rounded shape drawn in paintEvent.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(carte->titre());
    CharteReglages::habiller(this);
    CharteReglages::repeindre(this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    carte->setParent(this);
    disposition->addWidget(carte);
    // La taille est prise de la carte, et reprise seulement quand une autre langue la refait.
    setFixedSize(carte->width(), carte->height());
    // The size is set before the mask because the mask is computed from rect(). While hidden, no
    // mask is needed: showEvent computes it.
    connect(carte, &CarteAlerte::refaite, this, [this] {
        setWindowTitle(carte_->titre());
        setFixedSize(carte_->width(), carte_->height());
        if (isVisible() && plateforme::GestionnaireFenetres::surUnEcran()) {
            forme_ = fenetres_.compositionActive() ? QRegion()
                                                   : plateforme::GestionnaireFenetres::formeArrondie(rect(), rayon);
            setMask(forme_);
        }
    });
}

// The mask is recomputed at each showing, as compositing may have been turned on or off meanwhile.
// With compositing the region is empty, which Qt takes as no mask.
void FenetreAlerte::showEvent(QShowEvent *evenement)
{
    fenetres_.horsDesListes(winId());
    // Sans gestionnaire de composition, les coins transparents paraîtraient noirs : la forme les découpe.
    forme_ = fenetres_.compositionActive() ? QRegion() : plateforme::GestionnaireFenetres::formeArrondie(rect(), rayon);
    if (plateforme::GestionnaireFenetres::surUnEcran())
        setMask(forme_);
    QWidget::showEvent(evenement);
}

void FenetreAlerte::paintEvent(QPaintEvent *)
{
    // Le fond commun des panneaux flottants : un voile uni, arrondi.
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), rayon, rayon);
    QColor fond = CharteReglages::fenetre.couleur();
    fond.setAlphaF(0.96f);
    peintre.fillPath(forme, fond);
}

// Wraps fixed texts in a writer function: after a language change they stay the same, while the OK
// label is looked up again.
CarteAlerte *FenetreAlerte::avis(const QString &titre, const QString &texte, std::function<void()> fermer,
                                 plateforme::Planificateur &planificateur)
{
    return avis([titre, texte] { return std::pair(titre, texte); }, std::move(fermer), planificateur);
}

// The empty action title yields a single button, and closing takes the cancel role: the button,
// Enter and Escape all end in the same callback. The card is returned without a parent, so the
// caller must place it in a window or delete it.
CarteAlerte *FenetreAlerte::avis(std::function<std::pair<QString, QString>()> rediger, std::function<void()> fermer,
                                 plateforme::Planificateur &planificateur)
{
    return new CarteAlerte(
        [rediger = std::move(rediger)] {
            auto [titre, texte] = rediger();
            return TextesCarte{std::move(titre), std::move(texte), std::nullopt, Localisation::texte(u"OK")};
        },
        ActionAlerte{{}, false, [] {}}, std::move(fermer), planificateur);
}

// Marked destructive whatever the question, so Enter answers no and saying yes takes a click on
// the action button.
CarteAlerte *FenetreAlerte::carte(const Confirmation &confirmation, std::function<void(bool)> repondre,
                                  plateforme::Planificateur &planificateur)
{
    return new CarteAlerte(
        confirmation.titre, confirmation.detail,
        ActionAlerte{confirmation.bouton, true, [repondre] { repondre(true); }}, [repondre] { repondre(false); },
        std::nullopt, planificateur);
}

CarteAlerte *FenetreAlerte::carte(const AideRaccourciPartage &aide, std::function<void()> utiliserRepli,
                                  std::function<void()> changer, std::function<void()> garder,
                                  plateforme::Planificateur &planificateur)
{
    // Only one of the two callbacks is kept, by the same test on repli that chooses the label
    // below, so label and effect match. The title stays empty here because the writer function
    // supplies it in the current language.
    ActionAlerte action =
        aide.repli ? ActionAlerte{{}, false, std::move(utiliserRepli)} : ActionAlerte{{}, false, std::move(changer)};
    return new CarteAlerte(
        [aide] {
            return TextesCarte{aide.titre(), aide.consigne(),
                               aide.repli ? Localisation::texte(u"Utiliser %1").arg(aide.repli->libelleAffiche())
                                          : Localisation::texte(u"Changer le raccourci"),
                               Localisation::texte(u"Garder %1").arg(aide.raccourci.libelleAffiche())};
        },
        std::move(action), std::move(garder), planificateur);
}

// Blocks the caller while events keep being processed, so other code can run before it returns. A
// second request made during that time is answered no at once, without a panel.
bool FenetreAlerte::confirmer(const Confirmation &confirmation, plateforme::Planificateur &planificateur,
                              plateforme::GestionnaireFenetres &fenetres)
{
    if (ouverte_)
        return false;
    ouverte_ = true;

    // Loop and result are declared before the panel, whose callbacks refer to them; the panel is
    // therefore destroyed first.
    QEventLoop boucle;
    int code = 0;
    // The answer is stored before the loop ends. If the loop ends any other way, the code stays 0,
    // which means no.
    const auto repondre = [&boucle, &code](bool oui) {
        code = oui ? 1 : 0;
        boucle.exit();
    };
    FenetreAlerte panneau(carte(confirmation, repondre, planificateur), fenetres);
    panneau.setWindowModality(Qt::ApplicationModal);
    panneau.centrerSurLEcranDeLaSouris();
    FiltreTouches filtre(&panneau, [&repondre] { repondre(false); });
    qApp->installEventFilter(&filtre);

    // Le clavier revient ensuite à la fenêtre qui l'avait.
    const QPointer<QWidget> precedente = QApplication::activeWindow();
    // The previously active window had to be noted before this, or the panel itself would be
    // found. Its guarded pointer allows for that window being destroyed during the loop.
    panneau.show();
    if (plateforme::GestionnaireFenetres::surUnEcran())
        panneau.raise();
    panneau.activateWindow();
    panneau.carte()->setFocus();
    boucle.exec();

    // Hidden while the filter is still installed, so no late key reaches the visible panel
    // unfiltered.
    panneau.hide();
    qApp->removeEventFilter(&filtre);
    ouverte_ = false;
    if (precedente)
        precedente->activateWindow();
    return code == 1;
}

void FenetreAlerte::centrerSurLEcranDeLaSouris()
{
    QList<EcranAlerte> ecrans;
    for (const auto *ecran : QGuiApplication::screens())
        ecrans.append({ecran->geometry(), ecran->availableGeometry()});
    std::optional<EcranAlerte> principal;
    if (const auto *ecran = QGuiApplication::primaryScreen())
        principal = EcranAlerte{ecran->geometry(), ecran->availableGeometry()};
    // With no screen to centre on, the window stays where it is. The size is already final, fixed
    // by the constructor.
    if (const auto origine = origineCentree(QCursor::pos(), ecrans, principal, size()))
        move(*origine);
}

// Pure computation on values, with no access to real screens. The first screen whose full frame
// contains the pointer wins, so a pointer over a reserved edge still counts; otherwise the main
// screen is used, and failing that there is no position.
std::optional<QPoint> FenetreAlerte::origineCentree(QPoint souris, const QList<EcranAlerte> &ecrans,
                                                    const std::optional<EcranAlerte> &principal, QSize taille)
{
    std::optional<EcranAlerte> choisi;
    for (const auto &ecran : ecrans) {
        if (ecran.cadre.contains(souris)) {
            choisi = ecran;
            break;
        }
    }
    if (!choisi)
        choisi = principal;
    if (!choisi)
        return std::nullopt;
    // Le milieu de la partie visible, arrondi au point entier, les moitiés loin de zéro.
    const QRectF visible(choisi->visible);
    // For a visible area of 1920 by 1050 starting at (0, 30) and a window of 420 by 201, x = 960 -
    // 210 = 750 and y = 555 - 100.5 = 454.5, rounded to 455. The floating-point rectangle avoids
    // the truncated centre of an integer one.
    const double x = visible.center().x() - taille.width() / 2.0;
    const double y = visible.center().y() - taille.height() / 2.0;
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

// --- Feuille -----------------------------------------------------------------------------------------------------

FeuilleAlerte::FeuilleAlerte(QWidget *page, QString titre, QString message, ActionAlerte action,
                             plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres)
    : QObject(page)
    , titre(std::move(titre))
    , message(std::move(message))
    , action(std::move(action))
    , page_(page)
    , planificateur_(planificateur)
    , fenetres_(fenetres)
{}

// Disconnected first, so that nothing the sheet emits while being destroyed comes back to this
// half-destroyed object.
FeuilleAlerte::~FeuilleAlerte()
{
    if (feuille_) {
        feuille_->disconnect(this);
        delete feuille_;
    }
}

CarteAlerte *FeuilleAlerte::carte() const
{
    return feuille_ ? feuille_->findChild<CarteAlerte *>() : nullptr;
}

// The flag and its signal change only on a real transition, but the sheet is acted on each time:
// asking again while it is presented replaces it with one built from the current title, message
// and action.
void FeuilleAlerte::definirPresentee(bool presentee)
{
    if (presentee_ != presentee) {
        presentee_ = presentee;
        Q_EMIT presenteeChangee(presentee);
    }
    if (presentee)
        montrer();
    else
        fermerFeuille();
}

// Replacing a sheet emits no presenteeChangee(false), because fermerFeuille disconnects the old
// one before hiding it.
void FeuilleAlerte::montrer()
{
    fermerFeuille();
    montree_ = Contenu{QUuid::createUuid(), titre, message, action};
    auto *feuille = new Feuille(page_->window(), fenetres_);
    feuille->setAttribute(Qt::WA_DeleteOnClose);
    // Le titre que montre le gestionnaire de fenêtres : celui de la carte, pas l'identifiant du programme.
    feuille->setWindowTitle(montree_->titre);
    auto *disposition = new QVBoxLayout(feuille);
    disposition->setContentsMargins(0, 0, 0, 0);
    // La carte garde les valeurs prises à la demande, pas celles que la page aura changées depuis.
    const auto contenu = *montree_;
    auto *carte = new CarteAlerte(
        contenu.titre, contenu.message,
        ActionAlerte{contenu.action.titre, contenu.action.destructive,
                     [this, agir = contenu.action.agir] {
                         // The action runs while the sheet is still up, then the sheet is
                         // withdrawn. If the action has already withdrawn it through
                         // definirPresentee, retirer finds nothing left to close and emits
                         // nothing.
                         agir();
                         retirer();
                     }},
        [this] { retirer(); }, std::nullopt, planificateur_, feuille);
    disposition->addWidget(carte);
    feuille->setFixedSize(carte->width(), carte->height());
    // Fermée pour toute raison : la page l'apprend.
    connect(feuille, &QDialog::finished, this, [this] {
        // Serves closings that do not pass through fermerFeuille, which cuts this connection. The
        // test on the flag prevents a second signal.
        montree_.reset();
        if (presentee_) {
            presentee_ = false;
            Q_EMIT presenteeChangee(false);
        }
    });
    feuille_ = feuille;
    feuille->open();
    carte->setFocus();
}

void FeuilleAlerte::fermerFeuille()
{
    montree_.reset();
    if (feuille_) {
        // Au tour suivant : la carte qui a déclenché le retrait est encore dans sa pile d'appels.
        QDialog *feuille = feuille_;
        // Forgotten before it is hidden, so a nested call finds no sheet and does not schedule its
        // deletion twice. The presentee_ flag is left to the caller.
        feuille_ = nullptr;
        feuille->disconnect(this);
        feuille->hide();
        feuille->deleteLater();
    }
}

// Common end of both buttons. Sheet and flag are settled before the signal, so a receiver may
// present the alert again straight away.
void FeuilleAlerte::retirer()
{
    fermerFeuille();
    if (presentee_) {
        presentee_ = false;
        Q_EMIT presenteeChangee(false);
    }
}

// Creates the alert without showing it: definirPresentee(true) does that. The page is its parent
// and destroys it.
FeuilleAlerte *confirmationMarque(QWidget *page, const QString &titre, const ActionAlerte &action,
                                  const QString &message, plateforme::Planificateur &planificateur,
                                  plateforme::GestionnaireFenetres &fenetres)
{
    return new FeuilleAlerte(page, titre, message, action, planificateur, fenetres);
}

} // namespace corvane
