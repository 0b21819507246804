// Le vrai programme hors écran, sur la vraie plateforme : son trousseau est celui du bus de session, ici un bus à
// l'essai, sans fournisseur de secrets ou avec un fournisseur de remplacement.

#include "Corvane/Essai/PimletHorsEcran.h"
#include "commun/BusPrive.h"
#include "commun/SecretServiceFactice.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class PimletTrousseau : public SurPimletHorsEcran
{
protected:
    void SetUp() override
    {
        SurPimletHorsEcran::SetUp();
        ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
        environnement.remove(u"PIMLET_PLATEFORME"_s);
        environnement.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.adresse());
    }

    BusPrive bus;
};

} // namespace

// Personne ne répond sur le bus : la vérification et la barre disent pourquoi, et ce qu'il faut faire.
TEST_F(PimletTrousseau, SansFournisseurLaVerificationEtLaBarreDisentLaCause)
{
    const SortiePimlet verification = lancer(u"--essai trousseau"_s);
    EXPECT_EQ(verification.sortie,
              u"ÉCHEC : aucun service de secrets ne répond dans cette session : un fournisseur du Secret Service, "
              u"comme gnome-keyring, doit y tourner (statut -25291)\n"_s);
    EXPECT_EQ(verification.code, 1);
    EXPECT_EQ(verification.erreurs, QString());

    // La barre, à qui l'on pose une question pour l'assistant.
    const SortiePimlet demande = lancer(u"--essai demande bonjour"_s);
    EXPECT_EQ(demande.code, 0) << demande.erreurs.toStdString();
    EXPECT_TRUE(demande.lignes.contains(
        u"0 s : erreur : Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. Aucun service de secrets ne "
        u"répond dans cette session : un fournisseur du Secret Service, comme gnome-keyring, doit y tourner."_s))
        << demande.sortie.toStdString();
}

// Un fournisseur sur le bus : la clé s'écrit sous un libellé qu'on lit dans un gestionnaire de trousseau, dans la
// langue de l'interface, se relit et s'efface.
TEST_F(PimletTrousseau, AvecUnFournisseurLaCleSEcritSeLitEtSEfface)
{
    secretServiceFactice::SurLeBus surLeBus(bus);
    ASSERT_TRUE(surLeBus.inscrit());
    auto &fournisseur = surLeBus.fournisseur;

    const SortiePimlet verification = lancer(u"--essai trousseau"_s);
    EXPECT_EQ(verification.sortie, u"écrite puis relue à l'identique : true\neffacée : true\n"_s);
    EXPECT_EQ(verification.code, 0);
    EXPECT_EQ(verification.erreurs, QString());
    EXPECT_TRUE(fournisseur.elements().empty());

    const struct
    {
        QString langue;
        QString libelle;
    } cas[] = {{u"fr"_s, u"Pimlet : clé d'accès à l'assistant"_s}, {u"en"_s, u"Pimlet: assistant access key"_s}};
    for (const auto &c : cas) {
        environnement.insert(u"LANGUAGE"_s, c.langue);
        const SortiePimlet import =
            lancerPimletHorsEcran(environnement, u"--importer-cle --service essai.s"_s, {"cle-abc\n"});
        EXPECT_EQ(import.sortie, u"clé enregistrée dans le trousseau (service essai.s, 7 caractères)\n"_s);
        EXPECT_EQ(import.code, 0) << import.erreurs.toStdString();
        const auto elements = fournisseur.elements();
        ASSERT_EQ(elements.size(), 1u);
        const secretServiceFactice::Element &element = elements.begin()->second;
        EXPECT_EQ(element.libelle, c.libelle);
        EXPECT_EQ(element.attributs.value(u"server"_s), u"essai.s"_s);
        EXPECT_EQ(element.attributs.value(u"user"_s), u"relais"_s);
        EXPECT_EQ(element.valeur, QByteArray("cle-abc"));

        EXPECT_EQ(lancer(u"--verifier-cle --service essai.s"_s).sortie,
                  u"clé présente (service essai.s, 7 caractères)\n"_s);
        EXPECT_EQ(lancer(u"--effacer-cle --service essai.s"_s).sortie, u"clé d'essai effacée (service essai.s)\n"_s);
        EXPECT_TRUE(fournisseur.elements().empty());
    }
}
