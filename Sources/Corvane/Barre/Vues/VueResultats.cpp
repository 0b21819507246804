#include "Corvane/Barre/Vues/VueResultats.h"

#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Barre/LigneResultat.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Barre/Vues/PastilleAgent.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/Touche.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane::vues {

namespace {

constexpr int hauteurEnTete = int(Mesures::enTeteSection);
constexpr int hauteurLigne = int(Mesures::ligneResultat);
// Le fond de la ligne est en retrait de 8 de chaque côté, son contenu de 12 de plus.
constexpr qreal retraitFond = 8;
constexpr qreal retraitContenu = 12;
constexpr qreal coteIcone = 28;
constexpr qreal espacement = 12;

// Le côté en pixels de l'appareil de l'image d'une icône de ligne, comme la ligne la tire.
QSize coteImageIcone(const QWidget &vue)
{
    return (QSizeF(coteIcone, coteIcone) * vue.devicePixelRatioF()).toSize();
}

// Le repère du défilement : un trait arrondi dont la longueur et la place disent la part montrée de la liste.
// Ni clic ni survol : la souris va aux lignes dessous.
class RepereDefilement : public QWidget
{
public:
    static constexpr int largeur = 4;
    static constexpr int marge = 3;
    static QColor couleur(const QPalette &palette) { return StyleBarre::primaire(palette, 0.3); }

    RepereDefilement(QScrollBar &barre, QWidget *parent)
        : QWidget(parent)
        , barre_(barre)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // Le trait, dans le repère, au pixel près : d'une place à l'autre, seule sa longueur change son dessin.
    QRectF trait() const
    {
        const double page = barre_.pageStep(), total = barre_.maximum() - barre_.minimum() + page;
        if (total <= 0 || page <= 0)
            return {};
        const double h = height() - 2 * marge;
        const double longueur = std::round(std::max(24.0, h * page / total));
        const double haut = std::round(marge + (h - longueur) * (barre_.value() - barre_.minimum()) /
                                                   std::max(1, barre_.maximum() - barre_.minimum()));
        return {0, haut, double(largeur), longueur};
    }

    // Repeint seulement quand le trait a bougé : ce qu'il couvre, les lignes dessous, se repeint avec lui.
    void suivre()
    {
        if (const QRectF t = trait(); t != peint_) {
            peint_ = t;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peint_ = trait();
        if (peint_.isEmpty())
            return;
        StyleBarre::dessinerTrait(peintre, peint_, couleur(palette()));
    }

private:
    QScrollBar &barre_;
    // Le trait du dernier dessin.
    QRectF peint_;
};

} // namespace

EnTeteSection::EnTeteSection(GenreSection genre, QWidget *parent)
    : QWidget(parent)
    , genre_(genre)
{
    const bool titre = aUnTitre(genre);
    setFixedHeight(titre ? hauteurEnTete : 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setVisible(titre);
    intituler();
    // Gardé dans la réserve d'une liste à l'autre : son titre suit la langue de l'interface.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &EnTeteSection::intituler);
}

void EnTeteSection::intituler()
{
    titre_ = corvane::EnTeteSection::titre(genre_).value_or(QString());
    setAccessibleName(titre_);
    update();
}

QSize EnTeteSection::sizeHint() const
{
    return {0, titre_.isEmpty() ? 0 : hauteurEnTete};
}

void EnTeteSection::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setFont(StyleBarre::police(11, QFont::DemiBold));
    peintre.setPen(StyleBarre::secondaire(palette()));
    peintre.drawText(QRectF(rect()).adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, titre_);
}

LigneResultat::LigneResultat(Resultat resultat, bool choisie, Icones &icones,
                             const std::function<bool()> &accessibilite, QWidget *parent)
    : LigneCliquable(parent)
    , icones_(icones)
    , choisie_(choisie)
{
    setFixedHeight(hauteurLigne);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    definirResultat(std::move(resultat), icones, accessibilite);
}

void LigneResultat::definirResultat(Resultat resultat, Icones &icones, const std::function<bool()> &accessibilite)
{
    QString titre = corvane::LigneResultat::titre(resultat);
    QString sousTitre = corvane::LigneResultat::sousTitre(resultat, accessibilite ? accessibilite() : false);
    QIcon nouvelle = GenresBarre::image(resultat, icones);
    // D'une frappe à l'autre, bien des lignes montrent la même chose : elles ne sont pas repeintes.
    const bool memeDessin = titre == titre_ && sousTitre == sousTitre_ && nouvelle.cacheKey() == image_.cacheKey() &&
                            resultat.genre() == resultat_.genre() &&
                            GenresBarre::tuile(resultat) == GenresBarre::tuile(resultat_);
    resultat_ = std::move(resultat);
    if (memeDessin)
        return;
    titre_ = std::move(titre);
    sousTitre_ = std::move(sousTitre);
    if (nouvelle.cacheKey() != image_.cacheKey())
        pixmap_ = QPixmap();
    image_ = std::move(nouvelle);
    setAccessibleName(titre_);
    setAccessibleDescription(sousTitre_);
    update();
}

void LigneResultat::definirChoisie(bool choisie)
{
    if (choisie == choisie_)
        return;
    choisie_ = choisie;
    update();
}

QSize LigneResultat::sizeHint() const
{
    return {0, hauteurLigne};
}

void LigneResultat::dessinerIcone(QPainter &peintre, const QRectF &cadre) const
{
    if (GenresBarre::pastille(resultat_)) {
        PastilleAgent::dessiner(peintre, cadre);
        return;
    }
    if (const auto t = GenresBarre::tuile(resultat_)) {
        StyleBarre::dessinerTuile(peintre, cadre, t->couleur, t->symbole, t->taille);
        return;
    }
    if (image_.isNull()) {
        if (const auto t = GenresBarre::sansImage(resultat_))
            StyleBarre::dessinerTuile(peintre, cadre, t->couleur, t->symbole, t->taille);
        return;
    }
    // L'image est étirée au cadre, avec un lissage soigné ; celle que la ligne montre déjà reste, d'une frappe à
    // l'autre.
    const QSize taille = (cadre.size() * devicePixelRatioF()).toSize();
    if (pixmap_.isNull() || taillePixmap_ != taille) {
        pixmap_ = icones_.image(image_, taille);
        taillePixmap_ = taille;
    }
    peintre.save();
    peintre.setRenderHint(QPainter::SmoothPixmapTransform);
    peintre.drawPixmap(cadre, pixmap_, QRectF(pixmap_.rect()));
    peintre.restore();
}

void LigneResultat::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    const QRectF fond = QRectF(rect()).adjusted(retraitFond, 0, -retraitFond, 0);
    if (choisie_) {
        const QColor couleur = StyleBarre::primaire(palette(), 0.1);
        StyleBarre::dessinerEnMemoire(peintre, fond, u"fond choisi\n"_s + couleur.name(QColor::HexArgb),
                                      [&](QPainter &p, const QRectF &cadre) {
                                          p.setRenderHint(QPainter::Antialiasing);
                                          p.setPen(Qt::NoPen);
                                          p.setBrush(couleur);
                                          p.drawRoundedRect(cadre, 9, 9);
                                      });
    }
    const QRectF contenu = fond.adjusted(retraitContenu, 0, -retraitContenu, 0);
    dessinerIcone(peintre, QRectF(contenu.left(), contenu.center().y() - coteIcone / 2, coteIcone, coteIcone));

    qreal droite = contenu.right();
    if (choisie_) {
        const QString retour = TouchesBarre::capuchons(ToucheSpeciale::retour).constFirst();
        const QSizeF touche = Touche::taille(retour);
        const QRectF cadre(contenu.right() - touche.width(), contenu.center().y() - touche.height() / 2, touche.width(),
                           touche.height());
        Touche::dessiner(peintre, cadre, retour, palette());
        droite = cadre.left() - espacement;
    }
    const qreal gauche = contenu.left() + coteIcone + espacement;
    const qreal largeur = std::max<qreal>(0, droite - gauche);

    const QFont policeTitre = StyleBarre::police(14, QFont::Medium);
    const QFont policeSousTitre = StyleBarre::police(12);
    const QFontMetricsF mesureTitre(policeTitre);
    const QFontMetricsF mesureSousTitre(policeSousTitre);
    const qreal hauteurTextes = mesureTitre.height() + 1 + mesureSousTitre.height();
    const qreal haut = contenu.center().y() - hauteurTextes / 2;

    peintre.setFont(policeTitre);
    peintre.setPen(StyleBarre::primaire(palette()));
    StyleBarre::ecrireLigne(peintre, QRectF(gauche, haut, largeur, mesureTitre.height()), titre_, Qt::ElideRight);
    peintre.setFont(policeSousTitre);
    peintre.setPen(StyleBarre::secondaire(palette()));
    StyleBarre::ecrireLigne(peintre, QRectF(gauche, haut + mesureTitre.height() + 1, largeur, mesureSousTitre.height()),
                            sousTitre_, Qt::ElideMiddle);
}

VueResultats::VueResultats(ModeleBarre &modele, Icones &icones, std::function<bool()> accessibilite, QWidget *parent)
    : QScrollArea(parent)
    , modele_(modele)
    , icones_(icones)
    , accessibilite_(std::move(accessibilite))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    contenu_ = new QWidget;
    contenu_->setAutoFillBackground(false);
    auto *pile = new QVBoxLayout(contenu_);
    pile->setContentsMargins(0, 6, 0, 6);
    pile->setSpacing(0);
    setWidget(contenu_);
    auto *repere = new RepereDefilement(*verticalScrollBar(), this);
    repere_ = repere;
    repere_->hide();
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &VueResultats::placerRepere);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, repere, &RepereDefilement::suivre);
    sections_ = modele_.sections();
    selection_ = modele_.selection();
    reconstruire();
    connect(&modele_, &ModeleBarre::change, this, &VueResultats::suivreModele);
    // Une autre langue : les lignes montrées réécrivent leurs textes, même quand leurs résultats restent.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, [this] {
        for (LigneResultat *ligne : std::as_const(lignes_)) {
            Resultat resultat = ligne->resultat();
            ligne->definirResultat(std::move(resultat), icones_, accessibilite_);
        }
    });
}

QSize VueResultats::sizeHint() const
{
    return {680, int(std::lround(Mesures::hauteurListe(sections_)))};
}

void VueResultats::resizeEvent(QResizeEvent *evenement)
{
    QScrollArea::resizeEvent(evenement);
    placerRepere();
}

void VueResultats::placerRepere()
{
    // Sur le bord droit, dans la marge des lignes ; seulement quand il y a à faire défiler.
    const bool defile = verticalScrollBar()->maximum() > verticalScrollBar()->minimum();
    repere_->setGeometry(width() - RepereDefilement::largeur - RepereDefilement::marge, 0, RepereDefilement::largeur,
                         height());
    repere_->setVisible(defile);
    if (!defile)
        return;
    // Monter le repère repeint tout ce qu'il couvre : seulement quand un autre est passé dessus.
    if (children().constLast() != repere_)
        repere_->raise();
    static_cast<RepereDefilement *>(repere_)->suivre();
}

void VueResultats::prechauffer()
{
    for (const std::function<void()> &etape : etapesPrechauffage())
        etape();
}

QList<std::function<void()>> VueResultats::etapesPrechauffage()
{
    // Plusieurs millisecondes à la première liste, qu'une frappe ferait attendre : payées au repos, sur une ligne
    // d'exemple dessinée hors écran (choisie, pour sa touche Retour) et un en-tête.
    QList<std::function<void()>> etapes;
    // L'image d'une icône tirée une fois : le lecteur d'images et ce qu'il charge à sa première lecture.
    etapes.append([this] {
        icones_.image(icones_.fichier(ElementFichier{Adresse(), QString(), u"text/plain"_s, std::nullopt}),
                      coteImageIcone(*this));
    });
    // Les titres, les sous-titres et les en-têtes.
    for (const QFont &police :
         {StyleBarre::police(14, QFont::Medium), StyleBarre::police(12), StyleBarre::police(11, QFont::DemiBold)})
        etapes.append([police] { StyleBarre::prechaufferGlyphes({police}); });
    etapes.append([this] {
        const ElementPage page(Adresse::depuisChemin(u"/abcdefghijklmnopqrstuvwxyz/0123456789.html"_s),
                               u"Abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 éèêàâçùôî"_s, 0, 0,
                               std::nullopt, false);
        // Dans un parent caché : une fenêtre créée puis détruite ferait perdre le clavier à la barre ouverte.
        QWidget cache(this);
        cache.hide();
        LigneResultat ligne(Resultat::page(page), true, icones_, {}, &cache);
        EnTeteSection titrePages(GenreSection::pages, &cache);
        for (QWidget *vue : std::initializer_list<QWidget *>{&ligne, &titrePages})
            dessinerHorsEcran(*vue);
    });
    // Les tuiles des lignes qui en ont une ; celles des commandes à chaque ouverture, la table alors remplie.
    etapes.append([this] { prechaufferDessins({}); });
    // Les lignes d'une liste pleine et l'en-tête de chaque section, faits et polis d'avance.
    etapes.append([this] {
        const auto pleine = qsizetype(std::ceil(Mesures::listeMax / Mesures::ligneResultat));
        while (reserveLignes_.size() < pleine)
            nouvelleLigne(Resultat::calcul(0))->ensurePolished();
        // Toutes les sortes titrées : le bloc de tête, sans titre, vient après elles.
        for (int rang = 0; rang < int(GenreSection::meilleurs); ++rang) {
            const auto genre = GenreSection(rang);
            if (!reserveEnTetes_.contains(genre))
                enTete(genre)->ensurePolished();
        }
    });
    return etapes;
}

void VueResultats::dessinerHorsEcran(QWidget &vue) const
{
    vue.resize(sizeHint().width(), vue.sizeHint().height());
    StyleBarre::dessinerDansUneImage(vue);
}

void VueResultats::repeter(const QList<SectionResultats> &sections)
{
    // Seulement sur une liste vide : les lignes en réserve sont alors toutes cachées.
    if (!lignes_.isEmpty())
        return;
    qsizetype rang = 0;
    for (const SectionResultats &section : sections) {
        if (aUnTitre(section.genre))
            dessinerHorsEcran(*enTete(section.genre));
        for (const Resultat &r : section.resultats)
            dessinerHorsEcran(*ligneDeReserve(rang++, r));
    }
}

void VueResultats::prechaufferDessins(const QList<ElementCommande> &commandes) const
{
    // À la place qu'une ligne donne à son icône, aux pixels entiers : la même image gardée lui servira.
    const QSize cote = coteImageIcone(*this);
    QImage image(cote, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    const QRectF cadre(0, 0, coteIcone, coteIcone);
    QList<Resultat> resultats{Resultat::texteRapide({}), Resultat::calcul(0), Resultat::web({}, {})};
    for (const ElementCommande &commande : commandes)
        resultats.append(Resultat::commande(commande));
    for (const Resultat &resultat : resultats) {
        if (const auto t = GenresBarre::tuile(resultat))
            StyleBarre::dessinerTuile(peintre, cadre, t->couleur, t->symbole, t->taille);
    }
    StyleBarre::dessinerTrait(peintre, QRectF(0, 0, RepereDefilement::largeur, cadre.height()),
                              RepereDefilement::couleur(palette()));
}

void VueResultats::suivreModele()
{
    afficher(modele_.sections(), modele_.selection());
}

void VueResultats::afficher(const QList<SectionResultats> &sections, int selection)
{
    const bool choixChange = selection != selection_;
    selection_ = selection;
    if (sections != sections_) {
        sections_ = sections;
        reconstruire();
        // Une section arrivée ou partie sous le choix gardé : il reste en vue.
        montrerChoisie();
        return;
    }
    marquerChoisie();
    if (choixChange)
        montrerChoisie();
}

void VueResultats::marquerChoisie()
{
    // Une ligne est choisie quand le rang de son résultat (sa première place parmi les identités de la liste)
    // est le choix : un résultat sans rang ne l'est jamais.
    QHash<QString, int> rangs;
    QStringList ids;
    for (qsizetype i = 0; i < lignes_.size(); ++i) {
        ids.append(lignes_[i]->resultat().id());
        if (!rangs.contains(ids.last()))
            rangs.insert(ids.last(), int(i));
    }
    for (qsizetype i = 0; i < lignes_.size(); ++i)
        lignes_[i]->definirChoisie(rangs.value(ids[i]) == selection_);
}

int VueResultats::aMontrer() const
{
    // Les lignes et les en-têtes que les sections demandent et qui sont cachés.
    int cachees = 0;
    qsizetype rang = 0;
    for (const SectionResultats &section : std::as_const(sections_)) {
        if (aUnTitre(section.genre)) {
            const EnTeteSection *enTete = reserveEnTetes_.value(section.genre);
            cachees += !enTete || enTete->isHidden();
        }
        for (qsizetype i = 0; i < section.resultats.size(); ++i, ++rang)
            cachees += rang >= reserveLignes_.size() || reserveLignes_[rang]->isHidden();
    }
    return cachees;
}

void VueResultats::reconstruire()
{
    QList<std::pair<GenreSection, qsizetype>> forme;
    for (const SectionResultats &section : std::as_const(sections_))
        forme.append({section.genre, section.resultats.size()});
    if (forme_ && forme == *forme_) {
        // Mêmes sections, autant de lignes : les lignes changent de résultat sans que rien ne bouge.
        qsizetype rang = 0;
        for (const SectionResultats &section : std::as_const(sections_)) {
            for (const Resultat &r : section.resultats)
                lignes_[rang++]->definirResultat(r, icones_, accessibilite_);
        }
        marquerChoisie();
        verticalScrollBar()->setValue(0);
        return;
    }
    forme_ = std::move(forme);

    // Les lignes déjà faites servent à nouveau, dans l'ordre ; seules celles qui manquent sont créées.
    auto *pile = static_cast<QVBoxLayout *>(contenu_->layout());
    // Chaque ligne qui paraît sous la souris demande au serveur X où est le pointeur, un aller-retour chacune :
    // le contenu caché le temps de la reconstruction, les lignes paraissent avec lui, en un seul.
    const bool ensemble = contenu_->isVisible() && aMontrer() > 1;
    if (ensemble)
        contenu_->hide();
    while (QLayoutItem *element = pile->takeAt(0))
        delete element;
    lignes_.clear();
    QSet<EnTeteSection *> enTetesMontres;
    for (const SectionResultats &section : std::as_const(sections_)) {
        if (aUnTitre(section.genre)) {
            EnTeteSection *titre = enTete(section.genre);
            pile->addWidget(titre);
            titre->show();
            enTetesMontres.insert(titre);
        }
        for (const Resultat &r : section.resultats) {
            LigneResultat *ligne = ligneDeReserve(lignes_.size(), r);
            pile->addWidget(ligne);
            ligne->show();
            lignes_.append(ligne);
        }
    }
    pile->addStretch(1);
    for (qsizetype i = lignes_.size(); i < reserveLignes_.size(); ++i)
        reserveLignes_[i]->hide();
    for (EnTeteSection *enTete : std::as_const(reserveEnTetes_)) {
        if (!enTetesMontres.contains(enTete))
            enTete->hide();
    }
    if (ensemble)
        contenu_->show();
    marquerChoisie();
    setFixedHeight(int(std::lround(Mesures::hauteurListe(sections_))));
    // Une autre liste se montre depuis son début.
    verticalScrollBar()->setValue(0);
}

void VueResultats::prechaufferIcones(QList<Adresse> applis)
{
    // Par paquets : le tour de boucle reste court, une frappe qui arrive passe entre deux.
    constexpr qsizetype parTour = 16;
    const QSize cote = coteImageIcone(*this);
    for (qsizetype i = 0; i < std::min(parTour, applis.size()); ++i)
        icones_.image(icones_.appli(applis[i]), cote);
    if (applis.size() <= parTour)
        return;
    applis.remove(0, parTour);
    QTimer::singleShot(0, this, [this, reste = std::move(applis)]() mutable { prechaufferIcones(std::move(reste)); });
}

LigneResultat *VueResultats::ligneDeReserve(qsizetype rang, const Resultat &resultat)
{
    if (rang >= reserveLignes_.size())
        return nouvelleLigne(resultat);
    LigneResultat *ligne = reserveLignes_[rang];
    ligne->definirResultat(resultat, icones_, accessibilite_);
    return ligne;
}

LigneResultat *VueResultats::nouvelleLigne(const Resultat &resultat)
{
    auto *ligne = new LigneResultat(resultat, false, icones_, accessibilite_, contenu_);
    // Le clic lance le résultat que la ligne montre, sans déplacer le choix d'abord.
    connect(ligne, &LigneResultat::cliquee, this, [this, ligne] { modele_.executer(ligne->resultat()); });
    reserveLignes_.append(ligne);
    // Son interface d'accessibilité, que Qt ferait à sa première apparition.
    QAccessible::queryAccessibleInterface(ligne);
    return ligne;
}

EnTeteSection *VueResultats::enTete(GenreSection genre)
{
    EnTeteSection *&titre = reserveEnTetes_[genre];
    if (!titre) {
        titre = new EnTeteSection(genre, contenu_);
        // Caché tant qu'une liste ne le prend pas ; son interface d'accessibilité faite avant qu'il ne paraisse.
        titre->hide();
        QAccessible::queryAccessibleInterface(titre);
    }
    return titre;
}

void VueResultats::montrerChoisie()
{
    // Les lignes suivent l'ordre des résultats : la ligne choisie est celle de même place.
    if (selection_ < 0 || selection_ >= lignes_.size())
        return;
    contenu_->layout()->activate();
    ensureWidgetVisible(lignes_[selection_], 0, 0);
}

} // namespace corvane::vues
