// Le rapport du rangeur tel que le montrent les pages des espaces et des fenêtres.

#include <gtest/gtest.h>

#include "Corvane/Reglages/VueRapport.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using SorteLigne = VueRapport::Ligne::Sorte;

TEST(VueRapport, TitreLignesProblemesPuisGuideChacunASaPlace)
{
    // The guide sentence is not in the report, which only asks for it with a flag, so its wording
    // follows the interface language. French is held for the whole test to match the expected
    // text.
    const RemplacementLocalisation francais{LangueInterface::fr};
    // The repeated "3 fenêtres" is deliberate: equal lines must both survive. The problem is given
    // bare, and its "• " is expected from the view.
    const VueRapport::Rapport rapport{
        u"Fenêtres rangées"_s, {u"3 fenêtres"_s, u"3 fenêtres"_s}, {u"Mail : la fenêtre n'est pas ouverte."_s}, true};
    const QList<VueRapport::Ligne> attendues{
        {SorteLigne::titre, u"Fenêtres rangées"_s},
        {SorteLigne::ligne, u"3 fenêtres"_s},
        {SorteLigne::ligne, u"3 fenêtres"_s},
        {SorteLigne::probleme, u"• Mail : la fenêtre n'est pas ouverte."_s},
        {SorteLigne::guide, u"Telegram Desktop n'a pas rouvert toutes vos conversations : voyez « Fenêtres de "
                            u"conversation de Telegram » dans la section Fenêtres."_s},
    };
    // List equality checks count and order too, so a merged duplicate or a guide placed before the
    // problems fails here.
    EXPECT_EQ(VueRapport::lignes(rapport), attendues);
    EXPECT_TRUE(VueRapport::avecProblemes(rapport));
}

TEST(VueRapport, SansProblemeLaCocheEtLeTitreSeul)
{
    // With no lines, no problems and the guide flag off, a single title line must remain.
    const VueRapport::Rapport rapport{u"Fenêtres rangées"_s, {}, {}, false};
    EXPECT_EQ(VueRapport::lignes(rapport), (QList<VueRapport::Ligne>{{SorteLigne::titre, u"Fenêtres rangées"_s}}));
    EXPECT_FALSE(VueRapport::avecProblemes(rapport));
}

// Un échec l'emporte sur ses problèmes ; sans échec, un problème met le triangle, rien la coche.
TEST(VueRapport, LaSorteVientDeLEchecPuisDesProblemes)
{
    // The fifth value of a report is the failure flag, and rows that omit it count as not failed.
    // The last row has both a problem and a failure, and failure must win.
    const struct
    {
        VueRapport::Rapport rapport;
        SorteAvis sorte;
    } cas[] = {
        {{u"Fenêtres rangées"_s, {u"3 fenêtres"_s}, {}, false}, SorteAvis::reussite},
        {{u"Fenêtres rangées"_s, {}, {u"Mail : la fenêtre n'est pas ouverte."_s}, true}, SorteAvis::avertissement},
        {{u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s, {}, {}, false, true}, SorteAvis::echec},
        {{u"Bureau non rangé"_s, {}, {u"Le bureau ne montre pas ses icônes."_s}, false, true}, SorteAvis::echec},
    };
    for (const auto &c : cas)
        EXPECT_EQ(VueRapport::sorte(c.rapport), c.sorte) << c.rapport.titre.toStdString();
}

TEST(VueRapport, LeTexteSeChoisitALaSouris)
{
    const VueRapport vue({u"Titre"_s, {u"ligne"_s}, {u"souci"_s}, false});
    const QList<QLabel *> textes = vue.findChildren<QLabel *>();
    // One title, one line and one problem make three labels, with no guide. Stopping on another
    // count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(textes.size(), 3);
    for (const QLabel *texte : textes)
        EXPECT_TRUE(texte->textInteractionFlags().testFlag(Qt::TextSelectableByMouse)) << texte->text().toStdString();
}

// Une carte plus haute que ses textes, comme la page peut la faire : le titre reste sur la ligne du symbole.
TEST(VueRapport, LeTitreCommenceSurLaLigneDuSymbole)
{
    VueRapport vue(
        {u"Vos réglages de fenêtres étaient illisibles : ils ont été gardés à côté."_s, {}, {}, false, true});
    vue.resize(900, 140);
    const QImage image = vue.grab().toImage();
    // The symbol is found by exact colour, so its blended edge pixels are not counted.
    const QRgb rouge = CharteReglages::rouge.couleur().rgb();
    const QColor encre = CharteReglages::texte1.couleur();
    // Both start at -1, meaning not found. Rows are read downwards: basSymbole is overwritten
    // until the last red row, while hautTitre keeps the first row with ink-like lightness right of
    // x = 40, past the symbol.
    int basSymbole = -1;
    int hautTitre = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor point = image.pixelColor(x, y);
            if (point.rgb() == rouge)
                basSymbole = y;
            else if (x > 40 && hautTitre < 0 && std::abs(point.lightness() - encre.lightness()) < 40)
                hautTitre = y;
        }
    }
    ASSERT_GE(basSymbole, 0);
    ASSERT_GE(hautTitre, 0);
    // y grows downwards. With a symbol ending at row 36, a title starting at 24 passes, but one
    // centred in the card and starting at 60 fails.
    EXPECT_LE(hautTitre, basSymbole);
}

} // namespace

namespace {

// L'avis d'échec de l'onglet des fenêtres, dans une colonne de la largeur de la page : chaque texte a la hauteur
// de ses lignes à sa largeur, sans ligne vide dessous.
TEST(VueRapport, AucunTexteNeGardeDeLigneVideDessous)
{
    const RemplacementLocalisation enFrancais{LangueInterface::fr};
    for (const int largeur : {560, 700, 900}) {
        QWidget page;
        auto *pile = new QVBoxLayout(&page);
        auto *vue = new VueRapport(
            {u"Vos réglages de fenêtres étaient illisibles : ils ont été gardés à côté."_s, {}, {}, false, true});
        pile->addWidget(vue);
        // The stretch takes the spare part of the 600 pixels; otherwise the report itself could be
        // stretched and its labels with it.
        pile->addStretch(1);
        page.resize(largeur, 600);
        page.show();
        // Pending layout work must finish before the heights are read.
        QCoreApplication::processEvents();
        const QList<QLabel *> textes = vue->findChildren<QLabel *>();
        ASSERT_FALSE(textes.isEmpty());
        for (const QLabel *texte : textes) {
            EXPECT_EQ(texte->height(), texte->heightForWidth(texte->width()))
                << largeur << " : " << texte->text().toStdString();
        }
    }
}

} // namespace
