// La barre, chaque genre de carte et le menu de l'icône, rendus hors écran en clair puis en sombre : chaque texte
// se lit sur son fond à 4,5 contre 1 au moins, mesuré sur l'image, et le fond suit l'apparence. Avec
// PIMLET_IMAGES (un dossier), les images y sont gardées.

#include "Corvane/Barre/PiloteBarre.h"
#include "commun/MotsImage.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/VueBarre.h"
#include "Corvane/Barre/Vues/VueConversation.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ActivationSimulee.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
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
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

using motsImage::Mot;
using motsImage::mots;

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
        verifierVues(image, fenetre, carte, nom);
    }

    // Chaque vue montrée sous `racine` qui écrit un texte : les étiquettes, les boutons et les pieds de la barre
    // (leur nom et le titre de chaque indication), chacun lu dans sa zone de l'image de `fenetre`. Un texte attendu
    // qu'on n'y trouve pas est presque de la couleur de son fond.
    void verifierVues(const QImage &image, QWidget &fenetre, QWidget &racine, const QString &nom)
    {
        const auto place = [&](const QWidget *vue) { return QRect(vue->mapTo(&fenetre, QPoint()), vue->size()); };
        for (const QLabel *etiquette : racine.findChildren<QLabel *>()) {
            if (etiquette->text().isEmpty() || !etiquette->isVisibleTo(&fenetre) || !etiquette->isEnabled())
                continue;
            const QRect zone = place(etiquette);
            verifierFond(image, zone, nom + u" : "_s + etiquette->text());
            verifierMots(image, zone, nom + u" : "_s + etiquette->text());
        }
        for (const QAbstractButton *bouton : racine.findChildren<QAbstractButton *>()) {
            // Un bouton éteint s'estompe exprès : il ne se lit pas comme un texte.
            if (bouton->text().isEmpty() || !bouton->isVisibleTo(&fenetre) || !bouton->isEnabled())
                continue;
            verifierMots(image, place(bouton).adjusted(8, 4, -8, -4), nom + u" : bouton "_s + bouton->text());
        }
        for (const auto *pied : racine.findChildren<vues::RangeeIndications *>()) {
            if (!pied->isVisibleTo(&fenetre))
                continue;
            const QPoint origine = pied->mapTo(&fenetre, QPoint());
            if (!pied->texte().isEmpty())
                verifierMots(image, pied->cadreTexte().translated(origine).adjusted(-2, -2, 2, 2),
                             nom + u" : pied "_s + pied->texte());
            const QList<vues::RangeeIndications::Place> places = pied->places();
            for (qsizetype i = 0; i < places.size(); ++i) {
                verifierMots(image, places[i].titre.translated(origine).adjusted(-2, -2, 2, 2),
                             nom + u" : indication "_s + pied->indications().value(i).titre);
            }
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

// Chaque vue de la barre qui écrit, telle qu'elle se montre : en recherche (son pied), puis avec l'assistant (son nom,
// la question reprise, l'état, l'attente, la réponse, l'erreur, et leur pied). Ces vues sont faites avant d'être
// posées dans la barre : leurs couleurs sont celles de la barre, pas celles de la palette par défaut.
TEST_P(Contrastes, ChaqueTexteDeLaBarreEtDeSonAssistant)
{
    essais::PiloteBarre barre{essais::PiloteBarre::fenetreDeLEssai};
    plateforme::ActivationSimulee activation;
    ControleurBarre controleur{barre.modele, [](std::optional<OngletReglages>) {}, activation, fenetres};
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    controleur.vue().garnir({icones, [] { return true; }, barre.temps, barre.temps, barre.espace});
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Terminal.desktop"_s), u"Terminal"_s, {u"Terminal"_s}}});
    controleur.afficher();
    PanneauBarre &panneau = controleur.panneau();
    const auto verifierBarre = [&](const QString &etat) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const int hauteur = panneau.hauteurVisible();
        ASSERT_GT(hauteur, 120) << etat.toStdString();
        const QImage image = aplatie(panneau, GetParam()).copy(0, 0, panneau.width(), hauteur);
        garder(image, u"contraste-barre-"_s + etat + suffixe());
        verifierVues(image, panneau, controleur.vue(), u"barre "_s + etat);
    };
    barre.taper(u"ter"_s);
    barre.temps.avancer(500ms);
    ASSERT_NO_FATAL_FAILURE(verifierBarre(u"recherche"_s));
    const auto *pied = controleur.vue().emplacement(VueBarre::Emplacement::piedBarre);
    ASSERT_TRUE(pied->isVisible());

    using Cas = ModeleBarre::Conversation::Etat::Cas;
    barre.connecteur.etats[u"d-1"_s] = {EtatDemande::enAttente(),
                                        EtatDemande::repondu(u"## Lisbon\nIt is **noon** there.\n\n- one\n- two"_s)};
    barre.modele.demander(u"What time is it in Lisbon?"_s);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Cas::envoi);
    ASSERT_NO_FATAL_FAILURE(verifierBarre(u"envoi"_s));
    barre.temps.avancer(100ms);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Cas::attente);
    ASSERT_NO_FATAL_FAILURE(verifierBarre(u"attente"_s));
    barre.temps.avancer(10s);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Cas::reponse);
    ASSERT_NO_FATAL_FAILURE(verifierBarre(u"reponse"_s));
    barre.connecteur.echecsEnvoi.push_back(std::make_exception_ptr(std::runtime_error("network")));
    barre.modele.demander(u"And in Porto?"_s);
    barre.temps.avancer(200ms);
    ASSERT_EQ(barre.modele.conversation()->etat.cas, Cas::erreur);
    ASSERT_NO_FATAL_FAILURE(verifierBarre(u"erreur"_s));
}

// L'éditeur d'un texte rapide rangé, dans une fenêtre habillée comme celle des réglages : ses textes et ses boutons,
// « Delete » en rouge compris.
TEST_P(Contrastes, LaFicheDUnTexteRapide)
{
    QTemporaryDir maison;
    plateforme::ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    const TexteRapide rdv{QUuid::createUuid(), u"/meet"_s, u"Let's meet at noon."_s, true};
    CarnetTextesRapides({rdv}).ecrire(maison.filePath(u"Pimlet/textes-rapides.json"_s));
    TextesRapides magasin(maison.filePath(u"Pimlet"_s), false, clavier,
                          std::make_shared<ColleurTexte>(clavier, presse, temps, temps), temps, temps);
    magasin.montrer(rdv);
    QWidget page;
    CharteReglages::habiller(&page);
    auto *pile = new QVBoxLayout(&page);
    auto *fiche = new FicheTexteRapide(magasin, temps, fenetres, std::nullopt);
    pile->addWidget(fiche, 1);
    page.resize(660, 640);
    page.show();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_NE(fiche->boutonSupprimer(), nullptr);
    verifierCarte(page, *fiche, u"fiche-texte-rapide"_s);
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
            // Le lien, bleu des liens de la carte une fois posée dans son panneau.
            modele.tertiaire = CarteMiseAJour::Bouton{u"Release Notes"_s, [] {}};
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
