#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"

#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/CharteReglages.h"
#include "Corvane/Reglages/Kit/MotEnPuce.h"
#include "Corvane/Reglages/Kit/OutilsControles.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les lignes laissent 6 de chaque côté dans la liste.
constexpr int margeLignes = 6;
// Au-dessus et au-dessous du contenu d'une ligne ; la puce garde 9 de chaque côté.
constexpr int margeVerticaleLigne = 6;

// La ligne : un élément qui tient ses enfants, choisi quand l'éditeur la montre, et que « Modifier » ouvre.
class InterfaceLigneTexte : public QAccessibleWidget
{
public:
    explicit InterfaceLigneTexte(QWidget *ligne)
        : QAccessibleWidget(ligne, QAccessible::ListItem)
    {}

    LigneTexteRapide *ligne() const { return static_cast<LigneTexteRapide *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State etat = QAccessibleWidget::state();
        etat.selectable = true;
        etat.selected = ligne()->choisie();
        return etat;
    }

    QStringList actionNames() const override
    {
        return QStringList{Localisation::texte(u"Modifier")} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == Localisation::texte(u"Modifier")) {
            ligne()->modifier();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *fabriqueLigneTexte(const QString &classe, QObject *objet)
{
    auto *widget = qobject_cast<QWidget *>(objet);
    if (!widget || classe != u"corvane::LigneTexteRapide")
        return nullptr;
    return new InterfaceLigneTexte(widget);
}

void installerAccessibiliteLigne()
{
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueLigneTexte);
        return true;
    }();
    Q_UNUSED(installee);
}

// La loupe, dessinée : un cercle et son manche.
void dessinerLoupe(QPainter &peintre, const QRectF &cadre, const QColor &couleur)
{
    peintre.save();
    peintre.setRenderHint(QPainter::Antialiasing);
    QPen trait(couleur, 1.6);
    trait.setCapStyle(Qt::RoundCap);
    peintre.setPen(trait);
    peintre.setBrush(Qt::NoBrush);
    const double cote = cadre.width();
    const QRectF cercle(cadre.left() + 0.8, cadre.top() + 0.8, cote * 0.62, cote * 0.62);
    peintre.drawEllipse(cercle);
    const double fin = cadre.left() + cote - 0.8;
    peintre.drawLine(QPointF(cercle.right() - cote * 0.06, cercle.bottom() - cote * 0.06),
                     QPointF(fin, cadre.top() + cote - 0.8));
    peintre.restore();
}

// Le contenu du défilement : les lignes y sont posées à leur rang, à mesure qu'elles paraissent.
class CorpsListe : public QWidget
{
public:
    explicit CorpsListe(QWidget *parent)
        : QWidget(parent)
    {
        setAccessibleName(Localisation::texte(u"Vos textes rapides"));
        StyleKit::declarerAccessible(this, QAccessible::List);
    }
};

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
    ligne_->installEventFilter(this);
    setFocusProxy(ligne_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(hauteur);
    colorer();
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
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, CharteReglages::texte1.couleur());
    palette.setColor(QPalette::PlaceholderText, CharteReglages::texte3.couleur());
    ligne_->setPalette(palette);
    update();
}

void ChampRecherche::resizeEvent(QResizeEvent *)
{
    // 9 de marge, la loupe de 12, puis 7 avant le champ.
    const int gauche = 9 + 12 + 7;
    ligne_->setGeometry(gauche, 2, std::max(0, width() - gauche - 9), height() - 4);
}

bool ChampRecherche::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == ligne_ && (evenement->type() == QEvent::FocusIn || evenement->type() == QEvent::FocusOut))
        update();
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
    const double e = epaisseur / 2;
    peintre.setBrush(Qt::NoBrush);
    peintre.setPen(QPen((enFocus ? CharteReglages::velours2 : CharteReglages::champTrait).couleur(), epaisseur));
    peintre.drawRoundedRect(forme.adjusted(e, e, -e, -e), rayon - e, rayon - e);
    dessinerLoupe(peintre, QRectF(9, (height() - 12) / 2.0, 12, 12), CharteReglages::texte3.couleur());
}

// --- LigneTexteRapide

int LigneTexteRapide::hauteurLigne()
{
    // L'interrupteur compte sa marge d'anneau : la ligne le tient entier, piste et anneau.
    static const int hauteur = [] {
        const int puce = MotEnPuce(QString()).sizeHint().height();
        const int bascule = StyleBascule::encombrement(StyleBascule::Taille::petite).height();
        return std::max(9 + puce + 9, margeVerticaleLigne + bascule + margeVerticaleLigne);
    }();
    return hauteur;
}

LigneTexteRapide::LigneTexteRapide(const TexteRapide &texteRapide, bool choisie, QWidget *parent)
    : QWidget(parent)
    , texteRapide_(texteRapide)
    , choisie_(choisie)
{
    installerAccessibiliteLigne();
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(hauteurLigne());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *pose = new QHBoxLayout(this);
    pose->setContentsMargins(0, 0, 0, 0);
    contenu_ = new QWidget(this);
    pose->addWidget(contenu_);
    auto *rangee = new QHBoxLayout(contenu_);
    rangee->setContentsMargins(12, margeVerticaleLigne, 12, margeVerticaleLigne);
    rangee->setSpacing(10);
    puce_ = new MotEnPuce(texteRapide.mot, contenu_);
    rangee->addWidget(puce_, 0, Qt::AlignVCenter);
    apercu_ = new TexteReglages(texteRapide.apercu(), StyleKit::police(12.5), CharteReglages::texte2, contenu_);
    apercu_->uneLigne(true);
    apercu_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rangee->addWidget(apercu_, 1, Qt::AlignVCenter);
    interrupteur_ = new StyleBascule(Localisation::texte(u"Actif"), StyleBascule::Taille::petite, contenu_);
    interrupteur_->setChecked(texteRapide.actif);
    rangee->addWidget(interrupteur_, 0, Qt::AlignVCenter);
    voile_ = new QGraphicsOpacityEffect(contenu_);
    contenu_->setGraphicsEffect(voile_);
    StyleKit::suivreCharte(this);
    connect(interrupteur_, &QAbstractButton::toggled, this, &LigneTexteRapide::basculee);
    changer(texteRapide);
}

void LigneTexteRapide::changer(const TexteRapide &texteRapide)
{
    const bool memeMot = puce_->mot() == texteRapide.mot;
    texteRapide_ = texteRapide;
    if (!memeMot) {
        auto *puce = new MotEnPuce(texteRapide.mot, contenu_);
        if (QLayoutItem *ancien = contenu_->layout()->replaceWidget(puce_, puce))
            delete ancien;
        puce_->deleteLater();
        puce_ = puce;
    }
    apercu_->changerTexte(texteRapide.apercu());
    {
        const QSignalBlocker silence(interrupteur_);
        interrupteur_->setChecked(texteRapide.actif);
    }
    voile_->setOpacity(opaciteContenu());
    // Un voile plein ne coûte rien : sans effet, le contenu se peint directement.
    voile_->setEnabled(!texteRapide.actif);
    setAccessibleName(texteRapide.mot + u", "_s + texteRapide.apercu());
    update();
}

void LigneTexteRapide::definirChoisie(bool choisie)
{
    if (choisie == choisie_)
        return;
    choisie_ = choisie;
    update();
    QAccessible::State etat;
    etat.selected = true;
    QAccessibleStateChangeEvent avis(this, etat);
    QAccessible::updateAccessibility(&avis);
}

void LigneTexteRapide::definirModifiable(bool modifiable)
{
    interrupteur_->setEnabled(modifiable);
}

double LigneTexteRapide::opaciteContenu() const
{
    return texteRapide_.actif ? 1.0 : StyleKit::opaciteInactive;
}

void LigneTexteRapide::modifier()
{
    Q_EMIT aMontrer();
}

void LigneTexteRapide::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    constexpr double rayon = 8;
    const QPainterPath forme = StyleKit::arrondi(QRectF(rect()), rayon);
    if (choisie_) {
        peintre.fillPath(forme, CharteReglages::survol.couleur());
        peintre.save();
        peintre.setClipPath(forme);
        peintre.fillRect(QRect(0, 0, 3, height()), CharteReglages::laiton.couleur());
        peintre.restore();
    }
    if (hasFocus())
        OutilsControles::dessinerAnneauFocus(peintre, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), rayon - 1.5);
}

void LigneTexteRapide::mousePressEvent(QMouseEvent *evenement)
{
    if (evenement->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(evenement);
        return;
    }
    evenement->accept();
    Q_EMIT aMontrer();
}

void LigneTexteRapide::keyPressEvent(QKeyEvent *evenement)
{
    if (evenement->key() == Qt::Key_Space && evenement->modifiers() == Qt::NoModifier) {
        evenement->accept();
        if (!evenement->isAutoRepeat())
            Q_EMIT aMontrer();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

void LigneTexteRapide::focusInEvent(QFocusEvent *evenement)
{
    QWidget::focusInEvent(evenement);
    update();
}

void LigneTexteRapide::focusOutEvent(QFocusEvent *evenement)
{
    QWidget::focusOutEvent(evenement);
    update();
}

// --- ListeTextesRapides

ListeTextesRapides::ListeTextesRapides(TextesRapides &textesRapides, QWidget *parent)
    : QWidget(parent)
    , textesRapides_(textesRapides)
{
    // La disposition de la page lui donne sa largeur.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto *boiteChamp = new QWidget(this);
    auto *margesChamp = new QVBoxLayout(boiteChamp);
    margesChamp->setContentsMargins(12, 12, 12, 6);
    champ_ = new ChampRecherche(Localisation::texte(u"Rechercher un texte rapide"), boiteChamp);
    margesChamp->addWidget(champ_);
    pile->addWidget(boiteChamp);

    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    // Pas un arrêt du clavier : ce sont les lignes qui le prennent.
    defilement_->setFocusPolicy(Qt::NoFocus);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    defilement_->setWidgetResizable(false);
    defilement_->setAccessibleName(Localisation::texte(u"Vos textes rapides"));
    defilement_->viewport()->setAutoFillBackground(false);
    corps_ = new CorpsListe(defilement_);
    defilement_->setWidget(corps_);
    // La carte passe sous les lignes : setWidget fait peindre son fond au contenu.
    corps_->setAutoFillBackground(false);
    pile->addWidget(defilement_, 1);

    aucun_ = new TexteReglages(Localisation::texte(u"Aucun texte rapide trouvé."), StyleKit::police(12.5),
                               CharteReglages::texte3, defilement_);
    aucun_->uneLigne(true);
    aucun_->hide();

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
    defilement_->viewport()->installEventFilter(this);

    connect(champ_, &ChampRecherche::texteModifie, this, &ListeTextesRapides::chercher);
    connect(defilement_->verticalScrollBar(), &QScrollBar::valueChanged, this, &ListeTextesRapides::batirVisibles);
    // Au tour suivant : l'interrupteur d'une ligne peut être encore dans son signal.
    connect(&textesRapides_, &TextesRapides::carnetChange, this, &ListeTextesRapides::relire, Qt::QueuedConnection);
    connect(&textesRapides_, &TextesRapides::ficheChangee, this, &ListeTextesRapides::suivreFiche);
    connect(&textesRapides_, &TextesRapides::lectureSeuleChangee, this, &ListeTextesRapides::suivreLectureSeule);
    relire();
}

void ListeTextesRapides::chercher(const QString &recherche)
{
    if (champ_->texte() != recherche)
        champ_->ligne()->setText(recherche);
    if (recherche == recherche_)
        return;
    recherche_ = recherche;
    filtrer();
}

QList<TexteRapide> ListeTextesRapides::trouves() const
{
    QList<TexteRapide> resultat;
    const QList<TexteRapide> &textes = textesRapides_.carnet().textes;
    for (const qsizetype rang : rangs_)
        resultat.append(textes.at(rang));
    return resultat;
}

void ListeTextesRapides::relire()
{
    const CarnetTextesRapides &carnet = textesRapides_.carnet();
    modele_.relire(carnet.textes);
    compte_->changerTexte(ModeleListeTextesRapides::compte(carnet));
    pied_->setVisible(!carnet.textes.isEmpty());
    const QList<qsizetype> rangs = modele_.rangsTrouves(recherche_);
    // Les mêmes textes aux mêmes places : les lignes bâties se mettent à jour sur place.
    const bool memesLignes =
        rangs.size() == lignes_.size() &&
        std::equal(rangs.cbegin(), rangs.cend(), lignes_.cbegin(), [&carnet](qsizetype rang, LigneTexteRapide *ligne) {
            return !ligne || ligne->texteRapide().id == carnet.textes.at(rang).id;
        });
    if (!memesLignes) {
        filtrer();
        return;
    }
    rangs_ = rangs;
    for (qsizetype i = 0; i < lignes_.size(); ++i) {
        if (lignes_[i] && !(lignes_[i]->texteRapide() == carnet.textes.at(rangs_.at(i))))
            lignes_[i]->changer(carnet.textes.at(rangs_.at(i)));
    }
}

void ListeTextesRapides::filtrer()
{
    rangs_ = modele_.rangsTrouves(recherche_);
    for (LigneTexteRapide *ancienne : std::as_const(lignes_)) {
        if (!ancienne)
            continue;
        ancienne->hide();
        ancienne->deleteLater();
    }
    lignes_ = QList<LigneTexteRapide *>(rangs_.size(), nullptr);
    aucun_->setVisible(ModeleListeTextesRapides::aucunTrouve(rangs_.size(), textesRapides_.carnet().textes.size()));
    placer();
    defilement_->verticalScrollBar()->setValue(0);
    batirVisibles();
}

LigneTexteRapide *ListeTextesRapides::ligne(qsizetype rang)
{
    if (rang < 0 || rang >= lignes_.size())
        return nullptr;
    if (lignes_[rang])
        return lignes_[rang];
    const TexteRapide &texte = textesRapides_.carnet().textes.at(rangs_.at(rang));
    auto *ligne =
        new LigneTexteRapide(texte, ModeleListeTextesRapides::choisie(textesRapides_.fiche(), texte.id), corps_);
    ligne->definirModifiable(!textesRapides_.lectureSeule());
    const QPointer<TextesRapides> magasin(&textesRapides_);
    connect(ligne, &LigneTexteRapide::aMontrer, this, [magasin, ligne] {
        if (magasin)
            magasin->montrer(ligne->texteRapide());
    });
    connect(ligne, &LigneTexteRapide::basculee, this, [magasin, ligne](bool actif) {
        if (magasin)
            magasin->activer(ligne->texteRapide().id, actif);
    });
    ligne->setGeometry(margeLignes, int(rang) * LigneTexteRapide::hauteurLigne(),
                       std::max(0, corps_->width() - 2 * margeLignes), LigneTexteRapide::hauteurLigne());
    ligne->show();
    lignes_[rang] = ligne;
    return ligne;
}

void ListeTextesRapides::placer()
{
    const int largeur = defilement_->viewport()->width();
    corps_->resize(largeur, int(lignes_.size()) * LigneTexteRapide::hauteurLigne());
    for (qsizetype rang = 0; rang < lignes_.size(); ++rang) {
        if (lignes_[rang])
            lignes_[rang]->setGeometry(margeLignes, int(rang) * LigneTexteRapide::hauteurLigne(),
                                       std::max(0, largeur - 2 * margeLignes), LigneTexteRapide::hauteurLigne());
    }
    const QSize taille = aucun_->sizeHint();
    aucun_->setGeometry(std::max(0, (defilement_->width() - taille.width()) / 2),
                        (defilement_->height() - taille.height()) / 2, std::min(taille.width(), defilement_->width()),
                        taille.height());
}

void ListeTextesRapides::batirVisibles()
{
    if (lignes_.isEmpty())
        return;
    const int pas = LigneTexteRapide::hauteurLigne();
    const int haut = defilement_->verticalScrollBar()->value();
    // Pas encore posée : le premier écran.
    const int vue = defilement_->viewport()->height() > 0 ? defilement_->viewport()->height() : 1000;
    // Une page de plus de chaque côté : le défilement suivant trouve ses lignes prêtes.
    const qsizetype premier = std::max<qsizetype>(0, (haut - vue) / pas);
    const qsizetype dernier = std::min<qsizetype>(lignes_.size() - 1, (haut + 2 * vue) / pas);
    for (qsizetype rang = premier; rang <= dernier; ++rang)
        ligne(rang);
}

void ListeTextesRapides::suivreFiche()
{
    const std::optional<TexteRapide> &fiche = textesRapides_.fiche();
    for (LigneTexteRapide *ligne : std::as_const(lignes_)) {
        if (ligne)
            ligne->definirChoisie(ModeleListeTextesRapides::choisie(fiche, ligne->texteRapide().id));
    }
}

void ListeTextesRapides::suivreLectureSeule()
{
    for (LigneTexteRapide *ligne : std::as_const(lignes_)) {
        if (ligne)
            ligne->definirModifiable(!textesRapides_.lectureSeule());
    }
}

void ListeTextesRapides::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    filet_->setGeometry(width() - 1, 0, 1, height());
    filet_->raise();
}

bool ListeTextesRapides::eventFilter(QObject *objet, QEvent *evenement)
{
    // La vue du défilement prend sa taille : ce qui paraît change.
    if (objet == defilement_->viewport() && evenement->type() == QEvent::Resize) {
        placer();
        batirVisibles();
    }
    return QWidget::eventFilter(objet, evenement);
}

// --- FiletVertical

FiletVertical::FiletVertical(QWidget *parent)
    : QWidget(parent)
{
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
    relire();
}

void FicheVide::relire()
{
    const bool vide = textesRapides_.carnet().textes.isEmpty();
    titre_->setVisible(vide);
    exemple_->setVisible(vide);
}

} // namespace corvane
