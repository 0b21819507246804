// Les traductions de Qt lui-même (qt6-translations-l10n) : le sélecteur de fichiers de « Choisir… » et les boutons
// standard parlent la langue de l'interface, et en changent avec elle.

#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Socle/TraductionsQt.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "commun/PendantLeDialogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>

#include <gtest/gtest.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Les textes des boutons du dialogue modal qu'ouvre `ouvrir`, lus pendant qu'il est ouvert, puis le dialogue
// annulé.
QStringList boutonsDuDialogue(const std::function<void()> &ouvrir)
{
    QStringList textes;
    const PendantLeDialogue lire([&](QDialog &dialogue) {
        for (const QDialogButtonBox *boite : dialogue.findChildren<QDialogButtonBox *>()) {
            for (const QAbstractButton *bouton : boite->buttons())
                textes.append(bouton->text());
        }
        dialogue.reject();
    });
    ouvrir();
    EXPECT_TRUE(lire.vu());
    return textes;
}

QStringList boutonsDuSelecteurDeFichiers()
{
    return boutonsDuDialogue([] { FicheRaccourci::selecteurBureau(RaccourciPerso::Genre::fichier, nullptr); });
}

TEST(TraductionsQt, LeSelecteurDeFichiersParleLaLangueDeLInterfaceEtLaSuit)
{
    RemplacementLocalisation remplacement(LangueInterface::fr);
    TraductionsQt traductions(remplacement.localisation());
    ASSERT_TRUE(traductions.chargees()) << "qt6-translations-l10n manque (scripts/install-deps)";
    const QStringList francais = boutonsDuSelecteurDeFichiers();
    EXPECT_TRUE(francais.contains(u"Annuler"_s)) << francais.join(u", "_s).toStdString();
    EXPECT_FALSE(francais.contains(u"Cancel"_s)) << francais.join(u", "_s).toStdString();

    remplacement.localisation().appliquer(LangueInterface::de);
    const QStringList allemand = boutonsDuSelecteurDeFichiers();
    EXPECT_TRUE(allemand.contains(u"Abbrechen"_s)) << allemand.join(u", "_s).toStdString();

    remplacement.localisation().appliquer(LangueInterface::ptBR);
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Cancelar"_s);
}

// Sans le fichier de la langue, Qt garde ses mots anglais : rien ne casse, et les traductions d'avant partent.
TEST(TraductionsQt, UnDossierSansTraductionsLaisseQtEnAnglais)
{
    RemplacementLocalisation remplacement(LangueInterface::fr);
    {
        TraductionsQt traductions(remplacement.localisation(), u"/nulle/part"_s);
        EXPECT_FALSE(traductions.chargees());
        EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Cancel"_s);
    }
    {
        TraductionsQt traductions(remplacement.localisation());
        EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Annuler"_s);
    }
    // Détruites, elles ne traduisent plus.
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Cancel"_s);
}

// L'anglais est la langue de Qt : rien à charger, dans aucun dossier, et les traductions d'avant partent.
TEST(TraductionsQt, EnAnglaisRienNeSeChargeEtQtParleSaLangue)
{
    RemplacementLocalisation remplacement(LangueInterface::en);
    for (const QString &dossier : {TraductionsQt::dossierParDefaut(), u"/nulle/part"_s}) {
        TraductionsQt traductions(remplacement.localisation(), dossier);
        EXPECT_TRUE(traductions.chargees()) << dossier.toStdString();
        EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Cancel"_s);
    }
    TraductionsQt traductions(remplacement.localisation());
    remplacement.localisation().appliquer(LangueInterface::fr);
    ASSERT_TRUE(traductions.chargees()) << "qt6-translations-l10n manque (scripts/install-deps)";
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Annuler"_s);
    remplacement.localisation().appliquer(LangueInterface::en);
    EXPECT_TRUE(traductions.chargees());
    EXPECT_EQ(QDialogButtonBox(QDialogButtonBox::Cancel).buttons().value(0)->text(), u"Cancel"_s);
}

} // namespace
