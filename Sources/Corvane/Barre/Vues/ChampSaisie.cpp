#include "Corvane/Barre/Vues/ChampSaisie.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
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
    // L'invitation est écrite par le champ lui-même, à sa taille : celle de Qt, coupée, ne se voit pas.
    p.setColor(QPalette::PlaceholderText, Qt::transparent);
    setPalette(p);
    setAutoFillBackground(false);
    QFont police = font();
    police.setPixelSize(taillePolice);
    police.setWeight(QFont::Normal);
    setFont(police);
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

QRect ChampTexte::cadreTexte() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Qt laisse 2 de chaque côté du texte, dans le cadre du contenu.
    constexpr int margeQt = 2;
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(margeQt, 0, -margeQt, 0);
}

const ChampTexte::Invitation &ChampTexte::invitation(int largeur) const
{
    // Ajustée une fois par texte (la langue, le nom de l'assistant), largeur et police du champ, pas à chaque
    // dessin : chaque taille essayée est une police à chercher.
    if (invitation_ && invitation_->texte == placeholderText() && invitation_->largeur == largeur &&
        invitation_->base == font())
        return *invitation_;
    // Assez petite pour tenir, jamais au point de ne plus se lire.
    constexpr int tailleMin = 14;
    QFont police = font();
    int taille = taillePolice;
    for (; taille > tailleMin; --taille) {
        police.setPixelSize(taille);
        if (QFontMetricsF(police).horizontalAdvance(placeholderText()) <= largeur)
            break;
    }
    police.setPixelSize(taille);
    invitation_ = Invitation{placeholderText(), largeur, font(), police,
                             QFontMetrics(police).elidedText(placeholderText(), Qt::ElideRight, largeur)};
    return *invitation_;
}

void ChampTexte::paintEvent(QPaintEvent *evenement)
{
    QLineEdit::paintEvent(evenement);
    if (!text().isEmpty() || placeholderText().isEmpty() || compose_)
        return;
    QPainter peintre(this);
    const QRect cadre = cadreTexte();
    const Invitation &ajustee = invitation(cadre.width());
    peintre.setFont(ajustee.police);
    peintre.setPen(vues::StyleBarre::secondaire(palette()));
    peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignVCenter, ajustee.ecrite);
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
    // Chaque retouche de l'utilisateur, jamais un texte posé par le programme.
    connect(champ_, &QLineEdit::textEdited, this, [m](const QString &texte) {
        if (m)
            m->modifierSaisie(texte);
    });
    setFocusProxy(champ_);
    actualiser();
}

void ChampSaisie::actualiser()
{
    bouton_->actualiser(versLAgent(modele_));
    champ_->actualiser(modele_.saisie(), indication(modele_), modele_.ouvertures());
}

} // namespace corvane
