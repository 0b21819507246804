#include "Corvane/Barre/Vues/PiedsBarre.h"

#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/Touche.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane::vues {

namespace {

constexpr int marge = 16;
constexpr int entreIndications = 14;
constexpr int entreTouches = 4;

QFont policeTitres()
{
    return StyleBarre::police(11.5, QFont::Medium);
}

// La place que prend une ligne de texte simple, comme QLabel la mesure.
QSize tailleTexte(const QString &texte, const QFont &police)
{
    return QFontMetrics(police).boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, texte).size();
}

// Une indication seule, son titre sur `largeurTitre`, posée depuis x et centrée dans la hauteur `h` du pied ; son
// titre et ses touches au milieu de sa propre hauteur.
RangeeIndications::Place poser(const corvane::Indication &indication, int largeurTitre, int x, int h)
{
    const QSize titre(largeurTitre, tailleTexte(indication.titre, policeTitres()).height());
    QList<QSize> touches;
    int hauteur = titre.height();
    for (const QString &touche : indication.touches) {
        touches.append(Touche::taille(touche).toSize());
        hauteur = std::max(hauteur, touches.last().height());
    }
    RangeeIndications::Place place;
    const int haut = (h - hauteur) / 2;
    place.titre = QRect(QPoint(x, haut + (hauteur - titre.height()) / 2), titre);
    int gauche = place.titre.right() + 1;
    for (const QSize &touche : std::as_const(touches)) {
        gauche += entreTouches;
        place.touches.append(QRect(QPoint(gauche, haut + (hauteur - touche.height()) / 2), touche));
        gauche += touche.width();
    }
    return place;
}

// Ce que prennent les touches et les espaces des indications, hors titres.
int largeurHorsTitres(const QList<corvane::Indication> &indications)
{
    int largeur = entreIndications * std::max(0, int(indications.size()) - 1);
    for (const corvane::Indication &indication : indications) {
        for (const QString &touche : indication.touches)
            largeur += entreTouches + Touche::taille(touche).toSize().width();
    }
    return largeur;
}

// La largeur commune au-delà de laquelle les titres se coupent pour que tout tienne dans `place` : les plus
// longs d'abord, à égalité. Sans limite quand tout tient.
int plafondTitres(QList<int> titres, int place)
{
    std::sort(titres.begin(), titres.end());
    for (qsizetype i = 0; i < titres.size(); ++i) {
        const qsizetype restants = titres.size() - i;
        if (titres[i] * restants > place)
            return std::max(0, place / int(restants));
        place -= titres[i];
    }
    return std::numeric_limits<int>::max();
}

} // namespace

Indication::Indication(const QString &titre, const QStringList &touches, QWidget *parent)
    : QWidget(parent)
{
    auto *rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(entreTouches);
    auto *etiquette = new QLabel(titre);
    etiquette->setTextFormat(Qt::PlainText);
    etiquette->setFont(policeTitres());
    StyleBarre::colorer(etiquette, StyleBarre::secondaire);
    rangee->addWidget(etiquette, 0, Qt::AlignVCenter);
    for (const QString &touche : touches)
        rangee->addWidget(new Touche(touche), 0, Qt::AlignVCenter);
    setAccessibleName(titre + u' ' + touches.join(u' '));
}

RangeeIndications::RangeeIndications(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(int(Mesures::pied));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RangeeIndications::sizeHint() const
{
    return {680, int(Mesures::pied)};
}

int RangeeIndications::largeurNecessaire() const
{
    int titres = 0;
    for (const corvane::Indication &indication : indications_)
        titres += tailleTexte(indication.titre, policeTitres()).width();
    const int indications = largeurHorsTitres(indications_) + titres;
    return 2 * marge + tailleTexte(texte_, police_).width() + (indications > 0 ? entreIndications + indications : 0);
}

RangeeIndications::Disposition RangeeIndications::disposer() const
{
    Disposition disposition;
    QList<int> titres;
    for (const corvane::Indication &indication : indications_)
        titres.append(tailleTexte(indication.titre, policeTitres()).width());
    const int horsTitres = largeurHorsTitres(indications_);
    // Les indications passent avant le texte : quand elles ne tiennent pas toutes, leurs titres se coupent.
    const int plafond = plafondTitres(titres, width() - 2 * marge - horsTitres);
    int largeur = horsTitres;
    for (int &titre : titres) {
        titre = std::min(titre, plafond);
        largeur += titre;
    }
    int x = width() - marge - largeur;
    for (qsizetype i = 0; i < indications_.size(); ++i) {
        const Place &place = disposition.places.emplace_back(poser(indications_[i], titres[i], x, height()));
        x = (place.touches.isEmpty() ? place.titre : place.touches.last()).right() + 1 + entreIndications;
    }
    // Le texte prend ce qui reste devant elles, coupé s'il le faut.
    const QSize texte = tailleTexte(texte_, police_);
    const int limite =
        disposition.places.isEmpty() ? width() - marge : disposition.places.first().titre.left() - entreIndications;
    int largeurTexte = std::clamp(limite - marge, 0, texte.width());
    if (entierOuRien_ && largeurTexte < texte.width())
        largeurTexte = 0;
    disposition.texte = QRect(QPoint(marge, (height() - texte.height()) / 2), QSize(largeurTexte, texte.height()));
    return disposition;
}

QList<RangeeIndications::Place> RangeeIndications::places() const
{
    return disposer().places;
}

QRect RangeeIndications::cadreTexte() const
{
    return disposer().texte;
}

void RangeeIndications::definirTexte(const QString &texte, const QFont &police, TeintePalette teinte)
{
    teinte_ = std::move(teinte);
    // Chaque changement du modèle repasse ici : la clé ne se refait que quand le texte ou sa police change.
    if (texte == texte_ && police == police_)
        return;
    texte_ = texte;
    police_ = police;
    faireSavoir();
}

void RangeeIndications::afficherIndications(const QList<corvane::Indication> &indications)
{
    if (indications == indications_)
        return;
    indications_ = indications;
    faireSavoir();
}

void RangeeIndications::faireSavoir()
{
    QStringList dites;
    for (const corvane::Indication &indication : std::as_const(indications_))
        dites.append(indication.titre + u' ' + indication.touches.join(u' '));
    setAccessibleName(texte_);
    setAccessibleDescription(dites.join(u", "_s));
    // La clé de l'image, faite une fois par changement plutôt qu'à chaque frappe qui repeint le pied.
    cle_ = u"pied\n"_s + texte_ + u'\n' + police_.key();
    for (const corvane::Indication &indication : std::as_const(indications_))
        cle_ += u'\n' + indication.titre + u'\t' + indication.touches.join(u'\t');
    update();
}

void RangeeIndications::tracer(QPainter &peintre, const QRectF &cadre, const QColor &couleurTexte) const
{
    const QPointF origine = cadre.topLeft();
    const Disposition disposition = disposer();
    // Ce qui ne tient pas dans sa place s'y coupe à droite.
    const auto ecrire = [&](const QRect &place, const QString &texte) {
        const bool coupe = place.width() < tailleTexte(texte, peintre.font()).width();
        if (!place.isEmpty())
            StyleBarre::ecrireLigne(peintre, QRectF(place).translated(origine), texte,
                                    coupe ? Qt::ElideRight : Qt::ElideNone);
    };
    peintre.setFont(police_);
    peintre.setPen(couleurTexte);
    ecrire(disposition.texte, texte_);
    for (qsizetype i = 0; i < disposition.places.size(); ++i) {
        const Place &place = disposition.places[i];
        peintre.setFont(policeTitres());
        peintre.setPen(StyleBarre::secondaire(palette()));
        ecrire(place.titre, indications_[i].titre);
        for (qsizetype j = 0; j < place.touches.size(); ++j)
            Touche::dessiner(peintre, QRectF(place.touches[j]).translated(origine), indications_[i].touches[j],
                             palette());
    }
}

void RangeeIndications::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    // Le texte, les titres et les touches prennent leurs couleurs de la palette du pied, là où il se montre.
    const QColor couleurTexte = teinte_ ? teinte_(palette()) : StyleBarre::tertiaire(palette());
    StyleBarre::dessinerEnMemoire(
        peintre, QRectF(rect()),
        cle_ + u'\n' + couleurTexte.name(QColor::HexArgb) + u'\n' +
            palette().color(QPalette::WindowText).name(QColor::HexArgb),
        [this, couleurTexte](QPainter &p, const QRectF &cadre) { tracer(p, cadre, couleurTexte); });
}

void prechaufferPied(QWidget &parent)
{
    // Le nom du programme et des titres qui passent par l'alphabet, avec les touches d'une indication.
    class Exemple : public RangeeIndications
    {
    public:
        explicit Exemple(QWidget *parent)
            : RangeeIndications(parent)
        {
            definirTexte(u"Pimlet"_s, StyleBarre::police(11, QFont::DemiBold), StyleBarre::tertiaire);
            afficherIndications({{u"Abcdefghijklmnopqrstuvwxyz"_s, TouchesBarre::capuchons(ToucheSpeciale::retour)},
                                 {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ éèêàç"_s, {u"Ctrl"_s, u"S"_s}}});
        }
    };
    StyleBarre::prechaufferGlyphes({policeTitres(), StyleBarre::police(11, QFont::DemiBold)});
    Exemple pied(&parent);
    pied.resize(pied.sizeHint());
    StyleBarre::dessinerDansUneImage(pied);
}

PiedBarre::PiedBarre(ModeleBarre &modele, std::function<bool()> accessibilite, QWidget *parent)
    : RangeeIndications(parent)
    , modele_(modele)
    , accessibilite_(std::move(accessibilite))
{
    // Le nom du programme, tel quel dans toutes les langues.
    definirTexte(u"Pimlet"_s, StyleBarre::police(11, QFont::DemiBold), StyleBarre::tertiaire);
    texteEntierOuRien();
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &PiedBarre::suivreModele);
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &PiedBarre::suivreModele);
}

void PiedBarre::repeter(const Resultat &choisi, QSize taille)
{
    // Un double caché, fait comme ce pied et dans le même parent : sa clé et ses couleurs sont les siennes.
    QWidget cache(parentWidget());
    cache.hide();
    PiedBarre double_(modele_, accessibilite_, &cache);
    double_.afficherIndications(
        corvane::PiedBarre::indications(modele_, choisi, accessibilite_ ? accessibilite_() : false));
    double_.resize(taille);
    StyleBarre::dessinerDansUneImage(double_);
}

void PiedBarre::suivreModele()
{
    afficherIndications(corvane::PiedBarre::indications(modele_, accessibilite_ ? accessibilite_() : false));
}

PiedNommer::PiedNommer(ModeleBarre &modele, QWidget *parent)
    : RangeeIndications(parent)
    , modele_(modele)
{
    suivreModele();
    connect(&modele_, &ModeleBarre::change, this, &PiedNommer::suivreModele);
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &PiedNommer::suivreModele);
}

void PiedNommer::suivreModele()
{
    const bool remplacer = modele_.aRemplacer().has_value();
    definirTexte(corvane::PiedNommer::titre(modele_), StyleBarre::police(remplacer ? 12 : 11, QFont::DemiBold),
                 remplacer ? TeintePalette([](const QPalette &p) { return StyleBarre::primaire(p); })
                           : TeintePalette(StyleBarre::tertiaire));
    afficherIndications(corvane::PiedNommer::indications(modele_));
}

} // namespace corvane::vues
