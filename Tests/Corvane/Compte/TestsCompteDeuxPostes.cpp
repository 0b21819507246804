// Deux ordinateurs, un compte : le vrai transport HTTP face au serveur des comptes joué en boucle locale.
// Les minuteries du compte (délai après une modification, rythme de 60 s) restent au temps virtuel.
#include "CorvaneCore/Fondations/Localisation.h"
#include "MachineEssai.h"
#include "Plateforme/Linux/TransportQt.h"
#include "Plateforme/TransportHttp.h"
#include "ServeurCompte.h"
#include "commun/Patience.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Etape = Compte::Etape;
using Issue = MoteurSynchro::Issue;

namespace {

const QString adresseLea = u"lea@exemple.fr"_s;

// Le vrai transport, qui compte, par jeton porté, les appels partis et ceux dont la réponse, ou l'échec, est
// revenue : ce qui n'arrive qu'au retour d'une réponse a eu sa chance quand tous sont revenus.
class TransportSuivi final : public plateforme::TransportHttp
{
public:
    QCoro::Task<plateforme::ReponseHttp> envoyer(plateforme::RequeteHttp requete,
                                                 plateforme::Annulation annulation) override
    {
        const QByteArray porte = requete.entete("Authorization").value_or(QByteArray());
        ++partis_[porte];
        // L'appel est nommé : g++ 12 détruit deux fois les temporaires d'un co_await qui lève.
        QCoro::Task<plateforme::ReponseHttp> appel = reel_.envoyer(std::move(requete), std::move(annulation));
        std::optional<plateforme::ReponseHttp> reponse;
        std::exception_ptr echec;
        try {
            reponse = co_await appel;
        } catch (...) {
            echec = std::current_exception();
        }
        ++revenus_[porte];
        if (echec)
            std::rethrow_exception(echec);
        co_return std::move(*reponse);
    }

    int partis(const QString &jeton) const { return partis_.value(porte(jeton)); }
    bool tousRevenus(const QString &jeton) const { return revenus_.value(porte(jeton)) == partis_.value(porte(jeton)); }

private:
    static QByteArray porte(const QString &jeton) { return "Bearer " + jeton.toUtf8(); }

    plateforme::TransportQt reel_;
    QHash<QByteArray, int> partis_;
    QHash<QByteArray, int> revenus_;
};

struct Bureau
{
    Bureau()
        : langue(LangueInterface::fr)
        , temps(QDateTime::currentDateTimeUtc())
        , a(serveur.adresse(), transport, temps, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s, u"Poste A"_s)
        , b(serveur.adresse(), transport, temps, u"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"_s, u"Poste B"_s)
    {}

    // Connexion par le code reçu, jusqu'à la fin de la première passe.
    void connecter(MachineEssai &machine)
    {
        avant.reset();
        Compte &compte = *machine.compte;
        compte.definirAdresseSaisie(adresseLea);
        compte.demanderCode();
        ASSERT_TRUE(borne::attendreQue([&] { return !compte.occupe(); }));
        ASSERT_EQ(compte.etape(), Etape::codeEnvoye(adresseLea));
        compte.definirCodeSaisi(serveur.codeEnvoye);
        compte.seConnecterParCode();
        ASSERT_TRUE(borne::attendreQue([&] { return !compte.occupe(); }));
        ASSERT_EQ(compte.etape(), Etape::connecte(adresseLea)) << compte.message().value_or(QString()).toStdString();
        ASSERT_TRUE(passeFinie(machine));
    }

    // La passe en cours ou demandée s'est finie.
    [[nodiscard]] bool passeFinie(MachineEssai &machine)
    {
        return borne::attendreQue([&] {
            const auto &issue = machine.compte->derniereIssue();
            return issue && issue->cas == Issue::Cas::faite && !passeAttendue(machine);
        });
    }
    // Une passe dont le résultat n'est pas encore noté : la date de la dernière n'a pas bougé.
    bool passeAttendue(MachineEssai &machine) { return machine.compte->derniereSynchro() == avant; }

    // Demande une passe et attend qu'elle soit notée.
    [[nodiscard]] bool synchroniser(MachineEssai &machine)
    {
        avant = machine.compte->derniereSynchro();
        // La date d'une passe est à la seconde : l'horloge virtuelle avance pour la distinguer.
        temps.avancer(1s);
        machine.compte->synchroniser(false);
        return passeFinie(machine);
    }

    static bool tient(const MachineEssai &machine, const QString &mot)
    {
        for (const RaccourciPerso &r : machine.raccourcis->carnet().raccourcis) {
            if (r.mot == mot)
                return true;
        }
        return false;
    }

    RemplacementLocalisation langue;
    plateforme::TempsVirtuel temps;
    ServeurCompte serveur;
    TransportSuivi transport;
    MachineEssai a;
    MachineEssai b;
    std::optional<QDateTime> avant;
};

} // namespace

TEST(CompteDeuxPostes, UnRaccourciVoyageDUnPosteALAutreEtSaSuppressionRevient)
{
    Bureau bureau;
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.a));
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.b));
    ASSERT_NE(bureau.a.appareil, bureau.b.appareil);
    EXPECT_EQ(bureau.serveur.appareils.size(), 2);

    // Fait sur A : la passe part deux secondes après la modification.
    const RaccourciPerso doc{QUuid::createUuid(),
                             u"doc"_s,
                             u"Documentation"_s,
                             RaccourciPerso::Genre::adresse,
                             u"https://doc.exemple.fr/?q={query}"_s,
                             true,
                             std::nullopt,
                             std::nullopt};
    ASSERT_FALSE(bureau.a.raccourcis->enregistrer(doc));
    bureau.avant = bureau.a.compte->derniereSynchro();
    bureau.temps.avancer(2s);
    ASSERT_TRUE(bureau.passeFinie(bureau.a));

    // B le reçoit à sa passe.
    EXPECT_FALSE(Bureau::tient(bureau.b, u"doc"_s));
    ASSERT_TRUE(bureau.synchroniser(bureau.b));
    ASSERT_TRUE(Bureau::tient(bureau.b, u"doc"_s));
    EXPECT_NE(bureau.b.raccourcis->carnet().parId(doc.id), nullptr);
    EXPECT_EQ(bureau.b.compte->ligneSynchro(), u"Vos raccourcis sont synchronisés avec 1 autre ordinateur."_s);

    // Supprimé sur B : la suppression revient sur A.
    bureau.b.raccourcis->supprimer(doc.id);
    bureau.avant = bureau.b.compte->derniereSynchro();
    bureau.temps.avancer(2s);
    ASSERT_TRUE(bureau.passeFinie(bureau.b));
    ASSERT_TRUE(bureau.synchroniser(bureau.a));
    EXPECT_FALSE(Bureau::tient(bureau.a, u"doc"_s));
    EXPECT_EQ(bureau.a.raccourcis->carnet().parId(doc.id), nullptr);

    // Le fichier des raccourcis de A a été copié avant sa première synchro.
    const QStringList copies = QDir(bureau.a.dossier).entryList({u"raccourcis.json.avant-synchro-*"_s}, QDir::Files);
    EXPECT_EQ(copies.size(), 1);
}

TEST(CompteDeuxPostes, UnPosteRecopieDepuisUnAutreEstDeconnecteAvecLeMessage)
{
    Bureau bureau;
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.a));

    // C : le dossier et le trousseau de A sur une autre machine.
    MachineEssai c(bureau.serveur.adresse(), bureau.transport, bureau.temps, u"cccccccccccccccccccccccccccccccc"_s,
                   u"Poste C"_s);
    for (const QString &nom : QDir(bureau.a.dossier).entryList(QDir::Files)) {
        QFile::remove(c.fichier(nom));
        ASSERT_TRUE(QFile::copy(bureau.a.fichier(nom), c.fichier(nom)));
    }
    const plateforme::MotsDePasse::Requete session{MachineEssai::service, u"session-pimlet"_s};
    c.trousseau.deposer(session, *bureau.a.trousseau.element(session));
    c.demarrer();
    c.compte->reprendre();

    EXPECT_EQ(c.compte->etape(), Etape::deconnecte());
    EXPECT_EQ(c.compte->message(),
              u"Cet ordinateur a été recopié depuis un autre. Reconnectez-vous pour synchroniser ses raccourcis."_s);
    EXPECT_FALSE(c.trousseau.element(session));
    EXPECT_FALSE(QFile::exists(c.fichier(Compte::nomEtat)));
    // A n'en souffre pas.
    EXPECT_EQ(bureau.a.compte->etape(), Etape::connecte(adresseLea));
    EXPECT_TRUE(QFile::exists(bureau.a.fichier(Compte::nomEtat)));
}

TEST(CompteDeuxPostes, SeDeconnecterHorsLigneEstImmediat)
{
    Bureau bureau;
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.a));
    // Le serveur coupe chaque connexion sans répondre, comme un réseau perdu.
    bool coupee = false;
    bureau.serveur.incident = [&](const ServeurCompte::Recue &) {
        ServeurCompte::Reponse reponse;
        reponse.brut = QByteArray();
        coupee = true;
        return std::optional(reponse);
    };
    const QString jeton = *bureau.a.jeton();
    const int partis = bureau.transport.partis(jeton);
    bureau.a.compte->seDeconnecter();
    EXPECT_EQ(bureau.a.compte->etape(), Etape::deconnecte());
    EXPECT_FALSE(bureau.a.compte->synchroActive());
    EXPECT_FALSE(bureau.a.jeton());
    EXPECT_FALSE(QFile::exists(bureau.a.fichier(Compte::nomEtat)));
    EXPECT_FALSE(bureau.a.compte->occupe());
    // L'échec de la fermeture sur le serveur n'est pas rapporté.
    ASSERT_TRUE(borne::attendreQue([&] { return coupee; }));
    // Un échec rapporté le serait au retour de l'appel.
    ASSERT_TRUE(borne::attendreQue(
        [&] { return bureau.transport.partis(jeton) > partis && bureau.transport.tousRevenus(jeton); }));
    EXPECT_EQ(bureau.a.compte->message(), std::nullopt);
    EXPECT_EQ(bureau.a.compte->etape(), Etape::deconnecte());
}

TEST(CompteDeuxPostes, UneReponseTardiveDUneAncienneSessionNeChangeRien)
{
    Bureau bureau;
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.a));
    const QString ancien = *bureau.a.jeton();
    // Le serveur répond tard, et par un refus, à ce qui porte l'ancien jeton.
    bool repondu = false;
    bureau.serveur.incident = [&](const ServeurCompte::Recue &recue) -> std::optional<ServeurCompte::Reponse> {
        if (recue.entete("Authorization") != "Bearer " + ancien.toUtf8() || recue.methode != "GET")
            return std::nullopt;
        ServeurCompte::Reponse reponse(401, R"({"erreur":"session_invalide"})", {{"Content-Type", "application/json"}});
        reponse.apres = 300ms;
        repondu = true;
        return reponse;
    };
    bureau.a.compte->synchroniser(false);
    bureau.a.compte->actualiser();
    ASSERT_TRUE(borne::attendreQue([&] { return repondu; }));
    bureau.a.compte->seDeconnecter();
    bureau.avant.reset();
    ASSERT_NO_FATAL_FAILURE(bureau.connecter(bureau.a));
    const QString nouveau = *bureau.a.jeton();
    ASSERT_NE(nouveau, ancien);
    const auto issue = bureau.a.compte->derniereIssue();

    // Les refus de l'ancienne session arrivent, et sont jetés.
    ASSERT_TRUE(borne::attendreQue([&] { return bureau.transport.tousRevenus(ancien); }));
    EXPECT_EQ(bureau.a.compte->etape(), Etape::connecte(adresseLea));
    EXPECT_EQ(bureau.a.jeton(), nouveau);
    EXPECT_EQ(bureau.a.compte->message(), std::nullopt);
    EXPECT_EQ(bureau.a.compte->derniereIssue(), issue);
}
