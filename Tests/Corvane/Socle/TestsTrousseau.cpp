/*
 * Checks how Trousseau stores and reads back secrets, and how it turns the statuses of the
 * password store into thrown errors with readable wording. The fixture runs a real Trousseau over
 * a store held in memory. Tests write and read through the Trousseau, then inspect the store
 * directly, place raw bytes in it or impose a status on its next operations. Two plain tests need
 * no store, since they cover only names, labels and error texts.
 */
#include <gtest/gtest.h>

#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using plateforme::MotsDePasse;
using plateforme::MotsDePasseMemoire;

namespace {

// GoogleTest builds a new fixture for each test, so stored elements and imposed statuses do not
// pass from one test to the next.
class TrousseauSimule : public testing::Test
{
protected:
    MotsDePasseMemoire memoire;
    // Built on memoire, which must stay declared above it: members are initialised in declaration
    // order and destroyed in reverse.
    Trousseau trousseau{memoire};
    const QString service = Trousseau::service();
    const QString compte = Trousseau::compteRelais.toString();
    // Labels follow the interface language, so the text is taken once here and the same copy
    // serves for writing and comparing.
    const QString libelle = Trousseau::libelleRelais();

    // Le statut de l'erreur levée, ou rien.
    template <typename Appel>
    std::optional<qint32> statutLeve(Appel appel)
    {
        // Only Trousseau::Erreur is turned into a value; another exception escapes and fails the
        // test. An empty result means nothing was thrown, which stays distinct from a thrown
        // status 0.
        try {
            appel();
        } catch (const Trousseau::Erreur &erreur) {
            return erreur.statut;
        }
        return std::nullopt;
    }
};

} // namespace

TEST(Trousseau, ServicesEtErreur)
{
    EXPECT_EQ(Trousseau::service(), u"fr.pimlet.Pimlet"_s);
    EXPECT_EQ(Trousseau::serviceEssai(), u"fr.pimlet.Pimlet.essai"_s);
    EXPECT_EQ(Trousseau::base(u"s"_s, u"c"_s), (MotsDePasse::Requete{u"s"_s, u"c"_s}));
    // what() carries only the number; the sentences come from description() and explication().
    EXPECT_STREQ(Trousseau::Erreur(-25293).what(), "statut -25293");
}

// Chaque échec dit sa cause et quoi faire, en mots ; le statut ne vient qu'après, entre parenthèses.
TEST(Trousseau, LErreurDitSaCauseEtQuoiFaire)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const struct
    {
        qint32 statut;
        QString description;
        QString explication;
    } cas[] = {
        {-25291,
         u"aucun service de secrets ne répond dans cette session : un fournisseur du Secret Service, comme "
         u"gnome-keyring, doit y tourner (statut -25291)"_s,
         u"Aucun service de secrets ne répond dans cette session : un fournisseur du Secret Service, comme "
         u"gnome-keyring, doit y tourner."_s},
        {-128,
         u"le trousseau est verrouillé et son déverrouillage a été refusé : déverrouillez-le, puis réessayez "
         u"(statut -128)"_s,
         u"Le trousseau est verrouillé et son déverrouillage a été refusé : déverrouillez-le, puis réessayez."_s},
        {-25293, u"le service de secrets a refusé l'accès : vérifiez ses réglages, puis réessayez (statut -25293)"_s,
         u"Le service de secrets a refusé l'accès : vérifiez ses réglages, puis réessayez."_s},
        {-26276,
         u"le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez (statut -26276)"_s,
         u"Le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez."_s},
        // Un succès sans données n'est pas plus attendu.
        {0, u"le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez (statut 0)"_s,
         u"Le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez."_s},
    };
    for (const auto &c : cas) {
        const Trousseau::Erreur erreur(c.statut);
        EXPECT_EQ(erreur.description(), c.description);
        EXPECT_EQ(erreur.explication(), c.explication);
    }
    // La description reste en français, pour les lignes des vérifications ; l'explication suit la langue.
    const RemplacementLocalisation anglais(LangueInterface::en);
    // The English replacement is now in force over the French one, so the same status changes its
    // explanation but keeps the French description of the first row.
    EXPECT_EQ(Trousseau::Erreur(-25291).explication(),
              u"No secrets service is answering in this session: a Secret Service provider, such as gnome-keyring, "
              u"must be running in it."_s);
    EXPECT_EQ(Trousseau::Erreur(-25291).description(), cas[0].description);
    EXPECT_EQ(Trousseau::libelleRelais(), u"Pimlet: assistant access key"_s);
    EXPECT_EQ(Trousseau::libelleSession(), u"Pimlet: account session"_s);
}

TEST_F(TrousseauSimule, LireUnElementAbsentNEstPasUneErreur)
{
    // Absence gives an empty optional, so callers can tell "nothing stored" from a refusal, which
    // throws.
    EXPECT_EQ(trousseau.lire(service, compte), std::nullopt);
}

TEST_F(TrousseauSimule, EcrireCreePuisMetAJourEnGardantLePremierLibelle)
{
    trousseau.ecrire(u"clé-1"_s, service, compte, libelle);
    EXPECT_EQ(memoire.element(Trousseau::base(service, compte)),
              (MotsDePasseMemoire::Element{u"clé-1"_s.toUtf8(), libelle}));
    EXPECT_EQ(trousseau.lire(service, compte), u"clé-1"_s);

    // The second write offers another label on purpose: the bytes are replaced, while the label
    // set at creation stays.
    trousseau.ecrire(u"clé-2"_s, service, compte, u"Autre libellé"_s);
    EXPECT_EQ(memoire.element(Trousseau::base(service, compte)),
              (MotsDePasseMemoire::Element{u"clé-2"_s.toUtf8(), libelle}));
    EXPECT_EQ(trousseau.lire(service, compte), u"clé-2"_s);

    // Le service des vérifications est à part.
    EXPECT_EQ(trousseau.lire(Trousseau::serviceEssai(), compte), std::nullopt);
    trousseau.ecrire(u"essai"_s, Trousseau::serviceEssai(), compte, libelle);
    // Same account, other service: the service is part of the key, so the trial write leaves this
    // element alone.
    EXPECT_EQ(trousseau.lire(service, compte), u"clé-2"_s);
}

TEST_F(TrousseauSimule, LectureRefuseeLeveLeStatut)
{
    trousseau.ecrire(u"clé"_s, service, compte, libelle);
    for (const qint32 statut : {-25293, -128, -25291}) {
        // The element exists at this point, so the error comes from the imposed status and not
        // from absence.
        memoire.imposer({.lecture = statut});
        EXPECT_EQ(statutLeve([&] { trousseau.lire(service, compte); }), statut);
    }
    // Réussi sans données : une erreur aussi, de statut 0.
    memoire.imposer({.lectureSansDonnees = true});
    EXPECT_EQ(statutLeve([&] { trousseau.lire(service, compte); }), 0);
}

TEST_F(TrousseauSimule, OctetsQuiNeSontPasDuTexte)
{
    // Placed directly because ecrire takes a QString. The bytes FF and FE never occur in valid
    // UTF-8, and the read answers as if nothing were stored instead of throwing.
    memoire.deposer(Trousseau::base(service, compte), {QByteArray("\xff\xfe", 2), libelle});
    EXPECT_EQ(trousseau.lire(service, compte), std::nullopt);
}

TEST_F(TrousseauSimule, EcritureRefusee)
{
    // Mise à jour refusée : rien n'est ajouté.
    memoire.imposer({.miseAJour = -25293});
    // The store is empty, yet the update status comes back: ecrire tries the update first and adds
    // only when the element is absent.
    EXPECT_EQ(statutLeve([&] { trousseau.ecrire(u"clé"_s, service, compte, libelle); }), -25293);
    EXPECT_EQ(memoire.element(Trousseau::base(service, compte)), std::nullopt);

    // Élément absent et ajout refusé.
    memoire.imposer({.ajout = -25291});
    // Here the update finds nothing and the addition is refused. Getting -25291 also shows that
    // the earlier -25293 no longer applies.
    EXPECT_EQ(statutLeve([&] { trousseau.ecrire(u"clé"_s, service, compte, libelle); }), -25291);
    EXPECT_EQ(memoire.element(Trousseau::base(service, compte)), std::nullopt);
}

TEST_F(TrousseauSimule, AucunSecretAuJournal)
{
    const QString secret = u"jeton-tres-secret-5519"_s;
    // The capture must begin before the first write, so that it covers the successful calls as
    // well as the refused ones below.
    Journal::Capture capture;
    trousseau.ecrire(secret, service, compte, libelle);
    EXPECT_EQ(trousseau.lire(service, compte), secret);
    memoire.echouerPartout(-25293);
    EXPECT_THROW(trousseau.ecrire(secret, service, compte, libelle), Trousseau::Erreur);
    EXPECT_THROW(trousseau.lire(service, compte), Trousseau::Erreur);
    EXPECT_FALSE(capture.mentionne(secret));
}
