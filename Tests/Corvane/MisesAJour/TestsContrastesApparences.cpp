// La barre, chaque genre de carte et le menu de l'icône, rendus hors écran en clair puis en sombre : chaque texte
// se lit sur son fond à 4,5 contre 1 au moins, mesuré sur l'image, et le fond suit l'apparence. Avec
// PIMLET_IMAGES (un dossier), les images y sont gardées.

#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/VueBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

double luminance(QRgb pixel)
{
    const auto lineaire = [](int composante) {
        const double c = composante / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lineaire(qRed(pixel)) + 0.7152 * lineaire(qGreen(pixel)) + 0.0722 * lineaire(qBlue(pixel));
}

double contraste(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Un mot de l'image : son cadre, son fond (la couleur la plus fréquente de sa bande) et son contraste (celui du
// pixel qui s'en détache le plus, le cœur d'un trait).
struct Mot
{
    QRect cadre;
    QRgb fond;
    double contraste;
};

// Les mots d'une zone opaque : des bandes de lignes qui ne sont pas toutes du fond, coupées en mots là où six
// colonnes de fond au moins les séparent.
QList<Mot> mots(const QImage &image, const QRect &zone)
{
    const QRect cadre = zone.intersected(image.rect());
    QHash<QRgb, int> frequences;
    for (int y = cadre.top(); y <= cadre.bottom(); ++y) {
        for (int x = cadre.left(); x <= cadre.right(); ++x)
            ++frequences[image.pixel(x, y)];
    }
    QRgb fond = 0;
    int plus = -1;
    for (auto it = frequences.cbegin(); it != frequences.cend(); ++it) {
        if (it.value() > plus) {
            plus = it.value();
            fond = it.key();
        }
    }
    // Un pixel d'encre s'écarte franchement du fond.
    const auto encre = [&](int x, int y) { return contraste(image.pixel(x, y), fond) > 1.25; };
    QList<Mot> trouves;
    int y = cadre.top();
    while (y <= cadre.bottom()) {
        const auto ligneEncree = [&](int ligne) {
            for (int x = cadre.left(); x <= cadre.right(); ++x) {
                if (encre(x, ligne))
                    return true;
            }
            return false;
        };
        if (!ligneEncree(y)) {
            ++y;
            continue;
        }
        const int haut = y;
        while (y <= cadre.bottom() && ligneEncree(y))
            ++y;
        const int bas = y - 1;
        int debut = -1, vides = 0;
        double meilleur = 1;
        for (int x = cadre.left(); x <= cadre.right() + 7; ++x) {
            bool colonne = false;
            double ici = 1;
            if (x <= cadre.right()) {
                for (int l = haut; l <= bas; ++l) {
                    if (encre(x, l)) {
                        colonne = true;
                        ici = std::max(ici, contraste(image.pixel(x, l), fond));
                    }
                }
            }
            if (colonne) {
                if (debut < 0)
                    debut = x, meilleur = 1;
                meilleur = std::max(meilleur, ici);
                vides = 0;
            } else if (debut >= 0 && ++vides >= 6) {
                const QRect mot(QPoint(debut, haut), QPoint(x - vides, bas));
                // Un filet (une ligne de haut) ou un coin arrondi (un point) n'est pas un texte.
                if (mot.height() >= 4 && mot.width() >= 2)
                    trouves.append({mot, fond, meilleur});
                debut = -1;
            }
        }
    }
    return trouves;
}

// L'image d'une vue, posée sur un fond opaque de la couleur de la fenêtre dans l'apparence : ce que montre
// un bureau sans composition sous un panneau translucide.
QImage aplatie(QWidget &vue, Apparence apparence)
{
    QImage image(vue.size(), QImage::Format_RGB32);
    image.fill(CharteReglages::fenetre.pour(apparence));
    QPainter peintre(&image);
    peintre.drawImage(0, 0, vue.grab().toImage());
    return image;
}

void garder(const QImage &image, const QString &nom)
{
    const QString dossier = qEnvironmentVariable("PIMLET_IMAGES");
    if (!dossier.isEmpty())
        image.save(QDir(dossier).filePath(nom + u".png"_s));
}

class Contrastes : public testing::TestWithParam<Apparence>
{
protected:
    void SetUp() override { CharteReglages::imposer(GetParam()); }
    void TearDown() override { CharteReglages::imposer(std::nullopt); }

    QString suffixe() const { return GetParam() == Apparence::sombre ? u"-sombre"_s : u"-claire"_s; }
    bool sombre() const { return GetParam() == Apparence::sombre; }

    // Chaque mot de la zone se lit ; au moins `attendus` mots y sont.
    void verifierMots(const QImage &image, const QRect &zone, const QString &quoi, int attendus = 1)
    {
        const QList<Mot> trouves = mots(image, zone);
        EXPECT_GE(trouves.size(), attendus) << quoi.toStdString();
        for (const Mot &mot : trouves) {
            EXPECT_GE(mot.contraste, 4.5)
                << quoi.toStdString() << " : mot en (" << mot.cadre.x() << ", " << mot.cadre.y() << ") "
                << mot.cadre.width() << "×" << mot.cadre.height() << " sur " << QColor(mot.fond).name().toStdString();
        }
    }

    // Le fond de la zone est sombre en sombre, clair en clair.
    void verifierFond(const QImage &image, const QRect &zone, const QString &quoi)
    {
        const QList<Mot> trouves = mots(image, zone);
        ASSERT_FALSE(trouves.isEmpty()) << quoi.toStdString();
        const bool fondSombre = QColor(trouves.front().fond).lightness() < 100;
        EXPECT_EQ(fondSombre, sombre()) << quoi.toStdString() << " : "
                                        << QColor(trouves.front().fond).name().toStdString();
    }

    // Chaque texte et chaque bouton d'une carte.
    void verifierCarte(QWidget &fenetre, QWidget &carte, const QString &nom)
    {
        const QImage image = aplatie(fenetre, GetParam());
        garder(image, nom + suffixe());
        for (const QLabel *etiquette : carte.findChildren<QLabel *>()) {
            if (etiquette->text().isEmpty())
                continue;
            const QRect zone(etiquette->mapTo(&fenetre, QPoint()), etiquette->size());
            verifierFond(image, zone, nom + u" : "_s + etiquette->text());
            verifierMots(image, zone, nom + u" : "_s + etiquette->text());
        }
        for (const QAbstractButton *bouton : carte.findChildren<QAbstractButton *>()) {
            const QRect zone(bouton->mapTo(&fenetre, QPoint()), bouton->size());
            verifierMots(image, zone.adjusted(8, 4, -8, -4), nom + u" : bouton "_s + bouton->text());
        }
    }

    RemplacementLocalisation anglais{LangueInterface::en};
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresSimule fenetres;
};

TEST_P(Contrastes, LaBarreEtSesLignes)
{
    essais::PiloteBarre barre{essais::PiloteBarre::fenetreDeLEssai};
    plateforme::ActivationSimulee activation;
    ControleurBarre controleur{barre.modele, [](std::optional<OngletReglages>) {}, activation, fenetres};
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    barre.chargerApplis(
        {{Adresse::depuisChemin(u"/opt/Terminal.desktop"_s), u"Terminal"_s, {u"Terminal"_s}},
         {Adresse::depuisChemin(u"/opt/Interstellar.desktop"_s), u"Interstellar"_s, {u"Interstellar"_s}}});
    controleur.afficher();
    barre.taper(u"ter"_s);
    barre.temps.avancer(500ms);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    PanneauBarre &panneau = controleur.panneau();
    const int hauteur = panneau.hauteurVisible();
    ASSERT_GT(hauteur, 120);
    QImage image = aplatie(panneau, GetParam()).copy(0, 0, panneau.width(), hauteur);
    garder(image, u"contraste-barre"_s + suffixe());
    // Le fond est celui de la fenêtre de la charte, au milieu du champ, à droite.
    const QColor fond = image.pixelColor(image.width() - 40, 12);
    EXPECT_EQ(fond.lightness() < 100, sombre()) << fond.name().toStdString();
    // Chaque ligne à droite de son icône, en retrait du bord arrondi de la ligne choisie, qui a son propre fond ;
    // chaque en-tête de section ; le pied. Le champ aussi.
    QList<std::pair<QRect, QString>> zones;
    const auto place = [&](const QWidget *vue) { return QRect(vue->mapTo(&panneau, QPoint()), vue->size()); };
    for (const auto *ligne : panneau.findChildren<vues::LigneResultat *>()) {
        if (ligne->isVisible())
            zones.append({place(ligne).adjusted(52, 4, -12, -4), u"ligne"_s});
    }
    for (const auto *entete : panneau.findChildren<vues::EnTeteSection *>()) {
        if (entete->isVisible())
            zones.append({place(entete), u"en-tête"_s});
    }
    zones.append(
        {place(controleur.vue().emplacement(VueBarre::Emplacement::piedBarre)).adjusted(4, 2, -4, -2), u"pied"_s});
    zones.append({QRect(56, 8, 200, 44), u"champ"_s});
    ASSERT_GE(zones.size(), 8);
    for (const auto &[zone, quoi] : zones)
        verifierMots(image, zone, u"barre : "_s + quoi);
}

TEST_P(Contrastes, LesCartesDAlerte)
{
    // L'avis (« Couldn't open… »), la confirmation destructive et la carte d'un choix ordinaire.
    FenetreAlerte avis(
        FenetreAlerte::avis(
            u"Couldn't open “notes.txt”"_s, u"No program on this desktop opens this kind of file."_s, [] {}, temps),
        fenetres);
    FenetreAlerte confirmation(
        FenetreAlerte::carte(
            Confirmation{u"Delete this shortcut?"_s, u"“google” will no longer open “Google”."_s, u"Delete"_s},
            [](bool) {}, temps),
        fenetres);
    FenetreAlerte choix(new CarteAlerte(
                            u"Use another key?"_s, u"Alt+Space is taken by the window manager."_s,
                            ActionAlerte{u"Change Shortcut"_s, false, [] {}}, [] {}, std::nullopt, temps),
                        fenetres);
    for (auto [fenetre, nom] : {std::pair{&avis, u"carte-avis"_s}, std::pair{&confirmation, u"carte-confirmation"_s},
                                std::pair{&choix, u"carte-choix"_s}}) {
        fenetre->show();
        temps.avancer(1s);
        QCoreApplication::processEvents();
        verifierCarte(*fenetre, *fenetre->carte(), nom);
        fenetre->hide();
    }
}

// La feuille d'une confirmation sur une fenêtre habillée par la charte (celle des réglages) : son message se lit.
TEST_P(Contrastes, LaFeuilleDeConfirmationDesReglages)
{
    QWidget page;
    CharteReglages::habiller(&page);
    page.resize(600, 400);
    page.show();
    FeuilleAlerte feuille(&page, u"Delete this shortcut?"_s, u"“google” will no longer open “Google”."_s,
                          ActionAlerte{u"Delete"_s, true, [] {}}, temps, fenetres);
    feuille.definirPresentee(true);
    temps.avancer(1s);
    QCoreApplication::processEvents();
    CarteAlerte *carte = feuille.carte();
    ASSERT_NE(carte, nullptr);
    QWidget *fenetre = carte->window();
    // Le gestionnaire de fenêtres montre le titre de la carte, pas l'identifiant du programme.
    EXPECT_EQ(fenetre->windowTitle(), u"Delete this shortcut?"_s);
    verifierCarte(*fenetre, *carte, u"feuille-confirmation"_s);
}

TEST_P(Contrastes, LaCarteDesMisesAJour)
{
    auto *carte = new CarteMiseAJour(
        [] {
            CarteMiseAJour::Modele modele;
            modele.titre = u"Pimlet is up to date"_s;
            modele.texte = u"This version does not update itself."_s;
            modele.note = u"Checked just now"_s;
            modele.secondaire = CarteMiseAJour::Bouton{u"Not Now"_s, [] {}};
            modele.principal = CarteMiseAJour::Bouton{u"OK"_s, [] {}};
            return modele;
        },
        temps);
    PanneauMiseAJour panneau(carte, true, nullptr, temps, fenetres);
    panneau.show();
    temps.avancer(2s);
    QCoreApplication::processEvents();
    verifierCarte(panneau, *carte, u"carte-mise-a-jour"_s);
}

// Le menu de l'icône, habillé comme le fait le délégué : chaque entrée se lit, l'entrée survolée aussi.
TEST_P(Contrastes, LeMenuDeLIcone)
{
    QMenu menu;
    CharteReglages::habiller(&menu);
    menu.addAction(u"Open the Bar"_s);
    menu.addAction(u"Save My Windows…"_s);
    menu.addSeparator();
    menu.addAction(u"Settings…"_s);
    menu.addAction(u"Quit Pimlet"_s);
    menu.popup(QPoint(100, 100));
    QCoreApplication::processEvents();
    menu.setActiveAction(menu.actions().constFirst());
    QCoreApplication::processEvents();
    const QImage image = aplatie(menu, GetParam());
    garder(image, u"contraste-menu"_s + suffixe());
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const QRect zone = menu.actionGeometry(action);
        if (action != menu.activeAction())
            verifierFond(image, zone, u"menu : "_s + action->text());
        verifierMots(image, zone.adjusted(2, 1, -2, -1), u"menu : "_s + action->text());
    }
    menu.close();
}

INSTANTIATE_TEST_SUITE_P(DeuxApparences, Contrastes, testing::Values(Apparence::claire, Apparence::sombre),
                         [](const testing::TestParamInfo<Apparence> &info) {
                             return info.param == Apparence::sombre ? std::string("sombre") : std::string("claire");
                         });

} // namespace
