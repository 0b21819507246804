#include "Corvane/Barre/Vues/ChampSaisie.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimer>

namespace corvane {

ChampTexte::ChampTexte(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Ni fond ni cadre : le fond est celui du panneau.
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setAutoFillBackground(false);
    QFont police = font();
    police.setPixelSize(taillePolice);
    police.setWeight(QFont::Normal);
    setFont(police);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &texte) { modifier(texte); });
}

void ChampTexte::actualiser(const QString &texte, const QString &indication, int ouvertures)
{
    if (text() != texte)
        setText(texte);
    if (placeholderText() != indication) {
        setPlaceholderText(indication);
        setAccessibleName(indication);
    }
    if (ouvertures != ouverturesVues_) {
        ouverturesVues_ = ouvertures;
        // Au tour suivant : la fenêtre vient peut-être tout juste d'être montrée.
        QPointer<ChampTexte> champ(this);
        QTimer::singleShot(0, this, [champ] {
            if (!champ)
                return;
            champ->setFocus(Qt::OtherFocusReason);
            champ->selectAll();
        });
    }
}

void ChampTexte::inputMethodEvent(QInputMethodEvent *evenement)
{
    compose_ = !evenement->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(evenement);
}

void ChampTexte::focusOutEvent(QFocusEvent *evenement)
{
    // Le clavier parti, plus rien ne se compose ici.
    compose_ = false;
    QLineEdit::focusOutEvent(evenement);
}

bool ChampSaisie::versLAgent(const ModeleBarre &modele)
{
    switch (modele.mode()) {
    case ModeleBarre::Mode::conversation:
        return true;
    case ModeleBarre::Mode::nommer:
        return false;
    case ModeleBarre::Mode::recherche:
        break;
    }
    return AnalyseSaisie(modele.saisie(), modele.agent()).agentImpose;
}

QString ChampSaisie::indication(const ModeleBarre &modele)
{
    if (modele.mode() == ModeleBarre::Mode::nommer)
        return Localisation::texte(u"Nom de l'espace de travail");
    return TextesAssistant::indicationBarre(modele.agent());
}

ChampSaisie::ChampSaisie(ModeleBarre &modele, QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , bouton_(new BoutonMajordome(modele, this))
    , champ_(new ChampTexte(this))
{
    setFixedHeight(hauteur);
    auto *rangee = new QHBoxLayout(this);
    // Le bouton déborde de son icône : la marge et l'écart le reprennent, l'icône reste à 20 du bord et le
    // champ à 14 de l'icône.
    rangee->setContentsMargins(marge - BoutonMajordome::debord, 0, marge, 0);
    rangee->setSpacing(espacement - BoutonMajordome::debord);
    rangee->addWidget(bouton_, 0, Qt::AlignVCenter);
    rangee->addWidget(champ_, 1, Qt::AlignVCenter);
    QPointer<ModeleBarre> m(&modele);
    champ_->modifier = [m](const QString &texte) {
        if (m)
            m->modifierSaisie(texte);
    };
    setFocusProxy(champ_);
    actualiser();
}

void ChampSaisie::actualiser()
{
    bouton_->actualiser(versLAgent(modele_));
    champ_->actualiser(modele_.saisie(), indication(modele_), modele_.ouvertures());
}

} // namespace corvane
