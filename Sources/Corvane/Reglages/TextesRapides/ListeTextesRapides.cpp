/*
 * Builds the searchable column of quick texts and the panel that greets an empty notebook. Typing
 * in the search field goes through `texteModifie` to `chercher`, which hands the query to the row
 * model; when that model resets, the view scrolls to the top and `relire` refreshes the count, the
 * footer and the "nothing found" message. A change of the store's notebook reaches `relire` too,
 * but through the event loop. Clicks and switches go the other way, from the view's signals to the
 * store. The message and the right-hand rule lie outside the layouts, so resize handlers place
 * them by hand.
 */
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"

#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/ListeReglages.h"
#include "Corvane/Reglages/Kit/MotEnPuce.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Au-dessus et au-dessous du contenu d'une ligne ; la puce garde 9 de chaque côté.
constexpr int margeVerticaleLigne = 6;

// La loupe, dessinée : un cercle et son manche.
void dessinerLoupe(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    // The pen, brush and antialiasing set here are undone by `restore`, so the caller finds its
    // painter as it left it.
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QPen trait(couleur, 1.6);
    trait.setCapStyle(Qt::RoundCap);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    const double cote = cadre.width();
    // The 0.8 inset is half the 1.6 stroke, which keeps the outline inside the frame. In a frame
    // of 12, the circle is 7.44 wide and runs from 0.8 to 8.24.
    const QRectF cercle(cadre.left() + 0.8, cadre.top() + 0.8, cote * 0.62, cote * 0.62);
    peintre.drawEllipse(cercle);
    const double fin = cadre.left() + cote - 0.8;
    // The handle starts a little inside the corner of the circle's box so that its round cap meets
    // the outline: in a frame of 12 it goes from 7.52 to 11.2 on both axes.
    peintre.drawLine(QPointF(cercle.right() - cote * 0.06, cercle.bottom() - cote * 0.06),
                     QPointF(fin, cadre.top() + cote - 0.8));
    peintre.restore();
}

} // namespace

// --- ChampRecherche

ChampRecherche::ChampRecherche(const QString &titre, QWidget *parent)
    : QWidget(parent)
    , ligne_(new QLineEdit(this))
{
    ligne_->setFrame(false);
    ligne_->setPlaceholderText(titre);
    ligne_->setAccessibleName(titre);
    ligne_->setFont(OutilsControles::police(13));
    // The inner field takes the focus, not this widget, so only a filter on it tells when the
    // border must be repainted.
    ligne_->installEventFilter(this);
    // Giving the focus to this widget gives it to the inner field.
    setFocusProxy(ligne_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(hauteur);
    colorer();
    // `textChanged` also fires when code calls `setText`, so a search set by the program follows
    // the same path as a typed one.
    connect(ligne_, &QLineEdit::textChanged, this, &ChampRecherche::texteModifie);
    connect(&CharteReglages::avis(), &AvisApparence::changee, this, &ChampRecherche::colorer);
}

QString ChampRecherche::texte() const
{
    return ligne_->text();
}

bool ChampRecherche::auClavier() const
{
    return ligne_->hasFocus();
}

QSize ChampRecherche::sizeHint() const
{
    return QSize(200, hauteur);
}

QSize ChampRecherche::minimumSizeHint() const
{
    return QSize(60, hauteur);
}

void ChampRecherche::colorer()
{
    QPalette palette = ligne_->palette();
    // The inner field paints no background of its own, which lets the rounded shape drawn by
    // `paintEvent` show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, CharteReglages::texte1.couleur());
    palette.setColor(QPalette::PlaceholderText, CharteReglages::texte3.couleur());
    ligne_->setPalette(palette);
    // `paintEvent` reads its colours from the charter too, so the frame and the magnifier need
    // repainting along with the field.
    update();
}

void ChampRecherche::resizeEvent(QResizeEvent *)
{
    // 9 de marge, la loupe de 12, puis 7 avant le champ.
    const int gauche = 9 + 12 + 7;
    // At a width of 200 the field starts at 28 and is 200 - 28 - 9 = 163 wide, 24 high. The floor
    // of 0 avoids a negative width when the widget is narrower than its margins.
    ligne_->setGeometry(gauche, 2, std::max(0, width() - gauche - 9), height() - 4);
}

bool ChampRecherche::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == ligne_ && (evenement->type() == QEvent::FocusIn || evenement->type() == QEvent::FocusOut))
        update();
    // The focus event is only observed: it is not consumed here, and the inner field still handles
    // it.
    return QWidget::eventFilter(objet, evenement);
}

void ChampRecherche::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF forme(0, 0, width(), height());
    constexpr double rayon = 7;
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(CharteReglages::champ.couleur());
    peintre.drawRoundedRect(forme, rayon, rayon);
    const bool enFocus = auClavier();
    const double epaisseur = enFocus ? 2 : 1;
    // A pen is centred on its path, so the path moves in by half the thickness and the border
    // stays within the widget. With the focus: thickness 2, inset 1, radius 6; without it:
    // thickness 1, inset 0.5, radius 6.5. Either way the outer edge keeps the radius of 7 of the
    // background.
    const double e = epaisseur / 2;
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen((enFocus ? CharteReglages::velours2 : CharteReglages::champTrait).couleur(), epaisseur));
    peintre.drawRoundedRect(forme.adjusted(e, e, -e, -e), rayon - e, rayon - e);
    dessinerLoupe(peintre, QRectF(9, (height() - 12) / 2.0, 12, 12), CharteReglages::texte3.couleur());
}

// --- ListeTextesRapides

int ListeTextesRapides::hauteurLigne()
{
    // L'interrupteur compte sa marge d'anneau : la ligne le tient entier, piste et anneau.
    static const int hauteur = [] {
        // Measured at the first call, then kept for as long as the program runs: a later change in
        // the size of the pill or the switch would not be seen.
        const int puce = MotEnPuce::taille().height();
        const int bascule = StyleBascule::encombrement(StyleBascule::Taille::petite).height();
        // The taller of the two needs wins. For example, a pill of 22 and a switch of 24 give
        // max(40, 36) = 40; with a switch of 30 the result would be max(40, 42) = 42.
        return std::max(9 + puce + 9, margeVerticaleLigne + bascule + margeVerticaleLigne);
    }();
    return hauteur;
}

ListeTextesRapides::ListeTextesRapides(TextesRapides &textesRapides, QWidget *parent)
    : QWidget(parent)
    , textesRapides_(textesRapides)
    , lignes_(new LignesTextesRapides(textesRapides, this))
{
    // La disposition de la page lui donne sa largeur.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // From top to bottom: the search, the view, which alone has a stretch factor and takes the
    // remaining height, then the footer.
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto *boiteChamp = new QWidget(this);
    auto *margesChamp = new QVBoxLayout(boiteChamp);
    margesChamp->setContentsMargins(12, 12, 12, 6);
    champ_ = new ChampRecherche(Localisation::texte(u"Rechercher un texte rapide"), boiteChamp);
    margesChamp->addWidget(champ_);
    pile->addWidget(boiteChamp);

    GabaritLigne gabarit;
    gabarit.hauteur = hauteurLigne();
    gabarit.retrait = 6;
    // The same vertical margin serves in `hauteurLigne`; changing it in only one of the two places
    // would leave the switch with a room other than the one it was measured for.
    gabarit.marges = QMargins(12, margeVerticaleLigne, 12, margeVerticaleLigne);
    gabarit.voile = GabaritLigne::Voile::contenu;
    gabarit.fondChoisi = true;
    gabarit.ouvrirAuClic = true;
    gabarit.espace = GabaritLigne::Espace::ouvrir;
    gabarit.nomOuvrir = Localisation::texte(u"Modifier");
    vue_ = new VueListeReglages(lignes_, new DelegueLigneReglages(gabarit), VueListeReglages::Defilement::propre, this);
    vue_->setAccessibleName(Localisation::texte(u"Vos textes rapides"));
    pile->addWidget(vue_, 1);

    // A child of the view and in no layout, so it floats over the rows; `placerAucun` centres it
    // and `relire` decides whether it shows.
    aucun_ = new TexteReglages(Localisation::texte(u"Aucun texte rapide trouvé."), StyleKit::police(12.5),
                               CharteReglages::texte3, vue_);
    aucun_->uneLigne(true);
    aucun_->hide();

    // The rule and the count share one parent, so a single `setVisible` hides or shows them
    // together.
    pied_ = new QWidget(this);
    auto *colonnePied = new QVBoxLayout(pied_);
    colonnePied->setContentsMargins(0, 0, 0, 0);
    colonnePied->setSpacing(0);
    colonnePied->addWidget(new FiletCarte(pied_));
    auto *boiteCompte = new QWidget(pied_);
    auto *margesCompte = new QVBoxLayout(boiteCompte);
    margesCompte->setContentsMargins(14, 10, 14, 10);
    compte_ = new TexteReglages(QString(), StyleKit::police(12), CharteReglages::texte3, boiteCompte);
    margesCompte->addWidget(compte_);
    colonnePied->addWidget(boiteCompte);
    pile->addWidget(pied_);

    filet_ = new FiletVertical(this);
    // The message must be centred again each time the view changes size, and the view's size is
    // not this widget's: its own resize events have to be watched.
    vue_->installEventFilter(this);

    // This pointer becomes null when the store is destroyed, and both lambdas test it before they
    // call the store.
    const QPointer<TextesRapides> magasin(&textesRapides_);
    connect(champ_, &ChampRecherche::texteModifie, this, &ListeTextesRapides::chercher);
    connect(vue_, &VueListeReglages::ouverte, this, [this, magasin](const QModelIndex &index) {
        if (magasin && index.isValid())
            magasin->montrer(lignes_->texte(index.row()));
    });
    // The switch is addressed by the text's identifier, since a row number only has meaning within
    // the current search.
    connect(vue_, &VueListeReglages::basculee, this, [this, magasin](const QModelIndex &index, bool actif) {
        if (magasin && index.isValid())
            magasin->activer(lignes_->texte(index.row()).id, actif);
    });
    // Une autre recherche repart du haut de la liste.
    connect(lignes_, &QAbstractItemModel::modelReset, vue_, &QAbstractItemView::scrollToTop);
    connect(lignes_, &QAbstractItemModel::modelReset, this, &ListeTextesRapides::relire);
    // Queued, so `relire` runs once the direct receivers of the signal have finished. A row model
    // that follows the store directly then already has its new rows when they are counted; an
    // immediate call could count the old ones.
    connect(&textesRapides_, &TextesRapides::carnetChange, this, &ListeTextesRapides::relire, Qt::QueuedConnection);
    // No signal has come yet, so the first state of the count, the footer and the message is set
    // here.
    relire();
}

const QString &ListeTextesRapides::recherche() const
{
    return lignes_->recherche();
}

void ListeTextesRapides::chercher(const QString &recherche)
{
    // When the call comes from the field, the texts are equal and the field is left alone, cursor
    // included. When it comes from code, `setText` emits `texteModifie` and re-enters this method
    // with the text now in place; the test then fails, which ends the recursion.
    if (champ_->texte() != recherche)
        champ_->ligne()->setText(recherche);
    lignes_->chercher(recherche);
}

QList<TexteRapide> ListeTextesRapides::trouves() const
{
    return lignes_->trouves();
}

void ListeTextesRapides::relire()
{
    const CarnetTextesRapides &carnet = textesRapides_.carnet();
    // The count covers the whole notebook, whatever the search has left in the view.
    compte_->changerTexte(ModeleListeTextesRapides::compte(carnet));
    pied_->setVisible(!carnet.textes.isEmpty());
    // Both numbers are needed: zero rows alone would not tell an empty notebook from a search that
    // finds nothing.
    aucun_->setVisible(ModeleListeTextesRapides::aucunTrouve(lignes_->rowCount(), carnet.textes.size()));
}

void ListeTextesRapides::placerAucun()
{
    const QSize taille = aucun_->sizeHint();
    // In a view 300 wide, a message of 180 is placed at x = 60. In a view 100 wide, x stays at 0
    // and the message is cut down to 100, so it does not spill over the sides.
    aucun_->setGeometry(std::max(0, (vue_->width() - taille.width()) / 2), (vue_->height() - taille.height()) / 2,
                        std::min(taille.width(), vue_->width()), taille.height());
}

void ListeTextesRapides::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    // The rule covers the last column of pixels. It is raised because it overlaps the widgets of
    // the layout, which could otherwise be painted over it.
    filet_->setGeometry(width() - 1, 0, 1, height());
    filet_->raise();
}

bool ListeTextesRapides::eventFilter(QObject *objet, QEvent *evenement)
{
    // The view already has its new size when this event is delivered, so `placerAucun` can read it
    // at once.
    if (objet == vue_ && evenement->type() == QEvent::Resize)
        placerAucun();
    return QWidget::eventFilter(objet, evenement);
}

// --- FiletVertical

FiletVertical::FiletVertical(QWidget *parent)
    : QWidget(parent)
{
    // The rule lies on top of the view's edge; clicks on that column must pass through to what is
    // below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    StyleKit::declarerAccessible(this, QAccessible::Separator, true);
    StyleKit::suivreCharte(this);
}

void FiletVertical::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CharteReglages::trait.couleur());
}

// --- FicheVide

FicheVide::FicheVide(TextesRapides &textesRapides, QWidget *parent)
    : QWidget(parent)
    , textesRapides_(textesRapides)
{
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(24, 24, 24, 24);
    pile->setSpacing(6);
    // This stretch and the equal one at the end share the spare height, which keeps the two lines
    // in the middle.
    pile->addStretch(1);
    titre_ = new TexteReglages(Localisation::texte(u"Aucun texte rapide pour l'instant."),
                               StyleKit::police(13.5, QFont::Medium), CharteReglages::texte1, this);
    titre_->centrer(true);
    pile->addWidget(titre_, 0, Qt::AlignHCenter);
    exemple_ = new TexteReglages(
        Localisation::texte(u"Exemple : /rdv → le lien de prise de rendez-vous, /sig → votre signature."),
        StyleKit::police(12.5), CharteReglages::texte2, this);
    exemple_->centrer(true);
    pile->addWidget(exemple_);
    pile->addStretch(1);
    connect(&textesRapides_, &TextesRapides::carnetChange, this, &FicheVide::relire);
    // Sets the first visibility, before any change of the notebook has been announced.
    relire();
}

void FicheVide::relire()
{
    const bool vide = textesRapides_.carnet().textes.isEmpty();
    titre_->setVisible(vide);
    exemple_->setVisible(vide);
}

} // namespace corvane
