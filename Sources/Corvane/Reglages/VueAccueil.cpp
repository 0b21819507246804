/*
 * Lays out the content of a welcome window inside one replaceable body widget and keeps it in step
 * with EtatReglages. The constructor builds the body and connects the signals; from then on a
 * language change goes to construire, which replaces the whole body, while a state change goes to
 * relire, which updates what is already there. The wish to open at login is stored in
 * EtatReglages, not here: the switch writes it, relire reads it back, and showing, hiding or
 * destroying the view sets or clears it. relire uses widgets that construire creates, so it must
 * not run before the first build.
 */
#include "Corvane/Reglages/VueAccueil.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/Vues/Touche.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/IconeProgramme.h"
#include "Corvane/Socle/PoliceMarque.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Un texte de l'accueil à cette taille (en points de l'écran, un pixel chacun), dans une couleur de la charte ;
// `coupe` : à la ligne autant qu'il faut, sinon sur une ligne.
TexteReglages *texte(const QString &contenu, double taille, QWidget *parent, bool secondaire = false, bool coupe = true,
                     QFont::Weight poids = QFont::Normal)
{
    auto *etiquette = new TexteReglages(contenu, StyleKit::police(taille, poids),
                                        secondaire ? CharteReglages::texte2 : CharteReglages::texte1, parent);
    etiquette->uneLigne(!coupe);
    // Sur une ligne, le texte garde sa largeur entière à côté d'un ressort, même changé après coup.
    if (!coupe)
        etiquette->setSizePolicy(QSizePolicy::Fixed, etiquette->sizePolicy().verticalPolicy());
    return etiquette;
}

// Le libellé de l'interrupteur : un clic dessus le bascule, comme celui d'une case à cocher.
class LibelleBascule : public TexteReglages
{
public:
    LibelleBascule(const QString &contenu, StyleBascule &bascule, QWidget *parent)
        : TexteReglages(contenu, StyleKit::police(13), CharteReglages::texte1, parent)
        , bascule_(bascule)
    {}

protected:
    void mouseReleaseEvent(QMouseEvent *evenement) override
    {
        // The release has to fall inside the label, so pressing and then dragging off it cancels
        // the gesture. click() goes through the switch's own toggled signal, so the label and the
        // switch follow the same path.
        if (evenement->button() == Qt::LeftButton && rect().contains(evenement->position().toPoint()) &&
            bascule_.isEnabled())
            bascule_.click();
        TexteReglages::mouseReleaseEvent(evenement);
    }

private:
    // Not owned. The label and the switch are children of the same body, so a rebuild retires them
    // together.
    StyleBascule &bascule_;
};

// Le rond plein, coché en vert ou barré en rouge.
QPixmap pastille(bool accordee, int cote, qreal echelle)
{
    // Allocated in physical pixels but drawn in logical ones: a side of 20 at scale 2 gives a 40
    // by 40 image, and the ratio set before the painter opens lets the drawing below keep counting
    // to 20.
    QPixmap image(QSize(cote, cote) * echelle);
    image.setDevicePixelRatio(echelle);
    // A new pixmap has undefined content, so the corners around the disc must be cleared.
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(accordee ? QColor(0x34, 0xC7, 0x59) : QColor(0xFF, 0x3B, 0x30));
    // Inset by half a pixel on each side so that the antialiased edge is not clipped: for a side
    // of 20 the disc runs from 0.5 to 19.5.
    peintre.drawEllipse(QRectF(0.5, 0.5, cote - 1, cote - 1));
    QPen trait(Qt::white, cote / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    peintre.setPen(trait);
    // The marks are designed on a grid of 20. With a side of 20, u is 1 and the tick goes from (6,
    // 10.5) through (9, 13.5) to (14.5, 7); with 40 every coordinate doubles.
    const double u = cote / 20.0;
    if (accordee) {
        QPainterPath coche;
        coche.moveTo(6 * u, 10.5 * u);
        coche.lineTo(9 * u, 13.5 * u);
        coche.lineTo(14.5 * u, 7 * u);
        // The brush still holds the disc's green, so the filled inside of this open path blends
        // into the disc and just the white stroke shows.
        peintre.drawPath(coche);
    } else {
        peintre.drawLine(QPointF(7 * u, 7 * u), QPointF(13 * u, 13 * u));
        peintre.drawLine(QPointF(13 * u, 7 * u), QPointF(7 * u, 13 * u));
    }
    return image;
}

} // namespace

// --- VueLigneAutorisation

VueLigneAutorisation::VueLigneAutorisation(const LigneAutorisation &ligne, QWidget *parent)
    : QWidget(parent)
    , ligne_(ligne)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(12);
    symbole_ = new QLabel(this);
    symbole_->setAlignment(Qt::AlignTop);
    rangee->addWidget(symbole_, 0, Qt::AlignTop);

    auto *textes = new QVBoxLayout;
    textes->setSpacing(3);
    // The texts start empty because the call to afficher at the end fills them; creation and later
    // updates thus share one path.
    titre_ = texte(QString(), 13, this, false, false, QFont::DemiBold);
    explication_ = texte(QString(), 12, this, true);
    consigne_ = texte(QString(), 12, this, true);
    textes->addWidget(titre_);
    textes->addWidget(explication_);
    textes->addWidget(consigne_);
    rangee->addLayout(textes, 1);
    rangee->addSpacing(8);

    accorde_ = texte(QString(), 12, this, true, false, QFont::Medium);
    ouvrir_ = new BoutonReglages(QString(), BoutonReglages::Genre::or_, this);
    connect(ouvrir_, &QAbstractButton::clicked, this, [this] {
        // Read from ligne_ at click time, so the button runs the action given to the latest
        // afficher. A row without an action ignores the click.
        if (ligne_.ouvrir)
            (*ligne_.ouvrir)();
    });
    rangee->addWidget(accorde_, 0, Qt::AlignTop);
    rangee->addWidget(ouvrir_, 0, Qt::AlignTop);
    afficher(ligne);
}

// Rewrites every text, the symbol and the visibilities from the given row, without creating or
// removing a widget. It can be called as often as the state is reread.
void VueLigneAutorisation::afficher(const LigneAutorisation &ligne)
{
    ligne_ = ligne;
    const QString etat = ligne.accordee ? Localisation::texte(u"Accordé") : Localisation::texte(u"Non accordé");
    // Redrawn on each call with the current pixel ratio, so a move to another screen is taken into
    // account at the next reread.
    symbole_->setPixmap(pastille(ligne.accordee, 20, devicePixelRatioF()));
    symbole_->setAccessibleName(etat);
    titre_->changerTexte(ligne.titre);
    explication_->changerTexte(ligne.explication);
    consigne_->changerTexte(ligne.consigne);
    consigne_->setVisible(!ligne.accordee);
    accorde_->changerTexte(Localisation::texte(u"Accordé"));
    accorde_->setVisible(ligne.accordee);
    ouvrir_->setText(Localisation::texte(u"Ouvrir les Réglages"));
    // Several rows carry the same button label, so the row title is added to tell them apart for a
    // screen reader.
    ouvrir_->setAccessibleName(ouvrir_->text() + u" — "_s + ligne.titre);
    ouvrir_->setVisible(ligne.bouton());
    setAccessibleName(ligne.titre + u", "_s + etat);
}

QStringList VueLigneAutorisation::textes() const
{
    QStringList liste{titre_->texte(), explication_->texte()};
    // isHidden reports the explicit setVisible(false) made by afficher. isVisible would also be
    // false while the window itself is not shown, and the instruction would then go missing from
    // the list.
    if (!consigne_->isHidden())
        liste.append(consigne_->texte());
    return liste;
}

// --- VueAccueil

VueAccueil::VueAccueil(EtatReglages &etat, Localisation &localisation, const Agent &agent, Actions actions,
                       QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
    , localisation_(localisation)
    , agent_(agent)
    , actions_(std::move(actions))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    setFixedWidth(largeur);
    colorer();
    // Ouvert pour être montré : le souhait part de oui.
    etat_.definirSouhaitOuvertureSession(true);
    // Comes after the wish is set and before the signals are connected. Connected earlier, the
    // change of wish could call relire while its widget pointers are still null.
    construire();
    connect(&CharteReglages::avis(), &AvisApparence::changee, this, &VueAccueil::colorer);
    connect(&localisation_, &Localisation::langueChangee, this, &VueAccueil::construire);
    // Whichever value changes, relire rereads them all. The loop deduces a single type for the
    // list, so a signal added here must have the same signature as the others.
    for (const auto signal : {&EtatReglages::raccourciChange, &EtatReglages::actifChange,
                              &EtatReglages::enregistrementChange, &EtatReglages::raccourciPrisChange,
                              &EtatReglages::ouvertureSessionChange, &EtatReglages::ouvertureAApprouverChange,
                              &EtatReglages::messageOuvertureChange, &EtatReglages::souhaitOuvertureSessionChange,
                              &EtatReglages::accesCompletChange, &EtatReglages::accessibiliteChange})
        connect(&etat_, signal, this, &VueAccueil::relire);
}

VueAccueil::~VueAccueil()
{
    // Sans se relire : son interrupteur, revenu au souhait par défaut, le reposerait.
    disconnect(&etat_, nullptr, this, nullptr);
    etat_.definirSouhaitOuvertureSession(std::nullopt);
}

// A missing wish reads as yes; only an explicit false gives no. The absence itself matters
// elsewhere: showEvent tests for it to know that a new wish is needed.
bool VueAccueil::ouvrirALaSession() const
{
    return etat_.souhaitOuvertureSession().value_or(true);
}

LigneAutorisation VueAccueil::ligneAccesComplet(bool accordee) const
{
    return LigneAutorisation::accesComplet(accordee, actions_.ouvrirAccesComplet);
}

// Asks on every call whether the system request has already been shown, so the row can change
// after that request even if the permission itself has not moved.
LigneAutorisation VueAccueil::ligneAccessibilite(bool accordee) const
{
    return LigneAutorisation::accessibilite(accordee, actions_.demandeAccessibiliteMontree(),
                                            actions_.ouvrirAccessibilite);
}

// Assembles a complete new body, pointing the members at its widgets along the way, then swaps it
// for the old one and calls relire to fill in what depends on the state. Anything kept from an
// earlier body, such as a button pointer obtained from an accessor, is stale after this.
void VueAccueil::construire()
{
    // Counts full builds: 1 after the constructor, then one more for each language change. relire
    // leaves it alone.
    ++constructions_;
    // Une autre langue refait la vue, pas le souhait : l'interrupteur le relit.
    setLocale(localisation_.locale());
    auto *corps = new QWidget(this);
    auto *pile = new QVBoxLayout(corps);
    pile->setContentsMargins(28, 28, 28, 28);
    pile->setSpacing(18);

    // L'en-tête : le salut, puis l'image à droite (l'icône du programme : l'image du majordome n'est pas
    // livrée).
    {
        auto *entete = new QHBoxLayout;
        entete->setSpacing(14);
        auto *salut = new QVBoxLayout;
        salut->setSpacing(4);
        salut->setContentsMargins(0, 0, 0, 12);
        auto *titre = new TexteReglages(Localisation::texte(u"Bienvenue dans Pimlet"), PoliceMarque::titre(22),
                                        CharteReglages::texte1, corps);
        titre->marquerTitre();
        titre->setAccessibleName(titre->texte());
        salut->addWidget(titre);
        salut->addWidget(texte(Localisation::texte(u"Une barre pour ouvrir, chercher et demander, où que vous soyez."),
                               13, corps, true));
        entete->addLayout(salut, 1);
        entete->addSpacing(8);
        auto *image = new QLabel(corps);
        // Requested at the screen's ratio to stay sharp. The fixed size below holds the space even
        // if the icon supplies a smaller image.
        image->setPixmap(IconeProgramme::icone().pixmap(QSize(132, 132), devicePixelRatioF()));
        image->setFixedSize(132, 132);
        entete->addWidget(image, 0, Qt::AlignBottom);
        pile->addLayout(entete);
    }

    // Les premiers pas : la touche, l'assistant.
    {
        auto *pas = new QVBoxLayout;
        pas->setSpacing(10);
        // Left empty here. The relire at the end of this method has poserTouche fill it, and its
        // empty layout is what forces that first fill.
        zoneTouche_ = new QWidget(corps);
        auto *zone = new QVBoxLayout(zoneTouche_);
        zone->setContentsMargins(0, 0, 0, 0);
        zone->setSpacing(8);
        pas->addWidget(zoneTouche_);
        // Depends on the agent and the language, not on the settings state, so relire does not
        // touch it and it changes just with a rebuild.
        consigneAgent_ = texte(TextesAssistant::consigneAccueil(agent_), 13.5, corps);
        pas->addWidget(consigneAgent_);
        pile->addLayout(pas);
    }

    pile->addWidget(texte(
        Localisation::texte(u"Pimlet range aussi vos fenêtres : placez-les, puis « Enregistrer mes fenêtres » dans la "
                            u"barre. À l'ouverture de session, il rouvre vos applications et remet chaque fenêtre à "
                            u"sa place. Il ne retient le titre d'une fenêtre que si son application en a plusieurs."),
        13.5, corps));
    pile->addWidget(new FiletCarte(corps));
    accesComplet_ = new VueLigneAutorisation(ligneAccesComplet(etat_.accesComplet()), corps);
    accessibilite_ = new VueLigneAutorisation(ligneAccessibilite(etat_.accessibilite()), corps);
    pile->addWidget(accesComplet_);
    pile->addWidget(accessibilite_);
    pile->addWidget(new FiletCarte(corps));

    // Le bas : l'ouverture à la session, puis « Commencer ».
    {
        auto *bas = new QHBoxLayout;
        auto *gauche = new QVBoxLayout;
        gauche->setSpacing(4);
        const QString titreOuverture = Localisation::texte(u"Ouvrir Pimlet à l'ouverture de session");
        interrupteur_ = new StyleBascule(titreOuverture, StyleBascule::Taille::normale, corps);
        // toggled also fires when relire calls setChecked, not just on a click, which is why the
        // handler needs its two conditions before it writes a wish.
        connect(interrupteur_, &QAbstractButton::toggled, this, [this](bool coche) {
            // Allumé et grisé, il montre seulement l'inscription en place ; l'accueil fermé ne souhaite rien.
            if (interrupteur_->isEnabled() && !ferme_)
                etat_.definirSouhaitOuvertureSession(coche);
        });
        auto *ligneOuverture = new QHBoxLayout;
        ligneOuverture->setContentsMargins(0, 0, 0, 0);
        ligneOuverture->setSpacing(6);
        ligneOuverture->addWidget(interrupteur_, 0, Qt::AlignVCenter);
        ligneOuverture->addWidget(new LibelleBascule(titreOuverture, *interrupteur_, corps), 1, Qt::AlignVCenter);
        gauche->addLayout(ligneOuverture);
        // Created whatever the state; relire decides whether it shows.
        approbation_ = new QWidget(corps);
        {
            auto *ligne = new QHBoxLayout(approbation_);
            ligne->setContentsMargins(0, 0, 0, 0);
            ligne->addWidget(
                texte(Localisation::texte(u"À autoriser dans les Réglages Système."), 11.5, approbation_, true, false));
            auto *ouvrir = new BoutonReglages(Localisation::texte(u"Ouvrir les Réglages"),
                                              BoutonReglages::Genre::simple, approbation_);
            connect(ouvrir, &QAbstractButton::clicked, this, [this] {
                if (actions_.ouvrirOuvertureSession)
                    (*actions_.ouvrirOuvertureSession)();
            });
            // Sans ce panneau sur le système, la consigne reste seule.
            ouvrir->setVisible(bool(actions_.ouvrirOuvertureSession));
            ligne->addWidget(ouvrir);
            ligne->addStretch(1);
        }
        gauche->addWidget(approbation_);
        // Empty for now; relire supplies the text and hides the label when there is no message.
        messageOuverture_ = texte(QString(), 11.5, corps);
        messageOuverture_->changerCouleur(CharteReglages::rouge);
        gauche->addWidget(messageOuverture_);
        bas->addLayout(gauche, 1);
        commencer_ = new BoutonReglages(Localisation::texte(u"Commencer"), BoutonReglages::Genre::bleu, corps);
        connect(commencer_, &QAbstractButton::clicked, this, &VueAccueil::commencer);
        // Entrée le presse, comme le bouton par défaut d'une fenêtre.
        commencer_->setProperty(FenetreSimple::proprieteParDefaut, true);
        bas->addWidget(commencer_, 0, Qt::AlignTop);
        pile->addLayout(bas);
    }

    if (corps_) {
        // Détruit au tour suivant : le menu de langue qui a tout déclenché peut être encore dans son signal.
        if (QLayoutItem *item = layout()->replaceWidget(corps_, corps))
            delete item;
        // Deletion waits for the event loop, so the old body is hidden and detached first;
        // otherwise it would remain a child of this view beside the new one until then.
        corps_->hide();
        corps_->setParent(nullptr);
        corps_->deleteLater();
    } else {
        layout()->addWidget(corps);
    }
    corps_ = corps;
    // Must stay last: it dereferences the key zone, both permission rows, the switch, the approval
    // row and the message, all created above.
    relire();
}

// Has the model work out what the key line should say, then rebuilds the zone if that differs from
// what is displayed. With a key, the zone holds one sentence around a drawn key; without one, it
// holds a title, an explanation, an optional fallback button and a button to change the shortcut.
void VueAccueil::poserTouche()
{
    const ModeleAccueil::LigneTouche ligneTouche =
        ModeleAccueil::ligneTouche(etat_.raccourci(), etat_.actif(), etat_.enregistrement(),
                                   etat_.reessai().dernierEssai.has_value(), etat_.raccourciPris());
    QLayout *zone = zoneTouche_->layout();
    // Refaite seulement quand elle change : les autorisations se relisent toutes les 2 s. Une zone neuve est vide.
    if (zone->count() > 0 && ligneTouche == ligneTouche_)
        return;
    ligneTouche_ = ligneTouche;
    while (QLayoutItem *item = zone->takeAt(0)) {
        if (QWidget *ancien = item->widget()) {
            // Deferred deletion matters here: a click on the fallback button changes the state,
            // whose signals can lead back to this method while that button is still emitting
            // clicked.
            ancien->hide();
            ancien->deleteLater();
        }
        delete item->layout();
        delete item;
    }
    // Both buttons belonged to the row just discarded. Cleared now, they stay null when a key
    // works, so boutonRepli and boutonChanger never return a retired widget.
    repli_ = nullptr;
    changer_ = nullptr;
    if (ligneTouche_.touche)
        qCInfo(Journal::general, "accueil : appuyez sur %s", qUtf8Printable(*ligneTouche_.touche));
    else
        qCInfo(Journal::general, "accueil : aucune touche n'ouvre la barre, %s",
               ligneTouche_.boutonRepli ? qUtf8Printable(*ligneTouche_.boutonRepli) : "pas de repli");
    auto *ligne = new QWidget(zoneTouche_);
    if (ligneTouche_.touche) {
        auto *rangee = new QHBoxLayout(ligne);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(8);
        rangee->addWidget(texte(Localisation::texte(u"Appuyez sur"), 13.5, ligne, false, false));
        rangee->addWidget(new vues::Touche(*ligneTouche_.touche, ligne));
        rangee->addWidget(texte(Localisation::texte(u"pour ouvrir la barre."), 13.5, ligne, false, false));
        rangee->addStretch(1);
        zone->addWidget(ligne);
        return;
    }
    // Aucune touche n'ouvre la barre : ce qui l'empêche, et la sortie d'une pression.
    auto *pile = new QVBoxLayout(ligne);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto *titre = texte(ligneTouche_.titre, 13.5, ligne, false, true, QFont::DemiBold);
    titre->marquerTitre();
    pile->addWidget(titre);
    pile->addWidget(texte(ligneTouche_.explication, 13, ligne, true));
    auto *boutons = new QHBoxLayout;
    boutons->setContentsMargins(0, 4, 0, 0);
    boutons->setSpacing(8);
    if (ligneTouche_.boutonRepli) {
        repli_ = new BoutonReglages(*ligneTouche_.boutonRepli, BoutonReglages::Genre::or_, ligne);
        connect(repli_, &QAbstractButton::clicked, this, [this] { etat_.utiliserRepli(); });
        boutons->addWidget(repli_);
    }
    // Takes the prominent gold style only when it is the sole way out; next to a fallback button
    // it becomes the plain one. repli_ must therefore be settled first.
    changer_ = new BoutonReglages(ligneTouche_.boutonChanger,
                                  repli_ ? BoutonReglages::Genre::simple : BoutonReglages::Genre::or_, ligne);
    connect(changer_, &QAbstractButton::clicked, this, [this] { actions_.changerRaccourci(); });
    boutons->addWidget(changer_);
    boutons->addStretch(1);
    pile->addLayout(boutons);
    zone->addWidget(ligne);
    // La sortie est sous le clavier : Espace la prend, Entrée reste à « Commencer ».
    (repli_ ? repli_ : changer_)->setFocus(Qt::OtherFocusReason);
}

// Copies the current state into the existing widgets. It may run when nothing has changed: the key
// zone is then left as it is and the rest receives the same values again.
void VueAccueil::relire()
{
    poserTouche();
    accesComplet_->afficher(ligneAccesComplet(etat_.accesComplet()));
    accessibilite_->afficher(ligneAccessibilite(etat_.accessibilite()));
    const ModeleAccueil::Interrupteur etat = ModeleAccueil::interrupteur(etat_.ouvertureSession(), ouvrirALaSession());
    // Sans faire taire l'interrupteur : il glisse sur ce qu'il apprend ; grisé, il ne touche pas au souhait.
    interrupteur_->setEnabled(etat.modifiable);
    interrupteur_->setChecked(etat.coche);
    approbation_->setVisible(etat_.ouvertureAApprouver());
    messageOuverture_->changerTexte(etat_.messageOuverture().value_or(QString()));
    messageOuverture_->setVisible(etat_.messageOuverture().has_value());
}

void VueAccueil::showEvent(QShowEvent *evenement)
{
    // Rouvert après une fermeture : un souhait neuf, oui.
    if (!evenement->spontaneous()) {
        // Lifted before the wish is set, because that change can come back through relire and move
        // the switch, whose handler ignores everything while ferme_ is true.
        ferme_ = false;
        // Tests presence, not value: a wish of false is still a wish and is kept. On the first
        // showing, the one set by the constructor is normally still there.
        if (!etat_.souhaitOuvertureSession())
            etat_.definirSouhaitOuvertureSession(true);
    }
    QWidget::showEvent(evenement);
}

void VueAccueil::hideEvent(QHideEvent *evenement)
{
    // Fermé (pas seulement réduit) : le souhait part avec lui, la page Générale montre l'entrée seule. La vue
    // reste, cachée, et se refait à une autre langue sans rien souhaiter.
    if (!evenement->spontaneous()) {
        // Set before the wish is cleared. Take a switch the user had turned off: once the wish is
        // gone, ouvrirALaSession answers yes, relire can turn the switch on, and without this flag
        // its handler would store a new wish for a closed window.
        ferme_ = true;
        etat_.definirSouhaitOuvertureSession(std::nullopt);
    }
    QWidget::hideEvent(evenement);
}

// Runs once before the first build and again at each appearance change. The palette is set on the
// view so that child widgets inherit it, including those of later bodies.
void VueAccueil::colorer()
{
    // Les textes du kit prennent leurs couleurs à la charte au dessin ; la touche de la barre suit la palette.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, CharteReglages::fenetre.couleur());
    palette.setColor(QPalette::WindowText, CharteReglages::texte1.couleur());
    palette.setColor(QPalette::Text, CharteReglages::texte1.couleur());
    palette.setColor(QPalette::PlaceholderText, CharteReglages::texte2.couleur());
    setPalette(palette);
    // The background is painted straight from the charter rather than from the palette, so the
    // repaint is requested explicitly.
    update();
}

void VueAccueil::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CharteReglages::fenetre.couleur());
}

// Shared by the button's click and by direct callers. The action is handed to the model rather
// than run here, so the model controls when it happens relative to the login registration.
void VueAccueil::commencer()
{
    ModeleAccueil::commencer(etat_, ouvrirALaSession(), actions_.commencer);
}

} // namespace corvane
