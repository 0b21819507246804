#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Linux/MotsDePasseSecretService.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"
#include "commun/BusPrive.h"
#include "commun/SecretServiceFactice.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using plateforme::MotsDePasse;
using plateforme::MotsDePasseMemoire;
using plateforme::MotsDePasseSecretService;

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

// Sans bus de session, ou sur un bus où aucun fournisseur ne répond, chaque appel dit que personne ne répond ;
// aucun secret ne part dans un fichier en clair ni dans le journal.
TEST(MotsDePasseSecretService, SansFournisseurChaqueAppelDitQuePersonneNeRepond)
{
    BusPrive bus;
    ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    const QString sansBus = u"unix:path="_s + maison.filePath(u"pas-de-bus"_s);
    qputenv("HOME", QFile::encodeName(maison.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(maison.filePath(u"config"_s)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(maison.filePath(u"donnees"_s)));

    const QByteArray secret = "cle-tres-secrete-8812";
    const MotsDePasse::Requete requete{u"fr.pimlet.Pimlet.essai"_s, u"relais"_s};
    for (const QString &adresse : {sansBus, bus.adresse()}) {
        SCOPED_TRACE(adresse.toStdString());
        corvane::Journal::Capture capture;
        MotsDePasseSecretService trousseau(adresse);

        EXPECT_EQ(trousseau.ajouter(requete, secret, u"Pimlet : clé d'accès à l'assistant"_s),
                  MotsDePasse::indisponible);
        const auto lecture = trousseau.lire(requete);
        EXPECT_EQ(lecture.statut, MotsDePasse::indisponible);
        EXPECT_EQ(lecture.donnees, std::nullopt);
        EXPECT_EQ(trousseau.mettreAJour(requete, secret), MotsDePasse::indisponible);
        EXPECT_EQ(trousseau.supprimer(requete), MotsDePasse::indisponible);
        EXPECT_EQ(MotsDePasse::cause(lecture.statut), MotsDePasse::Cause::aucunFournisseur);

        // Dit au journal détaillé seulement : l'appelant le dit à l'utilisateur.
        ASSERT_FALSE(capture.lignes().isEmpty());
        EXPECT_TRUE(capture.mentionne(u"trousseau : écriture refusée"));
        for (const auto &ligne : capture.lignes())
            EXPECT_EQ(ligne.niveau, QtInfoMsg) << ligne.message.toStdString();
        EXPECT_FALSE(capture.mentionne(QString::fromLatin1(secret)));
    }
    QDirIterator fichiers(maison.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    EXPECT_FALSE(fichiers.hasNext()) << fichiers.next().toStdString();
}

namespace {

// Un bus à l'essai avec un fournisseur de secrets dessus, et le trousseau qui lui parle.
class MotsDePasseSurLeBus : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.demarrer()) << "dbus-daemon manque (scripts/install-deps)";
        surLeBus = std::make_unique<secretServiceFactice::SurLeBus>(bus);
        ASSERT_TRUE(surLeBus->inscrit());
        trousseau = std::make_unique<MotsDePasseSecretService>(bus.adresse());
    }

    void TearDown() override
    {
        trousseau.reset();
        surLeBus.reset();
    }

    secretServiceFactice::Fournisseur &fournisseur() { return surLeBus->fournisseur; }

    // Le seul élément du fournisseur.
    secretServiceFactice::Element seul()
    {
        const auto elements = fournisseur().elements();
        EXPECT_EQ(elements.size(), 1u);
        return elements.empty() ? secretServiceFactice::Element{} : elements.begin()->second;
    }

    BusPrive bus;
    std::unique_ptr<secretServiceFactice::SurLeBus> surLeBus;
    std::unique_ptr<MotsDePasseSecretService> trousseau;
    const MotsDePasse::Requete requete{u"fr.pimlet.Pimlet.essai"_s, u"relais"_s};
};

} // namespace

TEST_F(MotsDePasseSurLeBus, EcritLitMetAJourEtEfface)
{
    EXPECT_EQ(trousseau->lire(requete).statut, MotsDePasse::introuvable);
    EXPECT_EQ(trousseau->mettreAJour(requete, "x"), MotsDePasse::introuvable);
    EXPECT_EQ(trousseau->supprimer(requete), MotsDePasse::introuvable);

    ASSERT_EQ(trousseau->ajouter(requete, "clé-1", u"Pimlet : clé d'accès à l'assistant"_s), MotsDePasse::reussi);
    // Le libellé est celui qu'on lit dans un gestionnaire de trousseau ; le secret, du texte tel quel.
    const secretServiceFactice::Attributs attendus{
        {u"server"_s, requete.service}, {u"user"_s, requete.compte}, {u"type"_s, u"plaintext"_s}};
    EXPECT_EQ(seul(), (secretServiceFactice::Element{u"Pimlet : clé d'accès à l'assistant"_s, attendus,
                                                     QByteArray("clé-1"), u"text/plain"_s}));
    EXPECT_EQ(trousseau->lire(requete).donnees, QByteArray("clé-1"));
    // Un autre compte du même service est un autre élément.
    EXPECT_EQ(trousseau->lire({requete.service, u"autre"_s}).statut, MotsDePasse::introuvable);

    // La mise à jour garde le libellé.
    ASSERT_EQ(trousseau->mettreAJour(requete, "clé-2"), MotsDePasse::reussi);
    EXPECT_EQ(seul().libelle, u"Pimlet : clé d'accès à l'assistant"_s);
    EXPECT_EQ(trousseau->lire(requete).donnees, QByteArray("clé-2"));

    // Des octets qui ne sont pas du texte passent en base64, et reviennent tels quels.
    const QByteArray octets("\xff\x00\xfe", 3);
    ASSERT_EQ(trousseau->mettreAJour(requete, octets), MotsDePasse::reussi);
    EXPECT_EQ(seul().attributs.value(u"type"_s), u"base64"_s);
    EXPECT_EQ(trousseau->lire(requete).donnees, octets);

    EXPECT_EQ(trousseau->supprimer(requete), MotsDePasse::reussi);
    EXPECT_TRUE(fournisseur().elements().empty());
    EXPECT_EQ(trousseau->lire(requete).statut, MotsDePasse::introuvable);
}

// Un élément écrit par une version précédente (mêmes attributs, son propre libellé) se lit et se met à jour.
TEST_F(MotsDePasseSurLeBus, LesElementsDesVersionsPrecedentesSeRetrouvent)
{
    fournisseur().deposer(u"ancien"_s,
                          {u"fr.pimlet.Pimlet.essai"_s,
                           {{u"server"_s, requete.service}, {u"user"_s, requete.compte}, {u"type"_s, u"plaintext"_s}},
                           "ancienne-clé",
                           u"text/plain"_s});
    EXPECT_EQ(trousseau->lire(requete).donnees, QByteArray("ancienne-clé"));
    ASSERT_EQ(trousseau->mettreAJour(requete, "nouvelle"), MotsDePasse::reussi);
    EXPECT_EQ(seul().valeur, QByteArray("nouvelle"));
}

// Verrouillé, le trousseau montre son invite : acceptée, l'appel aboutit ; abandonnée, il dit le refus.
TEST_F(MotsDePasseSurLeBus, UnTrousseauVerrouilleDemandeSonDeverrouillage)
{
    ASSERT_EQ(trousseau->ajouter(requete, "clé", u"Pimlet : clé d'accès à l'assistant"_s), MotsDePasse::reussi);

    fournisseur().verrouiller(true);
    const auto refusee = trousseau->lire(requete);
    EXPECT_EQ(refusee.statut, MotsDePasse::annuleParUtilisateur);
    EXPECT_EQ(MotsDePasse::cause(refusee.statut), MotsDePasse::Cause::deverrouillageRefuse);
    EXPECT_EQ(trousseau->ajouter(requete, "autre", u"libellé"_s), MotsDePasse::annuleParUtilisateur);
    EXPECT_EQ(trousseau->supprimer(requete), MotsDePasse::annuleParUtilisateur);
    EXPECT_EQ(fournisseur().invitesMontrees(), 3);
    EXPECT_EQ(seul().valeur, QByteArray("clé"));

    fournisseur().verrouiller(false);
    EXPECT_EQ(trousseau->lire(requete).donnees, QByteArray("clé"));
    EXPECT_EQ(fournisseur().invitesMontrees(), 4);
    EXPECT_FALSE(fournisseur().verrouillee());
}

TEST_F(MotsDePasseSurLeBus, UnRefusDuFournisseurDitSaCause)
{
    const struct
    {
        QString erreur;
        qint32 statut;
        MotsDePasse::Cause cause;
    } cas[] = {
        {u"org.freedesktop.DBus.Error.AccessDenied"_s, MotsDePasse::accesRefuse, MotsDePasse::Cause::refusFournisseur},
        {u"org.example.Coffre.Error.Refus"_s, MotsDePasse::accesRefuse, MotsDePasse::Cause::refusFournisseur},
        {u"org.freedesktop.DBus.Error.UnknownMethod"_s, MotsDePasse::erreurInterne,
         MotsDePasse::Cause::reponseInattendue},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.erreur.toStdString());
        fournisseur().refuser(c.erreur);
        const auto lecture = trousseau->lire(requete);
        EXPECT_EQ(lecture.statut, c.statut);
        EXPECT_EQ(MotsDePasse::cause(lecture.statut), c.cause);
        EXPECT_EQ(trousseau->ajouter(requete, "clé", u"libellé"_s), c.statut);
    }
}

// Un fournisseur dont la collection par défaut ne se crée jamais, malgré l'invite acceptée : un seul nouvel essai
// après l'invite, puis la réponse est dite inattendue.
TEST_F(MotsDePasseSurLeBus, UneCollectionQuiNeSeCreeJamaisEstUneReponseInattendue)
{
    fournisseur().creerSansFin();
    const qint32 statut = trousseau->ajouter(requete, "clé", u"libellé"_s);
    EXPECT_EQ(statut, MotsDePasse::erreurInterne);
    EXPECT_EQ(MotsDePasse::cause(statut), MotsDePasse::Cause::reponseInattendue);
    EXPECT_EQ(fournisseur().invitesMontrees(), 1);
    EXPECT_TRUE(fournisseur().elements().empty());
}

// Une invite à laquelle personne ne répond est retirée au bout de sa borne, et vaut un déverrouillage refusé.
TEST_F(MotsDePasseSurLeBus, UneInviteSansReponseEstRetireeAuBoutDeSaBorne)
{
    ASSERT_EQ(trousseau->ajouter(requete, "clé", u"libellé"_s), MotsDePasse::reussi);
    fournisseur().verrouiller(false);
    fournisseur().retenirInvites();
    // La borne, injectée nulle : l'essai n'attend pas le temps de taper un mot de passe.
    MotsDePasseSecretService presse(bus.adresse(), {.invite = std::chrono::milliseconds(0)});

    const auto lecture = presse.lire(requete);
    EXPECT_EQ(lecture.statut, MotsDePasse::annuleParUtilisateur);
    EXPECT_EQ(MotsDePasse::cause(lecture.statut), MotsDePasse::Cause::deverrouillageRefuse);
    EXPECT_EQ(fournisseur().invitesMontrees(), 1);
    EXPECT_TRUE(borne::attendreQue([&] { return fournisseur().invitesRetirees() == 1; }));
    EXPECT_TRUE(fournisseur().verrouillee());
}

// Un fournisseur qui ne répond plus coûte la borne d'un appel, et se dit absent.
TEST_F(MotsDePasseSurLeBus, UnFournisseurMuetSeDitAbsentAuBoutDeLaBorneDUnAppel)
{
    fournisseur().seTaire();
    MotsDePasseSecretService presse(bus.adresse(), {.appel = std::chrono::milliseconds(1)});
    EXPECT_EQ(presse.lire(requete).statut, MotsDePasse::indisponible);
    EXPECT_EQ(presse.ajouter(requete, "clé", u"libellé"_s), MotsDePasse::indisponible);
    EXPECT_EQ(presse.supprimer(requete), MotsDePasse::indisponible);
    // Passée la borne, le dernier appel peut n'être pas encore arrivé chez le fournisseur.
    EXPECT_TRUE(borne::attendreQue([&] { return fournisseur().appels() == 3; }));
}

// Un secret au-delà de la borne n'est pas lu : la réponse est inattendue. Jusqu'à elle, il revient tel quel, comme
// la plus longue clé du programme, de 512 caractères de quatre octets, écrite en base64.
TEST_F(MotsDePasseSurLeBus, UnSecretDemesureEstUneReponseInattendue)
{
    constexpr qsizetype borneSecret = MotsDePasseSecretService::tailleMaxSecret;
    const struct
    {
        const char *nom;
        QByteArray valeur;
        QString type;
        qint32 statut;
    } cas[] = {
        {"clé de 512 caractères de quatre octets, en base64", u"😀"_s.repeated(512).toUtf8().toBase64(), u"base64"_s,
         MotsDePasse::reussi},
        {"à la borne", QByteArray(borneSecret, 'a'), u"plaintext"_s, MotsDePasse::reussi},
        {"un octet de trop", QByteArray(borneSecret + 1, 'a'), u"plaintext"_s, MotsDePasse::erreurInterne},
        {"quatre mégaoctets", QByteArray(4 * 1024 * 1024, 'a'), u"plaintext"_s, MotsDePasse::erreurInterne},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        fournisseur().deposer(u"grand"_s,
                              {u"libellé"_s,
                               {{u"server"_s, requete.service}, {u"user"_s, requete.compte}, {u"type"_s, c.type}},
                               c.valeur,
                               u"text/plain"_s});
        const auto lecture = trousseau->lire(requete);
        EXPECT_EQ(lecture.statut, c.statut);
        if (c.statut == MotsDePasse::reussi)
            EXPECT_EQ(lecture.donnees, c.type == u"base64" ? QByteArray::fromBase64(c.valeur) : c.valeur);
        else
            EXPECT_EQ(lecture.donnees, std::nullopt);
    }
}

// Un fournisseur qui recopie le secret dans son erreur : le journal garde le nom de l'erreur et son message sur une
// ligne, nettoyé, coupé, sans le secret ni un morceau de lui.
TEST_F(MotsDePasseSurLeBus, LErreurDuFournisseurEstJourneeSansLeSecret)
{
    const QString secret = u"cle-tres-secrete-8812-zulu"_s;
    const QString nomErreur = u"org.example.Coffre.Error.Refus"_s;
    fournisseur().deposer(u"ancien"_s,
                          {u"libellé"_s,
                           {{u"server"_s, requete.service}, {u"user"_s, u"ancien"_s}, {u"type"_s, u"plaintext"_s}},
                           "avant",
                           u"text/plain"_s});
    fournisseur().refuserEcrituresEnRecopiant(nomErreur);
    const struct
    {
        const char *nom;
        std::function<qint32()> appel;
    } cas[] = {
        {"écriture", [&] { return trousseau->ajouter(requete, secret.toUtf8(), u"libellé"_s); }},
        {"mise à jour",
         [&] {
             return trousseau->mettreAJour({requete.service, u"ancien"_s}, secret.toUtf8());
         }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        corvane::Journal::Capture capture;
        EXPECT_EQ(c.appel(), MotsDePasse::accesRefuse);
        ASSERT_EQ(capture.lignes().size(), 1);
        const QString ligne = capture.lignes().front().message;
        EXPECT_TRUE(ligne.contains(nomErreur + u" : valeur refusée : [secret] début : [secret]"_s))
            << ligne.toStdString();
        EXPECT_FALSE(ligne.contains(secret.left(secret.size() / 2)));
        EXPECT_FALSE(ligne.contains(u'\n'));
        EXPECT_FALSE(ligne.contains(u'\x1b'));
        EXPECT_TRUE(ligne.contains(u'…'));
        EXPECT_LT(ligne.size(), 400);
    }
}

// La lecture sans attente rend la main pendant que l'invite attend l'utilisateur, et finit à sa réponse.
TEST_F(MotsDePasseSurLeBus, UneLectureSansAttenteRendLaMainPendantLInvite)
{
    ASSERT_EQ(trousseau->ajouter(requete, "clé", u"libellé"_s), MotsDePasse::reussi);
    fournisseur().verrouiller(false);
    fournisseur().retenirInvites();

    QFuture<MotsDePasse::Lecture> lecture = trousseau->lireSansAttendre(requete);
    ASSERT_TRUE(borne::attendreQue([&] { return fournisseur().invitesMontrees() == 1; }));
    EXPECT_FALSE(lecture.isFinished());
    fournisseur().repondreAuxInvites(false);
    ASSERT_TRUE(borne::attendreQue([&] { return lecture.isFinished(); }));
    EXPECT_EQ(lecture.result().statut, MotsDePasse::reussi);
    EXPECT_EQ(lecture.result().donnees, QByteArray("clé"));
}

// Un fournisseur lent à chaque réponse : c'est l'opération entière qui tient dans la borne d'un appel, pas chacune de
// ses réponses. Chaque réponse arrive ici avant la borne ; deux à la suite la dépassent.
TEST_F(MotsDePasseSurLeBus, UneOperationEntiereTientDansLaBorneDUnAppel)
{
    // Posé sans appel : le fournisseur ne compte que ceux de l'essai.
    fournisseur().deposer(u"cle"_s,
                          {u"libellé"_s,
                           {{u"server"_s, requete.service}, {u"user"_s, requete.compte}, {u"type"_s, u"plaintext"_s}},
                           "clé",
                           u"text/plain"_s});
    fournisseur().retarder(std::chrono::seconds(1));
    MotsDePasseSecretService lent(bus.adresse(), {.appel = std::chrono::milliseconds(1500)});
    const struct
    {
        const char *nom;
        std::function<qint32()> appel;
    } cas[] = {
        {"lecture", [&] { return lent.lire(requete).statut; }},
        {"lecture sans attente", [&] { return lent.lireSansAttendre(requete).result().statut; }},
        {"mise à jour", [&] { return lent.mettreAJour(requete, "autre"); }},
        {"écriture sans attente", [&] { return lent.ecrireSansAttendre(requete, "autre", u"libellé"_s).result(); }},
        {"suppression", [&] { return lent.supprimer(requete); }},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        const int avant = fournisseur().appels();
        EXPECT_EQ(c.appel(), MotsDePasse::indisponible);
        // La recherche a eu sa réponse ; l'appel suivant n'a eu que le reste de la borne.
        EXPECT_EQ(fournisseur().appels() - avant, 2);
    }
}

// Les appels sans attente se font dans l'ordre de leurs demandes, même quand le premier attend une invite de
// déverrouillage : les suivants ne commencent qu'après lui.
TEST_F(MotsDePasseSurLeBus, LesAppelsSansAttenteSeFontDansLOrdreDeLeursDemandes)
{
    ASSERT_EQ(trousseau->ajouter(requete, "clé", u"libellé"_s), MotsDePasse::reussi);
    fournisseur().verrouiller(false);
    fournisseur().retenirInvites();

    const QFuture<MotsDePasse::Lecture> lecture = trousseau->lireSansAttendre(requete);
    const QFuture<qint32> ecriture = trousseau->ecrireSansAttendre(requete, "nouvelle", u"autre libellé"_s);
    const QFuture<MotsDePasse::Lecture> relue = trousseau->lireSansAttendre(requete);
    const QFuture<qint32> suppression = trousseau->supprimerSansAttendre(requete);
    const QFuture<MotsDePasse::Lecture> apres = trousseau->lireSansAttendre(requete);
    const QFuture<qint32> creation = trousseau->ecrireSansAttendre(requete, "créée", u"nouveau libellé"_s);
    ASSERT_TRUE(borne::attendreQue([&] { return fournisseur().invitesMontrees() == 1; }));
    EXPECT_FALSE(ecriture.isFinished());
    fournisseur().repondreAuxInvites(false);
    ASSERT_TRUE(borne::attendreQue([&] { return creation.isFinished(); }));

    EXPECT_EQ(lecture.result().donnees, QByteArray("clé"));
    EXPECT_EQ(ecriture.result(), MotsDePasse::reussi);
    EXPECT_EQ(relue.result().donnees, QByteArray("nouvelle"));
    EXPECT_EQ(suppression.result(), MotsDePasse::reussi);
    EXPECT_EQ(apres.result().statut, MotsDePasse::introuvable);
    EXPECT_EQ(creation.result(), MotsDePasse::reussi);
    EXPECT_EQ(seul().valeur, QByteArray("créée"));
    EXPECT_EQ(seul().libelle, u"nouveau libellé"_s);
    EXPECT_EQ(fournisseur().invitesMontrees(), 1);
}
