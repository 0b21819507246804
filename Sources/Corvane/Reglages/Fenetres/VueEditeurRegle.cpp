/*
 * Builds the modal sheet that edits one grid rule. Each control writes its change into `editeur_`
 * and then calls `relire`, which brings the steppers, the warning and the button states back in
 * line with that copy. The two parts whose widgets come and go, the target under the switch and
 * the rows of cells, are torn down and remade by `refaireDessus` and `refaireCases`. `valider`
 * alone marks the sheet as saved, and the handler on `finished` hands the rule back when that mark
 * is set. The constructor has to create the widgets before its first `relire`, which uses them
 * without testing them.
 */
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"

#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Fenetres/CiblePicker.h"
#include "Corvane/Reglages/Fenetres/ListesFenetres.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/EtiquetteChamp.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les repères des champs de la fiche ; ceux des cases viennent après.
enum RepereFiche
{
    repereNom,
    repereEcran,
    repereDessus,
    // Worth 3, since the enumerators count from 0: the first cell met gets mark 3, the next one 4.
    // A new fixed field must be added above this line, or its mark would collide with that of a
    // cell.
    premiereCase,
};

// Le libellé des pas : 13 points (les chiffres du système ont déjà tous la même chasse).
QFont policeFiche()
{
    // Used both to draw the stepper's label and to measure it in `PasFiche::montrer`; with two
    // different fonts the minimum width would no longer match the text.
    return StyleKit::police(13);
}

// Les pas de la grille côte à côte, 22 d'écart, tant que la largeur les tient ; le suivant passe à la ligne,
// 10 plus bas entre les boutons dessinés (ils portent déjà leur marge d'anneau).
class RangPas : public QWidget
{
public:
    static constexpr int ecartCote = 22;
    // Two rows that touch already show two ring margins between their drawn buttons, so both are
    // taken off the 10 wanted. A margin of 3, for instance, would leave 4 to add.
    static constexpr int ecartDessous = 10 - 2 * OutilsControles::margeFocus;

    explicit RangPas(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        // The height depends on how many rows the width forces, so the policy announces it to the
        // enclosing layout.
        QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
        politique.setHeightForWidth(true);
        setSizePolicy(politique);
    }

    // The order of the calls is the order on screen. `updateGeometry` tells the enclosing layout
    // that the size hint has grown, as no QLayout here does it.
    void ajouter(QWidget *pas)
    {
        pas->setParent(this);
        pas_.append(pas);
        updateGeometry();
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override { return disposer(largeur, false); }

    QSize sizeHint() const override
    {
        int largeur = 0;
        for (const QWidget *pas : pas_)
            largeur += pas->sizeHint().width();
        // One gap fewer than there are steppers: three of them 100 wide give 300 + 2 × 22 = 344.
        // The lower bound of 0 keeps an empty row from asking for −22.
        largeur += ecartCote * std::max<int>(0, int(pas_.size()) - 1);
        return {largeur, disposer(largeur, false)};
    }

    // The narrowest width is that of the widest stepper alone. The height is worked out for that
    // same width, so it counts the rows that wrapping then creates.
    QSize minimumSizeHint() const override
    {
        int largeur = 0;
        for (const QWidget *pas : pas_)
            largeur = std::max(largeur, pas->sizeHint().width());
        return {largeur, disposer(largeur, false)};
    }

protected:
    bool event(QEvent *evenement) override
    {
        // Un libellé a changé de largeur : les pas se replacent.
        if (evenement->type() == QEvent::LayoutRequest) {
            // Without a QLayout on this widget, Qt sends the request here when a child's size hint
            // changes. The enclosing layout is told, and the steppers are placed at once because
            // no resize event comes if the width stays the same.
            updateGeometry();
            disposer(width(), true);
        }
        return QWidget::event(evenement);
    }

    void resizeEvent(QResizeEvent *) override { disposer(width(), true); }

private:
    // La hauteur que prennent les pas dans cette largeur ; `poser` : ils y sont placés.
    int disposer(int largeur, bool poser) const
    {
        // Measuring and placing share this one walk, so the height promised to the layout cannot
        // differ from the rows really laid out.
        int x = 0;
        int y = 0;
        int hauteurLigne = 0;
        for (QWidget *pas : pas_) {
            const QSize taille = pas->sizeHint();
            // The gap counts in the test, and a stepper at the start of a row never wraps, so one
            // wider than the row is still placed there. With three steppers 180 wide in 400, the
            // second ends at 180 + 22 + 180 = 382 and fits; the third would reach 584 and starts a
            // new row.
            if (x > 0 && x + ecartCote + taille.width() > largeur) {
                x = 0;
                y += hauteurLigne + ecartDessous;
                hauteurLigne = 0;
            }
            // `x` is back at 0 after a wrap, so the gap goes between neighbours and not at the
            // start of a row.
            if (x > 0)
                x += ecartCote;
            if (poser)
                pas->setGeometry(QRect(QPoint(x, y), taille));
            x += taille.width();
            hauteurLigne = std::max(hauteurLigne, taille.height());
        }
        // `y` is the top of the last row, whose height still has to be added; with no stepper both
        // are 0.
        return y + hauteurLigne;
    }

    // In display order. These pointers own nothing: the steppers die as children of this widget.
    QList<QWidget *> pas_;
};

// Stacks a label above its control. The layout makes both children of the box, so a caller may
// pass a label created without a parent.
QWidget *bloc(QWidget *etiquette, QWidget *contenu, QWidget *parent)
{
    auto *boite = new QWidget(parent);
    auto *pile = new QVBoxLayout(boite);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    pile->addWidget(etiquette);
    pile->addWidget(contenu);
    return boite;
}

} // namespace

// --- PasFiche

PasFiche::PasFiche(const QString &accessible, qint64 minimum, qint64 maximum, qint64 pas, QWidget *parent)
    : QWidget(parent)
    , minimum_(minimum)
    , maximum_(maximum)
    , pas_(pas)
    , libelle_(new TexteReglages(QString(), policeFiche(), CharteReglages::texte1, this))
    , moins_(new BoutonReglages(u"−"_s, BoutonReglages::Genre::simple, this))
    , plus_(new BoutonReglages(u"+"_s, BoutonReglages::Genre::simple, this))
{
    libelle_->uneLigne(true);
    // The buttons show a bare sign; without this prefix a screen reader would announce the three
    // steppers of the sheet alike.
    moins_->setAccessibleName(accessible + u" −"_s);
    plus_->setAccessibleName(accessible + u" +"_s);
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(6);
    rang->addWidget(libelle_);
    rang->addWidget(moins_);
    rang->addWidget(plus_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click emits the bounded value and changes nothing here: the owner stores it and calls
    // `montrer`, without which the next click would start from the old number. With a step of 10
    // and a maximum of 45, a click at 40 emits 45. `this->` is needed because the constructor's
    // parameter `pas` hides the signal of the same name.
    connect(moins_, &QAbstractButton::clicked, this, [this] { Q_EMIT this->pas(std::max(minimum_, valeur_ - pas_)); });
    connect(plus_, &QAbstractButton::clicked, this, [this] { Q_EMIT this->pas(std::min(maximum_, valeur_ + pas_)); });
}

void PasFiche::montrer(const QString &libelle, qint64 valeur)
{
    // Becomes the base from which the next click counts.
    valeur_ = valeur;
    libelle_->changerTexte(libelle);
    // Le libellé tient sur sa ligne, quelle que soit la largeur que lui laisse le rang.
    libelle_->setMinimumWidth(QFontMetrics(policeFiche()).horizontalAdvance(libelle) + 2);
    moins_->setEnabled(valeur_ > minimum_);
    plus_->setEnabled(valeur_ < maximum_);
}

// --- VueEditeurRegle

VueEditeurRegle::VueEditeurRegle(EditeurRegle editeur, Proposer proposer,
                                 std::function<void(const RegleGrille &)> enregistrer,
                                 plateforme::GestionnaireFenetres &fenetres, QWidget *parent)
    : Feuille(parent, fenetres)
    , editeur_(std::move(editeur))
    , proposer_(std::move(proposer))
    , rendre_(std::move(enregistrer))
    , focus_(new FocusPage(this))
{
    // Read once: typing another name in the field leaves the window title as it was.
    setWindowTitle(editeur_.regle.nom);
    setFixedWidth(largeur);
    setMaximumHeight(hauteurMax);

    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(22, 22, 22, 22);
    pile->setSpacing(14);

    // Les quatre sections défilent d'un bloc quand elles ne tiennent pas ; les boutons restent en place.
    auto *champs = new QWidget;
    auto *sections = new QVBoxLayout(champs);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(14);
    sections->addWidget(construireNomEtEcran());
    sections->addWidget(construireGrille());
    sections->addWidget(construireDessus());
    sections->addWidget(construireCases());
    // Takes up the spare height, so the sections stay packed at the top instead of spreading
    // apart.
    sections->addStretch(1);
    auto *defilement = new QScrollArea(this);
    defilement->setFrameShape(QFrame::NoFrame);
    // Pas un arrêt du clavier : Tab fait défiler jusqu'au contrôle suivant.
    defilement->setFocusPolicy(Qt::NoFocus);
    defilement->setWidgetResizable(true);
    defilement->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // `champs` was made without a parent; the scroll area becomes its owner here. Its layout is
    // already in place, as Qt asks of a widget handed to a scroll area.
    defilement->setWidget(champs);
    defilement->viewport()->setAutoFillBackground(false);
    // Has to come after `setWidget`, which turns this property on. Left on, the palette background
    // would cover the colour laid down by `paintEvent`.
    champs->setAutoFillBackground(false);
    pile->addWidget(defilement, 1);
    boutons_ = construireBoutons();
    pile->addWidget(boutons_);

    // `refaireDessus` adds to the card made by `construireDessus`, and `refaireCases` fills the
    // layout made by `construireCases`, so neither call can move above the sections.
    refaireDessus();
    refaireCases();
    relire();
    StyleKit::suivreCharte(this);
    // Kept for `hauteurMontree`, which measures the fields themselves: the size hint of a scroll
    // area is capped and would not tell their full height.
    champs_ = champs;
    // `finished` comes for a save and for a cancel alike, and the flag tells them apart. An empty
    // callback is accepted and the rule is then simply dropped.
    connect(this, &QDialog::finished, this, [this] {
        if (enregistree_ && rendre_)
            rendre_(editeur_.regle);
    });
}

VueEditeurRegle::~VueEditeurRegle() = default;

int VueEditeurRegle::hauteurMontree() const
{
    // À sa hauteur naturelle quand elle tient, les textes disposés sur la largeur de la fiche ; jamais plus haute
    // que l'écran.
    // Mesurée aussi à la largeur que laisse la barre de défilement : tant qu'elle paraît, les textes s'y
    // disposent.
    const int barre = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // 44 stands for the left and right margins of 22, so the text is laid out on 600 − 44 = 556,
    // then on 556 less the scroll bar. The narrower width may wrap into more lines, hence the
    // larger of the two heights.
    const int hauteurChamps = std::max(champs_->layout()->totalHeightForWidth(largeur - 44),
                                       champs_->layout()->totalHeightForWidth(largeur - 44 - barre));
    // The size hints act as lower bounds. Around the fields come 44 for the top and bottom margins
    // and 14 for the spacing above the buttons: fields of 500 and buttons of 30 make 588.
    const int naturelle = std::max({hauteurChamps, champs_->sizeHint().height(), champs_->minimumSizeHint().height()}) +
                          44 + 14 + boutons_->sizeHint().height();
    // Without a screen the maximum height takes its place, which leaves the limit of 720 in force.
    const int ecran = screen() ? screen()->availableGeometry().height() : hauteurMax;
    // A natural height of 900 gives 680 on a screen with 680 available and 720 on a taller one;
    // the fields then scroll.
    return std::min({hauteurMax, ecran, naturelle});
}

void VueEditeurRegle::showEvent(QShowEvent *evenement)
{
    Feuille::showEvent(evenement);
    // Done on showing and not in the constructor, because the height depends on the screen and on
    // the cells present at that moment. Cells added later do not come back through here; the
    // scroll area absorbs them.
    resize(largeur, hauteurMontree());
}

void VueEditeurRegle::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CharteReglages::fenetre.couleur());
}

void VueEditeurRegle::keyPressEvent(QKeyEvent *evenement)
{
    // A plain Return that no child has consumed saves, ahead of QDialog, which would look for a
    // default button. Other keys go on to QDialog, where Escape rejects the sheet.
    if ((evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter) &&
        evenement->modifiers() == Qt::NoModifier) {
        valider();
        return;
    }
    QDialog::keyPressEvent(evenement);
}

QList<ChoixAppli> VueEditeurRegle::applis() const
{
    // Asked again at each call with the applications the rule names at that moment, so a picker
    // rebuilt after a change gets an up-to-date list. Without a callback the list is empty.
    return proposer_ ? proposer_(editeur_.applisNommees()) : QList<ChoixAppli>();
}

QStringList VueEditeurRegle::identifiantsOfferts() const
{
    QStringList identifiants;
    for (const ChoixAppli &appli : applis())
        identifiants.append(appli.identifiant);
    return identifiants;
}

QWidget *VueEditeurRegle::construireNomEtEcran()
{
    auto *rang = new QWidget;
    auto *disposition = new QHBoxLayout(rang);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(10);

    champNom_ = new ChampReglages(Localisation::texte(u"Nom"), editeur_.regle.nom, QString(), false, Qt::ImhNone,
                                  *focus_, repereNom, rang);
    // Each edit goes straight into the copy, and `relire` then decides again whether the rule can
    // be saved.
    connect(champNom_, &ChampReglages::texteModifie, this, [this](const QString &texte) {
        editeur_.regle.nom = texte;
        relire();
    });
    connect(champNom_, &ChampReglages::valide, this, &VueEditeurRegle::valider);
    auto *blocNom = bloc(new EtiquetteChamp(Localisation::texte(u"Nom")), champNom_, rang);
    // The name keeps 200; the screen block, added with a stretch of 1, takes the rest of the row.
    blocNom->setFixedWidth(200);
    disposition->addWidget(blocNom, 0, Qt::AlignTop);

    auto *ligneEcran = new QWidget(rang);
    auto *rangEcran = new QHBoxLayout(ligneEcran);
    rangEcran->setContentsMargins(0, 0, 0, 0);
    rangEcran->setSpacing(10);
    champEcran_ = new ChampReglages(Localisation::texte(u"Écran (un mot de son nom)"), editeur_.regle.ecran, QString(),
                                    false, Qt::ImhNone, *focus_, repereEcran, ligneEcran);
    connect(champEcran_, &ChampReglages::texteModifie, this, [this](const QString &texte) {
        editeur_.regle.ecran = texte;
        relire();
    });
    connect(champEcran_, &ChampReglages::valide, this, &VueEditeurRegle::valider);
    rangEcran->addWidget(champEcran_, 1);
    menuEcrans_ = new BoutonMenu(
        Localisation::texte(u"Écrans branchés"), BoutonReglages::Genre::simple, BoutonMenu::Icone::menu, std::nullopt,
        [this] {
            QList<BoutonMenu::Choix> choix;
            for (const EditeurRegle::ChoixEcran &ecran : editeur_.choixEcrans()) {
                // `ecran` is captured by value because the loop variable is gone when the entry is
                // chosen.
                choix.append({ecran.titre, [this, ecran] {
                                  editeur_.choisirEcran(ecran);
                                  // Nothing ties the field to the rule, so it is refilled by hand,
                                  // from the rule and not from the title of the entry: it then
                                  // shows what would be saved.
                                  champEcran_->definirTexte(editeur_.regle.ecran);
                                  relire();
                              }});
            }
            return choix;
        },
        ligneEcran);
    rangEcran->addWidget(menuEcrans_);
    disposition->addWidget(
        bloc(new EtiquetteChamp(Localisation::texte(u"Écran (un mot de son nom)")), ligneEcran, rang), 1, Qt::AlignTop);
    return rang;
}

QWidget *VueEditeurRegle::construireGrille()
{
    auto *rang = new RangPas;
    // The bounds are held by the steppers: a grid never steps below 1 column or 1 line, whereas
    // the margin may go down to 0.
    colonnes_ = new PasFiche(Localisation::texte(u"Colonnes"), 1, RegleGrille::tailleMax, 1, rang);
    lignes_ = new PasFiche(Localisation::texte(u"Lignes"), 1, RegleGrille::tailleMax, 1, rang);
    marge_ =
        new PasFiche(Localisation::texte(u"Marge en haut"), 0, EditeurRegle::margeMax, EditeurRegle::pasMarge, rang);
    connect(colonnes_, &PasFiche::pas, this, [this](qint64 valeur) {
        editeur_.regle.colonnes = valeur;
        relire();
    });
    connect(lignes_, &PasFiche::pas, this, [this](qint64 valeur) {
        editeur_.regle.lignes = valeur;
        relire();
    });
    // Unlike the columns and lines, plain fields of the rule, the margin is written through
    // `definirMarge` and read back through `marge()` in `relire`.
    connect(marge_, &PasFiche::pas, this, [this](qint64 valeur) {
        editeur_.definirMarge(valeur);
        relire();
    });
    rang->ajouter(colonnes_);
    rang->ajouter(lignes_);
    rang->ajouter(marge_);
    return rang;
}

QWidget *VueEditeurRegle::construireDessus()
{
    bascule_ = new StyleBascule(Localisation::texte(u"S'arrêter au-dessus d'une fenêtre"));
    // Set before the connection below. The other way round, showing a rule that already has a
    // target would run the handler during construction, and `relire` would use widgets not yet
    // created.
    bascule_->setChecked(editeur_.auDessus());
    auto *ligne = new LigneReglage(
        Localisation::texte(u"S'arrêter au-dessus d'une fenêtre"),
        Localisation::texte(u"Exemple : la grille s'arrête au-dessus de la fenêtre de Claude posée en bas de l'écran."),
        nullptr, {bascule_});
    connect(bascule_, &QAbstractButton::toggled, this, [this](bool allume) {
        // The model comes first: `refaireDessus` looks at `auDessusDe` to know whether a picker is
        // needed.
        editeur_.definirAuDessus(allume, identifiantsOfferts());
        refaireDessus();
        relire();
    });
    carteDessus_ = new CarteReglages({ligne});
    return carteDessus_;
}

void VueEditeurRegle::refaireDessus()
{
    // The old box disappears at once but is deleted on a later turn of the event loop.
    // `boiteDessus_` is a QPointer and falls back to null by itself, whereas `cibleDessus_` is a
    // bare pointer and must be cleared here.
    if (boiteDessus_) {
        boiteDessus_->hide();
        boiteDessus_->deleteLater();
        cibleDessus_ = nullptr;
    }
    if (!editeur_.regle.auDessusDe)
        return;
    auto *boite = new QWidget;
    auto *marges = new QVBoxLayout(boite);
    // On the left and at the bottom the picker's controls already carry their ring margin, so it
    // is taken off to keep 16 and 12 up to the drawn edge.
    marges->setContentsMargins(16 - OutilsControles::margeFocus, 0, 16, 12 - OutilsControles::margeFocus);
    cibleDessus_ = new CiblePicker(*editeur_.regle.auDessusDe, applis(), *focus_, repereDessus, boite);
    connect(cibleDessus_, &CiblePicker::change, this, [this](const CibleFenetre &cible) {
        // The picker is not remade after its own change, which would take the keyboard focus away
        // from the person using it.
        editeur_.regle.auDessusDe = cible;
        relire();
    });
    marges->addWidget(cibleDessus_);
    carteDessus_->ajouter(boite);
    boiteDessus_ = boite;
}

QWidget *VueEditeurRegle::construireCases()
{
    auto *boite = new QWidget;
    auto *pile = new QVBoxLayout(boite);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    pile->addWidget(new EtiquetteChamp(Localisation::texte(u"Cases, dans l'ordre de lecture"), std::nullopt, boite));

    // Starts empty: `refaireCases` fills it through `lignesCases_`, while the rest of the card
    // stays in place for the life of the sheet.
    auto *liste = new QWidget;
    lignesCases_ = new QVBoxLayout(liste);
    lignesCases_->setContentsMargins(0, 0, 0, 0);
    lignesCases_->setSpacing(0);
    ajouter_ =
        new BoutonReglages(LibelleAjout{Localisation::texte(u"Ajouter une case")}, BoutonReglages::Genre::simple);
    // This button sits outside the rebuilt rows, so the list can be remade within its click; the
    // buttons of a row have to wait.
    connect(ajouter_, &QAbstractButton::clicked, this, [this] {
        editeur_.ajouterCase(identifiantsOfferts());
        refaireCases();
        relire();
    });
    pile->addWidget(new CarteReglages({liste, new PiedListe({ajouter_})}, boite));

    avertissement_ = new DetailLigne(
        Localisation::texte(u"Plus de fenêtres que de cases : agrandissez la grille ou retirez une case."),
        allureAvis(SorteAvis::echec).ton, boite);
    pile->addWidget(avertissement_);
    aide_ = new TexteReglages(
        Localisation::texte(
            u"Ligne 1 de gauche à droite, puis ligne 2. Un titre vide prend n'importe quelle fenêtre de "
            u"l'application. Le titre se compare en mots entiers : « Orio » ne prend pas « Orion »."),
        StyleKit::police(12), CharteReglages::texte2, boite);
    pile->addWidget(aide_);
    return boite;
}

// The focus mark follows the cell's id and not its rank, so a cell keeps it through moves and
// rebuilds. The table never shrinks, so no mark is reused: cells marked 3, 4 and 5, with the
// second one removed, are followed by 6.
int VueEditeurRegle::repereCase(const QUuid &cible)
{
    const auto trouve = reperes_.constFind(cible);
    if (trouve != reperes_.cend())
        return *trouve;
    const int repere = premiereCase + int(reperes_.size());
    reperes_.insert(cible, repere);
    return repere;
}

void VueEditeurRegle::refaireCases()
{
    // A hidden widget takes no room in its layout, and Qt removes its item when the widget is
    // deleted, so the new rows can be added without waiting.
    for (QWidget *rang : std::as_const(rangsCases_)) {
        rang->hide();
        rang->deleteLater();
    }
    rangsCases_.clear();
    // Asked once per rebuild and shared by the rows, instead of once per cell.
    const QList<ChoixAppli> offertes = applis();
    const qsizetype nombre = editeur_.regle.cases.size();
    for (const CibleFenetre &cible : std::as_const(editeur_.regle.cases)) {
        const QUuid id = cible.id;
        const qsizetype rang = editeur_.position(id);
        auto *ligne = new QWidget;
        auto *disposition = new QHBoxLayout(ligne);
        // Les contrôles portent déjà leur marge d'anneau : 5 de marge jusqu'à leur bord dessiné, 8 à droite.
        const int m = OutilsControles::margeFocus;
        disposition->setContentsMargins(10, 5 - m, 8 - m, 5 - m);
        disposition->setSpacing(4);
        auto *numero =
            new TexteReglages(QString::number(rang + 1) + u'.', policeFiche(), CharteReglages::texte2, ligne);
        numero->uneLigne(true);
        numero->setFixedWidth(22);
        numero->setLayoutDirection(Qt::RightToLeft);
        disposition->addWidget(numero);
        auto *picker = new CiblePicker(cible, offertes, *focus_, repereCase(id), ligne);
        // The cell is found by its id, because a move changes the ranks before the rows are
        // redrawn. If the cell has gone, nothing is written. The rows are not rebuilt, so the
        // picker in use stays alive.
        connect(picker, &CiblePicker::change, this, [this, id](const CibleFenetre &nouvelle) {
            for (CibleFenetre &c : editeur_.regle.cases) {
                if (c.id == id)
                    c = nouvelle;
            }
            relire();
        });
        disposition->addWidget(picker, 1);
        auto *monter = new BoutonIcone(u"chevron.up"_s, Localisation::texte(u"Monter"), ligne);
        auto *descendre = new BoutonIcone(u"chevron.down"_s, Localisation::texte(u"Descendre"), ligne);
        auto *supprimer = new BoutonIcone(u"minus.circle"_s, Localisation::texte(u"Supprimer"), ligne);
        // Ranks start at 0: with four cells, the one shown as « 1. » cannot go up, and rank 3,
        // shown as « 4. », cannot go down.
        monter->setEnabled(rang > 0);
        descendre->setEnabled(rang < nombre - 1);
        // The model changes at once and only the redraw is put off. A second click in between
        // still hits the right cell, as it acts by id. The queued call is tied to this sheet, and
        // Qt drops it if the sheet is destroyed first.
        const auto agir = [this](const std::function<void()> &geste) {
            geste();
            // Au tour suivant : le bouton pressé est dans la ligne qu'on refait.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    refaireCases();
                    relire();
                },
                Qt::QueuedConnection);
        };
        connect(monter, &QAbstractButton::clicked, this,
                [this, id, agir] { agir([this, id] { editeur_.deplacer(id, -1); }); });
        connect(descendre, &QAbstractButton::clicked, this,
                [this, id, agir] { agir([this, id] { editeur_.deplacer(id, +1); }); });
        connect(supprimer, &QAbstractButton::clicked, this,
                [this, id, agir] { agir([this, id] { editeur_.supprimerCase(id); }); });
        disposition->addWidget(monter);
        disposition->addWidget(descendre);
        disposition->addWidget(supprimer);

        // The row and its divider share one box, so `rangsCases_` holds one widget per cell:
        // removing it takes both away, and its index is the rank used by `boutonsCase`.
        auto *avecFilet = new QWidget;
        auto *pile = new QVBoxLayout(avecFilet);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(0);
        pile->addWidget(ligne);
        pile->addWidget(new FiletCarte(avecFilet));
        lignesCases_->addWidget(avecFilet);
        rangsCases_.append(avecFilet);
    }
}

// Carries the state of the copy to the controls and never writes to the rule, so it can follow any
// change. It leaves the text fields and pickers alone, which keeps the cursor where the user is
// typing.
void VueEditeurRegle::relire()
{
    // The label shows the stored number, while the buttons count from what `dimensionMontree`
    // makes of it.
    colonnes_->montrer(Localisation::texte(u"Colonnes : %1").arg(editeur_.regle.colonnes),
                       EditeurRegle::dimensionMontree(editeur_.regle.colonnes));
    lignes_->montrer(Localisation::texte(u"Lignes : %1").arg(editeur_.regle.lignes),
                     EditeurRegle::dimensionMontree(editeur_.regle.lignes));
    marge_->montrer(Localisation::texte(u"Marge en haut : %1 points").arg(editeur_.marge()), editeur_.marge());
    const bool trop = editeur_.tropDeFenetres();
    // The warning and the help text take turns: exactly one of them is shown.
    avertissement_->setVisible(trop);
    aide_->setVisible(!trop);
    ajouter_->setEnabled(editeur_.peutAjouterCase());
    enregistrer_->setEnabled(editeur_.valide());
}

QWidget *VueEditeurRegle::construireBoutons()
{
    auto *rang = new QWidget(this);
    auto *disposition = new QHBoxLayout(rang);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->setSpacing(8);
    disposition->addStretch(1);
    annuler_ = new BoutonReglages(Localisation::texte(u"Annuler"), BoutonReglages::Genre::simple, rang);
    enregistrer_ = new BoutonReglages(Localisation::texte(u"Enregistrer"), BoutonReglages::Genre::bleu, rang);
    connect(annuler_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(enregistrer_, &QAbstractButton::clicked, this, &VueEditeurRegle::valider);
    disposition->addWidget(annuler_);
    disposition->addWidget(enregistrer_);
    return rang;
}

void VueEditeurRegle::valider()
{
    // Return and the Save button both lead here, and the fields' `valide` signal does too. An
    // invalid rule leaves the sheet open, and the flag stops a second `accept` if two of these
    // paths answer the same key.
    if (!editeur_.valide() || enregistree_)
        return;
    // Must precede `accept`, which emits `finished` before returning; the handler connected in the
    // constructor reads this flag to know whether to hand the rule back.
    enregistree_ = true;
    accept();
}

QList<CiblePicker *> VueEditeurRegle::ciblesCases() const
{
    QList<CiblePicker *> pickers;
    for (QWidget *rang : rangsCases_)
        pickers.append(rang->findChild<CiblePicker *>());
    return pickers;
}

QList<QAbstractButton *> VueEditeurRegle::boutonsCase(qsizetype rang) const
{
    // A rank outside the list gives an empty list instead of a bad index.
    if (rang < 0 || rang >= rangsCases_.size())
        return {};
    QList<QAbstractButton *> boutons;
    // `findChildren` follows the order in which the buttons were created, so swapping their
    // creation in `refaireCases` would change the order promised to callers.
    for (BoutonIcone *bouton : rangsCases_[rang]->findChildren<BoutonIcone *>())
        boutons.append(bouton);
    return boutons;
}

} // namespace corvane
