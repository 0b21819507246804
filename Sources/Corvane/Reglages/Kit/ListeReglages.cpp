/*
 * Draws and drives a list whose rows are painted by a delegate instead of being built from
 * widgets. The delegate derives the rectangles of a row's pieces from its GabaritLigne and uses
 * the same ones for painting and for hit testing. The view owns the delegate, slides one switch at
 * a time and handles keys and scrolling. Mouse, keyboard and accessibility actions all end in
 * ouverte, basculee or boutonPresse. Nothing here writes to the model: a toggle is announced, and
 * the rows are drawn from the model's roles.
 */
#include "Corvane/Reglages/Kit/ListeReglages.h"

#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/MotEnPuce.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace corvane {

namespace {

// Entre deux pièces de la ligne.
constexpr int espacement = 10;
constexpr double rayonLigne = 8;
constexpr auto tailleBascule = StyleBascule::Taille::petite;

QFont policeTitre()
{
    return StyleKit::police(13.5, QFont::Medium);
}

QFont policeDetail()
{
    return StyleKit::police(12);
}

QFont policeApercu()
{
    return StyleKit::police(12.5);
}

// Une pièce de cette taille, centrée dans la hauteur de `interieur`, bord gauche à `gauche`.
QRect centree(const QRect &interieur, int gauche, QSize taille)
{
    // A piece 22 high in an area 40 high starts 9 below its top.
    return {QPoint(gauche, interieur.top() + (interieur.height() - taille.height()) / 2), taille};
}

// Une ligne de la liste, pour l'accessibilité : nommée par son modèle, choisie quand l'éditeur la montre,
// cochée quand son objet est actif ; ses actions ouvrent, basculent et pressent ses boutons.
class InterfaceLigne : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The row is held by number, not by a persistent index, so the object goes stale when rows
    // shift. The view discards its row objects when that happens.
    InterfaceLigne(VueListeReglages *vue, int rang)
        : vue_(vue)
        , rang_(rang)
    {}

    QModelIndex index() const { return vue_ ? vue_->model()->index(rang_, 0) : QModelIndex(); }
    const VueListeReglages *vue() const { return vue_; }
    int rang() const { return rang_; }

    // An accessibility client can keep this object after the list is destroyed or shortened. The
    // QPointer then reads null, or the row falls out of range, and the methods that read the model
    // check this first.
    bool isValid() const override { return vue_ && vue_->model() && rang_ < vue_->model()->rowCount(); }
    // A row has no QObject behind it, so Qt cannot tie the interface's life to one. The view
    // therefore registers it by id and deletes it itself.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return vue_ ? vue_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(vue_); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text genre) const override
    {
        if (!isValid())
            return {};
        if (genre == QAccessible::Name)
            return index().data(Qt::AccessibleTextRole).toString();
        if (genre == QAccessible::Description)
            return index().data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect place = vue_->visualRect(index());
        // visualRect answers in viewport coordinates, while accessibility clients expect screen
        // coordinates.
        return {vue_->viewport()->mapToGlobal(place.topLeft()), place.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State etat;
        if (!isValid()) {
            etat.invalid = true;
            return etat;
        }
        const QModelIndex ici = index();
        etat.selectable = true;
        etat.selected = ici.data(roleChoisie).toBool();
        etat.focusable = true;
        // The current row counts as focused only while the list itself has the keyboard.
        etat.focused = vue_->hasFocus() && vue_->currentIndex() == ici;
        etat.checkable = true;
        etat.checked = ici.data(roleActif).toBool();
        etat.disabled = !vue_->isEnabled();
        const QRect place = vue_->visualRect(ici);
        // A row scrolled out of the viewport is reported as both invisible and offscreen, and so
        // is any row of a hidden list.
        etat.invisible = !place.intersects(vue_->viewport()->rect()) || !vue_->isVisible();
        etat.offscreen = etat.invisible;
        return etat;
    }

    void *interface_cast(QAccessible::InterfaceType genre) override
    {
        if (genre == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !vue_->isEnabled())
            return {};
        const GabaritLigne &gabarit = vue_->delegue()->gabarit();
        QStringList noms{gabarit.nomOuvrir};
        if (index().data(roleBasculable).toBool())
            noms.append(toggleAction());
        for (const GabaritLigne::Bouton &bouton : gabarit.boutons) {
            // doAction looks actions up by name and stops at the first match, so a second entry
            // with the same name could not be reached.
            if (!noms.contains(bouton.nom))
                noms.append(bouton.nom);
        }
        return noms;
    }

    void doAction(const QString &action) override
    {
        // Checking against the current names also rejects a stale row, a disabled list and a
        // toggle on a row that cannot be toggled.
        if (!actionNames().contains(action))
            return;
        const GabaritLigne &gabarit = vue_->delegue()->gabarit();
        const QModelIndex ici = index();
        if (action == gabarit.nomOuvrir) {
            Q_EMIT vue_->ouverte(ici);
            return;
        }
        if (action == toggleAction()) {
            vue_->basculer(ici);
            return;
        }
        for (int rang = 0; rang < gabarit.boutons.size(); ++rang) {
            if (gabarit.boutons.at(rang).nom == action) {
                Q_EMIT vue_->boutonPresse(ici, rang);
                return;
            }
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<VueListeReglages> vue_;
    int rang_;
};

// La liste elle-même : ses enfants sont ses lignes, pas les pièces de son défilement.
class InterfaceListe : public QAccessibleWidget
{
public:
    explicit InterfaceListe(QWidget *vue)
        : QAccessibleWidget(vue, QAccessible::List)
    {}

    // The cast holds because fabriqueListe builds this interface only for objects that Qt presents
    // under the list's class name.
    VueListeReglages *vue() const { return static_cast<VueListeReglages *>(widget()); }

    int childCount() const override { return vue()->model() ? vue()->model()->rowCount() : 0; }

    QAccessibleInterface *child(int rang) const override
    {
        // An out-of-range row gives null instead of registering an interface for a row that does
        // not exist.
        return rang >= 0 && rang < childCount() ? vue()->interfaceLigne(rang) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *enfant) const override
    {
        // The interface handed in may be of another kind or belong to another list; both cases
        // answer -1.
        const auto *ligne = dynamic_cast<const InterfaceLigne *>(enfant);
        return ligne && ligne->vue() == vue() && ligne->isValid() ? ligne->rang() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex index = vue()->indexAt(vue()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? vue()->interfaceLigne(index.row()) : nullptr;
    }
};

QAccessibleInterface *fabriqueListe(const QString &classe, QObject *objet)
{
    auto *widget = qobject_cast<QWidget *>(objet);
    // Returning null lets Qt go on to other factories and parent classes. Qt tries an object's
    // class names from the most derived upwards, so a subclass of the list is matched too.
    if (!widget || classe != u"corvane::VueListeReglages")
        return nullptr;
    return new InterfaceListe(widget);
}

} // namespace

// --- DelegueLigneReglages

DelegueLigneReglages::DelegueLigneReglages(GabaritLigne gabarit, QObject *parent)
    : QStyledItemDelegate(parent)
    , gabarit_(std::move(gabarit))
{}

// Places the pieces from both ends: icon and puce from the left, buttons and then the switch from
// the right, leaving the middle to the texts. If buttons are 28 wide and the right edge is at 400,
// two of them start at 372 and 334, and the switch ends at 324.
PiecesLigne DelegueLigneReglages::pieces(const QRect &cadre) const
{
    PiecesLigne pieces;
    pieces.ligne = QRect(cadre.left() + gabarit_.retrait, cadre.top(),
                         std::max(0, cadre.width() - 2 * gabarit_.retrait), gabarit_.hauteur);
    const QRect interieur = pieces.ligne.marginsRemoved(gabarit_.marges);
    int gauche = interieur.left();
    if (gabarit_.placeIcone > 0) {
        // The icon is centred in the whole row and the other pieces in the area inside the
        // margins, so uneven top and bottom margins shift them but not the icon.
        pieces.icone = centree(pieces.ligne, gauche, QSize(gabarit_.placeIcone, gabarit_.placeIcone));
        gauche += gabarit_.placeIcone + espacement;
    }
    pieces.puce = centree(interieur, gauche, MotEnPuce::taille());
    // QRect::right() is the last pixel inside, so one more gives the edge from which widths can be
    // subtracted.
    int droite = interieur.right() + 1;
    pieces.boutons.resize(gabarit_.boutons.size());
    // Going backwards from the right edge leaves the buttons reading left to right in the order of
    // their ranks.
    for (qsizetype rang = gabarit_.boutons.size() - 1; rang >= 0; --rang) {
        const QSize taille = BoutonIcone::encombrement();
        pieces.boutons[rang] = centree(interieur, droite - taille.width(), taille);
        droite -= taille.width() + espacement;
    }
    const QSize bascule = StyleBascule::encombrement(tailleBascule);
    pieces.interrupteur = centree(interieur, droite - bascule.width(), bascule);
    return pieces;
}

double DelegueLigneReglages::opaciteVoile(const QModelIndex &index)
{
    return index.data(roleActif).toBool() ? 1.0 : StyleKit::opaciteInactive;
}

QSize DelegueLigneReglages::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // La vue étend la ligne à sa largeur.
    return {1, gabarit_.pas()};
}

void DelegueLigneReglages::dessinerIcone(QPainter &peintre, const QRect &place, const QModelIndex &index) const
{
    const QIcon icone = index.data(roleIcone).value<QIcon>();
    // A row without an icon keeps its reserved place empty, so the titles stay aligned from row to
    // row.
    if (!icone.isNull())
        icone.paint(&peintre, place);
}

void DelegueLigneReglages::dessinerContenu(QPainter &peintre, const PiecesLigne &pieces, const QModelIndex &index,
                                           double opacite, double avancee) const
{
    // The fade for an inactive row is applied here only when it concerns the texts. In the contenu
    // mode paint fades the finished layer, and applying it here as well would fade the texts
    // twice.
    const double voile = gabarit_.voile == GabaritLigne::Voile::textes ? opaciteVoile(index) : 1.0;
    if (!pieces.icone.isNull()) {
        peintre.setOpacity(opacite);
        peintre.setRenderHint(QPainter::SmoothPixmapTransform);
        dessinerIcone(peintre, pieces.icone, index);
    }
    peintre.setOpacity(opacite);
    MotEnPuce::dessiner(peintre, QRectF(pieces.puce), index.data(roleMot).toString());
    // A switch that cannot be toggled is drawn paler, on top of whatever fade the disabled list
    // already brings.
    peintre.setOpacity(opacite * (index.data(roleBasculable).toBool() ? 1.0 : OutilsControles::opaciteInactif));
    StyleBascule::dessiner(peintre, pieces.interrupteur.topLeft(), tailleBascule, avancee, false);
    for (qsizetype rang = 0; rang < pieces.boutons.size(); ++rang) {
        peintre.setOpacity(opacite);
        // Both the row and the rank must match, or the same button would look pressed on every
        // row.
        const bool enfonce = appui_ == index && pieceAppui_ == rang;
        BoutonIcone::dessiner(peintre, pieces.boutons.at(rang).topLeft(), gabarit_.boutons.at(rang).symbole, enfonce,
                              false);
    }

    // Les textes occupent ce que laissent la puce et les commandes.
    const int gauche = pieces.puce.right() + 1 + espacement;
    const int droite = pieces.interrupteur.left() - espacement;
    // In a very narrow row the commands reach the puce; the texts are then skipped instead of
    // being laid out in a negative width.
    if (droite <= gauche)
        return;
    const int largeur = droite - gauche;
    peintre.setOpacity(opacite * voile);
    const QString titre = index.data(roleTitre).toString();
    const QString detail = index.data(roleDetail).toString();
    if (titre.isEmpty()) {
        // Le détail seul, coupé au bout, centré dans la hauteur laissée par les marges.
        const QFont police = policeApercu();
        const QFontMetricsF mesure(police);
        const QRect interieur = pieces.ligne.marginsRemoved(gabarit_.marges);
        const QRect place = centree(interieur, gauche, QSize(largeur, int(std::ceil(mesure.height()))));
        // Rogné à sa place, comme le texte d'un contrôle : une lettre ne déborde pas sur la puce.
        peintre.setClipRect(place, Qt::IntersectClip);
        peintre.setFont(police);
        peintre.setPen(CharteReglages::texte2.couleur());
        peintre.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         mesure.elidedText(detail, Qt::ElideRight, place.width()));
        return;
    }
    const QFont policeHaut = policeTitre();
    const QFont policeBas = policeDetail();
    const QFontMetrics mesureTitre(policeHaut);
    const QFontMetrics mesureDetail(policeBas);
    // The two lines and the pixel between them are centred as one block: heights of 17 and 15 make
    // 33, which starts 10 below the top of a row 54 high.
    const int hauteurTextes = mesureTitre.height() + 1 + mesureDetail.height();
    const int haut = pieces.ligne.top() + (pieces.ligne.height() - hauteurTextes) / 2;
    peintre.setFont(policeHaut);
    peintre.setPen(CharteReglages::texte1.couleur());
    peintre.drawText(QRect(gauche, haut, largeur, mesureTitre.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     mesureTitre.elidedText(titre, Qt::ElideRight, largeur));
    peintre.setFont(policeBas);
    peintre.setPen(CharteReglages::texte2.couleur());
    // The detail is shortened in the middle, so its beginning and its end both stay readable,
    // whereas the title loses its end.
    peintre.drawText(QRect(gauche, haut + mesureTitre.height() + 1, largeur, mesureDetail.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, mesureDetail.elidedText(detail, Qt::ElideMiddle, largeur));
}

void DelegueLigneReglages::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const PiecesLigne pieces = this->pieces(option.rect);
    const auto *vue = qobject_cast<const VueListeReglages *>(option.widget);
    // During a slide the view gives a value between 0 and 1; without this kind of view the switch
    // sits at the end given by roleActif.
    const double avancee = vue ? vue->avanceeInterrupteur(index) : (index.data(roleActif).toBool() ? 1.0 : 0.0);
    const double opacite = option.state.testFlag(QStyle::State_Enabled) ? 1.0 : StyleKit::opaciteInactive;
    // The view paints its rows with one shared painter, so opacity, clip and pen must be restored
    // or they would carry over to the next row.
    peintre->save();
    peintre->setRenderHint(QPainter::Antialiasing);
    const QPainterPath forme = StyleKit::arrondi(QRectF(pieces.ligne), rayonLigne);
    if (gabarit_.fondChoisi && index.data(roleChoisie).toBool()) {
        peintre->fillPath(forme, CharteReglages::survol.couleur());
        peintre->save();
        // The stripe, 3 wide, is cut by the rounded shape so that it follows the corners. The
        // nested save and restore lift this clip before the focus ring and the contents are drawn.
        peintre->setClipPath(forme);
        peintre->fillRect(QRect(pieces.ligne.topLeft(), QSize(3, pieces.ligne.height())),
                          CharteReglages::laiton.couleur());
        peintre->restore();
    }
    if (option.state.testFlag(QStyle::State_HasFocus))
        OutilsControles::dessinerAnneauFocus(*peintre, QRectF(pieces.ligne).adjusted(1.5, 1.5, -1.5, -1.5),
                                             rayonLigne - 1.5);
    // The line starts on the first pixel under the row's rectangle and spans the whole item,
    // ignoring the side inset applied to the row.
    if (gabarit_.filet)
        peintre->fillRect(QRect(option.rect.left(), pieces.ligne.bottom() + 1, option.rect.width(), 1),
                          CharteReglages::trait.couleur());

    const double voile = opaciteVoile(index);
    if (gabarit_.voile == GabaritLigne::Voile::contenu && voile < 1) {
        // Le contenu se voile d'un bloc, comme un calque : la puce ne transparaît pas sous son mot.
        const qreal ratio = peintre->device()->devicePixelRatio();
        // The layer is allocated in device pixels: a row of 400 by 50 at a ratio of 2 needs 800 by
        // 100. Setting the ratio on the image lets the drawing code keep its logical coordinates.
        QImage calque(pieces.ligne.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        calque.setDevicePixelRatio(ratio);
        calque.fill(Qt::transparent);
        {
            // The enclosing block ends this painter before the image is drawn below.
            QPainter dansCalque(&calque);
            dansCalque.setRenderHint(QPainter::Antialiasing);
            // The pieces are in viewport coordinates, so the row's corner is moved to the layer's
            // origin; without this, rows further down would be drawn outside the image.
            dansCalque.translate(-pieces.ligne.topLeft());
            dessinerContenu(dansCalque, pieces, index, opacite, avancee);
        }
        // The layer already contains the fade of a disabled list, so an inactive row in a disabled
        // list gets the two opacities multiplied.
        peintre->setOpacity(voile);
        peintre->drawImage(pieces.ligne.topLeft(), calque);
    } else {
        dessinerContenu(*peintre, pieces, index, opacite, avancee);
    }
    peintre->restore();
}

// Answers -1 for the switch, a rank from 0 for a button and nothing for the rest of the row. The
// rectangle is tested first, then the control's own touche with the position relative to its
// corner.
std::optional<int> DelegueLigneReglages::piece(const PiecesLigne &pieces, const QPoint &position) const
{
    if (pieces.interrupteur.contains(position) &&
        StyleBascule::touche(tailleBascule, QPointF(position - pieces.interrupteur.topLeft())))
        return -1;
    for (qsizetype rang = 0; rang < pieces.boutons.size(); ++rang) {
        if (pieces.boutons.at(rang).contains(position) &&
            BoutonIcone::touche(QPointF(position - pieces.boutons.at(rang).topLeft())))
            return int(rang);
    }
    return std::nullopt;
}

// Forgets the pressed piece without acting on it. It can be called twice for one release, by
// editorEvent and then by the view, and the second call returns at once.
void DelegueLigneReglages::relacher()
{
    if (!appui_.isValid() && !pieceAppui_)
        return;
    // The repaint is requested while appui_ still names the row, since its place could not be
    // found after the reset.
    if (auto *vue = qobject_cast<VueListeReglages *>(parent()); vue && appui_.isValid())
        vue->viewport()->update(vue->visualRect(appui_));
    appui_ = QPersistentModelIndex();
    pieceAppui_.reset();
}

// A left press on a command arms it, and the release acts only if it lands on the same piece of
// the same row. Presses elsewhere may open the row, according to the template.
bool DelegueLigneReglages::editorEvent(QEvent *evenement, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    const QEvent::Type genre = evenement->type();
    if (genre != QEvent::MouseButtonPress && genre != QEvent::MouseButtonRelease &&
        genre != QEvent::MouseButtonDblClick)
        return false;
    auto *souris = static_cast<QMouseEvent *>(evenement);
    if (souris->button() != Qt::LeftButton)
        return false;
    const std::optional<int> touchee = piece(pieces(option.rect), souris->position().toPoint());
    auto *vue = qobject_cast<VueListeReglages *>(parent());
    if (genre == QEvent::MouseButtonRelease) {
        const bool clic = appui_ == index && pieceAppui_ && pieceAppui_ == touchee;
        // Copied before relacher, which clears pieceAppui_.
        const std::optional<int> pressee = pieceAppui_;
        relacher();
        if (!clic || !pressee)
            return false;
        if (*pressee < 0) {
            if (index.data(roleBasculable).toBool() && vue)
                vue->basculer(index);
        } else {
            Q_EMIT boutonPresse(index, *pressee);
        }
        return true;
    }
    // Un double clic sur une commande l'enfonce de nouveau, comme un bouton.
    if (touchee && (*touchee >= 0 || index.data(roleBasculable).toBool())) {
        // A switch that cannot be toggled does not get here, so pressing it counts as pressing the
        // row itself.
        appui_ = index;
        pieceAppui_ = touchee;
        if (vue)
            vue->viewport()->update(option.rect);
        return true;
    }
    // In single-click mode the row opens on the press. The second press of a double click arrives
    // as MouseButtonDblClick, so it does not open the row again.
    const bool ouvre = gabarit_.ouvrirAuClic ? genre == QEvent::MouseButtonPress : genre == QEvent::MouseButtonDblClick;
    if (ouvre)
        Q_EMIT ouverte(index);
    return false;
}

// --- VueListeReglages

VueListeReglages::VueListeReglages(QAbstractItemModel *modele, DelegueLigneReglages *delegue, Defilement defilement,
                                   QWidget *parent)
    : QListView(parent)
    , delegue_(delegue)
    , defilement_(defilement)
{
    // A static local runs its initialiser once, so the factory is installed a single time however
    // many lists are created.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueListe);
        return true;
    }();
    Q_UNUSED(installee);
    // The view takes ownership of the delegate. This parent link is also how the delegate finds
    // its view when it toggles a switch or repaints a pressed piece.
    delegue_->setParent(this);
    setItemDelegate(delegue_);
    setModel(modele);
    // Valid because sizeHint gives every row the same height; the view can then measure one row
    // and reuse the result.
    setUniformItemSizes(true);
    // Qt's selection stays unused: the highlighted row comes from roleChoisie in the model, and
    // only the current index serves the keyboard.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    if (defilement_ == Defilement::page) {
        // Toutes les lignes tiennent dans la vue : c'est le défilement de la page qui la déplace.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    glissement_.setDuration(StyleBascule::dureeAnimation);
    glissement_.setEasingCurve(StyleBascule::animation());
    connect(&glissement_, &QVariantAnimation::valueChanged, this, [this](const QVariant &valeur) {
        avanceeGlisse_ = valeur.toDouble();
        if (glisse_.isValid())
            viewport()->update(visualRect(glisse_));
    });
    connect(delegue_, &DelegueLigneReglages::ouverte, this, &VueListeReglages::ouverte);
    connect(delegue_, &DelegueLigneReglages::boutonPresse, this, &VueListeReglages::boutonPresse);
    // The cached row interfaces carry row numbers, which these changes can make wrong. They are
    // dropped here and created again on demand.
    connect(modele, &QAbstractItemModel::modelReset, this, &VueListeReglages::oublierInterfaces);
    connect(modele, &QAbstractItemModel::rowsInserted, this, &VueListeReglages::oublierInterfaces);
    connect(modele, &QAbstractItemModel::rowsRemoved, this, &VueListeReglages::oublierInterfaces);
    connect(modele, &QAbstractItemModel::layoutChanged, this, &VueListeReglages::oublierInterfaces);
    StyleKit::suivreCharte(viewport());
}

VueListeReglages::~VueListeReglages()
{
    // Qt would keep the registered interfaces after the view is gone, because they have no QObject
    // whose end it could follow.
    oublierInterfaces();
}

int VueListeReglages::hauteurLignes() const
{
    // Five rows with a step of 55 give 275; without a model the height is 0.
    return model() ? model()->rowCount() * delegue_->gabarit().pas() : 0;
}

double VueListeReglages::avanceeInterrupteur(const QModelIndex &index) const
{
    // Only the row being slid takes the animated value; the others, and this one once the slide
    // ends, read the model.
    if (glissement_.state() == QAbstractAnimation::Running && glisse_ == index)
        return avanceeGlisse_;
    return index.data(roleActif).toBool() ? 1.0 : 0.0;
}

// Starts the slide and announces the wanted state, leaving the model to whoever receives basculee.
// If the receiver does not change roleActif, the switch is drawn in its old position once the
// slide is over.
void VueListeReglages::basculer(const QModelIndex &index)
{
    if (!index.isValid() || !index.data(roleBasculable).toBool() || !isEnabled())
        return;
    const bool actif = !index.data(roleActif).toBool();
    // Read before stop(), because avanceeInterrupteur gives the animated value only while the
    // animation runs. A second toggle at 0.4 thus leaves from 0.4 instead of jumping to an end.
    const double depart = avanceeInterrupteur(index);
    glissement_.stop();
    glisse_ = index;
    avanceeGlisse_ = depart;
    // Hors de l'écran, rien à voir glisser : la valeur se pose.
    if (isVisible()) {
        glissement_.setStartValue(depart);
        glissement_.setEndValue(actif ? 1.0 : 0.0);
        glissement_.start();
    }
    // Emitted after the slide has started, so a repaint caused by the receiver's model change
    // finds the animation running and does not jump to the final position.
    Q_EMIT basculee(index, actif);
}

void VueListeReglages::scrollTo(const QModelIndex &index, ScrollHint indice)
{
    if (defilement_ == Defilement::propre) {
        QListView::scrollTo(index, indice);
        return;
    }
    // Le défilement le plus proche qui porte la liste montre la ligne.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto *zone = qobject_cast<QScrollArea *>(parent);
        if (!zone || !zone->widget())
            continue;
        const QRect place = visualRect(index);
        const QPoint centre = viewport()->mapTo(zone->widget(), place.center());
        // The vertical margin is half the row plus 1, so the whole row comes into view and not
        // just its centre: a row 54 high asks for 28 on each side.
        zone->ensureVisible(centre.x(), centre.y(), 0, place.height() / 2 + 1);
        return;
    }
}

void VueListeReglages::keyPressEvent(QKeyEvent *evenement)
{
    const QModelIndex courant = currentIndex();
    const GabaritLigne &gabarit = delegue_->gabarit();
    // The keypad modifier is allowed because the keypad's Enter carries it. With any other
    // modifier the key goes to QListView.
    const bool nue = evenement->modifiers() == Qt::NoModifier || evenement->modifiers() == Qt::KeypadModifier;
    if (courant.isValid() && nue) {
        switch (evenement->key()) {
        case Qt::Key_Space:
            evenement->accept();
            // A held key is accepted but does nothing, so the switch does not flip repeatedly and
            // the repeats do not travel up to the parent.
            if (evenement->isAutoRepeat())
                return;
            if (gabarit.espace == GabaritLigne::Espace::basculer)
                basculer(courant);
            else
                Q_EMIT ouverte(courant);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            evenement->accept();
            if (!evenement->isAutoRepeat())
                Q_EMIT ouverte(courant);
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            // A negative rank means the rows have no delete button; the key then goes on to
            // QListView.
            if (gabarit.boutonSupprimer < 0)
                break;
            evenement->accept();
            if (!evenement->isAutoRepeat())
                Q_EMIT boutonPresse(courant, gabarit.boutonSupprimer);
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(evenement);
}

void VueListeReglages::mouseReleaseEvent(QMouseEvent *evenement)
{
    // The base class comes first because it passes the release to the delegate, which compares it
    // with the armed piece. Calling relacher before it would cancel every click.
    QListView::mouseReleaseEvent(evenement);
    // Relâché ailleurs que sur la commande enfoncée : elle se relève sans agir.
    delegue_->relacher();
}

void VueListeReglages::focusInEvent(QFocusEvent *evenement)
{
    // Le clavier arrive sur la première ligne tant qu'aucune n'est courante ; un clic choisit la sienne.
    if (evenement->reason() != Qt::MouseFocusReason && !currentIndex().isValid() && model() && model()->rowCount() > 0)
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QListView::focusInEvent(evenement);
}

void VueListeReglages::currentChanged(const QModelIndex &courant, const QModelIndex &precedent)
{
    QListView::currentChanged(courant, precedent);
    // An unfocused list stays quiet, and without an active accessibility client no row interface
    // is created just for this event.
    if (courant.isValid() && hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent avis(interfaceLigne(courant.row()), QAccessible::Focus);
        QAccessible::updateAccessibility(&avis);
    }
}

void VueListeReglages::dataChanged(const QModelIndex &haut, const QModelIndex &bas, const QList<int> &roles)
{
    QListView::dataChanged(haut, bas, roles);
    if (!QAccessible::isActive())
        return;
    // Only rows already handed to a client are in the cache, so the others need no notice. Both
    // ends of the range count: a change from 2 to 4 concerns 2, 3 and 4.
    for (auto it = interfaces_.cbegin(); it != interfaces_.cend(); ++it) {
        if (it.key() < haut.row() || it.key() > bas.row())
            continue;
        // These flags say which states may have changed, not their new values; a client reads
        // those back through state().
        QAccessible::State etat;
        etat.selected = true;
        etat.checked = true;
        QAccessibleStateChangeEvent avis(QAccessible::accessibleInterface(it.value()), etat);
        QAccessible::updateAccessibility(&avis);
    }
}

// Gives the same object for a row as long as it stays cached. Registration passes ownership to
// Qt's accessibility cache, so only the id is kept here and deletion goes through that id.
QAccessibleInterface *VueListeReglages::interfaceLigne(int rang) const
{
    if (const auto trouvee = interfaces_.constFind(rang); trouvee != interfaces_.cend())
        return QAccessible::accessibleInterface(*trouvee);
    auto *interface = new InterfaceLigne(const_cast<VueListeReglages *>(this), rang);
    interfaces_.insert(rang, QAccessible::registerAccessibleInterface(interface));
    return interface;
}

void VueListeReglages::oublierInterfaces()
{
    for (const QAccessible::Id id : std::as_const(interfaces_))
        QAccessible::deleteAccessibleInterface(id);
    // Ids left in the map would make interfaceLigne look up objects that were just deleted.
    interfaces_.clear();
}

} // namespace corvane
