// Les recherches d'Alfred sous Linux : ce lanceur n'y existe pas, ses réglages ne s'y cherchent pas.

#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "Plateforme/Linux/RecherchesAlfredLinux.h"
#include "Plateforme/Simule/RecherchesAlfredSimulees.h"
#include "commun/VariableDetournee.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

// Même avec des réglages d'Alfred sous le dossier personnel, le jumeau Linux n'en trouve pas ; le jumeau simulé,
// sur ce même dossier, les trouve par les règles de l'import.
TEST(RecherchesAlfredLinux, AucunFichierMemeQuandLeDossierPersonnelEnA)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    const QString paquet = maison.filePath(corvane::ImportAlfred::dossierAlfred.toString() + u'/' +
                                           corvane::ImportAlfred::reglagesParDefaut.toString());
    const QString fichier = paquet + u'/' + corvane::ImportAlfred::cheminRecherches.toString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(fichier).path()));
    QFile prefs(fichier);
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict/></plist>)");
    prefs.close();
    const VariableDetournee home("HOME", maison.path());

    EXPECT_EQ(plateforme::RecherchesAlfredLinux().fichier(), std::nullopt);
    plateforme::RecherchesAlfredSimulees simulees;
    EXPECT_EQ(simulees.fichier(), std::nullopt);
    simulees.maison = maison.path();
    EXPECT_EQ(simulees.fichier(), fichier);
}
