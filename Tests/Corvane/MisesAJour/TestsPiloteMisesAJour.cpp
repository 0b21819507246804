// Le pilote des mises à jour appelé comme le cadre l'appelle, en temps virtuel : ce qu'il montre, ce qu'il répond
// et quand, chaque réponse au plus une fois.
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/CadreMisesAJourSimule.h"
#include "Plateforme/Simule/EspaceTravailSimule.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"
#include "Plateforme/Simule/TransportSimule.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include <type_traits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::ChoixVersion;
using Etape = EtatPilote::Etape;
using Information = EtatPilote::Information;
using Origine = InstallationImmediate::Origine;
using VersionMontree = InstallationAutomatique::VersionMontree;

namespace {

// Errors built with this domain count as the framework's own. The tests pair the same codes with
// another domain, "réseau", to show that a code means nothing without its domain.
const QString domaineDuCadre = plateforme::ErreursCadre::domaine;

// The two list items are what the notes reader must return, "Plus rapide" then "Plus sobre",
// stripped of the surrounding markup.
const QByteArray pageDeNotes = "<html><body><ul><li>Plus rapide</li><li>Plus sobre</li></ul></body></html>";

// Sets just the displayed version and the build. Notes, information page, critical flag and
// minimum system stay at their defaults, so a test fills in only what it examines. The build stays
// 210 even when a test asks for 2.2 or 3.0.
plateforme::VersionFlux versionFlux(QString version = u"2.1"_s)
{
    plateforme::VersionFlux v;
    v.versionAffichee = std::move(version);
    v.versionCompilation = u"210"_s;
    return v;
}

// The description is the same fixed word for every error made here, which is why the journal line
// checked for code 2001 ends with "description".
plateforme::ErreurCadre erreurCadre(QString domaine, qint64 code, QVariantMap infos = {})
{
    return {std::move(domaine), code, std::move(infos), u"description"_s};
}

} // namespace

// Le pilote reçoit tous ses rappels à sa construction : des rappels laissés vides ne compilent pas.
static_assert(!std::is_default_constructible_v<PiloteMisesAJour::Rappels>);

// Chaque rappel donné au pilote note ce qu'il reçoit ; un second appel est une faute.
class PiloteAppele : public testing::Test
{
protected:
    // One ordered list receives callbacks, replies and acknowledgements alike. Comparing it before
    // and after temps.avancer(0ms) tells what ran during the call from what was put off until it
    // had returned.
    void noter(const QString &quoi) { evenements.append(quoi); }

    // Runs while pilote is being constructed, before issueVersion, flux, telechargement,
    // evenements and progressions exist. The lambdas therefore capture only this and read those
    // members when called. The pilot must not call one from its constructor, nor from its
    // destructor, since these members are destroyed before it.
    PiloteMisesAJour::Rappels rappels()
    {
        return {
            .versionMontree =
                [this](const QString &v, bool demandee) {
                    noter(u"versionMontree %1 %2"_s.arg(v, demandee ? u"demandée"_s : u"fond"_s));
                },
            .versionRegardee = [this] { noter(u"versionRegardee"_s); },
            .montrerAJour = [this] { noter(u"montrerAJour"_s); },
            .versionSansFenetre =
                [this](const plateforme::VersionFlux &, bool telechargee) {
                    // The flag follows the stage passed to trouver: stage 2 gives "sansFenetre
                    // téléchargée", stage 0 gives plain "sansFenetre".
                    noter(telechargee ? u"sansFenetre téléchargée"_s : u"sansFenetre"_s);
                    // This return value steers the pilot: panneau opens the panel, installer
                    // answers the framework with an installation, and both reprendreAuRepos and
                    // ecarter answer with ecarter.
                    return issueVersion;
                },
            .progression =
                [this](quint64 recu, quint64 attendu) {
                    // Progress goes to its own list, otherwise the exact comparisons on evenements
                    // would have to include every pair of byte counts.
                    progressions.append({recu, attendu});
                },
            .adresseFlux = [this] { return flux; },
            .adresseTelechargement = [this] { return telechargement; },
        };
    }

    // Un rappel du cadre qui ne sert qu'une fois.
    std::function<void()> unique(const QString &nom)
    {
        // std::function copies its target, so a plain bool would give every copy its own flag and
        // two copies could each run once unnoticed. The shared pointer makes all copies count
        // together, and also lets the non-mutable lambda write to the flag.
        auto appele = std::make_shared<bool>(false);
        return [this, nom, appele] {
            // ADD_FAILURE does not stop the function, so a second call marks the test as failed
            // and still adds the name to evenements, where its position shows when it happened.
            if (*appele)
                ADD_FAILURE() << nom.toStdString() << " appelé deux fois";
            *appele = true;
            noter(nom);
        };
    }
    // Works like unique, but adds the choice to the name: reponse(u"prête"_s) called with
    // installer notes "prête installer".
    std::function<void(ChoixVersion)> reponse(const QString &nom)
    {
        auto appele = std::make_shared<bool>(false);
        return [this, nom, appele](ChoixVersion choix) {
            if (*appele)
                ADD_FAILURE() << nom.toStdString() << " appelé deux fois";
            *appele = true;
            // Anything other than installer or ignorer is written as "ecarter", so a new value in
            // ChoixVersion would need its own branch here to be told apart.
            const char *texte = choix == ChoixVersion::installer ? "installer"
                                : choix == ChoixVersion::ignorer ? "ignorer"
                                                                 : "ecarter";
            noter(nom + u" "_s + QString::fromLatin1(texte));
        };
    }

    // Plays the framework finding a version, by default at stage 0 and at the user's request. Each
    // call makes a fresh reply with its own flag, so a test may present several versions in a row
    // and answer each one once. The name "réponse" is shared, hence the evenements.clear() calls
    // between rounds.
    void trouver(plateforme::VersionFlux version = versionFlux(), bool demandee = true, int etape = 0)
    {
        pilote.versionTrouvee(version, {etape, demandee}, reponse(u"réponse"_s));
    }

    // The pointer is tested first because the pilot has no panel before the first display, nor
    // after a close.
    bool panneauVisible() const { return pilote.panneau() && pilote.panneau()->isVisible(); }

    // Fixes the language the tests rely on: the waiting phrases are compared in French and the
    // first notes page requested ends in .fr.html. It comes before pilote, so it is already in
    // force when the pilot is built.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    Journal::Capture journal;
    // No real time passes. Deadlines are reached only through avancer, and avancer(0ms) runs what
    // the pilot deferred until after the current call.
    plateforme::TempsVirtuel temps;
    plateforme::TransportSimule transport{temps};
    plateforme::EspaceTravailSimule bureau;
    plateforme::GestionnaireFenetresSimule fenetres;
    // Members are built in declaration order, so the clock, transport, workspace and window
    // manager handed over here must stay declared above this line.
    PiloteMisesAJour pilote{temps, transport, bureau, fenetres, rappels()};
    // Read at the moment a version is found, so a test sets it before calling trouver.
    VersionMontree issueVersion = VersionMontree::panneau;
    // L'adresse du flux et la page de téléchargement du propriétaire ; aucune tant que l'essai n'en pose pas.
    std::optional<Adresse> flux;
    // The page "en savoir plus" falls back on when the version carries no web page of its own.
    std::optional<Adresse> telechargement;
    QStringList evenements;
    QList<std::pair<quint64, quint64>> progressions;
};

// When the owner chooses to install without a window, the pilot goes silent by itself, opens no
// panel and answers installer once the framework's call has returned.
TEST_F(PiloteAppele, UneVersionInstalleeSansFenetre)
{
    issueVersion = VersionMontree::installer;
    trouver(versionFlux(), false, 2);
    // Rien pendant l'opération : la réponse vient après qu'elle a rendu la main.
    EXPECT_EQ(evenements, QStringList{u"sansFenetre téléchargée"_s});
    EXPECT_FALSE(pilote.panneau());
    // Nobody called faireTaire: the pilot set the background origin itself, because a cycle that
    // goes on without a window needs a silence for its later steps.
    EXPECT_EQ(pilote.silence(), Origine::fond);
    EXPECT_EQ(pilote.etat().version(), u"2.1"_s);
    EXPECT_TRUE(journal.mentionne(u"version 2.1 trouvée, installée sans fenêtre (fond)"));
    temps.avancer(0ms);
    EXPECT_EQ(evenements, (QStringList{u"sansFenetre téléchargée"_s, u"réponse installer"_s}));

    // Une origine déjà posée reste, et le journal la nomme.
    evenements.clear();
    // With demande already in place, the second version must not overwrite it with fond. The
    // journal line ends with the origin in force, which proves which one was kept.
    pilote.faireTaire(Origine::demande);
    trouver();
    temps.avancer(0ms);
    EXPECT_EQ(pilote.silence(), Origine::demande);
    EXPECT_TRUE(journal.mentionne(u"installée sans fenêtre (demande)"));
    EXPECT_FALSE(pilote.panneau());
}

// Two different outcomes, resuming at rest and setting aside, must look the same to the framework:
// ecarter, given after the call returns, with no panel.
TEST_F(PiloteAppele, UneVersionEcarteeSansFenetre)
{
    for (const VersionMontree issue : {VersionMontree::reprendreAuRepos, VersionMontree::ecarter}) {
        evenements.clear();
        // Une annulation confiée pendant une recherche muette, puis le silence levé.
        pilote.faireTaire(Origine::lancement);
        // A cancellation is kept even in silence, and lifting the silence does not drop it. This
        // leaves the pilot holding one when the version arrives.
        pilote.verificationUtilisateurCommencee(unique(u"annulation"_s));
        pilote.faireTaire(std::nullopt);
        ASSERT_TRUE(pilote.annulationGardee());
        issueVersion = issue;
        trouver();
        // The cancellation is released without being called: "annulation" is missing from the
        // events compared below. The search is over, so there is nothing left to cancel.
        EXPECT_FALSE(pilote.annulationGardee());
        // trouver() passes a requested check here, yet the origin is fond. It comes from the
        // outcome without a window, not from the way the check began.
        EXPECT_EQ(pilote.silence(), Origine::fond);
        temps.avancer(0ms);
        EXPECT_EQ(evenements, (QStringList{u"sansFenetre"_s, u"réponse ecarter"_s}));
        EXPECT_FALSE(pilote.panneau());
        EXPECT_TRUE(journal.mentionne(u"version 2.1 trouvée, écartée sans fenêtre pour l'instant"));
    }
}

TEST_F(PiloteAppele, UneVersionMontreeDansLePanneau)
{
    // Starts in silence to show that the panneau outcome lifts it; otherwise the panel could not
    // appear for a background check.
    pilote.faireTaire(Origine::fond);
    auto version = versionFlux();
    version.critique = true;
    version.description = u"<ul><li>Plus rapide</li></ul>"_s;
    version.pageInfo = QUrl(u"https://pimlet.fr/2.1"_s);
    trouver(version, false);
    EXPECT_EQ(pilote.silence(), std::nullopt);
    EXPECT_TRUE(panneauVisible());
    // The first argument mirrors the critical flag set above; the full cycle at the end, with an
    // ordinary version, expects false there.
    EXPECT_EQ(pilote.etat().etape(), Etape::trouvee(true, false));
    EXPECT_EQ(pilote.etat().notes(), QStringList{u"Plus rapide"_s});
    EXPECT_EQ(pilote.adresseInfo()->texte(), u"https://pimlet.fr/2.1"_s);
    // The owner is consulted before anything is shown, and versionMontree follows only once the
    // panel is the chosen outcome. "fond" comes from the false passed to trouver.
    EXPECT_EQ(evenements, (QStringList{u"sansFenetre"_s, u"versionMontree 2.1 fond"_s}));
    EXPECT_TRUE(journal.mentionne(u"panneau : version 2.1 trouvée (vérification de fond)"));
    // Les notes étaient dans la description : aucune page demandée.
    EXPECT_TRUE(transport.requetes().isEmpty());

    trouver(versionFlux(u"2.2"_s), true);
    EXPECT_TRUE(journal.mentionne(u"panneau : version 2.2 trouvée (demandée)"));
    EXPECT_EQ(evenements.last(), u"versionMontree 2.2 demandée"_s);
}

TEST_F(PiloteAppele, LesNouveautesCherchentLesPagesEtLaPremiereListeGagne)
{
    auto version = versionFlux();
    version.adresseNotes = QUrl(u"https://pimlet.fr/notes/index.html"_s);
    // Responses are used in the order they are added: the French page gets the 404, and the next
    // one, in English, gets the list.
    transport.ajouter(plateforme::TransportSimule::Issue::reponse(404));
    transport.ajouter(plateforme::TransportSimule::Issue::reponse(200, pageDeNotes));
    trouver(version);
    EXPECT_EQ(pilote.notesDemandees(), u"2.1"_s);
    temps.avancer(0ms);
    ASSERT_EQ(transport.requetes().size(), 2);
    // The last segment of the notes address is replaced, not extended: notes/index.html leads to
    // notes/Pimlet-2.1.fr.html, built from the displayed version and the language.
    EXPECT_EQ(transport.requetes()[0].adresse.toString(), u"https://pimlet.fr/notes/Pimlet-2.1.fr.html"_s);
    EXPECT_EQ(pilote.etat().notes(), (QStringList{u"Plus rapide"_s, u"Plus sobre"_s}));
    EXPECT_TRUE(journal.mentionne(u"nouveautés de 2.1 lues : Pimlet-2.1.en.html"));
}

TEST_F(PiloteAppele, DesNouveautesArriveesApresPlusTardSontLachees)
{
    auto version = versionFlux();
    version.adresseNotes = QUrl(u"https://pimlet.fr/notes/"_s);
    // The page takes three seconds. "Plus tard" is pressed after one, and the five that follow
    // carry the clock to six, well past the arrival, so the late list really had its chance to be
    // taken in.
    transport.ajouter(plateforme::TransportSimule::Issue::reponse(200, pageDeNotes, {}, 3s));
    trouver(version);
    temps.avancer(1s);
    pilote.actions().plusTard();
    temps.avancer(5s);
    // Still one request: giving up the version also stops the search, which does not go on to the
    // English page.
    EXPECT_EQ(transport.requetes().size(), 1);
    EXPECT_EQ(pilote.etat().notes(), std::nullopt);
    EXPECT_FALSE(journal.mentionne(u"nouveautés de 2.1"));
}

TEST_F(PiloteAppele, LesNouveautesAcoteDuFluxOuNullePart)
{
    // Neither the version nor the owner gives an address, so there is nowhere to look: no request,
    // no version marked as being looked up, and no journal line.
    trouver();
    temps.avancer(1s);
    EXPECT_TRUE(transport.requetes().isEmpty());
    EXPECT_EQ(pilote.notesDemandees(), std::nullopt);
    EXPECT_FALSE(journal.mentionne(u"nouveautés"));

    // With only the feed address known, the pages are sought beside it: flux/versions.json gives
    // flux/Pimlet-2.2.fr.html. No response is queued, so both attempts fail.
    flux = Adresse::analyser(u"https://pimlet.fr/flux/versions.json");
    trouver(versionFlux(u"2.2"_s));
    temps.avancer(1s);
    ASSERT_FALSE(transport.requetes().isEmpty());
    EXPECT_EQ(transport.requetes()[0].adresse.toString(), u"https://pimlet.fr/flux/Pimlet-2.2.fr.html"_s);
    // Aucune page ne répond : une erreur au journal, pas de liste.
    EXPECT_TRUE(journal.mentionne(u"nouveautés de 2.2 introuvables (2 adresses essayées)"));
    EXPECT_EQ(pilote.etat().notes(), std::nullopt);
}

TEST_F(PiloteAppele, AucuneVersionSelonLaRaison)
{
    auto derniere = versionFlux(u"3.0"_s);
    derniere.systemeMinimum = u"15.0"_s;
    struct Cas
    {
        const char *nom;
        QVariantMap infos;
        std::optional<Etape> etape;
        QString version;
    };
    // Reason 3 takes the required system from the latest version when one is attached, here 15.0,
    // and shows the card without it otherwise. Reasons 4 and 5 share one card. The version shown
    // comes from the attached one and is empty when there is none.
    const Cas cas[] = {
        {"3 avec version",
         {{u"raison"_s, 3}, {u"derniereVersion"_s, QVariant::fromValue(derniere)}},
         Etape::information(Information::systemeTropAncien(u"15.0"_s)),
         u"3.0"_s},
        {"3 sans version", {{u"raison"_s, 3}}, Etape::information(Information::systemeTropAncien(std::nullopt)), {}},
        {"4", {{u"raison"_s, 4}}, Etape::information(Information::macNonPrisEnCharge()), {}},
        {"5",
         {{u"raison"_s, 5}, {u"derniereVersion"_s, QVariant::fromValue(derniere)}},
         Etape::information(Information::macNonPrisEnCharge()),
         u"3.0"_s},
    };
    for (const Cas &c : cas) {
        evenements.clear();
        // A leftover version is planted first. The cases without a latest version expect an empty
        // text, so they fail if the pilot merely leaves the old value in place.
        pilote.etat().definirVersion(u"autre"_s);
        pilote.aucuneVersion(erreurCadre(domaineDuCadre, 1001, c.infos), unique(u"accusé"_s));
        // A full second, rather than zero, shows that the acknowledgement is not merely deferred:
        // no timer gives it, only the closing of the card.
        temps.avancer(1s);
        EXPECT_EQ(pilote.etat().etape(), c.etape) << c.nom;
        EXPECT_EQ(pilote.etat().version(), c.version) << c.nom;
        EXPECT_TRUE(panneauVisible()) << c.nom;
        // L'accusé attend que l'utilisateur ferme la carte.
        EXPECT_TRUE(evenements.isEmpty()) << c.nom;
        pilote.actions().fermer();
        // The second close finds nothing left to acknowledge; otherwise unique would report a
        // double call.
        pilote.actions().fermer();
        EXPECT_EQ(evenements, QStringList{u"accusé"_s}) << c.nom;
        EXPECT_FALSE(pilote.panneau()) << c.nom;
    }
}

TEST_F(PiloteAppele, AucuneVersionAutrementLAvisAJour)
{
    // A missing reason is read as -1. So is the text "3": only a number counts, and a string must
    // not bring up the card for an old system.
    const std::pair<QVariantMap, int> cas[] = {{{}, -1}, {{{u"raison"_s, 1}}, 1}, {{{u"raison"_s, u"3"_s}}, -1}};
    for (const auto &[infos, raison] : cas) {
        evenements.clear();
        pilote.faireTaire(std::nullopt);
        pilote.verificationUtilisateurCommencee(unique(u"annulation"_s));
        pilote.aucuneVersion(erreurCadre(domaineDuCadre, 1001, infos), unique(u"accusé"_s));
        EXPECT_FALSE(pilote.panneau());
        EXPECT_EQ(pilote.etat().etape(), std::nullopt);
        // The notice comes during the call and the acknowledgement after it. "annulation" never
        // appears, so the cancellation is dropped, not run.
        EXPECT_EQ(evenements, QStringList{u"montrerAJour"_s});
        temps.avancer(0ms);
        EXPECT_EQ(evenements, (QStringList{u"montrerAJour"_s, u"accusé"_s}));
        EXPECT_TRUE(journal.mentionne(u"panneau : aucune version à installer (raison %1)"_s.arg(raison)));
    }

    // Une installation demandée : l'avis vient aussi.
    evenements.clear();
    // The user asked for this installation and awaits an answer, so the demande silence still lets
    // the notice through, unlike the two origins tested next.
    pilote.faireTaire(Origine::demande);
    pilote.aucuneVersion(erreurCadre(domaineDuCadre, 1001), unique(u"accusé"_s));
    temps.avancer(0ms);
    EXPECT_EQ(evenements, (QStringList{u"montrerAJour"_s, u"accusé"_s}));

    // Au lancement ou en fond : fermer et accuser, rien d'autre, même pour une raison à montrer.
    for (const Origine origine : {Origine::lancement, Origine::fond}) {
        evenements.clear();
        pilote.faireTaire(origine);
        // Reason 4 opens a card when the pilot is not silent. Here it must leave only the
        // acknowledgement, without even the "up to date" notice.
        pilote.aucuneVersion(erreurCadre(domaineDuCadre, 1001, {{u"raison"_s, 4}}), unique(u"accusé"_s));
        temps.avancer(0ms);
        EXPECT_EQ(evenements, QStringList{u"accusé"_s});
        EXPECT_FALSE(pilote.panneau());
        EXPECT_EQ(pilote.etat().etape(), std::nullopt);
    }
}

TEST_F(PiloteAppele, UneErreurDonneSaCarteEtGardeLAccuse)
{
    // An error from another domain that carries a framework error beneath it: the pilot has to
    // look at the underlying error to recognise code 3002.
    const QVariantMap enveloppee{
        {plateforme::ErreursCadre::sousJacente, QVariant::fromValue(erreurCadre(domaineDuCadre, 3002))}};
    // Codes 3001 and 3002 of the framework's domain mean a failed verification, directly or
    // wrapped. The same 3001 under "réseau", or another code such as 2001, gets the general error
    // card.
    const std::tuple<plateforme::ErreurCadre, Information, const char *> cas[] = {
        {erreurCadre(domaineDuCadre, 3001), Information::verificationEchouee(), "3001"},
        {erreurCadre(u"réseau"_s, 7, enveloppee), Information::verificationEchouee(), "3002 enveloppée"},
        {erreurCadre(u"réseau"_s, 3001), Information::erreur(), "autre domaine"},
        {erreurCadre(domaineDuCadre, 2001), Information::erreur(), "autre code"},
    };
    for (const auto &[erreur, information, nom] : cas) {
        evenements.clear();
        // Gives the pilot a cancellation to hold, so that the error has something to release. The
        // empty event list further down shows that it was not called.
        pilote.telechargementCommence(unique(u"annulation"_s));
        pilote.erreur(erreur, unique(u"accusé"_s));
        EXPECT_FALSE(pilote.annulationGardee()) << nom;
        EXPECT_EQ(pilote.etat().etape(), Etape::information(information)) << nom;
        EXPECT_TRUE(panneauVisible()) << nom;
        temps.avancer(1s);
        EXPECT_TRUE(evenements.isEmpty()) << nom;
        pilote.actions().fermer();
        EXPECT_EQ(evenements, QStringList{u"accusé"_s}) << nom;
    }
    EXPECT_TRUE(journal.mentionne(u"panneau : erreur fr.pimlet.CadreMisesAJour 2001 : description"));
}

TEST_F(PiloteAppele, RienAInstallerNEstPasUneErreur)
{
    // Two errors that say "nothing to install": the first has a domain of its own, the second is
    // the code aucuneVersion receives in the tests above.
    const plateforme::ErreurCadre rien[] = {
        erreurCadre(u"Pimlet.MisesAJour"_s, 1),
        erreurCadre(domaineDuCadre, 1001),
    };
    for (const auto &erreur : rien) {
        // Pendant la recherche : le panneau se ferme et l'avis « à jour » vient.
        evenements.clear();
        // What the user sees decides the outcome. During a search they are waiting for a result,
        // so the notice is due; once a version is on display, "up to date" would contradict it.
        pilote.verificationUtilisateurCommencee(unique(u"annulation"_s));
        pilote.erreur(erreur, unique(u"accusé"_s));
        temps.avancer(0ms);
        EXPECT_FALSE(pilote.panneau());
        EXPECT_EQ(evenements, (QStringList{u"montrerAJour"_s, u"accusé"_s}));

        // Pendant une version montrée : pas d'avis.
        evenements.clear();
        trouver();
        // Clears a second time to remove the events of the display itself. The pending version
        // reply is then seen to be dropped without a call, since only the acknowledgement remains.
        evenements.clear();
        pilote.erreur(erreur, unique(u"accusé"_s));
        temps.avancer(0ms);
        EXPECT_FALSE(pilote.panneau());
        EXPECT_EQ(evenements, QStringList{u"accusé"_s});
    }

    // En silence, une vraie erreur ne montre rien non plus.
    evenements.clear();
    pilote.faireTaire(Origine::lancement);
    // The same 3001 opens a card when the pilot is not silent or was silenced by demande. At
    // launch it is acknowledged and nothing more.
    pilote.erreur(erreurCadre(domaineDuCadre, 3001), unique(u"accusé"_s));
    temps.avancer(0ms);
    EXPECT_FALSE(pilote.panneau());
    EXPECT_EQ(evenements, QStringList{u"accusé"_s});
}

TEST_F(PiloteAppele, InstallerEtRelancer)
{
    trouver();
    evenements.clear();
    // No avancer follows: a click answers the framework at once, whereas replies the pilot gives
    // by itself wait until the framework's call has returned.
    pilote.actions().installer();
    // L'utilisateur a répondu avant que le cadre reçoive le choix ; le panneau reste.
    EXPECT_EQ(evenements, (QStringList{u"versionRegardee"_s, u"réponse installer"_s}));
    EXPECT_EQ(pilote.etat().etape(), Etape::installationDemandee());
    EXPECT_TRUE(panneauVisible());
    EXPECT_TRUE(journal.mentionne(u"panneau : installer et relancer pressé"));

    // Un second clic ne répond plus au cadre.
    pilote.actions().installer();
    EXPECT_EQ(evenements.count(u"réponse installer"_s), 1);
}

TEST_F(PiloteAppele, LesAutresReponses)
{
    const std::tuple<std::function<void(VuePiloteMisesAJour::Actions &)>, QString, const char *> cas[] = {
        {[](auto &a) { a.plusTard(); }, u"réponse ecarter"_s, "plus tard"},
        {[](auto &a) { a.ignorer(); }, u"réponse ignorer"_s, "ignorer cette version"},
        {[](auto &a) { a.enSavoirPlus(); }, u"réponse ecarter"_s, "en savoir plus"},
    };
    for (const auto &[geste, attendue, libelle] : cas) {
        trouver();
        evenements.clear();
        // The gestures take a non-const reference, so the actions need a named local variable to
        // bind to.
        auto actions = pilote.actions();
        geste(actions);
        // "En savoir plus" answers ecarter even here, where neither the version nor the owner has
        // a page to open: the answer does not depend on a page being opened.
        EXPECT_EQ(evenements, (QStringList{u"versionRegardee"_s, attendue})) << libelle;
        EXPECT_FALSE(pilote.panneau()) << libelle;
        EXPECT_EQ(pilote.etat().etape(), std::nullopt) << libelle;
        EXPECT_TRUE(journal.mentionne(u"panneau : %1 pressé"_s.arg(QString::fromUtf8(libelle))));
    }
}

TEST_F(PiloteAppele, EnSavoirPlusOuvreLaPageDeLaVersionOuCelleDuTelechargement)
{
    telechargement = Adresse::analyser(u"https://pimlet.fr/telecharger");
    auto version = versionFlux();
    version.pageInfo = QUrl(u"https://pimlet.fr/2.1"_s);
    trouver(version);
    pilote.actions().enSavoirPlus();
    trouver(versionFlux());
    pilote.actions().enSavoirPlus();
    // Une page du flux qui n'est pas du web ne s'ouvre pas : la page de téléchargement la remplace.
    version.pageInfo = QUrl(u"file:///etc/passwd"_s);
    trouver(version);
    pilote.actions().enSavoirPlus();
    ASSERT_EQ(bureau.ouvertures.size(), 3);
    EXPECT_EQ(bureau.ouvertures[0].texte(), u"https://pimlet.fr/2.1"_s);
    EXPECT_EQ(bureau.ouvertures[1].texte(), u"https://pimlet.fr/telecharger"_s);
    EXPECT_EQ(bureau.ouvertures[2].texte(), u"https://pimlet.fr/telecharger"_s);
}

TEST_F(PiloteAppele, TelechargementEtAnnulation)
{
    trouver();
    // Uses up the version reply first, as in a real cycle, so the events cleared next leave only
    // the cancellation to observe.
    pilote.actions().installer();
    evenements.clear();
    auto annuler = unique(u"annulation"_s);
    pilote.telechargementCommence([this, annuler] {
        // Le panneau est déjà fermé quand le cadre apprend l'annulation.
        EXPECT_FALSE(pilote.panneau());
        annuler();
    });
    EXPECT_EQ(pilote.etat().etape(), Etape::telechargement());
    pilote.tailleAttendue(1000);
    pilote.donneesRecues(300);
    pilote.donneesRecues(300);
    EXPECT_EQ(pilote.etat().recu(), 600u);
    // Each step reports its totals: (0, 0) at the start, (0, 1000) once the size is known, then
    // 300 and 300 + 300 = 600 received. donneesRecues takes an increment, while the callback gets
    // the running sum.
    EXPECT_EQ(progressions, (QList<std::pair<quint64, quint64>>{{0, 0}, {0, 1000}, {300, 1000}, {600, 1000}}));

    pilote.actions().annuler();
    // The first cancel consumed the stored closure and cleared the stage, so a second one does
    // nothing.
    pilote.actions().annuler();
    EXPECT_EQ(evenements, QStringList{u"annulation"_s});
    EXPECT_EQ(pilote.etat().etape(), std::nullopt);
}

TEST_F(PiloteAppele, LExtractionNeSAnnulePlus)
{
    pilote.telechargementCommence(unique(u"annulation"_s));
    // From here the pilot lets go of the download's cancellation. Keeping it would let the panel
    // cancel a step that can no longer be undone that way.
    pilote.extractionCommencee();
    EXPECT_FALSE(pilote.annulationGardee());
    EXPECT_EQ(pilote.etat().etape(), Etape::preparation());
    // Extraction has no value until the first progress report, which differs from a known 0: the
    // stage is preparation either way.
    EXPECT_EQ(pilote.etat().extraction(), std::nullopt);
    pilote.extractionProgresse(0.4);
    EXPECT_EQ(pilote.etat().extraction(), 0.4);
    EXPECT_EQ(pilote.etat().etape(), Etape::preparation());
}

TEST_F(PiloteAppele, UneInstallationLongueProposeDeMasquerApresVingtSecondes)
{
    // The pilot answers installer by itself, without a click, but only after the call has
    // returned.
    pilote.pretAInstaller(reponse(u"prête"_s));
    pilote.installation(false, unique(u"réessayer"_s));
    EXPECT_EQ(pilote.etat().etape(), Etape::installation());
    temps.avancer(0ms);
    EXPECT_EQ(evenements, QStringList{u"prête installer"_s});
    // Stops one millisecond short of twenty seconds; the next step of 1 ms lands exactly on the
    // deadline, which pins the delay on both sides.
    temps.avancer(19999ms);
    EXPECT_FALSE(pilote.etat().installationLongue());
    // Deux étapes d'installation de suite n'arment qu'une minuterie.
    temps.avancer(1ms);
    EXPECT_TRUE(pilote.etat().installationLongue());
    EXPECT_TRUE(journal.mentionne(u"panneau : l'installation tarde, « Masquer » proposé"));
    EXPECT_EQ(temps.minuteriesEnAttente(), 0u);
}

TEST_F(PiloteAppele, UneEtapeChangeeAvantVingtSecondesNeDitRien)
{
    pilote.installation(false, {});
    temps.avancer(10s);
    pilote.extractionCommencee();
    // Ten and ten seconds reach the instant when the delay would have ended. The change of stage
    // must have cancelled it, or the preparation would be marked as a long installation.
    temps.avancer(10s);
    EXPECT_FALSE(pilote.etat().installationLongue());
}

TEST_F(PiloteAppele, MasquerPuisRemontrer)
{
    pilote.installation(false, {});
    pilote.relanceRetenue(InstallationAutomatique::Attente::barreOuverte);
    EXPECT_EQ(pilote.etat().attente(), u"La barre de Pimlet est ouverte."_s);
    // The panel is still on screen, so there is nothing to show again and the answer is false.
    EXPECT_FALSE(pilote.remontrerSiMasque());

    // Closing during an installation only hides the panel: stage, waiting phrase and timer
    // survive, so remontrerSiMasque can bring it back in the same state.
    pilote.actions().fermer();
    EXPECT_FALSE(pilote.panneau());
    EXPECT_EQ(pilote.etat().etape(), Etape::installation());
    EXPECT_EQ(pilote.etat().attente(), u"La barre de Pimlet est ouverte."_s);
    EXPECT_NE(pilote.minuterieInstallation(), 0u);
    EXPECT_TRUE(journal.mentionne(u"panneau : masqué pendant que la relance attend"));

    EXPECT_TRUE(pilote.remontrerSiMasque());
    EXPECT_TRUE(panneauVisible());
    // Showing it again ended the hidden state, so a repeated call reports that it did nothing.
    EXPECT_FALSE(pilote.remontrerSiMasque());
}

TEST_F(PiloteAppele, UneRaisonSansPhraseDitQuePimletTermine)
{
    // These three reasons have no phrase of their own and share the general one, unlike
    // barreOuverte, which names the open bar.
    for (const auto raison :
         {InstallationAutomatique::Attente::fenetreOuverte, InstallationAutomatique::Attente::interactionRecente,
          InstallationAutomatique::Attente::frappeRecente}) {
        pilote.relanceRetenue(raison);
        EXPECT_EQ(pilote.etat().attente(), u"Pimlet termine ce qui est en cours."_s);
    }
    // Sans panneau à l'écran, aucun ne vient.
    EXPECT_FALSE(pilote.panneau());
}

TEST_F(PiloteAppele, UneInstallationDemandeeNeMontreQueSesEchecs)
{
    // Under this silence the state still advances from search to download to installation, so a
    // later failure can be shown from the right stage; only the panel is held back.
    pilote.faireTaire(Origine::demande);
    pilote.verificationUtilisateurCommencee(unique(u"annulation"_s));
    EXPECT_EQ(pilote.etat().etape(), Etape::recherche());
    pilote.telechargementCommence(unique(u"annulation 2"_s));
    EXPECT_EQ(pilote.etat().etape(), Etape::telechargement());
    pilote.installation(false, {});
    EXPECT_EQ(pilote.etat().etape(), Etape::installation());
    EXPECT_FALSE(pilote.panneau());
    // Pas de minuterie de l'installation longue en silence.
    EXPECT_EQ(pilote.minuterieInstallation(), 0u);

    // The failure breaks the silence because the user asked for the installation. The same error
    // under the lancement origin opens nothing.
    pilote.erreur(erreurCadre(domaineDuCadre, 3001), unique(u"accusé"_s));
    EXPECT_TRUE(panneauVisible());
    EXPECT_EQ(pilote.etat().etape(), Etape::information(Information::verificationEchouee()));
}

TEST_F(PiloteAppele, LaFinDuCycle)
{
    trouver();
    pilote.faireTaire(Origine::fond);
    evenements.clear();
    // The end of the cycle must leave nothing behind for the next one: silence lifted and version
    // reply released without being called, while the owner is still told that the version has been
    // seen.
    pilote.fermerInstallation();
    EXPECT_FALSE(pilote.panneau());
    EXPECT_EQ(pilote.silence(), std::nullopt);
    EXPECT_FALSE(pilote.reponseVersionGardee());
    EXPECT_EQ(evenements, QStringList{u"versionRegardee"_s});

    evenements.clear();
    pilote.installation(false, {});
    // The panel closes during the call; the acknowledgement waits for the next turn, like the
    // pilot's other automatic replies.
    pilote.installeeEtRelancee(true, unique(u"accusé"_s));
    EXPECT_FALSE(pilote.panneau());
    EXPECT_TRUE(evenements.isEmpty());
    temps.avancer(0ms);
    EXPECT_EQ(evenements, QStringList{u"accusé"_s});
}

TEST_F(PiloteAppele, LaPermissionEstDonneeApres)
{
    std::optional<plateforme::ReponsePermission> recue;
    // recue is captured by reference and filled in only when the clock advances, so it must
    // outlive this call. Its being empty just below proves that the reply is deferred.
    pilote.permissionDemandee([&](plateforme::ReponsePermission r) { recue = r; });
    EXPECT_FALSE(recue);
    temps.avancer(0ms);
    ASSERT_TRUE(recue);
    // The answer is fixed, with no question put to the user: automatic checks yes, sending a
    // profile no.
    EXPECT_TRUE(recue->verificationsAutomatiques);
    EXPECT_FALSE(recue->envoyerProfil);
    EXPECT_FALSE(pilote.panneau());
}

TEST_F(PiloteAppele, LeClicSurLeVraiPanneauAttendSaSecondePuisRepond)
{
    trouver();
    auto *vue = pilote.panneau()->findChild<VuePiloteMisesAJour *>();
    ASSERT_NE(vue, nullptr);
    // Goes through the real button rather than actions(), because the one-second guard against a
    // hasty click is not applied to direct actions: the other tests call them at once and get
    // their reply.
    QAbstractButton *plusTard = vue->carteMontree()->boutonSecondaire();
    ASSERT_NE(plusTard, nullptr);
    QTest::mouseClick(plusTard, Qt::LeftButton);
    EXPECT_FALSE(evenements.contains(u"réponse ecarter"_s));
    temps.avancer(1s);
    // The same click now counts. It closes the panel from inside its own button's handler, so
    // deletion has to be deferred; with no event loop running, the test must deliver that deferred
    // event itself.
    QTest::mouseClick(plusTard, Qt::LeftButton);
    EXPECT_TRUE(evenements.contains(u"réponse ecarter"_s));
    EXPECT_FALSE(pilote.panneau());
    // Le panneau lâché par son propre bouton part au tour suivant, sans dommage.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PiloteAppele, UnPanneauVisibleEstRemonteSansEtreRefait)
{
    pilote.verificationUtilisateurCommencee(unique(u"annulation"_s));
    // Kept only to compare identities. Finding a version and coming to the front must both reuse
    // this panel; a new one would make the window flicker or lose its place.
    PanneauMiseAJour *premier = pilote.panneau().get();
    trouver();
    EXPECT_EQ(pilote.panneau().get(), premier);
    pilote.montrerAuPremierPlan();
    EXPECT_EQ(pilote.panneau().get(), premier);
}

namespace {

// Un délégué qui ne décide rien : seul le pilote est en jeu ici.
class DelegueMuet final : public plateforme::DelegueCadre
{
public:
    void versionValide(const plateforme::VersionFlux &) override {}
    // No error means no objection, so the delegate does not hold up the version found.
    std::optional<plateforme::ErreurCadre> peutContinuer(const plateforme::VersionFlux &,
                                                         plateforme::GenreVerification) override
    {
        return std::nullopt;
    }
    bool telechargerNotes(const plateforme::VersionFlux &) override { return false; }
    void aucuneVersionTrouvee() override {}
    void interrompu(const plateforme::ErreurCadre &) override {}
    void telechargee(const plateforme::VersionFlux &) override {}
    // Returning false declines the offer, and the closure received is ignored. retarderRelance
    // does the same, so the relaunch is not delayed.
    bool installerALaFermeture(const plateforme::VersionFlux &, std::function<void()>) override { return false; }
    bool retarderRelance(const plateforme::VersionFlux &, std::function<void()>) override { return false; }
    void cycleTermine() override {}
    std::optional<QString> adresseFlux() override { return std::nullopt; }
    void vaRelancer() override {}
    void telechargementAutomatiqueChange(bool) override {}
    void peutVerifierChange(bool) override {}
};

} // namespace

// Un cycle entier joué par le cadre simulé : chaque fermeture rendue une fois, au bon moment.
TEST_F(PiloteAppele, UnCycleEntierSurLeCadreSimule)
{
    // Declared before the framework that receives it, and so destroyed after it. The pilot belongs
    // to the fixture and outlives both.
    DelegueMuet delegue;
    plateforme::CadreMisesAJourSimule cadre(pilote, delegue);
    using plateforme::GesteCadre;

    cadre.demanderPermission();
    cadre.commencerVerification();
    EXPECT_EQ(pilote.etat().etape(), Etape::recherche());
    cadre.trouverVersion(versionFlux(), {0, true});
    EXPECT_EQ(pilote.etat().etape(), Etape::trouvee(false, false));
    // A second is enough for any deferred reply to come out. The permission does; the version
    // reply would show up here if the pilot gave it without a click.
    temps.avancer(1s);
    // Seule la permission est rendue : la version attend le clic.
    ASSERT_EQ(cadre.gestes().size(), 1);
    EXPECT_EQ(cadre.gestes()[0].operation, u"permissionDemandee"_s);

    pilote.actions().installer();
    cadre.commencerTelechargement();
    cadre.annoncerTaille(2000);
    cadre.recevoirDonnees(2000);
    cadre.commencerExtraction();
    cadre.progresserExtraction(1.0);
    cadre.proposerInstallation();
    cadre.installer(false);
    EXPECT_EQ(pilote.etat().etape(), Etape::installation());
    // Reaches the twenty-second mark, and on the way lets the deferred pretAInstaller reply out
    // before the end of the cycle is announced.
    temps.avancer(20s);
    EXPECT_TRUE(pilote.etat().installationLongue());
    cadre.annoncerInstallee(true);
    // Closes before the deferred acknowledgement has run. It must still be given at the next turn,
    // which the last entry of the list below confirms.
    cadre.fermerInstallation();
    temps.avancer(0ms);

    // The faults the simulated framework recorded are printed in full if there are any, one per
    // line.
    EXPECT_TRUE(cadre.fautes().isEmpty()) << cadre.fautes().join(u'\n').toStdString();
    QStringList rendus;
    for (const GesteCadre &geste : cadre.gestes())
        rendus.append(geste.operation + u" "_s + geste.valeur);
    // mid(1) skips the permission, already checked above. The rest must appear in this order: the
    // click's answer, the pilot's own agreement to install, then the final acknowledgement.
    EXPECT_EQ(rendus.mid(1), (QStringList{u"versionTrouvee installer"_s, u"pretAInstaller installer"_s,
                                          u"installeeEtRelancee accuse"_s}));
    EXPECT_FALSE(pilote.panneau());
    EXPECT_EQ(pilote.etat().etape(), std::nullopt);
}
