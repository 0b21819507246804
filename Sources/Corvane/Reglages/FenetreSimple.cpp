#include "Corvane/Reglages/FenetreSimple.h"

#include "CorvaneCore/Fondations/Localisation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

FenetreSimple::FenetreSimple(const QString &titre, QWidget *contenu, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , contenu_(contenu)
{
    setWindowTitle(titre);
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(contenu_);
}

void FenetreSimple::montrer(bool activer)
{
    if (!isVisible()) {
        adjustSize();
        if (const QScreen *ecran = QGuiApplication::primaryScreen()) {
            QRect cadre = frameGeometry();
            cadre.moveCenter(ecran->availableGeometry().center());
            move(cadre.topLeft());
        }
    }
    show();
    raise();
    if (activer)
        activateWindow();
}

void FenetreSimple::changeEvent(QEvent *evenement)
{
    QWidget::changeEvent(evenement);
    if (evenement->type() == QEvent::ActivationChange && !isActiveWindow())
        Q_EMIT clavierPerdu();
}

void FenetreSimple::closeEvent(QCloseEvent *evenement)
{
    // Cachée, pas détruite : elle resservira.
    evenement->accept();
    QWidget::closeEvent(evenement);
    Q_EMIT fermee();
}

ContenuReglages::ContenuReglages(QWidget *parent)
    : QWidget(parent)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(24, 20, 24, 20);
    for (std::size_t i = 0; i < onglets.size(); ++i) {
        titres_[i] = new QLabel(this);
        disposition->addWidget(titres_[i]);
    }
    montrerOnglet(onglet_);
}

void ContenuReglages::montrerOnglet(OngletReglages onglet)
{
    onglet_ = onglet;
    const QStringList affiches = titresAffiches();
    for (std::size_t i = 0; i < onglets.size(); ++i) {
        titres_[i]->setText(affiches[qsizetype(i)]);
        QFont police = titres_[i]->font();
        police.setBold(onglets[i] == onglet_);
        titres_[i]->setFont(police);
    }
}

QStringList ContenuReglages::titresAffiches() const
{
    QStringList titres;
    for (const OngletReglages onglet : onglets)
        titres.append((onglet == onglet_ ? u"▸ "_s : u"   "_s) + titre(onglet));
    return titres;
}

QString ContenuReglages::titre(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        return Localisation::texte(u"Général");
    case OngletReglages::raccourcis:
        return Localisation::texte(u"Raccourcis");
    case OngletReglages::textes:
        return Localisation::texte(u"Textes rapides");
    case OngletReglages::espaces:
        return Localisation::texte(u"Espaces de travail");
    case OngletReglages::fenetres:
        return Localisation::texte(u"Fenêtres");
    case OngletReglages::pages:
        return Localisation::texte(u"Pages");
    case OngletReglages::compte:
        return Localisation::texte(u"Compte");
    }
    return {};
}

ContenuAccueil::ContenuAccueil(std::function<void()> commencer, QWidget *parent)
    : QWidget(parent)
    , commencer_(std::move(commencer))
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(24, 20, 24, 20);
    disposition->addWidget(new QLabel(Localisation::texte(u"Bienvenue dans Pimlet"), this));
    auto *bouton = new QPushButton(Localisation::texte(u"Commencer"), this);
    bouton->setDefault(true);
    connect(bouton, &QPushButton::clicked, this, &ContenuAccueil::commencer);
    disposition->addWidget(bouton);
}

void ContenuAccueil::commencer()
{
    commencer_();
}

} // namespace corvane
