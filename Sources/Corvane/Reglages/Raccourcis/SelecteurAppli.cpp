#include "Corvane/Reglages/Raccourcis/SelecteurAppli.h"

#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr int coteIcone = 32;

} // namespace

QList<SelecteurAppli::Entree> SelecteurAppli::entrees(const QList<ElementAppli> &applis)
{
    QList<Entree> liste;
    QSet<QString> vus;
    for (const ElementAppli &appli : applis) {
        // Le raccourci garde le chemin de l'entrée : une application sans fichier ne peut pas se choisir.
        if (!appli.url.estFichier())
            continue;
        const QString chemin = appli.url.cheminFichier();
        if (chemin.isEmpty() || vus.contains(chemin))
            continue;
        vus.insert(chemin);
        liste.append({appli.titre.isEmpty() ? chemin : appli.titre, chemin, appli.url});
    }
    const Texte::OrdreFinder ordre(Localisation::partagee().locale());
    std::stable_sort(liste.begin(), liste.end(),
                     [&ordre](const Entree &a, const Entree &b) { return ordre(a.nom, b.nom); });
    return liste;
}

SelecteurAppli::SelecteurAppli(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"SelecteurAppli"_s);
    setWindowTitle(Localisation::texte(u"Choisir une application"));
    auto *pile = new QVBoxLayout(this);
    liste_ = new QListWidget(this);
    liste_->setAccessibleName(Localisation::texte(u"Applications"));
    liste_->setIconSize(QSize(coteIcone, coteIcone));
    liste_->setUniformItemSizes(true);
    liste_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const Entree &entree : entrees(applis)) {
        auto *ligne = new QListWidgetItem(entree.nom, liste_);
        ligne->setData(Qt::UserRole, entree.chemin);
        ligne->setToolTip(entree.chemin);
        if (icones)
            ligne->setIcon(icones->appli(entree.url));
    }
    pile->addWidget(liste_);
    // Les boutons standard de Qt, dans la langue de l'interface par ses traductions.
    boutons_ = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    QPushButton *ouvrir = boutons_->button(QDialogButtonBox::Open);
    ouvrir->setEnabled(false);
    pile->addWidget(boutons_);
    connect(boutons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(liste_, &QListWidget::itemSelectionChanged, this,
            [this, ouvrir] { ouvrir->setEnabled(selection().has_value()); });
    connect(liste_, &QListWidget::itemActivated, this, [this] {
        if (selection())
            accept();
    });
    if (liste_->count() > 0)
        liste_->setCurrentRow(0);
    liste_->setFocus(Qt::OtherFocusReason);
    resize(420, 480);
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
    dialogue.setWindowModality(Qt::ApplicationModal);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogue.selection();
}

} // namespace corvane
