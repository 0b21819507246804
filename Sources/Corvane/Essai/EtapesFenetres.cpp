// Les étapes des fenêtres : les commandes de la barre pour un texte, le relevé des écrans et des fenêtres, une
// disposition enregistrée dans le fichier donné, le plan du rangeur sans rien déplacer, un vrai rangement, et les
// images de l'accueil et des autorisations refusées. Aucune ne démarre le programme : chacune bâtit son rangeur ou
// son lecteur, lit ou agit, écrit et rend la main. Les titres des fenêtres ne paraissent que masqués.

#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Fenetres/CommandesFenetres.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/ModeleAccueil.h"
#include "Corvane/Reglages/VueAccueil.h"
#include "Corvane/Socle/CharteReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Assistant/Agent.h"
#include "CorvaneCore/Classement/Classement.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fenetres/Reessais.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "Plateforme/Systeme.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Handed to capturerHorsEcran by both image steps, fenetresAccueil and fenetresRefus.
constexpr std::chrono::milliseconds attenteCaptureFenetres = 800ms;
// La largeur du cadre des deux lignes refusées, et leurs marges.
constexpr int largeurRefus = 560;
// Applied on all four sides: the two rows of fenetresRefus share a width of 560 − 2 × 28 = 504.
constexpr int margeRefus = 28;
constexpr int espacementRefus = 18;

// L'assistant tel que le délégué le nomme.
Agent agentEssai(const plateforme::Systeme &systeme)
{
    return Agent::talvir().nomme(systeme.defauts->texte(Preferences::Cles::nomAssistant));
}

// QUuid writes lowercase digits between braces by default; both are changed here, so identifiers
// in the plan have to be compared in uppercase and without braces.
QString uuidEcrit(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// « regle(5D7E…, 0) » : le cas, puis l'espace ou la règle et l'indice.
QString origineEcrite(const Placement::Origine &origine)
{
    // Only two words are possible: any origin that is not a disposition is written as a rule.
    const QString cas = origine.genre == Placement::Origine::Genre::disposition ? u"disposition"_s : u"regle"_s;
    return cas + u'(' + uuidEcrit(origine.id) + u", "_s + QString::number(origine.indice) + u')';
}

// The start of a window line, shared by the survey, the recording and the plan. The title goes
// through titreMasque here, so a step that prints a window should use this function rather than
// the raw title.
QString fenetreEcrite(const QString &appli, const QString &titre)
{
    return u"  "_s + appli + u' ' + ModeEssai::titreMasque(titre);
}

// Shows what the bar would list for a typed text when only the window commands are supplied. The
// commands come from a rangeur built on the given file, or on the path from
// fichierFenetresUtilisateur when there is none, so the result depends on what that file holds.
void fenetresCommandes(plateforme::Systeme &systeme, const std::optional<QString> &fichier, const QString &texte)
{
    // Lu seulement, jamais migré ni réécrit.
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, fichier.value_or(ModeEssai::fichierFenetresUtilisateur()), QString());
    const QList<Classement::CommandePreparee> commandes = Classement::preparer(CommandesFenetres::lignes(*rangeur));
    const Agent agent = agentEssai(systeme);
    // These sources stay empty on purpose of the step: shortcuts, quick texts, applications, files
    // and pages add no entries of their own, which leaves the prepared commands as the only filled
    // list. No learning data is passed either, and the decimal separator is fixed to a comma, so
    // neither varies from one machine to another.
    const QList<Classement::RaccourciPrepare> raccourcis;
    const TrouveTextesRapides::Prepares textes;
    const QList<Classement::AppliPreparee> applis;
    const QList<Classement::FichierPrepare> fichiers;
    const Classement::PagesPreparees pages;
    const Classement::EntreeComposition entree{
        .saisie = texte,
        .agent = agent,
        .raccourcis = raccourcis,
        .textesRapides = textes,
        .commandes = commandes,
        .applis = applis,
        .fichiers = fichiers,
        .pages = pages,
        .adressesTapees = true,
        .apprentissage = nullptr,
        .separateurDecimal = u",",
        .maintenant = systeme.horloge->maintenant(),
    };
    for (const SectionResultats &section : Classement::composer(entree)) {
        ModeEssai::ecrire(u'[' + nomDuCas(section.genre) + u']');
        for (const Resultat &resultat : section.resultats) {
            ModeEssai::ecrire(u"  "_s + GenresBarre::ligneEssai(resultat, {.dossierTemoins = ModeEssai::dossierTemoins,
                                                                           .identifiants = true}));
        }
    }
}

// A read-only survey: the accessibility permission first, then the screens, then the windows. The
// permission line comes first because it helps explain a short or empty window list further down.
QCoro::Task<> fenetresReleve(plateforme::Systeme &systeme)
{
    ModeEssai::ecrire(u"accessibilité : "_s +
                      (Accessibilite(*systeme.serveurFenetres, *systeme.defauts).approuvee() ? u"✓"_s : u"✗"_s));
    for (const EcranDecrit &ecran : Ecrans(*systeme.serveurFenetres).decrire())
        ModeEssai::ecrire(ModeEssai::description(ecran));
    // Toutes les applications, ignorées comprises : le relevé montre ce que le lecteur voit.
    const auto lecteur = std::make_shared<LecteurFenetres>(*systeme.serveurFenetres);
    QCoro::Task<QList<FenetreAX>> lecture = lecteur->fenetres(lecteur->applisOuvertes());
    const QList<FenetreAX> fenetres = co_await std::move(lecture);
    for (const FenetreAX &fenetre : fenetres)
        ModeEssai::ecrire(fenetreEcrite(fenetre.appli, fenetre.titre) + u' ' + ModeEssai::cadre(fenetre.cadre));
}

// The path is taken by value, so the coroutine keeps its own copy across each co_await and can
// still name the file in its final messages. The system is held by reference and has to outlive
// the step.
QCoro::Task<> fenetresEnregistrer(plateforme::Systeme &systeme, QString fichier)
{
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, fichier, QString(), FichierReglagesFenetres::Ouverture::ecriture);
    // The capture is finished before the settings are touched: modifier then only has to store a
    // complete disposition, under the name the capture itself carries and dated just after it was
    // taken.
    QCoro::Task<Disposition> releve = rangeur->capturer();
    const Disposition capture = co_await std::move(releve);
    const QDateTime le = systeme.horloge->maintenant();
    const FichierReglagesFenetres::Issue issue = rangeur->modifier(
        [&](ReglagesFenetres &reglages) { reglages.enregistrerSetup(capture.nom, capture, {}, {}, std::nullopt, le); });
    // Une disposition restée en mémoire n'est pas dite écrite.
    if (issue == FichierReglagesFenetres::Issue::refuse)
        throw std::runtime_error(
            (u"disposition « "_s + capture.nom + u" » non écrite : "_s + fichier + u" est en lecture seule"_s)
                .toStdString());
    // Kept apart from the refusal above so that the message tells a read-only file from a write
    // that was tried and failed. Both cases throw, so the summary below is reached only for the
    // remaining outcomes.
    if (issue == FichierReglagesFenetres::Issue::echecEcriture)
        throw std::runtime_error(
            (u"disposition « "_s + capture.nom + u" » non écrite : échec de l'écriture de "_s + fichier).toStdString());
    ModeEssai::ecrire(u"disposition « "_s + capture.nom + u" » : "_s + QString::number(capture.fenetres.size()) +
                      u" fenêtres, écrite dans "_s + fichier);
    for (const EcranDecrit &ecran : capture.ecrans)
        ModeEssai::ecrire(ModeEssai::description(ecran));
    // Screen identifiers are cut to their first 8 characters to keep the lines short, so they
    // serve for reading, not as exact keys.
    for (const FenetreEnregistree &fenetre : capture.fenetres)
        ModeEssai::ecrire(fenetreEcrite(fenetre.appli, fenetre.titre) + u" écran "_s +
                          Texte::prefixe(fenetre.ecran, 8).toString() + u' ' + ModeEssai::cadre(fenetre.cadre));
}

// Computes an arrangement and prints it without applying it. It reads the file directly instead of
// building a rangeur, picks a disposition and the active rules, lists the windows present, and
// gives all of this to Rangement::planifier. Only the resulting plan is written.
QCoro::Task<> fenetresPlan(plateforme::Systeme &systeme, QString fichier)
{
    // Une lecture ratée fait échouer l'étape, avec son erreur.
    const ReglagesFenetres reglages = ReglagesFenetres::lire(fichier);
    // Read once and used both to choose the disposition and to compute the placements, so the two
    // cannot work from different screen layouts.
    const QList<EcranDecrit> ecrans = Ecrans(*systeme.serveurFenetres).decrire();
    const auto ignoree = [&reglages](const QString &appli) { return reglages.estIgnoree(appli); };

    // Stays empty when no setup is current or when none of its dispositions is chosen for these
    // screens. The plan then rests on the rules alone, and the summary line says so with « aucune
    // ».
    std::optional<Disposition> disposition;
    if (const std::optional<Setup> setup = ChoixSetup::enCours(reglages, ecrans)) {
        if (const std::optional<Disposition> choisie = ChoixDisposition::choisir(setup->dispositions, ecrans))
            disposition = choisie->sans(ignoree);
    }
    // Inactive rules are dropped before planning, so the count printed below is the number of
    // rules that can really act: with three rules, one of them inactive, it says 2.
    QList<RegleGrille> regles;
    for (const RegleGrille &regle : reglages.regles) {
        if (regle.active)
            regles.append(regle);
    }
    ModeEssai::ecrire(u"disposition choisie : "_s + (disposition ? u"« "_s + disposition->nom + u" »"_s : u"aucune"_s) +
                      u" ; règles actives : "_s + QString::number(regles.size()));

    const auto lecteur = std::make_shared<LecteurFenetres>(*systeme.serveurFenetres);
    // Ignored applications are left out here by the same test that removed them from the
    // disposition. Filtering one side only would make the plan compare a saved disposition and a
    // window list that do not cover the same applications.
    QList<AppliOuverte> applis;
    for (const AppliOuverte &appli : lecteur->applisOuvertes()) {
        if (!reglages.estIgnoree(appli.identifiant))
            applis.append(appli);
    }
    QCoro::Task<QList<FenetreAX>> lecture = lecteur->fenetres(applis);
    const QList<FenetreAX> lues = co_await std::move(lecture);
    QList<FenetrePresente> presentes;
    // The first field is the size of the list before the append, so windows are numbered 0, 1, 2
    // in reading order and each number is also the window's index in the list.
    for (const FenetreAX &lue : lues)
        presentes.append(FenetrePresente{presentes.size(), lue.appli, lue.titre, lue.cadre});

    const PlanRangement plan = Rangement::planifier(disposition, regles, ecrans, presentes, {});
    for (const Placement &placement : plan.placements) {
        QString ligne = fenetreEcrite(placement.fenetre.appli, placement.fenetre.titre) + u" : "_s +
                        ModeEssai::cadre(placement.fenetre.cadre) + u" → "_s + ModeEssai::cadre(placement.cadre);
        // A window already where the plan wants it is still listed, with only this note added, so
        // the output shows the whole plan and not just the moves it would cause.
        if (std::holds_alternative<EtatPlacement::Place>(
                EtatPlacement::evaluer(placement.cadre, placement.fenetre.cadre, 2).cas))
            ligne += u" (déjà en place)"_s;
        ModeEssai::ecrire(ligne + u" ["_s + origineEcrite(placement.origine) + u']');
    }
    for (const Manque &manque : plan.manques)
        ModeEssai::ecrire(u"  manque : "_s + ModeEssai::description(manque));
    ModeEssai::ecrire(u"rien n'a été déplacé"_s);
}

// The one step here that really moves windows. It opens the file for writing, runs a single
// arrangement, then writes its duration and the report left by the rangeur.
QCoro::Task<> fenetresRanger(plateforme::Systeme &systeme, QString fichier)
{
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, fichier, QString(), FichierReglagesFenetres::Ouverture::ecriture);
    const plateforme::Duree debut = systeme.horloge->depuisDemarrage();
    // Jamais deux rangements à la fois sur le même rangeur.
    if (!rangeur->enCours()) {
        // Raised before the first suspension and lowered after the wait, so that other work
        // checking enCours on this rangeur meanwhile finds it busy. If it was already raised, the
        // arrangement is skipped, but the time and any report are still written.
        rangeur->definirEnCours(true);
        QCoro::Task<> rangement = rangeur->rangerSansVerrou(std::nullopt, false, false, {});
        co_await std::move(rangement);
        rangeur->definirEnCours(false);
    }
    // duration_cast drops the fraction: 1,999 ms is written as 1 s, and anything under a second as
    // 0 s.
    const qint64 secondes =
        std::chrono::duration_cast<std::chrono::seconds>(systeme.horloge->depuisDemarrage() - debut).count();
    ModeEssai::ecrire(u"rangement terminé en "_s + QString::number(secondes) + u" s"_s);
    const std::optional<PortRangeur::Rapport> &rapport = rangeur->rapport();
    // Without a report the step ends normally, with the duration as its only output.
    if (!rapport)
        co_return;
    ModeEssai::ecrire(rapport->titre);
    for (const QString &ligne : rapport->lignes)
        ModeEssai::ecrire(u"  "_s + ligne);
    for (const QString &probleme : rapport->problemes)
        ModeEssai::ecrire(u"  "_s + probleme);
    if (rapport->guideTelegram)
        ModeEssai::ecrire(u"  guide Telegram proposé"_s);
}

QCoro::Task<> fenetresAccueil(plateforme::Systeme &systeme, std::optional<QString> capture)
{
    // La touche des préférences ; les autorisations et l'ouverture de session telles que le système les dit.
    const std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme);
    etat->suivreAutorisations();
    const Agent agent = agentEssai(systeme);
    // Une image : aucun bouton n'est pressé, et ceux des panneaux du système ne se montrent pas.
    plateforme::Defauts *defauts = systeme.defauts.get();
    // The callbacks do nothing except demandeAccessibiliteMontree, which reads the preference each
    // time it is called and counts a missing value as false. It holds a plain pointer to the
    // defaults, which the system still owns, so the system must outlive the view.
    VueAccueil::Actions actions{
        .commencer = [] {},
        .ouvrirAccesComplet = std::nullopt,
        .ouvrirAccessibilite = std::nullopt,
        .ouvrirOuvertureSession = std::nullopt,
        .demandeAccessibiliteMontree =
            [defauts] { return defauts->booleen(Preferences::Cles::demandeAccessibiliteMontree).value_or(false); },
        .changerRaccourci = [] {},
    };
    auto *vue = new VueAccueil(*etat, Localisation::partagee(), agent, std::move(actions));
    // L'interrupteur de l'ouverture de session part décoché, sauf quand elle est déjà en place.
    if (vue->interrupteur()->isEnabled())
        vue->interrupteur()->setChecked(false);
    QCoro::Task<> image =
        ModeEssai::capturerHorsEcran(*systeme.planificateur, vue, std::move(capture), attenteCaptureFenetres, false);
    // Waiting here keeps etat, a local the view was built on, alive until the capture is over;
    // returning earlier would destroy it.
    co_await std::move(image);
}

// Builds a small panel of its own instead of the welcome view, so that both refused rows can be
// pictured on a machine where the permissions are granted.
QCoro::Task<> fenetresRefus(plateforme::Systeme &systeme, std::optional<QString> capture)
{
    // Les deux lignes refusées, quelles que soient les vraies autorisations ; la consigne de l'accessibilité
    // dépend, comme à l'accueil, de la demande déjà montrée.
    const bool demandeMontree =
        systeme.defauts->booleen(Preferences::Cles::demandeAccessibiliteMontree).value_or(false);
    auto *cadre = new QWidget;
    cadre->setFixedWidth(largeurRefus);
    // Le fond de la charte, sous les textes qui en prennent les couleurs.
    QPalette fond = cadre->palette();
    fond.setColor(QPalette::Window, CharteReglages::fenetre.couleur());
    cadre->setPalette(fond);
    // Without this, a widget placed inside another one does not paint its own Window colour, and
    // the palette set above would have no visible effect.
    cadre->setAutoFillBackground(true);
    auto *pile = new QVBoxLayout(cadre);
    pile->setContentsMargins(margeRefus, margeRefus, margeRefus, margeRefus);
    pile->setSpacing(espacementRefus);
    // The false argument forces the refused state in both rows, and their buttons get empty
    // actions. The rows take the panel as parent, so they are destroyed with it.
    pile->addWidget(new VueLigneAutorisation(LigneAutorisation::accesComplet(false, [] {}), cadre));
    pile->addWidget(new VueLigneAutorisation(LigneAutorisation::accessibilite(false, demandeMontree, [] {}), cadre));
    QCoro::Task<> image =
        ModeEssai::capturerHorsEcran(*systeme.planificateur, cadre, std::move(capture), attenteCaptureFenetres, false);
    co_await std::move(image);
}

} // namespace

// Must stay in step with the dispatch in fenetres. A kind added here but not there throws
// etapeInconnue when a file was given, and ends silently when there is none.
bool ModeEssai::estEtapeFenetres(Commande::Genre genre)
{
    using Genre = Commande::Genre;
    switch (genre) {
    case Genre::fenetresCommandes:
    case Genre::fenetresReleve:
    case Genre::fenetresEnregistrer:
    case Genre::fenetresPlan:
    case Genre::fenetresRanger:
    case Genre::fenetresAccueil:
    case Genre::fenetresRefus:
        return true;
    default:
        return false;
    }
}

// Dispatches in two stages: first the steps that can run without a file, then, once
// fichierFenetres is known to be set, the three that dereference it. A new step that needs the
// file belongs in the second switch.
QCoro::Task<> ModeEssai::fenetres(ProgrammeEssai &programme) const
{
    using Genre = Commande::Genre;
    plateforme::Systeme &systeme = programme.systeme();
    // Handled ahead of the switches because this command carries its own text, and because its
    // file is optional: the possibly empty value is passed on as it is.
    if (const auto *commandes = commande.si<Commande::FenetresCommandes>()) {
        fenetresCommandes(systeme, fichierFenetres, commandes->texte);
        co_return;
    }
    switch (commande.genre()) {
    case Genre::fenetresReleve: {
        QCoro::Task<> etape = fenetresReleve(systeme);
        co_await std::move(etape);
        co_return;
    }
    case Genre::fenetresAccueil: {
        QCoro::Task<> etape = fenetresAccueil(systeme, capture);
        co_await std::move(etape);
        co_return;
    }
    case Genre::fenetresRefus: {
        QCoro::Task<> etape = fenetresRefus(systeme, capture);
        co_await std::move(etape);
        co_return;
    }
    default:
        // Not an error yet: the kinds that need a file leave the first switch here and are looked
        // up again in the second.
        break;
    }
    // Les étapes sur le fichier donné ; sans lui (la ligne de commande les refuse avant), rien.
    if (!fichierFenetres)
        co_return;
    switch (commande.genre()) {
    case Genre::fenetresEnregistrer: {
        QCoro::Task<> etape = fenetresEnregistrer(systeme, *fichierFenetres);
        co_await std::move(etape);
        co_return;
    }
    case Genre::fenetresPlan: {
        QCoro::Task<> etape = fenetresPlan(systeme, *fichierFenetres);
        co_await std::move(etape);
        co_return;
    }
    case Genre::fenetresRanger: {
        QCoro::Task<> etape = fenetresRanger(systeme, *fichierFenetres);
        co_await std::move(etape);
        co_return;
    }
    default:
        // Reached only with a file present and a kind that neither switch handles, so a forgotten
        // branch fails with the command's name.
        throw ErreurEssai::etapeInconnue(Commande::nom(commande.genre()));
    }
}

} // namespace corvane
