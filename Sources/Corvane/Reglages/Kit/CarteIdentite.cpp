/*
 * Draws a small card with a product name, a version and an optional state, whose height depends on
 * its width. `LigneEtatIdentite` decides from measured widths alone whether version and state
 * share a line; `heightForWidth` and `paintEvent` both go through that decision, so the reserved
 * height matches what is drawn. Text that is too wide is first shrunk, then elided. A change of
 * content rebuilds the accessible name, asks for a new layout and repaints.
 */
#include "Corvane/Reglages/Kit/CarteIdentite.h"

#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/PoliceMarque.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QFont policeNom()
{
    QFont police = PoliceMarque::titre(19);
    police.setLetterSpacing(QFont::AbsoluteSpacing, -0.19);
    return police;
}

QFont policeVersion()
{
    return StyleKit::police(11.5);
}

QFont policeEtat()
{
    return StyleKit::police(11.5, QFont::DemiBold);
}

double largeur(const QFont &police, const QString &texte)
{
    return QFontMetricsF(police).horizontalAdvance(texte);
}

double hauteurLigne()
{
    // The taller of the two fonts sets the height, so version and state align on one line and two
    // lines have equal heights.
    return std::max(QFontMetricsF(policeVersion()).height(), QFontMetricsF(policeEtat()).height());
}

// Le texte à sa place : réduit jusqu'à 85 % s'il le faut, puis coupé. Rend la largeur dessinée.
double dessinerTexte(QPainter &peintre, const QPointF &origine, double disponible, double hauteur, const QString &texte,
                     QFont police, const QColor &couleur)
{
    const double ideale = largeur(police, texte);
    // The choice between one and two lines is made with ideal widths; shrinking only comes into
    // play for a text that is still too wide for its own room.
    const double echelle = LigneEtatIdentite::echelle(ideale, disponible);
    // Rounding down keeps the reduced text within its room: 19 pixels at 0.9 is 17.1, so 17. The
    // floor of 1 is there because Qt rejects a pixel size of zero.
    if (echelle < 1)
        police.setPixelSize(std::max(1, static_cast<int>(std::floor(police.pixelSize() * echelle))));
    const QFontMetricsF mesures(police);
    // Measured with the reduced font, so the ellipsis appears only if shrinking was not enough.
    const QString coupe = mesures.elidedText(texte, Qt::ElideRight, disponible);
    peintre.setFont(police);
    peintre.setPen(couleur);
    const QRectF zone(origine, QSizeF(std::max(0.0, disponible), hauteur));
    peintre.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, coupe);
    // The caller uses this width to place the next text right after this one.
    return std::min(mesures.horizontalAdvance(coupe), disponible);
}

} // namespace

LigneEtatIdentite::Disposition LigneEtatIdentite::disposer(double disponible, double version,
                                                           std::optional<double> separateurEtEtat)
{
    // With 200 available, a version of 60 and a remainder of 150 make 210, hence two lines; a
    // remainder of 140 fits exactly and stays on one. Without a state there is nothing to move
    // down.
    if (!separateurEtEtat || version + *separateurEtEtat <= disponible)
        return Disposition::uneLigne;
    return Disposition::deuxLignes;
}

double LigneEtatIdentite::echelle(double largeur, double disponible)
{
    // The second test avoids dividing by zero for an empty text when the available room is
    // negative.
    if (largeur <= disponible || largeur <= 0)
        return 1;
    // A text 100 wide in 90 gets 0.9; in 50 it stops at 0.85, and the ellipsis does the rest.
    return std::max(echelleMin, disponible / largeur);
}

CarteIdentite::CarteIdentite(const QString &version, const std::optional<QString> &etat, bool etatEnAttente,
                             QWidget *parent)
    : QWidget(parent)
    , version_(version)
    , etat_(etat)
    , etatEnAttente_(etatEnAttente)
{
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts consult `heightForWidth` only if the size policy carries this flag.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    StyleKit::declarerAccessible(this, QAccessible::StaticText);
    StyleKit::suivreCharte(this);
    nommer();
}

void CarteIdentite::changer(const QString &version, const std::optional<QString> &etat, bool etatEnAttente)
{
    version_ = version;
    etat_ = etat;
    etatEnAttente_ = etatEnAttente;
    nommer();
    // A longer state can move from one line to two, which changes the height the card needs.
    updateGeometry();
    update();
}

// Built from the fields, so it has to run after they are set. Version 2.1 with the state "ok"
// reads "Pimlet, 2.1, ok".
void CarteIdentite::nommer()
{
    // Un seul élément, ses textes lus ensemble.
    QString nom = nomProduit + u", "_s + version_;
    if (etat_)
        nom += u", "_s + *etat_;
    setAccessibleName(nom);
}

LigneEtatIdentite::Disposition CarteIdentite::disposition(int largeurCarte) const
{
    const double disponible = largeurCarte - 2 * marge;
    std::optional<double> suite;
    if (etat_)
        suite = largeur(policeVersion(), separateur) + largeur(policeEtat(), *etat_);
    return LigneEtatIdentite::disposer(disponible, largeur(policeVersion(), version_), suite);
}

QSize CarteIdentite::sizeHint() const
{
    double ligne = largeur(policeVersion(), version_);
    // The same sum as in `disposition`, rounded up below, so at its preferred width the card keeps
    // the state beside the version.
    if (etat_)
        ligne += largeur(policeVersion(), separateur) + largeur(policeEtat(), *etat_);
    const int large = int(std::ceil(std::max(largeur(policeNom(), nomProduit), ligne))) + 2 * marge;
    return {large, heightForWidth(large)};
}

QSize CarteIdentite::minimumSizeHint() const
{
    // La hauteur la plus basse : la ligne d'état sur une ligne, à sa largeur idéale.
    const int large = int(std::ceil(largeur(policeNom(), nomProduit))) + 2 * marge;
    return {large, heightForWidth(sizeHint().width())};
}

int CarteIdentite::heightForWidth(int largeurCarte) const
{
    const int lignes = disposition(largeurCarte) == LigneEtatIdentite::Disposition::deuxLignes ? 2 : 1;
    const double hauteur = QFontMetricsF(policeNom()).height() + lignes * hauteurLigne();
    // The text height is rounded up before the margins are added, so the last line does not lose a
    // fraction of a pixel.
    return int(std::ceil(hauteur)) + 2 * marge;
}

void CarteIdentite::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setRenderHint(QPainter::TextAntialiasing);
    const QRectF cadre = rect();
    peintre.fillPath(StyleKit::arrondi(cadre, rayon), CharteReglages::carte.couleur());
    peintre.setPen(QPen(CharteReglages::trait.couleur(), 1));
    // The 1-wide stroke is inset by half its width, and the radius shrinks by as much to stay
    // parallel to the card's edge.
    peintre.drawPath(StyleKit::arrondi(cadre.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5));

    const double gauche = marge;
    const double disponible = width() - 2 * marge;
    double haut = marge;
    const double hauteurNom = QFontMetricsF(policeNom()).height();
    dessinerTexte(peintre, {gauche, haut}, disponible, hauteurNom, nomProduit, policeNom(),
                  CharteReglages::texte1.couleur());
    haut += hauteurNom;

    const double hauteur = hauteurLigne();
    const QColor couleurEtat = (etatEnAttente_ ? CharteReglages::ambre : CharteReglages::vert).couleur();
    // The version is drawn at the same place in both layouts; its drawn width matters only when
    // the state follows on the same line.
    const double versionDessinee = dessinerTexte(peintre, {gauche, haut}, disponible, hauteur, version_,
                                                 policeVersion(), CharteReglages::texte2.couleur());
    if (!etat_)
        return;
    if (disposition() == LigneEtatIdentite::Disposition::uneLigne) {
        double x = gauche + versionDessinee;
        // Each text gets what is left up to the right margin: in a card 220 wide, a version 60
        // wide puts x at 70 and leaves 210 - 70 = 140.
        x += dessinerTexte(peintre, {x, haut}, gauche + disponible - x, hauteur, separateur, policeVersion(),
                           CharteReglages::texte2.couleur());
        dessinerTexte(peintre, {x, haut}, gauche + disponible - x, hauteur, *etat_, policeEtat(), couleurEtat);
    } else {
        // On its own line the state gets the full width again and starts at the left margin,
        // without a separator.
        dessinerTexte(peintre, {gauche, haut + hauteur}, disponible, hauteur, *etat_, policeEtat(), couleurEtat);
    }
}

} // namespace corvane
