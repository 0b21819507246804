/*
 * Shows a header with a chevron and a summary and, once unfolded, a list of page rows that can be
 * ticked. The model holds the state: a click only asks it to fold, unfold or toggle a page, and
 * its change signal runs suivreModele, which copies the result into the widgets. That pass updates
 * the rows in place while their pages still match the model, and rebuilds the list otherwise. Each
 * row paints itself from its own copy of the page and flags. The pass ends by fixing the widget's
 * height, so that it follows the list.
 */
#include "Corvane/Barre/Vues/RecapitulatifPages.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::vues {

namespace {

constexpr int hauteurEntete = 34;

// Le chevron de l'en-tête, 12 de large, tourné selon le dépliage.
class Chevron : public QWidget
{
public:
    explicit Chevron(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(12, 12);
    }
    void definirDeplie(bool deplie)
    {
        deplie_ = deplie;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        StyleBarre::dessinerSymbole(peintre, QRectF(rect()).adjusted(1, 1, -1, -1),
                                    deplie_ ? u"chevron.down"_s : u"chevron.right"_s,
                                    StyleBarre::secondaire(palette()));
    }

private:
    bool deplie_ = false;
};

} // namespace

LignePage::LignePage(PageSetup page, bool cochee, bool choisie, QWidget *parent)
    : LigneCliquable(parent)
    , page_(std::move(page))
    , cochee_(cochee)
    , choisie_(choisie)
{
    setFixedHeight(int(Mesures::lignePage));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reads page_, not the parameter, which the initializer list has already moved from.
    setAccessibleName(corvane::LignePage::titre(page_));
    decrire();
    // Only the description is translated here, so it alone is renewed when the language changes.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &LignePage::decrire);
}

void LignePage::decrire()
{
    setAccessibleDescription(cochee_ ? Localisation::texte(u"Retenue") : Localisation::texte(u"Non retenue"));
}

QSize LignePage::sizeHint() const
{
    return {0, int(Mesures::lignePage)};
}

void LignePage::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // In a row 680 wide the background runs from 8 to 672, and the content, 12 further in, from 20
    // to 660.
    const QRectF fond = QRectF(rect()).adjusted(8, 0, -8, 0);
    if (choisie_) {
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.setPen(Qt::NoPen);
        peintre.setBrush(StyleBarre::primaire(palette(), 0.1));
        peintre.drawRoundedRect(fond, 9, 9);
    }
    const QRectF contenu = fond.adjusted(12, 0, -12, 0);
    const qreal milieu = contenu.center().y();
    StyleBarre::dessinerSymbole(peintre, QRectF(contenu.left(), milieu - 7, 14, 14),
                                cochee_ ? u"checkmark.square.fill"_s : u"square"_s,
                                cochee_ ? StyleBarre::accent : StyleBarre::secondaire(palette()));

    // Le navigateur à droite, puis au moins 8 ; le titre garde sa largeur tant qu'il laisse de la place à
    // l'adresse, coupée au milieu.
    const QFont policeNavigateur = StyleBarre::police(11);
    const QString navigateur = corvane::LignePage::navigateur(page_);
    // Rounded up so that the frame is never a fraction narrower than the text it holds.
    const qreal largeurNavigateur = std::ceil(QFontMetricsF(policeNavigateur).horizontalAdvance(navigateur));
    peintre.setFont(policeNavigateur);
    peintre.setPen(StyleBarre::tertiaire(palette()));
    peintre.drawText(QRectF(contenu.right() - largeurNavigateur, contenu.top(), largeurNavigateur, contenu.height()),
                     Qt::AlignRight | Qt::AlignVCenter, navigateur);

    const qreal gauche = contenu.left() + 14 + 10;
    // With content from 20 to 660 and a browser name 60 wide, gauche is 44 and disponible 548. A
    // long title then stops at 328.8, and the address gets 209.2 from 382.8 on. In a row too
    // narrow, both widths fall to 0 instead of going negative.
    const qreal disponible = std::max<qreal>(0, contenu.right() - largeurNavigateur - 8 - gauche);
    const QFont policeTitre = StyleBarre::police(13);
    const QFont policeAdresse = StyleBarre::police(11.5);
    const QString titre = corvane::LignePage::titre(page_);
    const qreal largeurTitre =
        std::min(std::ceil(QFontMetricsF(policeTitre).horizontalAdvance(titre)), disponible * 0.6);
    peintre.setFont(policeTitre);
    peintre.setPen(cochee_ ? StyleBarre::primaire(palette()) : StyleBarre::secondaire(palette()));
    peintre.drawText(QRectF(gauche, contenu.top(), largeurTitre, contenu.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(policeTitre).elidedText(titre, Qt::ElideRight, largeurTitre));
    const qreal gaucheAdresse = gauche + largeurTitre + 10;
    const qreal largeurAdresse = std::max<qreal>(0, gauche + disponible - gaucheAdresse);
    peintre.setFont(policeAdresse);
    peintre.setPen(StyleBarre::secondaire(palette()));
    peintre.drawText(QRectF(gaucheAdresse, contenu.top(), largeurAdresse, contenu.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     StyleBarre::couperAuMilieu(corvane::LignePage::adresse(page_), policeAdresse, largeurAdresse));
}

void LignePage::definir(bool cochee, bool choisie)
{
    // The model's pass calls this on each row, so a row whose state has not moved is not
    // repainted. decrire reads cochee_, hence its place after the assignments.
    if (cochee == cochee_ && choisie == choisie_)
        return;
    cochee_ = cochee;
    choisie_ = choisie;
    decrire();
    update();
}

RecapitulatifPages::RecapitulatifPages(ModeleBarre &modele, QWidget *parent)
    : QWidget(parent)
    , modele_(modele)
    , entete_(new QWidget)
    , chevron_(new Chevron)
    , resume_(new QLabel)
    , nonLues_(new QLabel)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    entete_->setFixedHeight(hauteurEntete);
    auto *rangee = new QHBoxLayout(entete_);
    rangee->setContentsMargins(16, 0, 16, 0);
    rangee->setSpacing(8);
    resume_->setTextFormat(Qt::PlainText);
    resume_->setFont(StyleBarre::police(12, QFont::Medium));
    nonLues_->setTextFormat(Qt::PlainText);
    nonLues_->setFont(StyleBarre::police(11.5));
    StyleBarre::colorer(nonLues_, StyleBarre::secondaire);
    rangee->addWidget(chevron_, 0, Qt::AlignVCenter);
    rangee->addWidget(resume_, 0, Qt::AlignVCenter);
    rangee->addWidget(nonLues_, 0, Qt::AlignVCenter);
    rangee->addStretch(1);
    // Seul le contenu de l'en-tête répond au clic, pas l'espace vide.
    for (QWidget *cible : {chevron_, static_cast<QWidget *>(resume_), static_cast<QWidget *>(nonLues_)})
        cible->installEventFilter(this);
    pile->addWidget(entete_);

    // Must come after the widgets are placed in their layouts: setVisible(true) on a label without
    // a parent would open it as a window.
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &RecapitulatifPages::suivreModele);
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &RecapitulatifPages::suivreModele);
}

QSize RecapitulatifPages::sizeHint() const
{
    int hauteur = hauteurEntete;
    // This is the height reconstruireListe fixed, so the list must be rebuilt or deleted before
    // suivreModele asks for the hint.
    if (liste_)
        hauteur += liste_->height();
    return {680, hauteur};
}

bool RecapitulatifPages::chevronVisible() const
{
    // isHidden looks at the chevron's own flag; isVisible would also be false while a parent is
    // not on screen.
    return !chevron_->isHidden();
}

bool RecapitulatifPages::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(evenement)->button() == Qt::LeftButton) {
        auto *cible = qobject_cast<QWidget *>(objet);
        // Qt sends the release to the widget that took the press, even if the pointer has left it.
        // Releasing outside therefore cancels the click.
        if (cible && cible->rect().contains(static_cast<QMouseEvent *>(evenement)->position().toPoint())) {
            modele_.basculerDepliage();
            return true;
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

void RecapitulatifPages::suivreModele()
{
    const auto &choix = modele_.choixPages();
    static_cast<Chevron *>(chevron_)->definirDeplie(modele_.pagesDepliees());
    chevron_->setVisible(corvane::RecapitulatifPages::chevron(modele_));
    resume_->setText(corvane::RecapitulatifPages::resume(modele_));
    const auto nonLues = corvane::RecapitulatifPages::nonLues(modele_);
    nonLues_->setText(nonLues.value_or(QString()));
    nonLues_->setVisible(nonLues.has_value());
    entete_->setAccessibleName(resume_->text());

    // Both conditions count: reconstruireListe dereferences choixPages without testing it.
    const bool depliee = modele_.pagesDepliees() && choix.has_value();
    const std::optional<int> choisie = depliee ? modele_.pageChoisie() : std::nullopt;
    if (!depliee) {
        if (liste_) {
            // The rows belong to the scroll area's content and die with it, so lignes_ is emptied
            // in the same step.
            delete liste_;
            liste_ = nullptr;
            lignes_.clear();
        }
    } else if (!liste_ || lignes_.size() != choix->pages.size() ||
               !std::equal(lignes_.begin(), lignes_.end(), choix->pages.begin(),
                           [](const LignePage *ligne, const PageSetup &page) { return ligne->page() == page; })) {
        // Une liste qui paraît, ou d'autres pages : refaite, sans défilement à la première vue.
        reconstruireListe();
    } else {
        // The pages are the same, so the widgets and the scroll position are kept. An empty
        // choisie equals no index, which leaves every row unselected.
        for (qsizetype i = 0; i < lignes_.size(); ++i)
            lignes_[i]->definir(choix->estCochee(lignes_[i]->page()), choisie == i);
        // Scrolls only when the selection moved: ticking a page must not shift a list the user has
        // scrolled.
        if (choisie != pageChoisie_)
            montrerChoisie();
    }
    // Stored after the comparison above, which needs the previous value.
    pageChoisie_ = choisie;
    setFixedHeight(sizeHint().height());
}

void RecapitulatifPages::reconstruireListe()
{
    const ChoixPages &choix = *modele_.choixPages();
    const std::optional<int> choisie = modele_.pageChoisie();
    if (!liste_) {
        liste_ = new QScrollArea;
        liste_->setFrameShape(QFrame::NoFrame);
        liste_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        liste_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        liste_->setWidgetResizable(true);
        liste_->viewport()->setAutoFillBackground(false);
        layout()->addWidget(liste_);
    }
    // The old rows may outlive this call, but the list must stop pointing to them.
    lignes_.clear();
    auto *contenu = new QWidget;
    auto *pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 6, 0, 6);
    pile->setSpacing(0);
    for (qsizetype i = 0; i < choix.pages.size(); ++i) {
        const PageSetup &page = choix.pages[i];
        auto *ligne = new LignePage(page, choix.estCochee(page), choisie == i);
        // Le clic bascule la page dans la liste que publie le modèle, si elle est toujours là.
        connect(ligne, &LignePage::cliquee, this, [this, page] {
            if (modele_.choixPages())
                modele_.basculerPage(page);
        });
        pile->addWidget(ligne);
        lignes_.append(ligne);
    }
    pile->addStretch(1);
    // Taken out before setWidget, which would delete the old content on the spot. The rebuild may
    // come from a click on one of its rows, whose handler is still running, hence the deferred
    // deletion.
    if (QWidget *ancien = liste_->takeWidget())
        ancien->deleteLater();
    liste_->setWidget(contenu);
    liste_->setFixedHeight(int(std::lround(corvane::RecapitulatifPages::hauteurListe(choix.pages.size()))));
}

void RecapitulatifPages::montrerChoisie()
{
    const auto index = modele_.pageChoisie();
    if (!liste_ || !index || *index < 0 || *index >= lignes_.size())
        return;
    // Rows just built have no position until their layout has run; without this,
    // ensureWidgetVisible would work from stale geometry.
    if (liste_->widget() && liste_->widget()->layout())
        liste_->widget()->layout()->activate();
    liste_->ensureWidgetVisible(lignes_[*index], 0, 0);
}

} // namespace corvane::vues
