// « Choisir… » une application : les applications telles que la barre les connaît, par leurs noms dans la langue
// de l'interface et avec leurs icônes, non les fichiers de leurs entrées ; le raccourci garde le chemin de l'entrée
// et, quand son nom est vide, le nom de l'application.

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/FeuillesReglages.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/Raccourcis/SelecteurAppli.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Icones.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "commun/PendantLeDialogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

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
    EXPECT_FALSE(dialogue.boutonOuvrir()->isEnabled());
    EXPECT_EQ(dialogue.selection(), std::nullopt);
    dialogue.liste()->setCurrentRow(2);
    EXPECT_TRUE(dialogue.boutonOuvrir()->isEnabled());
    EXPECT_EQ(dialogue.selection(), u"/usr/share/applications/galculator.desktop"_s);
}

// Un bureau dont les icônes d'applications ont chacune sa forme : étroite, large, carrée plus grande que la place.
class IconesDeFormes final : public plateforme::SourceIcones
{
public:
    QIcon iconeFichier(const QString &chemin) override
    {
        const QSize taille = chemin.contains(u"etroite"_s) ? QSize(12, 32)
                             : chemin.contains(u"large"_s) ? QSize(32, 16)
                                                           : QSize(48, 48);
        QPixmap image(taille);
        image.fill(teinte);
        return QIcon(image);
    }
    QIcon iconeType(const QString &) override { return {}; }
    std::optional<QString> typeConnu(const QString &) override { return std::nullopt; }
    QString typeGenerique() override { return u"application/octet-stream"_s; }
    std::optional<QString> applicationWeb() override { return std::nullopt; }
    QIcon symboleGlobe() override { return {}; }

    static constexpr QRgb teinte = 0xFF00C000;
};

// Comme les autres feuilles : chaque icône dans une même place entière, chaque nom à la même abscisse, et les
// boutons du kit, sans les boutons standard de Qt (et leurs icônes de dossier et de disque rouge), en clair comme en
// sombre. Une image hors écran le montre ; PIMLET_IMAGES la garde dans ce dossier.
TEST(SelecteurAppli, LesLignesSAlignentEtLesBoutonsSontCeuxDuKit)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    IconesDeFormes source;
    Icones icones(source);
    const QList<ElementAppli> formes{appliEn(u"/usr/share/applications/etroite.desktop"_s, u"Aaron"_s),
                                     appliEn(u"/usr/share/applications/large.desktop"_s, u"Abel"_s),
                                     appliEn(u"/usr/share/applications/carree.desktop"_s, u"Adam"_s)};
    const struct ApparenceRemise
    {
        ~ApparenceRemise() { CharteReglages::imposer(std::nullopt); }
    } remise;
    for (const Apparence apparence : {Apparence::claire, Apparence::sombre}) {
        const bool sombre = apparence == Apparence::sombre;
        SCOPED_TRACE(sombre ? "sombre" : "claire");
        CharteReglages::imposer(apparence);
        SelecteurAppli dialogue(formes, &icones);
        dialogue.resize(420, 320);
        dialogue.show();
        QCoreApplication::processEvents();
        const QImage vue = dialogue.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (const QString dossier = qEnvironmentVariable("PIMLET_IMAGES"); !dossier.isEmpty())
            vue.save(dossier + (sombre ? u"/selecteur-appli-sombre.png"_s : u"/selecteur-appli.png"_s));
        const qreal ratio = vue.devicePixelRatio();
        ASSERT_EQ(dialogue.liste()->count(), 3);

        QList<int> debuts;
        for (int rang = 0; rang < dialogue.liste()->count(); ++rang) {
            SCOPED_TRACE(rang);
            const QRect ligne(dialogue.liste()->viewport()->mapTo(
                                  &dialogue, dialogue.liste()->visualItemRect(dialogue.liste()->item(rang)).topLeft()),
                              dialogue.liste()->visualItemRect(dialogue.liste()->item(rang)).size());
            // L'icône : ses points verts, tous dans la place commune, dont elle touche le milieu.
            QRect icone;
            for (int y = ligne.top(); y <= ligne.bottom(); ++y) {
                for (int x = ligne.left(); x < ligne.left() + DelegueAppli::debutTexte; ++x) {
                    const QColor c = vue.pixelColor(int(x * ratio), int(y * ratio));
                    if (c.green() > 150 && c.red() < 80 && c.blue() < 80)
                        icone = icone.united(QRect(x, y, 1, 1));
                }
            }
            const QRect place = DelegueAppli::placeIcone(ligne);
            ASSERT_FALSE(icone.isEmpty());
            EXPECT_TRUE(place.contains(icone))
                << icone.x() << "," << icone.y() << " " << icone.width() << "×" << icone.height();
            EXPECT_TRUE(icone.contains(place.center()));
            // Le nom : le premier point qui tranche sur le fond de la ligne après la place de l'icône, dans la bande de
            // ses lettres (l'anneau du focus borde la ligne).
            const int fond = qGray(vue.pixel(int((ligne.right() - 12) * ratio), int(ligne.center().y() * ratio)));
            int debut = -1;
            for (int x = place.right() + 1; x < ligne.right() && debut < 0; ++x) {
                for (int y = ligne.center().y() - 6; y <= ligne.center().y() + 6; ++y) {
                    if (std::abs(qGray(vue.pixel(int(x * ratio), int(y * ratio))) - fond) > 90) {
                        debut = x;
                        break;
                    }
                }
            }
            debuts.append(debut);
        }
        EXPECT_GT(debuts.first(), 0);
        EXPECT_EQ(debuts.at(1), debuts.first());
        EXPECT_EQ(debuts.at(2), debuts.first());

        EXPECT_TRUE(dialogue.findChildren<QDialogButtonBox *>().isEmpty());
        EXPECT_TRUE(dialogue.findChildren<QPushButton *>().isEmpty());
        const auto *ouvrir = qobject_cast<const BoutonReglages *>(dialogue.boutonOuvrir());
        const auto *annuler = qobject_cast<const BoutonReglages *>(dialogue.boutonAnnuler());
        ASSERT_NE(ouvrir, nullptr);
        ASSERT_NE(annuler, nullptr);
        EXPECT_EQ(ouvrir->genre(), BoutonReglages::Genre::bleu);
        EXPECT_EQ(annuler->genre(), BoutonReglages::Genre::simple);
        EXPECT_EQ(ouvrir->text(), u"Ouvrir"_s);
        // Les deux à droite, sur une même ligne, « Ouvrir » en dernier.
        EXPECT_EQ(ouvrir->geometry().center().y(), annuler->geometry().center().y());
        EXPECT_LT(annuler->geometry().right(), ouvrir->geometry().left());
        EXPECT_GE(ouvrir->geometry().right(), dialogue.width() - SelecteurAppli::marge - 1);
    }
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
            dialogue->boutonAnnuler()->click();
            return;
        }
        const QList<QListWidgetItem *> trouvees = dialogue->liste()->findItems(*nom, Qt::MatchExactly);
        EXPECT_EQ(trouvees.size(), 1);
        if (trouvees.size() != 1) {
            dialogue->reject();
            return;
        }
        dialogue->liste()->setCurrentItem(trouvees.constFirst());
        dialogue->boutonOuvrir()->click();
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
