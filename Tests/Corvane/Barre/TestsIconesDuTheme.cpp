// Sous un simple gestionnaire de fenêtres (XDG_CURRENT_DESKTOP vide), Qt n'a que hicolor : le programme prend le
// thème choisi par l'utilisateur ou celui de Debian, et chaque ligne de la barre montre une icône, les symboles des
// réglages se dessinent. Sur les vrais thèmes installés (scripts/install-deps).

#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Reglages/Kit/SymbolesReglages.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/SourceIconesLinux.h"
#include "Plateforme/Linux/ThemeIcones.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

class ThemeSansBureau : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(racine.isValid());
        themeAvant = QIcon::themeName();
        // Ce que Qt trouve de lui-même sans bureau.
        QIcon::setThemeName(u"hicolor"_s);
        // Un dossier personnel sans réglage de GTK ; les thèmes du système.
        plateforme::ThemeIcones::Dossiers dossiers;
        dossiers.fichiersGtk = {racine.filePath(u"config/gtk-3.0/settings.ini"_s)};
        dossiers.themes = {racine.filePath(u"icons"_s), u"/usr/share/icons"_s};
        theme = plateforme::ThemeIcones::appliquer(dossiers);
    }

    void TearDown() override { QIcon::setThemeName(themeAvant); }

    QString ecrire(const QString &nom, const QByteArray &contenu) const
    {
        const QString chemin = racine.filePath(nom);
        QDir().mkpath(QFileInfo(chemin).path());
        QFile fichier(chemin);
        EXPECT_TRUE(fichier.open(QIODevice::WriteOnly)) << chemin.toStdString();
        fichier.write(contenu);
        return chemin;
    }

    // Les points peints dans la place de l'icône d'une ligne (28 de côté, à 20 du bord, centrée en hauteur).
    static int pointsDeLIcone(vues::LigneResultat &ligne)
    {
        ligne.resize(680, ligne.sizeHint().height());
        QImage image(ligne.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Sans le fond de la fenêtre : seul ce que la ligne peint.
        ligne.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect place(20, (ligne.height() - 28) / 2, 28, 28);
        int points = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x)
                points += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        return points;
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    QTemporaryDir racine;
    QString themeAvant;
    QString theme;
};

TEST_F(ThemeSansBureau, ChaqueLigneDeLaBarreMontreUneIcone)
{
    ASSERT_EQ(theme, u"Adwaita"_s) << "adwaita-icon-theme manque (scripts/install-deps)";
    const auto appli = [&](const QString &nom, const QByteArray &entree) {
        const QString chemin = ecrire(u"applications/"_s + nom + u".desktop"_s, entree);
        return Resultat::appli(ElementAppli{Adresse::depuisChemin(chemin), nom, {nom}});
    };
    const auto fichier = [&](const QString &nom, const QByteArray &contenu, const QString &type) {
        const QString chemin = ecrire(u"maison/"_s + nom, contenu);
        return Resultat::fichier(ElementFichier{Adresse::depuisChemin(chemin), nom, type, std::nullopt});
    };
    QDir().mkpath(racine.filePath(u"maison/Dossier"_s));
    const struct
    {
        const char *nom;
        Resultat resultat;
        // L'icône générique des applications, et non celle d'un fichier texte.
        bool generique = false;
    } lignes[] = {
        {"application sans icône", appli(u"Sans"_s, "[Desktop Entry]\nType=Application\nName=Sans\nExec=true\n"), true},
        {"application à l'icône introuvable",
         appli(u"Perdue"_s, "[Desktop Entry]\nType=Application\nName=Perdue\nExec=true\nIcon=introuvable-zz\n"), true},
        {"application à l'icône du thème",
         appli(u"Terminal"_s,
               "[Desktop Entry]\nType=Application\nName=Terminal\nExec=true\nIcon=utilities-terminal\n")},
        {"document PDF", fichier(u"rapport.pdf"_s, "%PDF-1.4\n", u"application/pdf"_s)},
        {"texte", fichier(u"notes.txt"_s, "des notes\n", u"text/plain"_s)},
        {"dossier", Resultat::fichier(ElementFichier{Adresse::depuisChemin(racine.filePath(u"maison/Dossier"_s)),
                                                     u"Dossier"_s, u"inode/directory"_s, std::nullopt})},
        {"type inconnu", fichier(u"donnees.zz9"_s, "\x01\x02", u"application/x-zz-inconnu"_s)},
    };
    plateforme::SourceIconesLinux::Dossiers dossiers;
    dossiers.donnees = {racine.path(), u"/usr/share"_s};
    plateforme::SourceIconesLinux source(dossiers);
    Icones icones(source);
    const QImage generique = QIcon::fromTheme(u"application-x-executable"_s).pixmap(28).toImage();
    ASSERT_FALSE(generique.isNull());
    for (const auto &cas : lignes) {
        vues::LigneResultat ligne(cas.resultat, false, icones, {});
        EXPECT_GT(pointsDeLIcone(ligne), 100) << cas.nom;
        if (cas.generique) {
            EXPECT_EQ(icones.appli(cas.resultat.si<Resultat::CasAppli>()->appli.url).pixmap(28).toImage(), generique)
                << cas.nom;
        }
    }
}

// Les symboles des onglets des réglages se dessinent, du thème trouvé ou de leur tracé.
TEST_F(ThemeSansBureau, LesSymbolesDesReglagesSeDessinent)
{
    for (const OngletReglages onglet : ongletsReglages) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter peintre(&image);
            SymbolesReglages::dessiner(peintre, QRectF(4, 4, 32, 32), symbole(onglet), Qt::black, 20);
        }
        int points = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                points += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(points, 20) << symbole(onglet).toStdString();
    }
}

} // namespace
