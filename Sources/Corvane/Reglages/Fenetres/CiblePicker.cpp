/*
 * Builds a one-row control that edits its own copy of a window target through an application menu,
 * a title-test menu and a title field. The constructor fills the three from that copy, then
 * connects each one so that a user's change updates its part of the copy first and emits change
 * afterwards. The host therefore receives a complete target each time, not a difference.
 */
#include "Corvane/Reglages/Fenetres/CiblePicker.h"

#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/MenuReglages.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QComboBox>
#include <QHBoxLayout>

namespace corvane {

CiblePicker::CiblePicker(const CibleFenetre &cible, const QList<ChoixAppli> &applis, FocusPage &focus, int repere,
                         QWidget *parent)
    : QWidget(parent)
    , cible_(cible)
    , menuAppli_(new MenuReglages(this))
    , menuMode_(new MenuReglages(this))
{
    auto *rang = new QHBoxLayout(this);
    rang->setContentsMargins(0, 0, 0, 0);
    rang->setSpacing(8);

    menuAppli_->setAccessibleName(Localisation::texte(u"Application"));
    // Un nom plus long se coupe d'une ellipse.
    menuAppli_->setMaximumWidth(160 + 2 * OutilsControles::margeFocus);
    // Les noms des applications tels qu'elles les donnent, sans traduction.
    for (const ChoixAppli &appli : applis)
        menuAppli_->addItem(appli.nom, appli.identifiant);
    // When applis does not hold the target's application, findData gives -1 and the menu shows no
    // choice; cible_ keeps the identifier until the user picks another entry.
    menuAppli_->setCurrentIndex(menuAppli_->findData(cible_.appli));
    // activated is sent when the user chooses an entry and not by setCurrentIndex, so filling the
    // menu emits no change.
    connect(menuAppli_, &QComboBox::activated, this, [this](int indice) {
        cible_.appli = menuAppli_->itemData(indice).toString();
        Q_EMIT change(cible_);
    });
    rang->addWidget(menuAppli_);

    menuMode_->setAccessibleName(Localisation::texte(u"Titre"));
    // Each entry carries its enum value as an int, which the handler below casts back, so what is
    // stored does not depend on the order of the entries.
    menuMode_->addItem(Localisation::texte(u"contient"), int(CibleFenetre::ModeTitre::contient));
    menuMode_->addItem(Localisation::texte(u"commence par"), int(CibleFenetre::ModeTitre::commencePar));
    menuMode_->addItem(Localisation::texte(u"est exactement"), int(CibleFenetre::ModeTitre::exact));
    menuMode_->setCurrentIndex(menuMode_->findData(int(cible_.mode)));
    connect(menuMode_, &QComboBox::activated, this, [this](int indice) {
        cible_.mode = CibleFenetre::ModeTitre(menuMode_->itemData(indice).toInt());
        Q_EMIT change(cible_);
    });
    rang->addWidget(menuMode_);

    champTitre_ = new ChampReglages(Localisation::texte(u"Titre"), cible_.titreContient, Localisation::texte(u"Titre"),
                                    false, Qt::ImhNone, focus, repere, this);
    connect(champTitre_, &ChampReglages::texteModifie, this, [this](const QString &texte) {
        cible_.titreContient = texte;
        Q_EMIT change(cible_);
    });
    rang->addWidget(champTitre_, 1);
}

} // namespace corvane
