#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/MotsDePasseSecretService.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using plateforme::MotsDePasse;
using plateforme::MotsDePasseMemoire;
using plateforme::MotsDePasseSecretService;

namespace {

bool echec(qint32 statut)
{
    return statut != MotsDePasse::reussi && statut != MotsDePasse::introuvable;
}

} // namespace

TEST(MotsDePasseMemoire, AppelsDuTrousseau)
{
    MotsDePasseMemoire trousseau;
    const MotsDePasse::Requete requete{u"service"_s, u"compte"_s};
    EXPECT_EQ(trousseau.lire(requete).statut, MotsDePasse::introuvable);
    EXPECT_EQ(trousseau.mettreAJour(requete, "x"), MotsDePasse::introuvable);
    EXPECT_EQ(trousseau.ajouter(requete, "un", u"Libellé"_s), MotsDePasse::reussi);
    EXPECT_EQ(trousseau.ajouter(requete, "deux", u"Autre"_s), MotsDePasse::doublon);
    EXPECT_EQ(trousseau.lire(requete).donnees, QByteArray("un"));
    // Un autre compte du même service est un autre élément.
    EXPECT_EQ(trousseau.lire({u"service"_s, u"autre"_s}).statut, MotsDePasse::introuvable);

    trousseau.echouerPartout(-25293);
    EXPECT_EQ(trousseau.lire(requete).statut, -25293);
    EXPECT_EQ(trousseau.supprimer(requete), -25293);
    trousseau.imposer({});
    EXPECT_EQ(trousseau.supprimer(requete), MotsDePasse::reussi);
    EXPECT_EQ(trousseau.supprimer(requete), MotsDePasse::introuvable);
}

// Sans service de secrets sur la session, chaque appel échoue, et aucun secret ne part dans un
// fichier en clair ni dans le journal.
TEST(MotsDePasseSecretService, SansServiceDeSecretsToutEchoueSansRepli)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(maison.filePath(u"pas-de-bus"_s)));
    qputenv("HOME", QFile::encodeName(maison.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(maison.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(maison.filePath(u"donnees"_s)));

    const QByteArray secret = "cle-tres-secrete-8812";
    const MotsDePasse::Requete requete{u"fr.pimlet.Pimlet.essai"_s, u"relais"_s};
    corvane::Journal::Capture capture;
    MotsDePasseSecretService trousseau;

    EXPECT_TRUE(echec(trousseau.ajouter(requete, secret, u"Pimlet : clé d'accès à l'assistant"_s)));
    const auto lecture = trousseau.lire(requete);
    EXPECT_TRUE(echec(lecture.statut));
    EXPECT_EQ(lecture.donnees, std::nullopt);
    EXPECT_TRUE(echec(trousseau.mettreAJour(requete, secret)));
    EXPECT_TRUE(echec(trousseau.supprimer(requete)));

    QDirIterator fichiers(maison.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    EXPECT_FALSE(fichiers.hasNext()) << fichiers.next().toStdString();
    EXPECT_TRUE(capture.mentionne(u"trousseau : écriture refusée"));
    EXPECT_FALSE(capture.mentionne(QString::fromLatin1(secret)));
}
