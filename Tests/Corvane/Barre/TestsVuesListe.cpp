#include "Corvane/Barre/PiloteBarre.h"

#include "Corvane/Barre/CompteurPeintures.h"
#include "Corvane/Barre/Mesures.h"
#include "Corvane/Barre/Vues/PiedsBarre.h"
#include "Corvane/Barre/Vues/RecapitulatifPages.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Barre/Vues/Touche.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>

#include <dlfcn.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using essais::PiloteBarre;

namespace {

// Un clic gauche au milieu du widget, comme la souris le ferait.
void cliquer(QWidget *cible)
{
    const QPointF milieu = QRectF(cible->rect()).center();
    QMouseEvent appui(QEvent::MouseButtonPress, milieu, cible->mapToGlobal(milieu), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent relache(QEvent::MouseButtonRelease, milieu, cible->mapToGlobal(milieu), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(cible, &appui);
    QApplication::sendEvent(cible, &relache);
}

// Montrée hors écran à la largeur de la barre, mise en page faite.
void montrer(QWidget &vue)
{
    vue.resize(680, vue.sizeHint().height());
    vue.show();
    QApplication::processEvents();
}

// La vue sur un fond opaque, enfants compris.
QImage dessin(QWidget &vue)
{
    QImage image(vue.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    vue.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Le plus grand écart d'un canal entre deux images de même taille.
int ecartMax(const QImage &a, const QImage &b)
{
    int ecart = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            ecart = std::max({ecart, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return ecart;
}

// Ce qui est visible de la ligne dans la zone qui défile.
bool visible(const QScrollArea &zone, const QWidget *ligne)
{
    const QRect dansLaZone(ligne->mapTo(zone.viewport(), QPoint(0, 0)), ligne->size());
    return zone.viewport()->rect().contains(dansLaZone);
}

class VuesDeLaListe : public testing::Test
{
protected:
    VuesDeLaListe()
    {
        QList<ElementCommande> tiroirs;
        for (int i = 0; i < 30; ++i) {
            tiroirs.append(
                {u"essai.%1"_s.arg(i), u"Ranger le tiroir %1"_s.arg(i), u"Tiroir"_s, u"square"_s, {u"tiroir"_s}});
        }
        barre.publierCommandes(tiroirs);
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    PiloteBarre barre;
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    int questionsAccessibilite = 0;
    std::function<bool()> accessibilite = [this] {
        ++questionsAccessibilite;
        return true;
    };
};

// La liste a la hauteur des mesures de la barre, ses en-têtes 26, ses lignes 44, le bloc de tête pas d'en-tête.
TEST_F(VuesDeLaListe, HauteursEgalesAuxMesures)
{
    // Une seule vue au fil des frappes : ses lignes resservent d'une liste à l'autre, plus ou moins longue.
    barre.taper(u"x"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    const QStringList saisies{u"2+2"_s, u"tiroir"_s, u"tiroir 1"_s, u"@assistant bonjour"_s, u"tiroir"_s};
    for (const QString &saisie : saisies) {
        barre.effacerTout();
        barre.taper(saisie);
        ASSERT_FALSE(barre.modele.sections().isEmpty()) << saisie.toStdString();
        montrer(vue);
        EXPECT_NEAR(vue.height(), Mesures::hauteurListe(barre.modele.sections()), 0.5) << saisie.toStdString();

        // Les lignes se suivent à 6 du haut, un en-tête de 26 devant chaque section titrée.
        double y = 6;
        qsizetype rang = 0;
        for (const SectionResultats &section : barre.modele.sections()) {
            if (aUnTitre(section.genre))
                y += 26;
            for (qsizetype i = 0; i < section.resultats.size(); ++i, ++rang) {
                const vues::LigneResultat *ligne = vue.lignes()[rang];
                EXPECT_EQ(ligne->resultat(), section.resultats[i]);
                EXPECT_NEAR(ligne->geometry().top(), y, 0.5) << saisie.toStdString() << " ligne " << rang;
                EXPECT_EQ(ligne->height(), 44);
                y += 44;
            }
        }
        EXPECT_EQ(rang, barre.modele.resultats().size());
        EXPECT_NEAR(vue.widget()->minimumSizeHint().height(), y + 6, 0.5);
    }
}

// Un dessin gardé en image se recopie comme il se serait tracé, à un niveau près : à toute fraction de pixel, à
// l'échelle 1 et 2, petit ou haut, la première fois comme les suivantes ; une autre clé, une autre taille ou une autre
// fraction ne reprend pas l'image d'une autre.
TEST(DessinEnMemoire, CommeLeTraceDirect)
{
    const auto tuile = [](const QColor &couleur) {
        return [couleur](QPainter &peintre, const QRectF &cadre) {
            // Ce qu'une tuile ou une touche trace : un dégradé anticrénelé, un symbole, un libellé.
            peintre.save();
            peintre.setRenderHint(QPainter::Antialiasing);
            QLinearGradient degrade(cadre.topLeft(), cadre.bottomRight());
            degrade.setColorAt(0, couleur.darker(130));
            degrade.setColorAt(1, couleur);
            peintre.setPen(QPen(couleur.darker(160), 1.5));
            peintre.setBrush(degrade);
            peintre.drawEllipse(cadre.adjusted(1, 1, -1, -1));
            vues::StyleBarre::dessinerSymbole(peintre, cadre.adjusted(6, 6, -6, -6), u"trash"_s, Qt::white);
            peintre.setFont(vues::StyleBarre::police(11, QFont::Medium));
            peintre.setPen(QColor(0, 0, 0, 140));
            peintre.drawText(cadre, Qt::AlignCenter, u"Entrée"_s);
            peintre.restore();
        };
    };
    struct Cas
    {
        QString cle;
        QColor couleur;
        QRectF cadre;
        qreal echelle;
    };
    const QList<Cas> cas{
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {12, 8, 28, 28}, 1},
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {12.5, 8.25, 28, 28}, 1},
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {40.75, 3.5, 28, 28}, 2},
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {12, 8, 44, 20}, 1},
        {u"rose"_s, vues::StyleBarre::rose, {12, 8, 28, 28}, 1},
        // Hautes, comme le repère d'une longue liste : tracées par bandes, sans couture.
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {12, 8, 28, 300}, 1},
        {u"sarcelle"_s, vues::StyleBarre::sarcelle, {12.5, 8.25, 20, 301.5}, 1},
        {u"rose"_s, vues::StyleBarre::rose, {40.75, 3.5, 28, 150}, 2},
    };
    for (const Cas &c : cas) {
        const auto dessiner = [&](auto &&tracer) {
            const QSize taille(90, std::max(45, int(std::ceil(c.cadre.bottom())) + 8));
            QImage image(taille * c.echelle, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.echelle);
            image.fill(QColor(236, 236, 236, 240));
            QPainter peintre(&image);
            tracer(peintre);
            return image;
        };
        const QImage attendue = dessiner([&](QPainter &peintre) { tuile(c.couleur)(peintre, c.cadre); });
        for (const int fois : {1, 2}) {
            const QImage gardee = dessiner([&](QPainter &peintre) {
                vues::StyleBarre::dessinerEnMemoire(peintre, c.cadre, c.cle, tuile(c.couleur));
            });
            ASSERT_EQ(gardee.size(), attendue.size());
            // Le mélange d'une image déjà prémultipliée arrondit autrement, d'un niveau au plus.
            EXPECT_LE(ecartMax(attendue, gardee), 1) << c.cle.toStdString() << " " << c.cadre.x() << "," << c.cadre.y()
                                                     << " échelle " << c.echelle << ", fois " << fois;
        }
    }
}

// Le repère du défilement : ses bouts gardés et son milieu en aplat donnent le trait arrondi d'un seul tracé, à
// toute longueur (plus haut qu'une bande comprise), une fois comme les suivantes.
TEST(DessinEnMemoire, LeTraitCommeLeTraceDirect)
{
    struct Cas
    {
        QRectF cadre;
        qreal echelle;
        QColor couleur;
    };
    const QList<Cas> cas{
        {{3, 5, 4, 24}, 1, QColor(0, 0, 0, 77)},        {{3, 5, 4, 167}, 1, QColor(0, 0, 0, 77)},
        {{3, 6, 4, 364}, 1, QColor(255, 255, 255, 77)}, {{3, 5, 4, 167}, 2, QColor(0, 0, 0, 77)},
        {{3, 5, 4, 7}, 1, QColor(0, 0, 0, 77)},
    };
    for (const Cas &c : cas) {
        const auto dessiner = [&](auto &&tracer) {
            QImage image(QSize(12, int(c.cadre.bottom()) + 6) * c.echelle, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.echelle);
            image.fill(QColor(236, 236, 236, 240));
            QPainter peintre(&image);
            tracer(peintre);
            return image;
        };
        const QImage attendue = dessiner([&](QPainter &peintre) {
            peintre.setRenderHint(QPainter::Antialiasing);
            peintre.setPen(Qt::NoPen);
            peintre.setBrush(c.couleur);
            peintre.drawRoundedRect(c.cadre, 2, 2);
        });
        for (const int fois : {1, 2}) {
            const QImage trait =
                dessiner([&](QPainter &peintre) { vues::StyleBarre::dessinerTrait(peintre, c.cadre, c.couleur); });
            EXPECT_LE(ecartMax(attendue, trait), 1)
                << "longueur " << c.cadre.height() << ", échelle " << c.echelle << ", fois " << fois;
        }
    }
}

// Les glyphes que FreeType tire pour Qt, comptés : Qt ne le lui demande que pour une place où il n'a pas encore le
// glyphe.
std::atomic<int> glyphesTires{0};

} // namespace

extern "C" int FT_Load_Glyph(void *face, unsigned int glyphe, int options)
{
    using Vrai = int (*)(void *, unsigned int, int);
    static const auto vrai = reinterpret_cast<Vrai>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    ++glyphesTires;
    return vrai(face, glyphe, options);
}

namespace {

// Tirés d'avance, les glyphes d'un titre ne se tirent plus quand il s'écrit, à quelque fraction de pixel qu'il
// commence.
TEST(GlyphesDAvance, UnTitreEcritEnsuiteNeTireAucunGlyphe)
{
    const QList<QFont> polices{vues::StyleBarre::police(14, QFont::Medium), vues::StyleBarre::police(12)};
    vues::StyleBarre::prechaufferGlyphes(polices);
    QImage image(420, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    const int avant = glyphesTires;
    ASSERT_GT(avant, 0) << "FreeType n'est pas celui que Qt appelle";
    for (const QFont &police : polices) {
        peintre.setFont(police);
        for (int soixanteQuatrieme = 0; soixanteQuatrieme < 64; ++soixanteQuatrieme)
            vues::StyleBarre::ecrireLigne(peintre, QRectF(10 + soixanteQuatrieme / 64.0, 0, 400, 40),
                                          u"Terminal Réunion · 2026-12-25 → écrire (Lyon), où ?"_s, Qt::ElideRight);
    }
    EXPECT_EQ(glyphesTires - avant, 0);
}

// Une ligne de texte s'écrit comme drawText écrit le texte coupé par elidedText, qu'elle tienne ou non, la
// première fois comme les suivantes (la ligne déjà mise en forme), et coupée à une autre largeur ensuite.
TEST(EcrireUneLigne, CommeDrawTextDuTexteCoupe)
{
    struct Cas
    {
        QString texte;
        double largeur;
        Qt::TextElideMode coupe;
        double taille = 14;
    };
    const QString titreLong = u"Ranger le tiroir 12 avec un titre bien trop long pour la place"_s;
    const QString chemin = u"/home/moi/Documents/Projets/Rapport annuel 2026.pdf"_s;
    const QList<Cas> cas{
        {u"Ranger le tiroir 12"_s, 300, Qt::ElideRight},
        {titreLong, 150, Qt::ElideRight},
        {chemin, 140, Qt::ElideMiddle},
        {u"Espaces au bout   "_s, 300, Qt::ElideRight},
        {u"Deux\nlignes"_s, 300, Qt::ElideRight},
        {u"Météo à Paris — prévisions"_s, 300, Qt::ElideRight},
        {QString(), 300, Qt::ElideRight},
        // Un texte déjà écrit, à une autre largeur, coupé autrement, dans une autre police.
        {titreLong, 200, Qt::ElideRight},
        {chemin, 140, Qt::ElideRight},
        {u"Ranger le tiroir 12"_s, 300, Qt::ElideRight, 12},
    };
    for (const Cas &c : cas) {
        const QFont police = vues::StyleBarre::police(c.taille, QFont::Medium);
        // Un cadre à une position fractionnaire et plus bas que la ligne, comme dans les lignes de la barre.
        const QRectF cadre(10.5, 3.25, c.largeur, QFontMetricsF(police).height() + 0.5);
        const auto dessiner = [&](auto &&ecrire) {
            QImage image(340, 30, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter peintre(&image);
            peintre.setFont(police);
            peintre.setPen(Qt::black);
            ecrire(peintre);
            return image;
        };
        const QImage attendue = dessiner([&](QPainter &peintre) {
            peintre.drawText(cadre, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(police).elidedText(c.texte, c.coupe, c.largeur));
        });
        for (const int fois : {1, 2}) {
            const QImage ecrite =
                dessiner([&](QPainter &peintre) { vues::StyleBarre::ecrireLigne(peintre, cadre, c.texte, c.coupe); });
            EXPECT_EQ(ecrite, attendue) << c.texte.toStdString() << " à " << c.largeur << ", fois " << fois;
        }
        if (!c.texte.isEmpty()) {
            QImage blanche(attendue.size(), attendue.format());
            blanche.fill(Qt::white);
            EXPECT_NE(attendue, blanche) << "rien d'écrit : " << c.texte.toStdString();
        }
    }
}

// Le préchauffage demande au bureau ce que la première liste demanderait : ensuite, une ligne de page et une
// ligne de fichier se font et se dessinent sans rien lui demander, et la liste n'a rien montré.
TEST_F(VuesDeLaListe, LePrechauffageChargeCeQueLaPremiereListeDemande)
{
    barre.taper(u"x"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    const qsizetype lignesAvant = vue.lignes().size();
    source.demandes.clear();
    vue.prechauffer();
    EXPECT_TRUE(source.demandes.contains(u"web"_s)) << source.demandes.join(u", "_s).toStdString();
    EXPECT_TRUE(source.demandes.contains(u"type:application/octet-stream"_s))
        << source.demandes.join(u", "_s).toStdString();
    EXPECT_EQ(vue.lignes().size(), lignesAvant);

    const QStringList demandesPrechauffage = source.demandes;
    const ElementPage page(*Adresse::analyser(u"https://www.exemple.fr/releve"_s), u"Relevé de compte"_s, 3, 0,
                           std::nullopt, false);
    const ElementFichier fichier{Adresse::depuisChemin(u"/home/moi/notes.txt"_s), u"notes.txt"_s, u"text/plain"_s,
                                 std::nullopt};
    for (const Resultat &resultat : {Resultat::page(page), Resultat::fichier(fichier)}) {
        vues::LigneResultat ligne(resultat, false, icones, {});
        ligne.resize(680, 44);
        QImage image(ligne.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        ligne.render(&image);
    }
    EXPECT_EQ(source.demandes, demandesPrechauffage);
}

// Le préchauffage fait, cachées et sans rien montrer, les lignes d'une liste pleine et l'en-tête de chaque section :
// la première liste montrée les reprend sans en faire d'autres, ni défaire celles qui restent en réserve.
TEST_F(VuesDeLaListe, LePrechauffageFaitLesLignesDUneListePleineEtLesEnTetes)
{
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    vue.prechauffer();
    const auto faites = [&vue]<typename Vue>(Vue *) {
        const QList<Vue *> vues = vue.findChildren<Vue *>();
        return QSet<Vue *>(vues.cbegin(), vues.cend());
    };
    const QSet<vues::LigneResultat *> lignes = faites((vues::LigneResultat *)nullptr);
    const QSet<vues::EnTeteSection *> enTetes = faites((vues::EnTeteSection *)nullptr);
    EXPECT_GE(lignes.size(), qsizetype(std::ceil(Mesures::listeMax / Mesures::ligneResultat)));
    // Un en-tête par sorte titrée : toutes sauf le bloc de tête, qui vient après elles.
    EXPECT_EQ(enTetes.size(), qsizetype(GenreSection::meilleurs));
    for (const vues::LigneResultat *ligne : lignes)
        EXPECT_TRUE(ligne->isHidden());
    for (const vues::EnTeteSection *enTete : enTetes)
        EXPECT_TRUE(enTete->isHidden());
    EXPECT_TRUE(vue.lignes().isEmpty());

    barre.taper(u"tiroir"_s);
    QApplication::processEvents();
    ASSERT_FALSE(vue.lignes().isEmpty());
    ASSERT_LE(vue.lignes().size(), lignes.size());
    EXPECT_EQ(faites((vues::LigneResultat *)nullptr), lignes);
    EXPECT_EQ(faites((vues::EnTeteSection *)nullptr), enTetes);
    for (const vues::LigneResultat *ligne : vue.lignes())
        EXPECT_FALSE(ligne->isHidden());
}

// La liste d'une lettre répétée sur la barre vide : ses lignes sont faites, cachées, et leurs icônes tirées, sans
// rien montrer ni rien changer au modèle ; la lettre tapée ensuite reprend ces lignes sans en faire d'autres ni rien
// redemander au bureau. Sur une liste montrée, la répétition ne touche à rien.
TEST_F(VuesDeLaListe, LaRepetitionDUneLettrePrepareSaListeSansRienMontrer)
{
    barre.chargerTiroirs();
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    const QList<SectionResultats> sections = barre.modele.sectionsPour(u"t"_s);
    qsizetype attendues = 0;
    for (const SectionResultats &section : sections)
        attendues += section.resultats.size();
    ASSERT_GT(attendues, qsizetype(std::ceil(Mesures::listeMax / Mesures::ligneResultat)))
        << "une liste plus longue que la réserve d'une liste pleine";
    source.demandes.clear();

    vue.repeter(sections);
    const QList<vues::LigneResultat *> faites = vue.findChildren<vues::LigneResultat *>();
    EXPECT_GE(faites.size(), attendues);
    for (const vues::LigneResultat *ligne : faites)
        EXPECT_TRUE(ligne->isHidden());
    for (const vues::EnTeteSection *enTete : vue.findChildren<vues::EnTeteSection *>())
        EXPECT_TRUE(enTete->isHidden());
    EXPECT_TRUE(vue.lignes().isEmpty());
    EXPECT_TRUE(barre.modele.saisie().isEmpty());
    EXPECT_TRUE(barre.modele.sections().isEmpty());
    EXPECT_FALSE(source.demandes.isEmpty()) << "les icônes des applications de la liste";

    const QStringList demandes = source.demandes;
    barre.taper(u"t"_s);
    QApplication::processEvents();
    ASSERT_EQ(barre.modele.sections(), sections);
    EXPECT_EQ(vue.lignes().size(), attendues);
    EXPECT_EQ(vue.findChildren<vues::LigneResultat *>(), faites);
    for (const vues::LigneResultat *ligne : vue.lignes())
        EXPECT_FALSE(ligne->isHidden());
    EXPECT_EQ(source.demandes, demandes);

    const QList<Resultat> montres = [&vue] {
        QList<Resultat> liste;
        for (const vues::LigneResultat *ligne : vue.lignes())
            liste.append(ligne->resultat());
        return liste;
    }();
    vue.repeter(barre.modele.sectionsPour(u"r"_s));
    ASSERT_EQ(vue.lignes().size(), montres.size());
    for (qsizetype i = 0; i < montres.size(); ++i)
        EXPECT_EQ(vue.lignes()[i]->resultat(), montres[i]);
}

// Les bouts du repère se tracent d'avance avec les tuiles : le repère d'une liste qui défile, dans ces couleurs,
// ne trace plus rien, quand il trace ses deux bouts sans eux.
TEST_F(VuesDeLaListe, LesBoutsDuRepereSeTracentDAvance)
{
    barre.chargerTiroirs();
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    ASSERT_TRUE(vue.repere()->isVisible());
    const auto tracesDuRepere = [&] {
        const int avant = vues::StyleBarre::tracesEnMemoire();
        QImage image(vue.repere()->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        vue.repere()->render(&image);
        return vues::StyleBarre::tracesEnMemoire() - avant;
    };
    // Une encre qu'aucun autre essai n'a prise : ses bouts ne sont pas encore gardés.
    const auto encre = [&vue](const QColor &couleur) {
        QPalette palette = vue.palette();
        palette.setColor(QPalette::WindowText, couleur);
        vue.setPalette(palette);
    };
    encre(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(tracesDuRepere(), 2);
    encre(QColor(0x65, 0x43, 0x21));
    vue.prechaufferDessins({});
    EXPECT_EQ(tracesDuRepere(), 0);
}

// Les icônes des applications se tirent au repos, par paquets qui laissent tourner la boucle entre deux : ensuite,
// la ligne d'une application se dessine sans rien demander au bureau.
TEST_F(VuesDeLaListe, LesIconesDesApplicationsSeTirentAuReposParPaquets)
{
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    QList<Adresse> applis;
    for (int i = 0; i < 40; ++i)
        applis.append(Adresse::depuisChemin(u"/usr/share/applications/appli%1.desktop"_s.arg(i)));
    source.demandes.clear();
    vue.prechaufferIcones(applis);
    EXPECT_GT(source.demandes.size(), 0);
    EXPECT_LT(source.demandes.size(), applis.size()) << "toutes d'un coup, sans rendre la main à la boucle";
    for (int tour = 0; tour < 100 && source.demandes.size() < applis.size(); ++tour)
        QCoreApplication::processEvents();
    EXPECT_EQ(source.demandes.size(), applis.size()) << source.demandes.join(u", "_s).toStdString();

    const QStringList demandes = source.demandes;
    vues::LigneResultat ligne(Resultat::appli(ElementAppli{applis[27], u"Appli 27"_s, {u"Appli 27"_s}}), false, icones,
                              {});
    ligne.resize(680, 44);
    QImage image(ligne.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    ligne.render(&image);
    EXPECT_EQ(source.demandes, demandes);
}

TEST_F(VuesDeLaListe, SeuleLaLigneChoisieEstMarquee)
{
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    const auto choisies = [&] {
        QList<int> liste;
        for (int i = 0; i < vue.lignes().size(); ++i) {
            if (vue.lignes()[i]->choisie())
                liste.append(i);
        }
        return liste;
    };
    EXPECT_EQ(choisies(), QList<int>{barre.modele.selection()});
    barre.modele.deplacerSelection(1);
    EXPECT_EQ(choisies(), QList<int>{barre.modele.selection()});
    EXPECT_EQ(questionsAccessibilite, vue.lignes().size()) << "le choix qui bouge ne refait pas les lignes";

    // Sur l'image, le fond et la touche « ↩ » ne sont que sur la ligne choisie.
    const QImage choisie = vue.lignes()[1]->grab().toImage();
    const QImage autre = vue.lignes()[2]->grab().toImage();
    EXPECT_NE(choisie.pixel(10, 22), autre.pixel(10, 22));
    EXPECT_NE(choisie.copy(choisie.width() - 50, 0, 50, 44), autre.copy(autre.width() - 50, 0, 50, 44));
}

// Deux résultats échangent leur place : seules leurs deux lignes changent et sont repeintes, la liste ne bouge pas.
TEST_F(VuesDeLaListe, SeulesLesLignesQuiChangentSontRepeintes)
{
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    QList<SectionResultats> sections = barre.modele.sections();
    const auto section = std::find_if(sections.begin(), sections.end(),
                                      [](const SectionResultats &s) { return s.resultats.size() >= 4; });
    ASSERT_NE(section, sections.end());
    const qsizetype debut =
        std::accumulate(sections.begin(), section, qsizetype(0),
                        [](qsizetype n, const SectionResultats &s) { return n + s.resultats.size(); });
    section->resultats.swapItemsAt(1, 2);

    const QList<vues::LigneResultat *> lignes = vue.lignes();
    QList<QRect> places;
    essais::CompteurPeintures compteur;
    for (vues::LigneResultat *ligne : lignes) {
        places.append(ligne->geometry());
        compteur.suivre(ligne);
    }
    vue.afficher(sections, barre.modele.selection());
    QApplication::processEvents();

    ASSERT_EQ(vue.lignes(), lignes);
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const bool change = i == debut + 1 || i == debut + 2;
        EXPECT_EQ(lignes[i]->geometry(), places[i]) << i;
        EXPECT_EQ(compteur.peintures(lignes[i]) > 0, change) << i;
    }
    EXPECT_EQ(lignes[debut + 1]->resultat(), section->resultats[1]);
    EXPECT_EQ(lignes[debut + 2]->titre(), LigneResultat::titre(section->resultats[2]));
}

// Le choix qui sort de la partie visible fait défiler juste assez ; dedans, rien ne bouge.
TEST_F(VuesDeLaListe, LeDefilementSuitLeChoix)
{
    QList<ElementAppli> applis;
    QList<ElementPage> pages;
    for (int i = 0; i < 20; ++i) {
        const QString titre = u"Tiroir %1"_s.arg(i);
        applis.append({Adresse::depuisChemin(u"/opt/tiroir%1.desktop"_s.arg(i)), titre, {titre}});
        pages.append(ElementPage(*Adresse::analyser(u"https://tiroir%1.fr/"_s.arg(i)), titre, 3, 1, {}, false));
    }
    barre.chargerApplis(applis);
    barre.chargerPages(pages);
    barre.taper(u"tiroir"_s);
    ASSERT_GT(barre.modele.resultats().size(), 12);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    EXPECT_EQ(vue.height(), 404);
    EXPECT_EQ(vue.verticalScrollBar()->value(), 0);
    barre.modele.deplacerSelection(3);
    EXPECT_EQ(vue.verticalScrollBar()->value(), 0);
    barre.modele.deplacerSelection(9);
    const int defile = vue.verticalScrollBar()->value();
    EXPECT_GT(defile, 0);
    const vues::LigneResultat *choisie = vue.lignes()[barre.modele.selection()];
    EXPECT_TRUE(visible(vue, choisie));
    // Juste assez : la ligne touche le bas de la zone.
    EXPECT_NEAR(choisie->mapTo(vue.viewport(), QPoint(0, 0)).y() + 44, vue.viewport()->height(), 0.5);
    barre.modele.deplacerSelection(-2);
    EXPECT_EQ(vue.verticalScrollBar()->value(), defile);
    // Un choix au-delà de la dernière ligne est ramené par le modèle ; la liste suit la dernière.
    barre.modele.deplacerSelection(1000);
    EXPECT_TRUE(visible(vue, vue.lignes().last()));

    // Un choix hors de la liste ne fait pas défiler et ne marque aucune ligne.
    const int enBas = vue.verticalScrollBar()->value();
    for (const int horsListe : {-1, int(vue.lignes().size())}) {
        vue.afficher(barre.modele.sections(), horsListe);
        EXPECT_EQ(vue.verticalScrollBar()->value(), enBas);
        EXPECT_TRUE(std::none_of(vue.lignes().begin(), vue.lignes().end(),
                                 [](const vues::LigneResultat *l) { return l->choisie(); }));
    }
}

// Une liste qui ne tient pas le montre : un repère sur le bord droit, en haut au début, en bas à la dernière ligne,
// sa longueur la part montrée. Une liste qui tient n'en a pas.
TEST_F(VuesDeLaListe, UneListeQuiNeTientPasMontreQuElleDefile)
{
    barre.chargerTiroirs();
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    ASSERT_EQ(vue.height(), 404);
    QWidget *repere = vue.repere();
    ASSERT_NE(repere, nullptr);
    EXPECT_TRUE(repere->isVisible());
    // Sur le bord droit, dans la marge de 8 que les lignes laissent.
    EXPECT_GE(repere->geometry().left(), vue.width() - 8);
    EXPECT_EQ(repere->height(), vue.height());
    const auto encre = [&] {
        // Les lignes peintes de l'encre du repère, dans la vue.
        const QImage image = dessin(vue);
        const QImage vide = [&] {
            repere->hide();
            const QImage sans = dessin(vue);
            repere->show();
            return sans;
        }();
        int haut = -1, bas = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = repere->geometry().left(); x <= repere->geometry().right(); ++x) {
                if (image.pixel(x, y) != vide.pixel(x, y)) {
                    haut = haut < 0 ? y : haut;
                    bas = y;
                }
            }
        }
        return std::pair{haut, bas};
    };
    const auto [haut, bas] = encre();
    ASSERT_GE(haut, 0) << "rien n'est peint";
    EXPECT_LT(haut, 8);
    // La part montrée : 404 sur toute la liste.
    const double part = 404.0 / vue.widget()->height();
    EXPECT_NEAR(bas - haut, (404 - 6) * part, 6);

    barre.modele.deplacerSelection(1000);
    const auto [hautFin, basFin] = encre();
    EXPECT_GT(hautFin, haut);
    EXPECT_GT(basFin, 404 - 8);

    barre.effacerTout();
    barre.taper(u"2+2"_s);
    montrer(vue);
    ASSERT_LT(Mesures::hauteurListe(barre.modele.sections()), Mesures::listeMax);
    EXPECT_FALSE(repere->isVisible()) << "la liste tient";
}

// Une section qui arrive après les autres (les fichiers) refait la liste sans déplacer le choix : la ligne
// choisie reste en vue, entière.
TEST_F(VuesDeLaListe, LaLigneChoisieResteEnVueQuandUneSectionArrive)
{
    barre.chargerTiroirs();
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    QList<SectionResultats> sections = barre.modele.sections();
    const int choix = int(barre.modele.resultats().size()) - 2;
    vue.afficher(sections, choix);
    ASSERT_TRUE(visible(vue, vue.lignes()[choix]));
    ASSERT_GT(vue.verticalScrollBar()->value(), 0);
    // Une section de plus en bas : le choix garde sa place dans la liste.
    sections.append(sections.first());
    sections.last().genre = GenreSection::fichiers;
    vue.afficher(sections, choix);
    EXPECT_TRUE(visible(vue, vue.lignes()[choix]));
}

// Sans navigateur ni globe du bureau, un raccourci web n'a pas d'icône à lui : sa place montre le symbole de la
// ligne de recherche sur le web, pas une place vide. Un raccourci vers une application sans icône reste vide.
TEST_F(VuesDeLaListe, UnRaccourciWebSansIconePrendLeSymboleDuWeb)
{
    source.globe = false;
    RaccourciPerso web;
    web.id = QUuid::createUuid();
    web.mot = u"wiki"_s;
    web.titre = u"Wikipédia"_s;
    web.cible = u"https://fr.wikipedia.org"_s;
    barre.raccourcis = {web};
    barre.modele.sourceChangee();
    barre.taper(u"wiki"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    vues::LigneResultat *raccourci = nullptr;
    vues::LigneResultat *recherche = nullptr;
    for (vues::LigneResultat *ligne : vue.lignes()) {
        if (ligne->resultat().si<Resultat::CasRaccourci>())
            raccourci = ligne;
        else if (ligne->resultat().genre() == Resultat::Genre::web)
            recherche = ligne;
    }
    ASSERT_NE(raccourci, nullptr);
    ASSERT_NE(recherche, nullptr);
    // Le cœur de la place de l'icône (20 du bord, 28 de côté, au milieu de la hauteur), loin du fond de la ligne
    // choisie.
    const QRect place = QRect(20, (44 - 28) / 2, 28, 28).adjusted(7, 7, -7, -7);
    const QImage icone = dessin(*raccourci).copy(place);
    EXPECT_LE(ecartMax(icone, dessin(*recherche).copy(place)), 1);
    QImage vide(icone.size(), icone.format());
    vide.fill(QColor(236, 236, 236));
    EXPECT_GT(ecartMax(icone, vide), 100);
}

TEST_F(VuesDeLaListe, UnClicLanceSaLigneSansDeplacerLeChoix)
{
    barre.taper(u"tiroir"_s);
    vues::VueResultats vue(barre.modele, icones, accessibilite);
    montrer(vue);
    const int avant = barre.modele.selection();
    vues::LigneResultat *ligne = vue.lignes()[avant + 2];
    const auto *commande = ligne->resultat().si<Resultat::CasCommande>();
    ASSERT_NE(commande, nullptr);
    cliquer(ligne);
    EXPECT_EQ(barre.commandesLancees, QStringList{commande->commande.identifiant});
    EXPECT_EQ(barre.modele.selection(), avant);
}

TEST_F(VuesDeLaListe, PiedDeLaBarre)
{
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}}});
    barre.taper(u"notes"_s);
    vues::PiedBarre pied(barre.modele, accessibilite);
    montrer(pied);
    EXPECT_EQ(pied.height(), 34);
    EXPECT_EQ(pied.texte(), u"Pimlet"_s);
    EXPECT_EQ(pied.indications(), corvane::PiedBarre::indications(barre.modele, true));
    EXPECT_EQ(pied.indications().first().titre, u"Ouvrir"_s);
    barre.modele.definirOptionEnfoncee(true);
    EXPECT_EQ(pied.indications(), corvane::PiedBarre::indications(barre.modele, true));
    EXPECT_EQ(pied.indications().first().touches, (QStringList{u"Alt"_s, u"Entrée"_s}));
    // En français, avec Alt, elles ne tiennent pas : le texte cède sa place, puis le titre le plus long se coupe.
    // Elles s'écrivent encore de gauche à droite, chacune son titre puis ses touches, la dernière au bord droit
    // moins la marge, toutes au milieu de la hauteur.
    EXPECT_GT(pied.largeurNecessaire(), 680);
    const QList<vues::RangeeIndications::Place> places = pied.places();
    ASSERT_EQ(places.size(), pied.indications().size());
    EXPECT_EQ(pied.cadreTexte().width(), 0);
    int gauche = 16 - 1;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const std::string titre = pied.indications()[i].titre.toStdString();
        ASSERT_EQ(places[i].touches.size(), pied.indications()[i].touches.size()) << titre;
        for (const QRect &cadre : QList<QRect>{places[i].titre} + places[i].touches) {
            EXPECT_GT(cadre.left(), gauche) << titre;
            EXPECT_NEAR(cadre.center().y(), pied.height() / 2, 1) << titre;
            gauche = cadre.right();
        }
    }
    EXPECT_EQ(gauche, pied.width() - 16 - 1);
    const int entier = QFontMetrics(vues::StyleBarre::police(11.5, QFont::Medium))
                           .horizontalAdvance(u"Afficher dans le gestionnaire de fichiers"_s);
    EXPECT_LT(places[0].titre.width(), entier);
    EXPECT_EQ(places[1].titre.width(), QFontMetrics(vues::StyleBarre::police(11.5, QFont::Medium))
                                           .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, u"Raccourci"_s)
                                           .width());
    EXPECT_TRUE(pied.accessibleDescription().startsWith(u"Afficher dans le gestionnaire de fichiers Alt Entrée"_s))
        << pied.accessibleDescription().toStdString();
    const QString dossier = QDir::temp().filePath(u"pimlet-images"_s);
    QDir().mkpath(dossier);
    QApplication::processEvents();
    pied.grab().save(dossier + u"/pied-barre-alt.png"_s);
    barre.modele.definirOptionEnfoncee(false);
    // Ce que l'utilisateur tape Ctrl-S ou Ctrl-Entrée ne se montre plus sous le symbole ⌘.
    QStringList capuchons;
    for (const corvane::Indication &indication : pied.indications())
        capuchons += indication.touches;
    EXPECT_TRUE(capuchons.contains(u"Ctrl"_s)) << capuchons.join(u' ').toStdString();
    // Les noms, plus longs que les symboles, tiennent encore dans la largeur de la barre.
    EXPECT_LE(pied.largeurNecessaire(), 680);
    QApplication::processEvents();
    pied.grab().save(dossier + u"/pied-barre-touches.png"_s);
    for (const QString &capuchon : capuchons)
        EXPECT_FALSE(capuchon.contains(u'⌘') || capuchon.contains(u'⌃') || capuchon.contains(u'⌥'))
            << capuchon.toStdString();
}

// Le nom du programme ne se coupe jamais : entier quand il tient devant les indications, absent sinon, quelle
// que soit l'action de la ligne choisie et la largeur de la barre.
TEST_F(VuesDeLaListe, LeNomDuPiedEntierOuAbsent)
{
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}}});
    vues::PiedBarre pied(barre.modele, accessibilite);
    montrer(pied);
    const int entier = QFontMetrics(vues::StyleBarre::police(11, QFont::DemiBold))
                           .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, u"Pimlet"_s)
                           .width();
    QSet<QString> actions;
    for (const QString &saisie : {u"notes"_s, u"zqxw"_s, u"2+2"_s, u"tiroir"_s}) {
        barre.effacerTout();
        barre.taper(saisie);
        // Chaque ligne choisie à son tour, jusqu'à la dernière.
        for (qsizetype rang = 0; rang < barre.modele.resultats().size(); ++rang) {
            actions.insert(pied.indications().constFirst().titre);
            for (const int largeur : {560, 600, 640, 680, 720}) {
                pied.resize(largeur, pied.height());
                const int montre = pied.cadreTexte().width();
                EXPECT_TRUE(montre == 0 || montre == entier)
                    << saisie.toStdString() << " à " << largeur << " : " << montre << " sur " << entier;
            }
            barre.touche(ToucheSpeciale::bas);
        }
    }
    // Parmi elles, la recherche sur le web, dont le titre long laissait « Pi… ».
    EXPECT_TRUE(actions.contains(u"Chercher"_s)) << QStringList(actions.values()).join(u", "_s).toStdString();
}

namespace {

// La rangée qu'en feraient des vues : le texte à gauche, les indications à droite, chacune une étiquette et ses
// touches, posées par Qt.
QImage rangeeDeVues(const QString &texte, const QFont &police, const QColor &couleur,
                    const QList<corvane::Indication> &indications, QSize taille)
{
    QWidget rangee;
    auto *pied = new QHBoxLayout(&rangee);
    pied->setContentsMargins(16, 0, 16, 0);
    pied->setSpacing(14);
    const auto etiquette = [](const QString &t, const QFont &f, const QColor &c) {
        auto *vue = new QLabel(t);
        vue->setTextFormat(Qt::PlainText);
        vue->setFont(f);
        vues::StyleBarre::colorer(vue, [c](const QPalette &) { return c; });
        return vue;
    };
    pied->addWidget(etiquette(texte, police, couleur), 0, Qt::AlignVCenter);
    pied->addStretch(1);
    auto *droite = new QWidget;
    auto *indicationsDroite = new QHBoxLayout(droite);
    indicationsDroite->setContentsMargins(0, 0, 0, 0);
    indicationsDroite->setSpacing(14);
    for (const corvane::Indication &indication : indications) {
        auto *vue = new QWidget;
        auto *dedans = new QHBoxLayout(vue);
        dedans->setContentsMargins(0, 0, 0, 0);
        dedans->setSpacing(4);
        dedans->addWidget(etiquette(indication.titre, vues::StyleBarre::police(11.5, QFont::Medium),
                                    vues::StyleBarre::secondaire(rangee.palette())),
                          0, Qt::AlignVCenter);
        for (const QString &touche : indication.touches)
            dedans->addWidget(new vues::Touche(touche), 0, Qt::AlignVCenter);
        indicationsDroite->addWidget(vue, 0, Qt::AlignVCenter);
    }
    pied->addWidget(droite);
    rangee.resize(taille);
    return dessin(rangee);
}

} // namespace

// Le pied se dessine comme la rangée d'étiquettes et de touches que Qt poserait, deux fois de suite, et encore
// quand ses indications reviennent après un changement.
TEST_F(VuesDeLaListe, PiedCommeUneRangeeDeVues)
{
    barre.chargerApplis({{Adresse::depuisChemin(u"/opt/Notes.desktop"_s), u"Notes"_s, {u"Notes"_s}}});
    barre.taper(u"notes"_s);
    vues::PiedBarre pied(barre.modele, accessibilite);
    montrer(pied);
    const QImage reference = rangeeDeVues(u"Pimlet"_s, vues::StyleBarre::police(11, QFont::DemiBold),
                                          vues::StyleBarre::tertiaire(pied.palette()),
                                          corvane::PiedBarre::indications(barre.modele, true), pied.size());
    for (const int fois : {1, 2})
        EXPECT_LE(ecartMax(dessin(pied), reference), 1) << "fois " << fois;
    barre.modele.definirOptionEnfoncee(true);
    EXPECT_GT(ecartMax(dessin(pied), reference), 100);
    barre.modele.definirOptionEnfoncee(false);
    EXPECT_LE(ecartMax(dessin(pied), reference), 1);
}

class VuesDuNommage : public VuesDeLaListe
{
protected:
    void nommer(int pages)
    {
        lecture.pages.clear();
        for (int i = 0; i < pages; ++i)
            lecture.pages.append({*Adresse::analyser(u"https://p%1.fr/"_s.arg(i)), u"Page %1"_s.arg(i),
                                  i % 2 ? u"com.apple.Safari"_s : u"com.google.Chrome"_s});
        barre.modele.demanderNom(
            u"Nom"_s, [](const QString &) { return std::nullopt; },
            [this]() -> QCoro::Task<OngletsNavigateurs::Lecture> {
                co_await barre.temps.attendre(10ms);
                co_return OngletsNavigateurs::Lecture(lecture);
            },
            [](const QString &, const QList<PageSetup> &, const QStringList &) {});
    }

    OngletsNavigateurs::Lecture lecture;
};

// Le récapitulatif, deux séparateurs, le champ et le pied font la hauteur de la barre en nommage.
TEST_F(VuesDuNommage, HauteurEgaleAuxMesures)
{
    nommer(10);
    vues::RecapitulatifPages recap(barre.modele);
    vues::PiedNommer pied(barre.modele);
    const auto hauteurVues = [&] {
        QApplication::processEvents();
        return recap.height() + pied.height() + Mesures::rangeeSaisie + 2 * Mesures::separateur;
    };
    montrer(recap);
    EXPECT_EQ(recap.resume()->text(), u"Lecture des onglets ouverts…"_s);
    EXPECT_FALSE(recap.chevronVisible());
    EXPECT_NEAR(hauteurVues(), Mesures::hauteur(barre.modele), 0.5);
    barre.temps.avancer(10ms);
    EXPECT_TRUE(recap.chevronVisible());
    EXPECT_NEAR(hauteurVues(), Mesures::hauteur(barre.modele), 0.5);
    barre.modele.basculerDepliage();
    ASSERT_NE(recap.liste(), nullptr);
    EXPECT_EQ(recap.liste()->height(), 192);
    EXPECT_EQ(recap.lignes().size(), 10);
    EXPECT_EQ(recap.lignes()[0]->height(), 30);
    EXPECT_NEAR(hauteurVues(), Mesures::hauteur(barre.modele), 0.5);
    barre.modele.basculerDepliage();
    EXPECT_EQ(recap.liste(), nullptr);
    EXPECT_NEAR(hauteurVues(), Mesures::hauteur(barre.modele), 0.5);
    EXPECT_EQ(pied.texte(), u"Nom de l'espace de travail"_s);
    EXPECT_EQ(pied.indications(), corvane::PiedNommer::indications(barre.modele));
    EXPECT_EQ(pied.places().size(), pied.indications().size());
    // Son texte à lui, dans sa police et sa couleur, comme une étiquette.
    montrer(pied);
    EXPECT_LE(ecartMax(dessin(pied),
                       rangeeDeVues(pied.texte(), vues::StyleBarre::police(11, QFont::DemiBold),
                                    vues::StyleBarre::tertiaire(pied.palette()), pied.indications(), pied.size())),
              1);
}

TEST_F(VuesDuNommage, ClicsEtDefilementDeLaListe)
{
    nommer(10);
    barre.temps.avancer(10ms);
    vues::RecapitulatifPages recap(barre.modele);
    montrer(recap);
    // Un clic sur le texte de l'en-tête déplie ; la liste paraît sans défiler.
    cliquer(recap.resume());
    ASSERT_TRUE(barre.modele.pagesDepliees());
    ASSERT_NE(recap.liste(), nullptr);
    montrer(recap);
    EXPECT_EQ(recap.liste()->verticalScrollBar()->value(), 0);

    // Un clic sur une page la décoche dans la liste du modèle.
    cliquer(recap.lignes()[2]);
    EXPECT_FALSE(barre.modele.choixPages()->estCochee(lecture.pages[2]));
    EXPECT_FALSE(recap.lignes()[2]->cochee());
    EXPECT_EQ(recap.resume()->text(), u"Pages retenues : 9 sur 10"_s);

    // Le choix au clavier sur la neuvième page la fait venir dans la partie visible.
    while (barre.modele.pageChoisie().value_or(-1) < 8)
        barre.modele.deplacerDansLesPages(1);
    EXPECT_TRUE(recap.lignes()[8]->choisie());
    EXPECT_GT(recap.liste()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(visible(*recap.liste(), recap.lignes()[8]));
}

TEST_F(VuesDuNommage, NavigateurRefuse)
{
    lecture.refuses = {u"com.apple.Safari"_s};
    nommer(0);
    barre.temps.avancer(10ms);
    vues::RecapitulatifPages recap(barre.modele);
    montrer(recap);
    EXPECT_EQ(recap.resume()->text(), u"Aucune page retenue"_s);
    EXPECT_TRUE(recap.nonLues()->isVisible());
    EXPECT_EQ(recap.nonLues()->text(), u"Non lues : Safari"_s);
    EXPECT_FALSE(recap.chevronVisible());
}

} // namespace
