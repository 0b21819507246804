/*
 * Lets the user pick one application in a modal dialog and returns its path. The applications are
 * first reduced to those with a file, without duplicates and sorted by name, then each becomes a
 * list item that carries its path as user data. The delegate paints the rows, and the dialog
 * paints the card behind them. The path read back from the selected item is the result, and both
 * the Open button and row activation require that selection.
 */
#include "Corvane/Reglages/Raccourcis/SelecteurAppli.h"

#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Shared by the row background and the focus ring, which must stay concentric.
constexpr double rayonLigne = 8;

} // namespace

// Centres the icon vertically in the row: with a 24 pixel icon in a 40 pixel row, it starts 8
// pixels below the top.
QRect DelegueAppli::placeIcone(const QRect &cadre)
{
    return {cadre.left() + marge, cadre.top() + (cadre.height() - coteIcone) / 2, coteIcone, coteIcone};
}

QSize DelegueAppli::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // La vue étend la ligne à sa largeur.
    return {1, hauteur};
}

void DelegueAppli::paint(QPainter *peintre, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    peintre->save();
    peintre->setRenderHint(QPainter::Antialiasing);
    // The inset leaves a gap between neighbouring backgrounds: a 400 by 40 row is painted as 392
    // by 36.
    const QRect ligne = option.rect.adjusted(4, 2, -4, -2);
    const QPainterPath forme = StyleKit::arrondi(QRectF(ligne), rayonLigne);
    if (option.state.testFlag(QStyle::State_Selected)) {
        peintre->fillPath(forme, CharteReglages::survol.couleur());
        // The clip makes the 3 pixel bar follow the rounded left corners. The inner save and
        // restore remove it again, otherwise the focus ring, icon and text would be clipped too.
        peintre->save();
        peintre->setClipPath(forme);
        peintre->fillRect(QRect(ligne.topLeft(), QSize(3, ligne.height())), CharteReglages::laiton.couleur());
        peintre->restore();
    }
    // The ring is moved in by 1.5 pixels and its radius drops by as much, from 8 to 6.5, so it
    // runs parallel to the edge of the background.
    if (option.state.testFlag(QStyle::State_HasFocus))
        OutilsControles::dessinerAnneauFocus(*peintre, QRectF(ligne).adjusted(1.5, 1.5, -1.5, -1.5), rayonLigne - 1.5);
    // Une seule place pour toutes les icônes : QIcon::paint y centre l'image à sa taille, sans la déborder.
    const QIcon icone = index.data(Qt::DecorationRole).value<QIcon>();
    // A missing icon leaves its place empty; the text still starts at debutTexte, so the names
    // stay aligned.
    if (!icone.isNull()) {
        peintre->setRenderHint(QPainter::SmoothPixmapTransform);
        icone.paint(peintre, placeIcone(option.rect));
    }
    // The width is held at zero or more, since a very narrow view would otherwise give a negative
    // one to the elision and the drawing.
    const QRect texte(option.rect.left() + debutTexte, option.rect.top(),
                      std::max(0, option.rect.width() - debutTexte - marge), option.rect.height());
    const QFont police = StyleKit::police(13);
    peintre->setFont(police);
    peintre->setPen(CharteReglages::texte1.couleur());
    peintre->drawText(
        texte, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetrics(police).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, texte.width()));
    peintre->restore();
}

QList<SelecteurAppli::Entree> SelecteurAppli::entrees(const QList<ElementAppli> &applis)
{
    QList<Entree> liste;
    QSet<QString> vus;
    for (const ElementAppli &appli : applis) {
        // Le raccourci garde le chemin de l'entrée : une application sans fichier ne peut pas se choisir.
        if (!appli.url.estFichier())
            continue;
        const QString chemin = appli.url.cheminFichier();
        // The first entry with a given path is kept and later ones are dropped, so its title and
        // icon are the ones shown.
        if (chemin.isEmpty() || vus.contains(chemin))
            continue;
        vus.insert(chemin);
        // An application without a title is listed, and sorted, under its path.
        liste.append({appli.titre.isEmpty() ? chemin : appli.titre, chemin, appli.url});
    }
    const Texte::OrdreFinder ordre(Localisation::partagee().locale());
    // The stable sort keeps applications that compare equal by name in the order in which they
    // were received.
    std::stable_sort(liste.begin(), liste.end(),
                     [&ordre](const Entree &a, const Entree &b) { return ordre(a.nom, b.nom); });
    return liste;
}

SelecteurAppli::SelecteurAppli(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SelecteurAppli"_s);
    setWindowTitle(Localisation::texte(u"Choisir une application"));
    StyleKit::suivreCharte(this);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(marge, marge, marge, marge);
    pile->setSpacing(14);

    liste_ = new QListWidget(this);
    liste_->setAccessibleName(Localisation::texte(u"Applications"));
    // The view does not take ownership of its delegate; the list is given as parent so that it is
    // deleted with it.
    liste_->setItemDelegate(new DelegueAppli(liste_));
    // Holds because sizeHint gives the same size for every row; a delegate with varying heights
    // would have to drop this.
    liste_->setUniformItemSizes(true);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    liste_->setFrameShape(QFrame::NoFrame);
    liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // La carte que peint le dialogue se voit derrière les lignes.
    liste_->viewport()->setAutoFillBackground(false);
    liste_->setAutoFillBackground(false);
    for (const Entree &entree : entrees(applis)) {
        // Passing the list to the constructor both adds the item and gives the list its ownership.
        // The path is kept apart from the visible name, which may be shared by two applications.
        auto *ligne = new QListWidgetItem(entree.nom, liste_);
        ligne->setData(Qt::UserRole, entree.chemin);
        ligne->setToolTip(entree.chemin);
        if (icones)
            ligne->setIcon(icones->appli(entree.url));
    }
    pile->addWidget(liste_, 1);

    auto *rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    rangee->addStretch(1);
    annuler_ = new BoutonReglages(Localisation::texte(u"Annuler"), BoutonReglages::Genre::simple, this);
    ouvrir_ = new BoutonReglages(Localisation::texte(u"Ouvrir"), BoutonReglages::Genre::bleu, this);
    rangee->addWidget(annuler_);
    rangee->addWidget(ouvrir_);
    pile->addLayout(rangee);
    // Starts disabled; the selection handler connected below enables it. With no application to
    // list, it stays disabled.
    ouvrir_->setEnabled(false);
    connect(annuler_, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ouvrir_, &QAbstractButton::clicked, this, [this] {
        if (selection())
            accept();
    });
    connect(liste_, &QListWidget::itemSelectionChanged, this, [this] { ouvrir_->setEnabled(selection().has_value()); });
    // A row can be activated from the keyboard or the mouse without going through the button, so
    // the selection is checked here as well.
    connect(liste_, &QListWidget::itemActivated, this, [this] {
        if (selection())
            accept();
    });
    // Done after the connections, so that selecting the first row also enables the Open button.
    if (liste_->count() > 0)
        liste_->setCurrentRow(0);
    liste_->setFocus(Qt::OtherFocusReason);
    resize(420, 480);
}

QAbstractButton *SelecteurAppli::boutonOuvrir() const
{
    return ouvrir_;
}

QAbstractButton *SelecteurAppli::boutonAnnuler() const
{
    return annuler_;
}

void SelecteurAppli::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.fillRect(rect(), CharteReglages::fenetre.couleur());
    // La liste sur une carte bordée d'un filet, comme les listes des réglages.
    const QRectF carte = QRectF(liste_->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath forme = StyleKit::arrondi(carte, rayonCarte);
    peintre.fillPath(forme, CharteReglages::carte.couleur());
    peintre.setPen(QPen(CharteReglages::trait.couleur(), 1));
    peintre.drawPath(forme);
}

std::optional<QString> SelecteurAppli::selection() const
{
    const QList<QListWidgetItem *> choisies = liste_->selectedItems();
    if (choisies.isEmpty())
        return std::nullopt;
    return choisies.constFirst()->data(Qt::UserRole).toString();
}

std::optional<QString> SelecteurAppli::choisir(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent)
{
    SelecteurAppli dialogue(applis, icones, parent);
    // Set before exec shows the dialog, because a change of modality has no effect on a visible
    // window.
    dialogue.setWindowModality(Qt::ApplicationModal);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    // The path is copied out before the dialog, which lives on the stack, is destroyed with its
    // list.
    return dialogue.selection();
}

} // namespace corvane
