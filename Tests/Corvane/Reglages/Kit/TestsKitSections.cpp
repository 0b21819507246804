/*
 * Lays out the kit's titles, section headers, rows and cards at a chosen width, then reads back
 * their geometry, opacity, accessibility data or rendered pixels. Heights follow from text
 * wrapping, so the tests that measure them call disposerKit with a width first. The appearance set
 * through CharteReglages::imposer is shared by the widgets, so a test that changes it declares an
 * ApparenceKitRemise before anything else. Pixel tests render into an image they have filled
 * themselves, so a spot the widget leaves unpainted keeps a known colour.
 */
#include "AidesKit.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/EnteteSection.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Retenue.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace corvane;
using namespace kit;
using namespace Qt::StringLiterals;

TEST(TitreGroupe, UnPointDePlusSousUnTitreAvecNote)
{
    TitreGroupe sans(u"Raccourci"_s);
    TitreGroupe avec(u"Raccourci"_s, u"Une note."_s);
    EXPECT_EQ(sans.layout()->contentsMargins().bottom(), 7);
    EXPECT_EQ(avec.layout()->contentsMargins().bottom(), 8);
    EXPECT_EQ(sans.note(), nullptr);
    ASSERT_NE(avec.note(), nullptr);
    // Montré en capitales, lu tel quel.
    EXPECT_EQ(sans.titre()->texte(), u"RACCOURCI"_s);
    EXPECT_EQ(sans.titre()->accessibleName(), u"Raccourci"_s);
    // The role is read through QAccessible because that is what assistive tools query; a plain
    // text role would hide the title from navigation by headings.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(sans.titre())->role(), QAccessible::Heading);
}

namespace {

// Compte les dessins d'une vue.
class CompteurDessinsKit : public QObject
{
public:
    int dessins = 0;

protected:
    // Counts and then defers to the base filter, which returns false, so the watched widget still
    // receives its paint event.
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() == QEvent::Paint)
            ++dessins;
        return QObject::eventFilter(objet, evenement);
    }
};

} // namespace

// Une fenêtre ouverte se recolore quand l'apparence change, sans être refaite.
TEST(TexteReglages, SeRedessineQuandLApparenceChange)
{
    ApparenceKitRemise remise;
    TexteReglages texte(u"Général"_s, QFont(), CharteReglages::texte1);
    disposerKit(texte, 200);
    // Declared after the text, so destroyed before it; Qt drops the filter of a destroyed object.
    CompteurDessinsKit compteur;
    // Installed once the layout is done, so paints delivered before this point are not counted.
    texte.installEventFilter(&compteur);
    CharteReglages::imposer(Apparence::sombre);
    // Qt delivers repaints through the event loop, so the count is awaited instead of being read
    // right after the change.
    ASSERT_TRUE(essais::attendre([&] { return compteur.dessins > 0; }));
}

TEST(EnteteSection, LIntroductionSeReplieA560EtLActionGardeSaTaille)
{
    auto *action = new QPushButton(u"Ajouter un raccourci…"_s);
    // The explanation is doubled so that it takes more than two lines at the wrapping width, which
    // the check on the font height confirms.
    EnteteSection entete(u"Raccourcis"_s, longueExplicationKit + u" "_s + longueExplicationKit, action);
    disposerKit(entete, 1400);
    const TexteReglages &introduction = *entete.introduction();
    // Même dans une large fenêtre, le texte se replie comme à 560.
    EXPECT_GT(introduction.width(), EnteteSection::largeurIntroduction);
    // The label may be wider than its wrapping limit, but its height must still be computed at
    // that limit, or the last lines would be cut off.
    EXPECT_EQ(introduction.heightForWidth(introduction.width()),
              introduction.heightForWidth(EnteteSection::largeurIntroduction));
    // Guards the equality above: a text that fits on one line has the same height at both widths
    // and would prove nothing.
    EXPECT_GT(introduction.heightForWidth(EnteteSection::largeurIntroduction), introduction.fontMetrics().height() * 2);
    EXPECT_EQ(action->size(), action->sizeHint());
    // Alignée sur le bas du bloc de texte.
    EXPECT_EQ(action->geometry().bottom(), introduction.geometry().bottom());
}

TEST(LigneReglage, UnLongTexteFaitGrandirLaLigneEtLaCommandeResteAuMilieu)
{
    auto *commande = new QPushButton(u"Changer"_s);
    LigneReglage courte(u"Langue"_s);
    disposerKit(courte, 420);
    // A title alone needs no more than the floor, which gives the reference for the taller row
    // below.
    EXPECT_EQ(courte.height(), LigneReglage::hauteurMin);

    LigneReglage ligne(u"Ouvrir Pimlet à l'ouverture de session"_s, longueExplicationKit,
                       new DetailLigne(u"Prêt."_s, DetailLigne::Ton::neutre), {commande});
    disposerKit(ligne, 420);
    EXPECT_GT(ligne.height(), LigneReglage::hauteurMin);
    ASSERT_NE(ligne.explication(), nullptr);
    // Le texte entier est dessiné : sa hauteur est celle de toutes ses lignes.
    EXPECT_GE(ligne.explication()->height(), ligne.explication()->heightForWidth(ligne.explication()->width()));
    EXPECT_EQ(commande->size(), commande->sizeHint());
    // Integer centres can differ by one pixel when one height is odd and the other even, hence the
    // tolerance.
    EXPECT_NEAR(commande->geometry().center().y(), ligne.rect().center().y(), 1);
}

TEST(LigneReglage, InactiveSesTextesSeVoilent)
{
    CarteReglages carte;
    auto *ligne = new LigneReglage(u"Pages web"_s, u"Dans la barre."_s);
    carte.ajouter(ligne);
    EXPECT_DOUBLE_EQ(ligne->opaciteTextes(), 1.0);
    // La carte entière rendue inactive : la ligne le lit d'elle.
    carte.setEnabled(false);
    EXPECT_DOUBLE_EQ(ligne->opaciteTextes(), 0.45);
    // Qt enables the children again with their parent unless they were disabled themselves, so the
    // row returns to full opacity without being touched.
    carte.setEnabled(true);
    EXPECT_DOUBLE_EQ(ligne->opaciteTextes(), 1.0);
}

TEST(DetailLigne, ChaqueTonSaCouleur)
{
    // Compares addresses, not values: the function must return the shared palette entry itself,
    // and a copy with equal colours would fail.
    EXPECT_EQ(&DetailLigne::couleurDuTon(DetailLigne::Ton::neutre), &CharteReglages::texte2);
    EXPECT_EQ(&DetailLigne::couleurDuTon(DetailLigne::Ton::ambre), &CharteReglages::ambre);
    EXPECT_EQ(&DetailLigne::couleurDuTon(DetailLigne::Ton::erreur), &CharteReglages::rouge);
}

// Une carte en clair puis en sombre : le fond, le filet et les coins prennent la couleur de l'apparence, sans
// refaire la carte.
TEST(CarteReglages, SesCouleursSuiventLApparence)
{
    ApparenceKitRemise remise;
    QWidget page;
    page.setAutoFillBackground(false);
    auto *colonne = new QVBoxLayout(&page);
    colonne->setContentsMargins(20, 20, 20, 20);
    auto *groupe = new GroupeReglages(u"Mises à jour"_s, u"Pimlet se tient à jour tout seul."_s,
                                      {new LigneReglage(u"Chercher les mises à jour"_s, u"Chaque jour."_s),
                                       new FiletCarte, new LigneReglage(u"Télécharger d'office"_s)});
    colonne->addWidget(groupe);
    disposerKit(page, 460);

    CarteReglages &carte = *groupe->carte();
    // Eight pixels from the right edge and twenty above mid-height, to land on bare background
    // away from the texts and the divider. In a card 420 wide, x is 412 before the mapping to the
    // page.
    const QPoint milieu = carte.mapTo(&page, QPoint(carte.width() - 8, carte.height() / 2 - 20));
    const QPoint coin = carte.mapTo(&page, QPoint(1, 1));
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        CharteReglages::imposer(apparence);
        QImage image(page.size(), QImage::Format_ARGB32);
        image.fill(CharteReglages::fenetre.pour(apparence));
        // DrawChildren alone leaves out the page's own background, so the fill above shows
        // wherever the card paints nothing.
        page.render(&image, {}, {}, QWidget::DrawChildren);
        garderImageKit(image, apparence == Apparence::claire ? u"kit-carte-claire.png"_s : u"kit-carte-sombre.png"_s);
        EXPECT_TRUE(procheKit(image.pixelColor(milieu), CharteReglages::carte.pour(apparence)))
            << image.pixelColor(milieu).name().toStdString();
        // Hors de l'arrondi, le fond de la page.
        EXPECT_TRUE(procheKit(image.pixelColor(coin), CharteReglages::fenetre.pour(apparence)))
            << image.pixelColor(coin).name().toStdString();
    }
}

// Le fond d'une ligne (un survol) ne déborde pas des coins arrondis.
TEST(CarteReglages, LeContenuEstCoupeAuxCoins)
{
    auto *fond = new QWidget;
    // A plain child widget paints no background of its own without this flag, and the red would
    // never appear.
    fond->setAutoFillBackground(true);
    QPalette rouge = fond->palette();
    rouge.setColor(QPalette::Window, Qt::red);
    fond->setPalette(rouge);
    fond->setFixedHeight(60);
    CarteReglages carte({fond});
    disposerKit(carte, 200);
    QImage image(carte.size(), QImage::Format_ARGB32);
    // Starting from transparent makes an alpha of 0 mean that nothing was painted there.
    image.fill(Qt::transparent);
    carte.render(&image, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    // Mirrors the first corner: in a card 200 wide, x is 198, one pixel in from the last column.
    EXPECT_EQ(image.pixelColor(carte.width() - 2, carte.height() - 2).alpha(), 0);
    // Proves that the red was painted at all; without it, an invisible child would pass both
    // corner checks.
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
}
