// La page du compte sans écran : le compte parle au serveur des comptes joué en mémoire derrière le transport
// simulé, en temps virtuel (chaque appel dure 100 ms).
#include "Corvane/Compte/MachineEssai.h"
#include "Corvane/Compte/ServeurCompte.h"
#include "Corvane/Reglages/Compte/ModeleReglagesCompte.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/TransportSimule.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::TransportSimule;
using Partie = ModeleReglagesCompte::Partie;
using Champ = ModeleReglagesCompte::Champ;

namespace {

// The virtual clock starts at this fixed UTC instant, and the same value serves as a last
// synchronisation date in the tests below, so elapsed times come out the same on every run.
const QDateTime departPageCompte = QDateTime::fromString(u"2024-05-01T10:00:00Z"_s, Qt::ISODate);
const QString adressePageCompte = u"lea@exemple.fr"_s;

// Un ordinateur connecté au serveur joué en mémoire, et le modèle de la page sur son compte.
struct BancPageCompte
{
    // Members are built in declaration order, whatever this list says: langue and serveur use
    // their defaults, and serveur must exist before machine because its address is passed to it.
    BancPageCompte()
        : temps(departPageCompte)
        , transport(temps)
        , machine(serveur.adresse(), transport, temps, u"0123456789abcdef0123456789abcdef"_s, u"Poste de Léa"_s)
    {
        // The script captures this, so the bench must stay where it was built; the tests keep it
        // as a local variable. Each request is copied into the server's own format and answered by
        // repondre, with a delay of 100 ms. Advancing the clock by 1 s therefore leaves room for
        // about ten calls in a row.
        transport.scripter([this](const plateforme::RequeteHttp &requete) {
            ServeurCompte::Recue recue;
            recue.methode = requete.methode;
            recue.chemin = requete.adresse.path();
            // The query stays percent-encoded, whereas path() decodes by default, so the server
            // receives the two in different forms.
            recue.requete = requete.adresse.query(QUrl::FullyEncoded);
            recue.entetes = requete.entetes;
            recue.corps = requete.corps;
            const ServeurCompte::Reponse reponse = serveur.repondre(recue);
            return TransportSimule::Issue::reponse(reponse.statut, reponse.corps, reponse.entetes, 100ms);
        });
        modele = std::make_unique<ModeleReglagesCompte>(*machine.compte);
    }

    Compte &compte() { return *machine.compte; }
    // Counts what the transport has recorded. Tests compare this number to prove that an action
    // was settled without the server.
    qsizetype requetes() const { return transport.requetes().size(); }

    // Adresse, code, connecté : la page passe par ses trois parties.
    void seConnecter()
    {
        // The ASSERT at the end only leaves this helper: on failure the calling test carries on,
        // with the failure recorded.
        compte().definirAdresseSaisie(adressePageCompte);
        modele->demanderCode();
        temps.avancer(1s);
        // The code is read after the first advance, once the server has answered the request and
        // the account is waiting for a code.
        compte().definirCodeSaisi(serveur.codeEnvoye);
        modele->seConnecter();
        temps.avancer(1s);
        ASSERT_EQ(modele->partie(), Partie::connecte);
    }

    // Declared first, so French is in place before the account and the model are built and stays
    // until they are destroyed; the expected texts are French literals.
    RemplacementLocalisation langue{LangueInterface::fr};
    plateforme::TempsVirtuel temps;
    ServeurCompte serveur;
    TransportSimule transport;
    MachineEssai machine;
    // Declared last and so destroyed first, because the model works on the account held by
    // machine.
    std::unique_ptr<ModeleReglagesCompte> modele;
};

} // namespace

TEST(ModeleReglagesCompte, DeconnectePuisCodeEnvoyePuisConnecte)
{
    BancPageCompte banc;
    ModeleReglagesCompte &modele = *banc.modele;
    // Aucun champ au départ ; la page qui paraît met le clavier dans l'adresse.
    EXPECT_EQ(modele.champ(), std::nullopt);
    modele.apparaitre();
    EXPECT_EQ(modele.partie(), Partie::connexion);
    EXPECT_EQ(modele.champ(), Champ::adresse);
    EXPECT_EQ(modele.noteConnexion(),
              u"Vous recevez un code à 6 chiffres par mail. Aucun mot de passe n'est à retenir."_s);
    EXPECT_EQ(modele.explicationCompte(), std::nullopt);
    EXPECT_FALSE(modele.peutRecevoirCode());
    EXPECT_TRUE(modele.actif());

    // The spy starts after apparaitre, so it counts only later changes: one to the code, one to
    // connected, one back to the connection. The refused code adds none, hence 3 at the end.
    QSignalSpy parties(&modele, &ModeleReglagesCompte::partieChangee);
    banc.compte().definirAdresseSaisie(u" Lea@Exemple.fr\n"_s);
    EXPECT_TRUE(modele.peutRecevoirCode());
    modele.demanderCode();
    // Toute la page attend la réponse.
    EXPECT_FALSE(modele.actif());
    banc.temps.avancer(1s);
    EXPECT_TRUE(modele.actif());
    EXPECT_EQ(parties.size(), 1);
    EXPECT_EQ(modele.partie(), Partie::code);
    EXPECT_EQ(modele.champ(), Champ::code);
    EXPECT_EQ(modele.noteConnexion(),
              u"Un code vous a été envoyé à lea@exemple.fr. Il reste valable 10 minutes. Vous pouvez aussi cliquer "
              u"sur « Se connecter à Pimlet » dans le mail."_s);
    EXPECT_FALSE(modele.peutSeConnecter());

    // Un mauvais code : l'erreur sous la page, le code tapé gardé.
    banc.compte().definirCodeSaisi(u"654 321"_s);
    // "654 321" has six digits once the space is ignored, so the refusal comes from the server and
    // not from the format check.
    modele.seConnecter();
    banc.temps.avancer(1s);
    EXPECT_EQ(modele.partie(), Partie::code);
    EXPECT_EQ(modele.message(), u"Ce code n'est pas le bon. Vérifiez le dernier mail reçu."_s);
    EXPECT_EQ(banc.compte().codeSaisi(), u"654 321"_s);

    banc.compte().definirCodeSaisi(banc.serveur.codeEnvoye);
    modele.seConnecter();
    // Checked before the clock moves: the old error disappears when the new attempt leaves, not
    // when its answer arrives.
    EXPECT_EQ(modele.message(), std::nullopt);
    banc.temps.avancer(1s);
    EXPECT_EQ(modele.partie(), Partie::connecte);
    EXPECT_EQ(modele.champ(), std::nullopt);
    EXPECT_EQ(modele.noteConnexion(), std::nullopt);
    EXPECT_EQ(modele.explicationCompte(), u"Cet ordinateur est connecté au compte lea@exemple.fr."_s);
    EXPECT_EQ(modele.noteSynchro(),
              u"Vos raccourcis sont gardés sur votre compte. Aucun autre ordinateur n'y est encore relié."_s);
    // Le serveur connaît le nom de cet ordinateur depuis son premier dépôt : la page qui reparaît le lit.
    modele.apparaitre();
    banc.temps.avancer(1s);
    const QList<ModeleReglagesCompte::LigneAppareil> lignes = modele.lignesAppareils(banc.temps.maintenant());
    ASSERT_EQ(lignes.size(), 1);
    EXPECT_EQ(lignes[0].titre, u"Poste de Léa (cet ordinateur)"_s);
    EXPECT_FALSE(lignes[0].retirable);

    modele.seDeconnecter();
    // No advance is needed here: the page returns to the connection at once, without waiting for
    // the server's answer.
    EXPECT_EQ(modele.partie(), Partie::connexion);
    EXPECT_EQ(modele.champ(), Champ::adresse);
    EXPECT_EQ(parties.size(), 3);
    // La déconnexion part aussi vers le serveur : sa réponse revient avant la fin de l'essai.
    banc.temps.avancer(1s);
}

// Le bouton et la demande rognent l'adresse par la même règle ; Entrée dans le champ demande quand même, et
// le compte refuse une adresse blanche sans le serveur.
TEST(ModeleReglagesCompte, UneAdresseBlancheLaisseLeBoutonInactifEtEntreeSeFaitRefuser)
{
    BancPageCompte banc;
    // The third value holds a line separator, an ideographic space and a no-break space: trimming
    // only ASCII blanks would let it through.
    for (const QString &blanche : {u"   "_s, u"\t\n"_s, u"\u2028\u3000\u00A0"_s}) {
        banc.compte().definirAdresseSaisie(blanche);
        EXPECT_FALSE(banc.modele->peutRecevoirCode()) << blanche.toStdString();
        banc.modele->demanderCode();
        banc.temps.avancer(1s);
        EXPECT_EQ(banc.modele->message(), u"Cette adresse mail n'est pas valide."_s);
        EXPECT_EQ(banc.modele->partie(), Partie::connexion);
    }
    // Three requests were made through the model, one per blank address, and none reached the
    // transport.
    EXPECT_EQ(banc.requetes(), 0);
}

TEST(ModeleReglagesCompte, SeConnecterDemandeSixChiffresDeZeroANeuf)
{
    BancPageCompte banc;
    banc.compte().definirAdresseSaisie(adressePageCompte);
    banc.modele->demanderCode();
    banc.temps.avancer(1s);
    // Spaces and hyphens are ignored, then exactly six digits from 0 to 9 must remain. The last
    // two rows hold six characters that Unicode classes as decimal digits, so a test with
    // QChar::isDigit would wrongly accept them.
    const struct
    {
        QString code;
        bool permis;
    } cas[] = {
        {u"123456"_s, true},
        {u"123 456"_s, true},
        {u"12-34-56"_s, true},
        {u"12345"_s, false},
        {u"1234567"_s, false},
        {u"12345½"_s, false},
        {u"12345²"_s, false},
        {u"\u0661\u0662\u0663\u0664\u0665\u0666"_s, false},
        {u"\u06F1\u06F2\u06F3456"_s, false},
    };
    for (const auto &c : cas) {
        banc.compte().definirCodeSaisi(c.code);
        EXPECT_EQ(banc.modele->peutSeConnecter(), c.permis) << c.code.toStdString();
    }
}

TEST(ModeleReglagesCompte, ChangerDAdresseRendLeChampDeLAdresseAvecSonTexte)
{
    BancPageCompte banc;
    banc.compte().definirAdresseSaisie(adressePageCompte);
    banc.modele->demanderCode();
    banc.temps.avancer(1s);
    // A half-typed code, so that the test can tell the field that is emptied from the one that is
    // kept.
    banc.compte().definirCodeSaisi(u"12"_s);
    banc.modele->changerDAdresse();
    EXPECT_EQ(banc.modele->partie(), Partie::connexion);
    EXPECT_EQ(banc.modele->champ(), Champ::adresse);
    EXPECT_EQ(banc.compte().adresseSaisie(), adressePageCompte);
    EXPECT_EQ(banc.compte().codeSaisi(), QString());

    // « Renvoyer le code » : une nouvelle demande, la page reste sur le code.
    banc.modele->demanderCode();
    banc.temps.avancer(1s);
    banc.modele->demanderCode();
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.modele->partie(), Partie::code);
    EXPECT_EQ(banc.modele->message(), std::nullopt);
}

// This account is built directly in the connected state, so no exchange is scripted and the clock
// never moves. The services and the folder are declared before the account so that they outlive
// it.
TEST(ModeleReglagesCompte, LesOrdinateursDuCompte)
{
    const RemplacementLocalisation langue(LangueInterface::fr);
    plateforme::TempsVirtuel temps(departPageCompte);
    TransportSimule transport(temps);
    plateforme::MotsDePasseMemoire trousseau;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::IdentiteMachineSimulee machine;
    QTemporaryDir dossier;
    const Compte::Services services{temps, temps, trousseau, catalogue, machine};
    const auto compte = Compte::essai(Compte::Etape::connecte(adressePageCompte), departPageCompte, transport, services,
                                      dossier.path());
    ModeleReglagesCompte modele(*compte);

    // The note leaves out this computer: three lines in the list give two others.
    EXPECT_EQ(modele.noteSynchro(), u"Vos raccourcis sont synchronisés avec 2 autres ordinateurs."_s);
    const QList<ModeleReglagesCompte::LigneAppareil> lignes = modele.lignesAppareils(departPageCompte);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0].titre, u"camille-desktop (cet ordinateur)"_s);
    EXPECT_EQ(lignes[1].titre, u"office-pc"_s);
    EXPECT_EQ(lignes[2].titre, u"camille-laptop"_s);
    EXPECT_EQ((QList<bool>{lignes[0].retirable, lignes[1].retirable, lignes[2].retirable}),
              (QList<bool>{false, true, true}));
    // Une synchro de moins d'une minute se lit comme une minute.
    EXPECT_EQ(lignes[0].explication,
              u"Dernière synchro : "_s + Compte::depuis(departPageCompte.addSecs(-60), departPageCompte));
    EXPECT_EQ(lignes[1].explication, lignes[0].explication);
    // 10,800 seconds are three hours.
    EXPECT_EQ(lignes[2].explication,
              u"Dernière synchro : "_s + Compte::depuis(departPageCompte.addSecs(-10'800), departPageCompte));
    // Without this check, the comparisons above would also pass if depuis returned the same text
    // for every date.
    EXPECT_NE(lignes[2].explication, lignes[0].explication);

    // La liste d'un compte sans aucun ordinateur : une seule ligne, sans bouton.
    const auto deconnecte =
        Compte::essai(Compte::Etape::deconnecte(), departPageCompte, transport, services, dossier.path());
    // The model is a temporary, but the list is held by value and remains valid after it is gone.
    const QList<ModeleReglagesCompte::LigneAppareil> aucun =
        ModeleReglagesCompte(*deconnecte).lignesAppareils(departPageCompte);
    // The single line is a placeholder, so the number of lines is not always the number of
    // computers.
    ASSERT_EQ(aucun.size(), 1);
    EXPECT_EQ(aucun[0].titre, u"Aucun ordinateur"_s);
    EXPECT_EQ(aucun[0].explication, u"Aucun ordinateur n'est encore synchronisé avec ce compte."_s);
    EXPECT_FALSE(aucun[0].retirable);
}

TEST(ModeleReglagesCompte, UnOrdinateurJamaisSynchroniseNAPasDeDerniereSynchro)
{
    BancPageCompte banc;
    // Inserted before connecting, so the account finds it when it signs in; nullopt stands for a
    // computer that has never synchronised.
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, std::nullopt});
    banc.seConnecter();
    const QList<ModeleReglagesCompte::LigneAppareil> lignes = banc.modele->lignesAppareils(banc.temps.maintenant());
    ASSERT_EQ(lignes.size(), 2);
    // Found by its identifier, so the test does not depend on the order of the lines.
    const auto posteB = std::find_if(lignes.cbegin(), lignes.cend(), [](const auto &l) { return l.id == u"poste-b"; });
    // Must be an ASSERT: the lines below dereference the iterator.
    ASSERT_NE(posteB, lignes.cend());
    EXPECT_EQ(posteB->titre, u"Poste B"_s);
    EXPECT_EQ(posteB->explication, std::nullopt);
    EXPECT_TRUE(posteB->retirable);
}

TEST(ModeleReglagesCompte, RetirerUnAutreOrdinateurEtRelireLaListeEnParaissant)
{
    BancPageCompte banc;
    banc.serveur.appareils.insert(u"poste-b"_s, {u"Poste B"_s, departPageCompte});
    banc.seConnecter();
    ASSERT_EQ(banc.compte().appareils().size(), 2);

    // Un troisième ordinateur rejoint le compte : la page le voit quand elle paraît de nouveau.
    banc.serveur.appareils.insert(u"poste-c"_s, {u"Poste C"_s, departPageCompte});
    banc.modele->apparaitre();
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.modele->lignesAppareils(banc.temps.maintenant()).size(), 3);

    // The page stays inactive until the server answers. Of the three computers, this one and
    // poste-c then remain.
    banc.modele->retirer(u"poste-b"_s);
    EXPECT_FALSE(banc.modele->actif());
    banc.temps.avancer(1s);
    EXPECT_TRUE(banc.modele->actif());
    EXPECT_FALSE(banc.serveur.appareils.contains(u"poste-b"_s));
    const QList<ModeleReglagesCompte::LigneAppareil> lignes = banc.modele->lignesAppareils(banc.temps.maintenant());
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_TRUE(std::none_of(lignes.cbegin(), lignes.cend(), [](const auto &l) { return l.id == u"poste-b"; }));

    // Un identifiant qui n'est plus là ne demande rien.
    const qsizetype avant = banc.requetes();
    banc.modele->retirer(u"poste-b"_s);
    // Still active right after the call: nothing is awaited, and the unchanged request count
    // confirms it.
    EXPECT_TRUE(banc.modele->actif());
    EXPECT_EQ(banc.requetes(), avant);
}

TEST(ModeleReglagesCompte, UneSessionFinieTrouveeEnParaissantRameneALaConnexion)
{
    BancPageCompte banc;
    banc.seConnecter();
    // Only the server forgets the session; the account still believes it is connected until
    // apparaitre questions the server again.
    banc.serveur.sessions.clear();
    banc.modele->apparaitre();
    banc.temps.avancer(1s);
    EXPECT_EQ(banc.modele->partie(), Partie::connexion);
    EXPECT_EQ(banc.modele->champ(), Champ::adresse);
    EXPECT_EQ(banc.modele->message(),
              u"Votre session a pris fin. Reconnectez-vous pour synchroniser vos raccourcis."_s);
}
