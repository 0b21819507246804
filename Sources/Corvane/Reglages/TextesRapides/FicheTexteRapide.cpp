/*
 * Builds the editing form for one quick text and the multi-line text zone it contains. Typing and
 * clicks go to the model, whose change signal brings the state back through relire(), which
 * rewrites the fields, buttons and warnings; the store's own signals lead there too. Setting the
 * zone's text from code is silent, so this round trip does not echo back as typing. Deletion takes
 * a longer path: the button raises a request in the model, suivreSuppression() shows the
 * confirmation, and the accepted action deletes on a later turn of the event loop.
 */
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"

#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/EtiquetteChamp.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/TextesRapides/RangeesPuces.h"
#include "Corvane/Reglages/TextesRapides/StylePuce.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Neutral passes straight through, while amber and error borrow the tones of the kit's warning and
// failure notices, so these lines follow any change made there. The return after the switch covers
// a value outside the enumeration.
DetailLigne::Ton tonDetail(ModeleFicheTexte::Ton ton)
{
    switch (ton) {
    case ModeleFicheTexte::Ton::neutre:
        return DetailLigne::Ton::neutre;
    case ModeleFicheTexte::Ton::ambre:
        return allureAvis(SorteAvis::avertissement).ton;
    case ModeleFicheTexte::Ton::erreur:
        return allureAvis(SorteAvis::echec).ton;
    }
    return DetailLigne::Ton::neutre;
}

} // namespace

// --- La zone du texte.

ZoneTexte::ZoneTexte(const QString &titre, FocusPage &focus, int repere, QWidget *parent)
    : QWidget(parent)
    , edition_(new QTextEdit(this))
{
    // The height is fixed and the margin is taken on each side, so the editor gets 150 − 2 × 6 =
    // 138 in height and scrolls beyond that.
    setFixedHeight(hauteur);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Pasted content arrives as plain text, which matches toPlainText(), the form in which the
    // text leaves this zone.
    edition_->setAcceptRichText(false);
    edition_->setFrameShape(QFrame::NoFrame);
    edition_->setAccessibleName(titre);
    edition_->setFont(OutilsControles::police(13));
    // Le fond du défilement ne se peint pas : la zone dessine le sien.
    edition_->viewport()->setAutoFillBackground(false);
    edition_->setAutoFillBackground(false);
    lien_ = new LienFocus(focus, repere, *edition_);
    // Giving focus to the zone gives it to the inner editor, so callers such as relire() need not
    // know about the QTextEdit.
    setFocusProxy(edition_);
    // Key presses reach the inner editor, not this widget, so the shortcuts that leave or validate
    // the zone have to be caught by a filter.
    edition_->installEventFilter(this);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(marge, marge, marge, marge);
    disposition->addWidget(edition_);
    colorer();
    espacerLignes();
    // Connected after the first espacerLignes(), because a change of block format also fires
    // textChanged. Later writes from code are held back by ecriture_.
    connect(edition_, &QTextEdit::textChanged, this, [this] {
        if (!ecriture_)
            Q_EMIT texteModifie(edition_->toPlainText());
    });
    connect(lien_, &LienFocus::change, this, qOverload<>(&QWidget::update));
    connect(&CharteReglages::avis(), &AvisApparence::changee, this, &ZoneTexte::colorer);
}

QString ZoneTexte::texte() const
{
    return edition_->toPlainText();
}

void ZoneTexte::definirTexte(const QString &texte)
{
    // Setting the same text again would move the cursor to the end and clear the undo history.
    // This matters while typing: each edit goes to the model, and a refresh then hands the same
    // text back here.
    if (texte == edition_->toPlainText())
        return;
    // The flag must cover both setPlainText and espacerLignes, since each one fires textChanged;
    // without it, a refresh from the model would be announced as an edit by the user.
    ecriture_ = true;
    edition_->setPlainText(texte);
    // setPlainText rebuilds the paragraphs without the spacing, so it has to be applied again
    // after each replacement.
    espacerLignes();
    edition_->moveCursor(QTextCursor::End);
    ecriture_ = false;
}

void ZoneTexte::espacerLignes()
{
    // Chaque paragraphe prend l'interligne ; ceux que la frappe ajoute le reprennent du précédent.
    QTextBlockFormat format;
    // LineDistanceHeight adds the distance to the natural height of the line instead of replacing
    // it. Merging the format below touches this property alone and keeps the others.
    format.setLineHeight(PoliceMarque::tailleEnPixels(interligne), QTextBlockFormat::LineDistanceHeight);
    QTextCursor curseur(edition_->document());
    curseur.select(QTextCursor::Document);
    curseur.mergeBlockFormat(format);
}

void ZoneTexte::colorer()
{
    QPalette palette = edition_->palette();
    // A transparent base lets the rounded background drawn by paintEvent show through the editor.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, CharteReglages::texte1.couleur());
    edition_->setPalette(palette);
    // The frame takes its colours from the charter at paint time, so a change of appearance needs
    // a repaint as well as the new palette.
    update();
}

void ZoneTexte::changeEvent(QEvent *evenement)
{
    // Comme les champs du kit : le texte et le cadre se voilent ensemble.
    if (evenement->type() == QEvent::EnabledChange) {
        // The state read here includes the parents', so disabling the whole form in relire() veils
        // the zone too. Removing the effect also deletes it, and installing one replaces the
        // previous one: the zone never holds two.
        if (isEnabled()) {
            setGraphicsEffect(nullptr);
        } else {
            auto *effet = new QGraphicsOpacityEffect(this);
            effet->setOpacity(OutilsControles::opaciteInactif);
            setGraphicsEffect(effet);
        }
    }
    QWidget::changeEvent(evenement);
}

bool ZoneTexte::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet != edition_ || evenement->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objet, evenement);
    const auto *touche = static_cast<QKeyEvent *>(evenement);
    const Qt::KeyboardModifiers modificateurs = touche->modifiers() & ~Qt::KeypadModifier;
    const bool controle = modificateurs & Qt::ControlModifier;
    // Returning false leaves the key to the editor: plain Enter makes a new line and plain Tab a
    // tabulation. Ctrl combined with Alt is left alone too, since AltGr can arrive that way on
    // Windows.
    if (!controle || (modificateurs & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Shift+Tab usually arrives as Backtab, but Tab with the Shift modifier is accepted as well;
    // both go backwards. Only Ctrl+Tab without Shift moves forwards.
    switch (touche->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab reste une tabulation du texte : avec Ctrl, on quitte la zone comme d'un champ d'une ligne.
        focusNextPrevChild(touche->key() == Qt::Key_Tab && !(modificateurs & Qt::ShiftModifier));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modificateurs & Qt::ShiftModifier)
            return false;
        // Holding Ctrl+Enter validates once. The repeats are still swallowed, otherwise they would
        // reach the editor.
        if (!touche->isAutoRepeat())
            Q_EMIT valide();
        return true;
    default:
        return false;
    }
}

void ZoneTexte::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF forme(0, 0, width(), height());
    peintre.fillPath(StyleKit::arrondi(forme, rayon), CharteReglages::champ.couleur());
    const bool enFocus = lien_->enFocus();
    const double epaisseur = enFocus ? 2 : 1;
    // A stroke is centred on its path, so the path moves in by half the thickness to stay inside
    // the widget. With focus, 2 gives an inset of 1 and a radius of 6; without it, 1 gives 0.5 and
    // 6.5.
    const double e = epaisseur / 2;
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen((enFocus ? CharteReglages::velours2 : CharteReglages::champTrait).couleur(), epaisseur));
    peintre.drawPath(StyleKit::arrondi(forme.adjusted(e, e, -e, -e), rayon - e));
}

// --- L'éditeur.

FicheTexteRapide::FicheTexteRapide(TextesRapides &textesRapides, plateforme::Planificateur &planificateur,
                                   plateforme::GestionnaireFenetres &fenetres,
                                   BranchementFacultatif<void()> demanderAccessibilite, QWidget *parent)
    : QWidget(parent)
    , modele_(std::make_unique<ModeleFicheTexte>(textesRapides, std::move(demanderAccessibilite)))
    , planificateur_(planificateur)
    , fenetres_(fenetres)
{
    setObjectName(u"FicheTexteRapide"_s);
    StyleKit::suivreCharte(this);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(margeCote, margeHaut, margeCote, margeHaut);
    pile->setSpacing(14);
    // The word field and the text zone share this focus object, each under its own Champ value,
    // which lets the model name the field that takes the keyboard, as showEvent does.
    FocusPage &focus = modele_->focus();

    // The field must be stored in mot_ before bloc() is called, because bloc() recognises it by
    // comparing pointers.
    mot_ = new ChampReglages(Localisation::texte(u"Mot à taper"), modele_->mot(), Localisation::texte(u"/rdv"), true,
                             Qt::ImhNone, focus, int(Champ::mot));
    mot_->setMaximumWidth(largeurMot);
    connect(mot_, &ChampReglages::texteModifie, this, [this](const QString &mot) { modele_->changerMot(mot); });
    // Entrée n'enregistre que depuis le mot : dans le texte, elle va à la ligne.
    connect(mot_, &ChampReglages::valide, this, [this] { modele_->enregistrerParEntree(); });
    pile->addWidget(
        bloc(new EtiquetteChamp(Localisation::texte(u"Mot à taper"), ModeleFicheTexte::consigneMot()), mot_));

    zone_ = new ZoneTexte(Localisation::texte(u"Texte qui le remplace"), focus, int(Champ::texte));
    zone_->definirTexte(modele_->texte());
    connect(zone_, &ZoneTexte::texteModifie, this, [this](const QString &texte) { modele_->changerTexte(texte); });
    // Ctrl+Entrée enregistre depuis le texte, où Entrée va à la ligne.
    connect(zone_, &ZoneTexte::valide, this, [this] { modele_->enregistrerParEntree(); });
    pile->addWidget(bloc(new EtiquetteChamp(Localisation::texte(u"Texte qui le remplace")), zone_));

    rangees_ = new QWidget;
    auto *disposition = new RangeesPuces(rangees_);
    // Each connection captures its own mark by value, and puces_ keeps the order of
    // toutesLesMarques.
    for (const TexteRapide::Marque marque : TexteRapide::toutesLesMarques) {
        auto *puce = new StylePuce(ModeleFicheTexte::symbole(marque), ModeleFicheTexte::libelle(marque));
        connect(puce, &QAbstractButton::clicked, this, [this, marque] { modele_->inserer(marque); });
        disposition->addWidget(puce);
        puces_.append(puce);
    }
    pile->addWidget(bloc(new EtiquetteChamp(Localisation::texte(u"Insérer")), rangees_));

    pile->addWidget(new TexteReglages(ModeleFicheTexte::legende(), StyleKit::police(12), CharteReglages::texte2));

    avertissements_ = new QWidget;
    pileAvertissements_ = new QVBoxLayout(avertissements_);
    pileAvertissements_->setContentsMargins(0, 0, 0, 0);
    pileAvertissements_->setSpacing(4);
    pile->addWidget(avertissements_);

    pile->addStretch(1);

    auto *actions = new QWidget;
    auto *rangee = new QHBoxLayout(actions);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    supprimer_ = new BoutonReglages(Localisation::texte(u"Supprimer"), BoutonReglages::Genre::rouge);
    annuler_ = new BoutonReglages(Localisation::texte(u"Annuler"), BoutonReglages::Genre::simple);
    enregistrer_ = new BoutonReglages(modele_->titreEnregistrer(), BoutonReglages::Genre::bleu);
    rangee->addWidget(supprimer_);
    // The stretch keeps Cancel and Save on the right even when Delete is hidden.
    rangee->addStretch(1);
    rangee->addWidget(annuler_);
    rangee->addWidget(enregistrer_);
    pile->addWidget(actions);
    // Nothing is deleted here: the click only raises the request in the model, and the
    // confirmation opens from the model's change signal.
    connect(supprimer_, &QAbstractButton::clicked, this, [this] { modele_->definirASupprimer(true); });
    connect(annuler_, &QAbstractButton::clicked, this, [this] { modele_->annuler(); });
    connect(enregistrer_, &QAbstractButton::clicked, this, [this] { modele_->enregistrer(); });

    // Only the model can open or close the confirmation, so the store's signals below settle for
    // relire(). The fields are refreshed before the deletion request is followed.
    connect(modele_.get(), &ModeleFicheTexte::change, this, [this] {
        relire();
        suivreSuppression();
    });
    connect(&textesRapides, &TextesRapides::ficheChangee, this, &FicheTexteRapide::relire);
    connect(&textesRapides, &TextesRapides::carnetChange, this, &FicheTexteRapide::relire);
    connect(&textesRapides, &TextesRapides::accessibiliteChangee, this, &FicheTexteRapide::relire);
    connect(&textesRapides, &TextesRapides::lectureSeuleChangee, this, &FicheTexteRapide::relire);
    // No signal has fired yet, so this first call sets the buttons, the warnings and the enabled
    // state.
    relire();
}

FicheTexteRapide::~FicheTexteRapide() = default;

QWidget *FicheTexteRapide::bloc(QWidget *etiquette, QWidget *contenu)
{
    auto *bloc = new QWidget(this);
    auto *pile = new QVBoxLayout(bloc);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    pile->addWidget(etiquette);
    // Le champ du mot garde sa largeur ; la zone du texte et les puces prennent celle de la colonne.
    pile->addWidget(contenu, 0, contenu == mot_ ? Qt::AlignLeft : Qt::Alignment());
    return bloc;
}

void FicheTexteRapide::relire()
{
    // Un bouton grisé ou caché qui avait le clavier le passerait au contrôle suivant de la fenêtre, hors de la fiche
    // (la barre latérale, qui montrerait deux choix) : il revient au texte, où l'on travaillait.
    const bool ficheAuClavier = isAncestorOf(QApplication::focusWidget());
    mot_->definirTexte(modele_->mot());
    zone_->definirTexte(modele_->texte());
    const bool inchange = modele_->inchange();
    supprimer_->setVisible(modele_->enregistre().has_value());
    annuler_->setEnabled(!inchange);
    enregistrer_->setEnabled(!inchange);
    const QString titre = modele_->titreEnregistrer();
    // The title changes rarely while this method runs often, so the button is laid out again only
    // when its text really differs.
    if (titre != enregistrer_->text()) {
        enregistrer_->setText(titre);
        enregistrer_->updateGeometry();
    }
    relireAvertissements();
    setEnabled(modele_->modifiable());
    // This test comes last because the button changes and setEnabled above can each push the focus
    // out.
    if (ficheAuClavier && !isAncestorOf(QApplication::focusWidget()))
        zone_->setFocus(Qt::OtherFocusReason);
}

void FicheTexteRapide::relireAvertissements()
{
    const QList<ModeleFicheTexte::Avertissement> lignes = modele_->avertissements();
    // Identical warnings keep their widgets, which avoids rebuilding the lines on each keystroke.
    if (lignes == montres_)
        return;
    montres_ = lignes;
    while (QLayoutItem *element = pileAvertissements_->takeAt(0)) {
        // The layout item does not own its widget, so the two are released separately. The widget
        // waits for the event loop to be deleted, and hiding it makes it disappear at once.
        if (QWidget *ligne = element->widget()) {
            ligne->hide();
            ligne->deleteLater();
        }
        delete element;
    }
    for (const ModeleFicheTexte::Avertissement &avertissement : lignes)
        pileAvertissements_->addWidget(new DetailLigne(avertissement.texte, tonDetail(avertissement.ton)));
    avertissements_->setVisible(!lignes.isEmpty());
}

QList<DetailLigne *> FicheTexteRapide::avertissements() const
{
    // Reading the layout rather than the child widgets leaves out the old lines still waiting for
    // deletion.
    QList<DetailLigne *> lignes;
    for (int i = 0; i < pileAvertissements_->count(); ++i) {
        if (auto *ligne = qobject_cast<DetailLigne *>(pileAvertissements_->itemAt(i)->widget()))
            lignes.append(ligne);
    }
    return lignes;
}

void FicheTexteRapide::suivreSuppression()
{
    // The request was withdrawn, so an open confirmation closes. Its closing signal sets the
    // request to false again, and the test on presentee() stops the exchange there.
    if (!modele_->aSupprimer()) {
        if (confirmation_ && confirmation_->presentee())
            confirmation_->definirPresentee(false);
        return;
    }
    // The model can change while the confirmation is open; it is then neither filled again nor
    // presented a second time.
    if (confirmation_ && confirmation_->presentee())
        return;
    // La suppression passe au tour suivant : le magasin y change de fiche, et l'hôte peut alors refaire
    // l'éditeur, qui porte la carte encore en train de répondre.
    const ActionAlerte action{Localisation::texte(u"Supprimer"), true, [modele = QPointer(modele_.get())] {
                                  // The call is queued on the model and holds it through a
                                  // QPointer, so nothing runs if the model is destroyed before its
                                  // turn comes.
                                  QMetaObject::invokeMethod(
                                      modele,
                                      [modele] {
                                          if (modele)
                                              modele->supprimer();
                                      },
                                      Qt::QueuedConnection);
                              }};
    const QString titre = ModeleFicheTexte::titreSuppression();
    const QString message = modele_->messageSuppression();
    // The confirmation is created once and then reused. The QPointer turns null if it is destroyed
    // elsewhere, in which case a new one is built and connected.
    if (!confirmation_) {
        confirmation_ = confirmationMarque(this, titre, action, message, planificateur_, fenetres_);
        // However the confirmation closes, the model's request is lowered, so that a later click
        // on Delete can raise it again.
        connect(confirmation_, &FeuilleAlerte::presenteeChangee, this, [this](bool presentee) {
            if (!presentee)
                modele_->definirASupprimer(false);
        });
    } else {
        // The message comes from the model's current state, so it is refreshed before each new
        // presentation.
        confirmation_->titre = titre;
        confirmation_->message = message;
        confirmation_->action = action;
    }
    confirmation_->definirPresentee(true);
}

QAbstractButton *FicheTexteRapide::boutonSupprimer() const
{
    // Visibility is asked relative to the form, so the answer holds even while the form itself is
    // not on screen.
    return supprimer_->isVisibleTo(this) ? supprimer_ : nullptr;
}

QAbstractButton *FicheTexteRapide::boutonAnnuler() const
{
    return annuler_;
}

QAbstractButton *FicheTexteRapide::boutonEnregistrer() const
{
    return enregistrer_;
}

void FicheTexteRapide::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; it must not move the keyboard. A text already stored does not take it either.
    if (evenement->spontaneous() || modele_->enregistre())
        return;
    // Un nouveau texte rapide : le mot prend le clavier, au tour suivant, une fois la page posée.
    QMetaObject::invokeMethod(
        this,
        [soi = QPointer(this)] {
            // Between the request and this turn, the form may have been destroyed or the text
            // saved, so both are checked again.
            if (soi && !soi->modele_->enregistre())
                soi->modele_->definirChamp(Champ::mot);
        },
        Qt::QueuedConnection);
}

} // namespace corvane
