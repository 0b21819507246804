// « Choisir… » une application : les applications telles que la barre les connaît, par leurs noms dans la langue
// de l'interface et avec leurs icônes, non les fichiers de leurs entrées ; le raccourci garde le chemin de l'entrée
// et, quand son nom est vide, le nom de l'application.

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/FeuillesReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/Raccourcis/SelecteurAppli.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/PendantLeDialogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

ElementAppli appliEn(const QString &chemin, const QString &titre)
{
    return {Adresse::depuisChemin(chemin), titre, {titre}};
}

// Le catalogue tel que la barre le lit : des noms traduits, dans le désordre.
const QList<ElementAppli> catalogue{
    appliEn(u"/usr/share/applications/org.xfce.mousepad.desktop"_s, u"Éditeur de texte Mousepad"_s),
    appliEn(u"/usr/share/applications/galculator.desktop"_s, u"Galculator"_s),
    appliEn(u"/usr/share/applications/debian-xterm.desktop"_s, u"XTerm"_s),
    appliEn(u"/home/moi/.local/share/applications/chromium.desktop"_s, u"chromium"_s),
    // La même entrée lue deux fois ne se montre qu'une fois.
    appliEn(u"/usr/share/applications/galculator.desktop"_s, u"Galculator"_s),
};

TEST(SelecteurAppli, LesEntreesSontLesNomsDansLOrdreDeLaLangue)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    QStringList noms;
    QStringList chemins;
    for (const SelecteurAppli::Entree &entree : SelecteurAppli::entrees(catalogue)) {
        noms.append(entree.nom);
        chemins.append(entree.chemin);
    }
    EXPECT_EQ(noms, (QStringList{u"chromium"_s, u"Éditeur de texte Mousepad"_s, u"Galculator"_s, u"XTerm"_s}));
    EXPECT_EQ(chemins.at(1), u"/usr/share/applications/org.xfce.mousepad.desktop"_s);
    // Une application sans fichier (une adresse du web) ne peut pas se garder : elle n'est pas offerte.
    EXPECT_TRUE(
        SelecteurAppli::entrees({{Adresse::analyser(u"https://exemple.fr"_s).value(), u"Web"_s, {}}}).isEmpty());
}

TEST(SelecteurAppli, LaListeMontreLesNomsEtLesIconesPasLesFichiers)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    plateforme::SourceIconesSimulee source;
    Icones icones(source);
    SelecteurAppli dialogue(catalogue, &icones);
    ASSERT_EQ(dialogue.liste()->count(), 4);
    for (int i = 0; i < dialogue.liste()->count(); ++i) {
        const QListWidgetItem *ligne = dialogue.liste()->item(i);
        EXPECT_FALSE(ligne->text().endsWith(u".desktop"_s)) << ligne->text().toStdString();
        EXPECT_FALSE(ligne->icon().isNull()) << ligne->text().toStdString();
    }
    EXPECT_EQ(dialogue.liste()->item(1)->text(), u"Éditeur de texte Mousepad"_s);
    EXPECT_EQ(dialogue.windowTitle(), u"Choisir une application"_s);

    // Sans sélection, rien ne s'ouvre ; la ligne choisie donne le chemin de son entrée.
    dialogue.liste()->clearSelection();
    EXPECT_FALSE(dialogue.boutons()->button(QDialogButtonBox::Open)->isEnabled());
    EXPECT_EQ(dialogue.selection(), std::nullopt);
    dialogue.liste()->setCurrentRow(2);
    EXPECT_TRUE(dialogue.boutons()->button(QDialogButtonBox::Open)->isEnabled());
    EXPECT_EQ(dialogue.selection(), u"/usr/share/applications/galculator.desktop"_s);
}

// Pendant le dialogue modal : choisit la ligne de ce nom puis « Ouvrir », ou annule sans nom. Un autre dialogue
// est refusé, pour que l'essai échoue sans rester pendu.
PendantLeDialogue repondreAuDialogue(const std::optional<QString> &nom)
{
    return PendantLeDialogue([nom](QDialog &ouvert) {
        auto *dialogue = qobject_cast<SelecteurAppli *>(&ouvert);
        if (!dialogue) {
            ADD_FAILURE() << "dialogue inattendu : " << ouvert.metaObject()->className();
            ouvert.reject();
            return;
        }
        if (!nom) {
            dialogue->boutons()->button(QDialogButtonBox::Cancel)->click();
            return;
        }
        const QList<QListWidgetItem *> trouvees = dialogue->liste()->findItems(*nom, Qt::MatchExactly);
        EXPECT_EQ(trouvees.size(), 1);
        if (trouvees.size() != 1) {
            dialogue->reject();
            return;
        }
        dialogue->liste()->setCurrentItem(trouvees.constFirst());
        dialogue->boutons()->button(QDialogButtonBox::Open)->click();
    });
}

TEST(SelecteurAppli, LaFicheGardeLeCheminEtLeNomDeLApplicationChoisie)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    plateforme::TempsVirtuel temps;
    Raccourcis magasin(dossier.path(), LangueInterface::fr, temps, [](const QString &chemin) -> std::optional<QString> {
        for (const ElementAppli &appli : catalogue) {
            if (appli.url.cheminFichier() == chemin)
                return appli.titre;
        }
        return std::nullopt;
    });
    magasin.nouveauPour(std::nullopt);
    ASSERT_TRUE(magasin.fiche());
    plateforme::SourceIconesSimulee source;
    Icones icones(source);
    FicheRaccourci fiche(magasin, *magasin.fiche(), [&](RaccourciPerso::Genre, QWidget *parent) {
        return SelecteurAppli::choisir(catalogue, &icones, parent);
    });
    fiche.changerGenre(RaccourciPerso::Genre::appli);

    {
        const PendantLeDialogue annuler = repondreAuDialogue(std::nullopt);
        fiche.choisir();
        EXPECT_TRUE(annuler.vu());
        EXPECT_EQ(fiche.modele().brouillon().cible, QString());
    }

    const PendantLeDialogue choisir = repondreAuDialogue(u"Éditeur de texte Mousepad"_s);
    fiche.choisir();
    ASSERT_TRUE(choisir.vu());
    EXPECT_EQ(fiche.modele().brouillon().cible, u"/usr/share/applications/org.xfce.mousepad.desktop"_s);
    EXPECT_EQ(fiche.modele().brouillon().titre, u"Éditeur de texte Mousepad"_s);
    EXPECT_EQ(fiche.champ(FicheRaccourci::Champ::nom)->texte(), u"Éditeur de texte Mousepad"_s);
    ASSERT_NE(fiche.nomCible(), nullptr);
    EXPECT_EQ(fiche.nomCible()->texte(), u"Éditeur de texte Mousepad"_s);
}

// La fiche des réglages : « Choisir… » une application ouvre la liste des applications de la barre, un fichier
// le sélecteur de fichiers.
TEST(SelecteurAppli, LaFicheDesReglagesOffreLaListePourUneApplication)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    const auto ouvert = [](const std::function<std::optional<QString>(RaccourciPerso::Genre, QWidget *)> &selecteur,
                           RaccourciPerso::Genre genre) {
        QString classe;
        QStringList noms;
        const PendantLeDialogue lire([&](QDialog &dialogue) {
            classe = QString::fromLatin1(dialogue.metaObject()->className());
            if (auto *liste = qobject_cast<SelecteurAppli *>(&dialogue)) {
                for (int i = 0; i < liste->liste()->count(); ++i)
                    noms.append(liste->liste()->item(i)->text());
            }
            dialogue.reject();
        });
        EXPECT_EQ(selecteur(genre, nullptr), std::nullopt);
        // Sans dialogue, la classe resterait vide et l'écart au sélecteur d'applications ne prouverait rien.
        EXPECT_TRUE(lire.vu());
        return std::pair{classe, noms};
    };
    const auto avecListe = selecteurFiche({[] { return catalogue; }, nullptr});
    const auto [classe, noms] = ouvert(avecListe, RaccourciPerso::Genre::appli);
    EXPECT_EQ(classe, u"corvane::SelecteurAppli"_s);
    EXPECT_EQ(noms, (QStringList{u"chromium"_s, u"Éditeur de texte Mousepad"_s, u"Galculator"_s, u"XTerm"_s}));
    EXPECT_NE(ouvert(avecListe, RaccourciPerso::Genre::fichier).first, u"corvane::SelecteurAppli"_s);
}

} // namespace
