#include "AidesKit.h"
#include "Corvane/Reglages/Kit/BoutonSection.h"
#include "Corvane/Reglages/Kit/CarteIdentite.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"
#include "Corvane/Socle/OngletReglages.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace kit;
using namespace Qt::StringLiterals;

TEST(BoutonSection, LAllureDuChoix)
{
    const BoutonSection::Allure choisie = BoutonSection::allure(true);
    const BoutonSection::Allure autre = BoutonSection::allure(false);
    EXPECT_EQ(choisie.fond, &CharteReglages::choisi);
    EXPECT_EQ(choisie.titre, QColor(Qt::white));
    EXPECT_EQ(choisie.graisse, QFont::Medium);
    EXPECT_EQ(autre.fond, nullptr);
    EXPECT_EQ(autre.titre, CharteReglages::texte1.couleur());
    EXPECT_EQ(autre.graisse, QFont::Normal);
}

TEST(BoutonSection, UnClicDansLeVideLeClavierEtLAccessibiliteChoisissent)
{
    int choix = 0;
    BoutonSection bouton(u"Raccourcis"_s, u"bolt.fill"_s, QColor(0xF0, 0x8A, 0x24), false, [&] { ++choix; });
    disposerKit(bouton, 206);
    EXPECT_EQ(bouton.height(), BoutonSection::hauteur);
    // Le vide à droite du titre, et le coin hors de l'arrondi.
    QTest::mouseClick(&bouton, Qt::LeftButton, {}, QPoint(bouton.width() - 2, bouton.height() / 2));
    QTest::mouseClick(&bouton, Qt::LeftButton, {}, QPoint(0, 0));
    EXPECT_EQ(choix, 2);
    QTest::keyClick(&bouton, Qt::Key_Space);
    QTest::keyClick(&bouton, Qt::Key_Return);
    EXPECT_EQ(choix, 4);
    EXPECT_TRUE(bouton.focusPolicy() & Qt::TabFocus);

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&bouton);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Raccourcis"_s);
    EXPECT_FALSE(accessible->state().selected);
    bouton.changerChoix(true);
    EXPECT_TRUE(accessible->state().selected);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(choix, 5);
}

// Le bouton choisi se détache sur `choisi`, l'autre reste sur le fond de la barre ; la tuile est la même.
TEST(BoutonSection, ChoisiOuNonEnImage)
{
    ApparenceKitRemise remise;
    CharteReglages::imposer(Apparence::claire);
    QWidget barre;
    auto *pile = new QVBoxLayout(&barre);
    pile->setContentsMargins(12, 12, 12, 12);
    pile->setSpacing(2);
    auto *choisi = new BoutonSection(u"Général"_s, u"slider.horizontal.3"_s, QColor(0x7A, 0x7F, 0x99), true, {});
    auto *autre = new BoutonSection(u"Espaces de travail, un titre bien trop long pour la barre"_s,
                                    u"square.on.square"_s, QColor(0x2F, 0xAE, 0x66), false, {});
    pile->addWidget(choisi);
    pile->addWidget(autre);
    disposerKit(barre, 230);
    QImage image(barre.size(), QImage::Format_ARGB32);
    image.fill(CharteReglages::barre.couleur());
    barre.render(&image, {}, {}, QWidget::DrawChildren);
    garderImageKit(image, u"kit-boutons-section.png"_s);

    const auto pixel = [&](QWidget *vue, QPoint point) { return image.pixelColor(vue->mapTo(&barre, point)); };
    const QPoint vide(choisi->width() - 20, BoutonSection::hauteur / 2);
    EXPECT_TRUE(procheKit(pixel(choisi, vide), CharteReglages::choisi.couleur()));
    EXPECT_TRUE(procheKit(pixel(autre, vide), CharteReglages::barre.couleur()));
    // Le fond de la tuile, à son bord gauche, le même pour les deux.
    const QPoint tuile(10, BoutonSection::hauteur / 2);
    EXPECT_TRUE(procheKit(pixel(choisi, tuile), QColor(0x7A, 0x7F, 0x99)));
    EXPECT_TRUE(procheKit(pixel(autre, tuile), QColor(0x2F, 0xAE, 0x66)));
    EXPECT_EQ(autre->height(), BoutonSection::hauteur);
}

TEST(LigneEtatIdentite, CoteACoteQuandIlsTiennentSinonDessous)
{
    using Disposition = LigneEtatIdentite::Disposition;
    const struct
    {
        double disponible;
        double version;
        std::optional<double> suite;
        Disposition attendue;
    } cas[] = {
        {180, 80, 60, Disposition::uneLigne},
        {140, 80, 60, Disposition::uneLigne},
        {139, 80, 60, Disposition::deuxLignes},
        // Sans état, la version seule, même trop large.
        {50, 80, std::nullopt, Disposition::uneLigne},
    };
    for (const auto &un : cas)
        EXPECT_EQ(LigneEtatIdentite::disposer(un.disponible, un.version, un.suite), un.attendue) << un.disponible;

    EXPECT_DOUBLE_EQ(LigneEtatIdentite::echelle(100, 120), 1.0);
    EXPECT_DOUBLE_EQ(LigneEtatIdentite::echelle(100, 90), 0.9);
    // Pas en dessous de 85 % : au-delà, le texte se coupe.
    EXPECT_DOUBLE_EQ(LigneEtatIdentite::echelle(100, 50), 0.85);
}

TEST(CarteIdentite, LEtatPasseSousLaVersionQuandLaPlaceManque)
{
    ApparenceKitRemise remise;
    CharteReglages::imposer(Apparence::sombre);
    CarteIdentite carte(u"Version 2.4.1"_s, u"Mise à jour prête à installer"_s, true);
    EXPECT_EQ(carte.accessibleName(), u"Pimlet, Version 2.4.1, Mise à jour prête à installer"_s);
    const int large = carte.sizeHint().width();
    EXPECT_EQ(carte.disposition(), LigneEtatIdentite::Disposition::uneLigne);
    disposerKit(carte, large);
    EXPECT_EQ(carte.disposition(), LigneEtatIdentite::Disposition::uneLigne);
    const int uneLigne = carte.height();
    disposerKit(carte, 160);
    EXPECT_EQ(carte.disposition(), LigneEtatIdentite::Disposition::deuxLignes);
    EXPECT_GT(carte.height(), uneLigne);
    QImage image(carte.size(), QImage::Format_ARGB32);
    image.fill(CharteReglages::barre.couleur());
    carte.render(&image);
    garderImageKit(image, u"kit-carte-identite.png"_s);

    // Sans état, la version seule : une ligne, sans séparateur.
    carte.changer(u"Version 2.4.1"_s, std::nullopt, false);
    EXPECT_EQ(carte.disposition(), LigneEtatIdentite::Disposition::uneLigne);
    EXPECT_EQ(carte.accessibleName(), u"Pimlet, Version 2.4.1"_s);
}

namespace {

// Un thème d'icônes d'essai : deux icônes, celle de « square.on.square », un carré plein qui couvre tout son cadre,
// et celle de « uiwindow.split.2x1 », un point au milieu du sien (comme le carré d'Adwaita pour
// « window-restore-symbolic »).
struct ThemeIconesEssai
{
    QTemporaryDir dossier;
    QStringList cheminsAvant = QIcon::themeSearchPaths();
    QString themeAvant = QIcon::themeName();

    ThemeIconesEssai()
    {
        const QString theme = dossier.filePath(u"essai"_s);
        QDir().mkpath(theme + u"/scalable/apps"_s);
        QFile index(theme + u"/index.theme"_s);
        index.open(QIODevice::WriteOnly);
        index.write("[Icon Theme]\nName=essai\nDirectories=scalable/apps\n\n[scalable/apps]\nSize=16\nMinSize=8\n"
                    "MaxSize=512\nType=Scalable\n");
        index.close();
        // En PNG : Qt lit les SVG seulement avec son module d'images vectorielles.
        QImage carre(64, 64, QImage::Format_ARGB32);
        carre.fill(Qt::black);
        carre.save(theme + u"/scalable/apps/window-restore-symbolic.png"_s);
        QImage point(64, 64, QImage::Format_ARGB32);
        point.fill(Qt::transparent);
        QPainter(&point).fillRect(QRect(22, 22, 20, 20), Qt::black);
        point.save(theme + u"/scalable/apps/view-dual-symbolic.png"_s);
        QIcon::setThemeSearchPaths({dossier.path()});
        QIcon::setThemeName(u"essai"_s);
    }
    ~ThemeIconesEssai()
    {
        QIcon::setThemeSearchPaths(cheminsAvant);
        QIcon::setThemeName(themeAvant);
    }
};

// Les pixels blancs de la tuile (22 × 22, à 8 du bord gauche, centrée en hauteur).
int pixelsBlancsDeLaTuile(const QString &symbole)
{
    BoutonSection bouton(u"Pages web"_s, symbole, QColor(0x1A, 0xA3, 0xB8), false, [] {});
    disposerKit(bouton, 230);
    const QImage image = bouton.grab().toImage();
    const QRect tuile(8, (image.height() - 22) / 2, 22, 22);
    int blancs = 0;
    for (int y = tuile.top(); y <= tuile.bottom(); ++y)
        for (int x = tuile.left(); x <= tuile.right(); ++x)
            blancs += image.pixelColor(x, y).lightness() > 240;
    return blancs;
}

} // namespace

// Le symbole d'un onglet vient du thème de bureau quand il a l'icône qui lui répond et que son dessin se lit à la
// taille de la tuile, teinte de blanc ; sinon notre tracé. Le globe est toujours le nôtre : l'icône du navigateur
// n'est pas un globe.
TEST(BoutonSection, LeSymboleVientDuThemeQuandIlLaSinonDeNotreTrace)
{
    for (const char *nom : {"slider.horizontal.3", "bolt.fill", "text.cursor", "square.on.square", "uiwindow.split.2x1",
                            "person.crop.circle"})
        EXPECT_FALSE(SymbolesReglages::nomDansLeTheme(QString::fromUtf8(nom)).isEmpty()) << nom;
    EXPECT_TRUE(SymbolesReglages::nomDansLeTheme(u"globe"_s).isEmpty());

    const int traceSeul = pixelsBlancsDeLaTuile(u"square.on.square"_s);
    const int pointSeul = pixelsBlancsDeLaTuile(u"uiwindow.split.2x1"_s);
    ThemeIconesEssai theme;
    ASSERT_TRUE(QIcon::hasThemeIcon(u"window-restore-symbolic"_s));
    ASSERT_TRUE(QIcon::hasThemeIcon(u"view-dual-symbolic"_s));
    // Le carré plein du thème, peint en blanc, couvre bien plus que les traits fins des deux carrés.
    const int duTheme = pixelsBlancsDeLaTuile(u"square.on.square"_s);
    EXPECT_GT(traceSeul, 0);
    EXPECT_GT(duTheme, 2 * traceSeul);
    // Le point du thème ne se lirait pas dans la tuile : notre tracé, le même que sans thème.
    EXPECT_EQ(pixelsBlancsDeLaTuile(u"uiwindow.split.2x1"_s), pointSeul);
    // Sans icône dans le thème pour ce symbole, notre tracé.
    EXPECT_GT(pixelsBlancsDeLaTuile(u"person.crop.circle"_s), 0);
    EXPECT_LT(pixelsBlancsDeLaTuile(u"person.crop.circle"_s), duTheme);
}

// Sous Adwaita, le seul thème complet d'une Debian neuve, chaque tuile de la barre latérale montre un symbole qui
// couvre au moins 60 % de sa place (le carré de « window-restore-symbolic » n'en couvrait que 6 pixels sur 16).
TEST(BoutonSection, SousAdwaitaChaqueTuileSeLitASaTaille)
{
    const QStringList cheminsAvant = QIcon::themeSearchPaths();
    const QString themeAvant = QIcon::themeName();
    QIcon::setThemeSearchPaths({u"/usr/share/icons"_s});
    QIcon::setThemeName(u"Adwaita"_s);
    ASSERT_TRUE(QIcon::hasThemeIcon(u"window-restore-symbolic"_s)) << "adwaita-icon-theme manque";
    for (const OngletReglages onglet : ongletsReglages) {
        const QString nom = symbole(onglet);
        BoutonSection bouton(u"Onglet"_s, nom, QColor(0x1A, 0xA3, 0xB8), false, [] {});
        disposerKit(bouton, 230);
        const QImage image = bouton.grab().toImage();
        const QRect tuile(8, (image.height() - 22) / 2, 22, 22);
        int gauche = tuile.right(), droite = tuile.left(), haut = tuile.bottom(), bas = tuile.top();
        for (int y = tuile.top(); y <= tuile.bottom(); ++y) {
            for (int x = tuile.left(); x <= tuile.right(); ++x) {
                if (image.pixelColor(x, y).lightness() > 200) {
                    gauche = std::min(gauche, x);
                    droite = std::max(droite, x);
                    haut = std::min(haut, y);
                    bas = std::max(bas, y);
                }
            }
        }
        // Le symbole occupe 11,5 × 1,1 pixels de côté au milieu de la tuile.
        const int etendue = std::max(droite - gauche, bas - haut) + 1;
        EXPECT_GE(etendue, 0.6 * 11.5 * 1.1) << nom.toStdString();
    }
    QIcon::setThemeSearchPaths(cheminsAvant);
    QIcon::setThemeName(themeAvant);
}
