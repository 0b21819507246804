/*
 * Answers the questions of the spaces page and passes its commands to the rangeur. Each answer is
 * computed from the settings at the time of the call, so nothing here has to be refreshed after a
 * change. Settings are written through `modifier`, while work on windows or icons is handed to the
 * rangeur as a request. One thing is kept between calls, the space waiting to be deleted:
 * `demanderSuppression` sets it, `titreSuppression` reads it and `confirmerSuppression` uses it
 * up.
 */
#include "Corvane/Reglages/Espaces/ModeleReglagesEspaces.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace corvane {

ModeleReglagesEspaces::ModeleReglagesEspaces(PortRangeur &rangeur, const EtatReglages &etat, std::function<void()> bip)
    : rangeur_(rangeur)
    , etat_(etat)
    , bip_(std::move(bip))
{}

bool ModeleReglagesEspaces::vide() const
{
    return rangeur_.reglages().setups.isEmpty();
}

QList<ModeleReglagesEspaces::Rangee> ModeleReglagesEspaces::rangees() const
{
    const ReglagesFenetres &reglages = rangeur_.reglages();
    // The current space is worked out once for the connected screens, then recognised by its
    // identifier. When there is none, each row gets false. The rows keep the order of the
    // settings.
    const std::optional<Setup> courant = ChoixSetup::enCours(reglages, rangeur_.ecrans());
    QList<Rangee> rangees;
    rangees.reserve(reglages.setups.size());
    for (const Setup &setup : reglages.setups)
        rangees.append({setup, courant && courant->id == setup.id});
    return rangees;
}

std::optional<QString> ModeleReglagesEspaces::noteDemarrage() const
{
    // The note is useful only when something is ticked for startup while the application does not
    // open with the session; otherwise there is no value and nothing to show.
    if (!rangeur_.reglages().demarrageCoche() || etat_.ouvertureSession())
        return std::nullopt;
    return Localisation::texte(u"Pour que ce soit à chaque ouverture de session, activez aussi « Ouvrir Pimlet à "
                               u"l'ouverture de session » dans la section Général.");
}

bool ModeleReglagesEspaces::espaceAuDemarrage() const
{
    return rangeur_.reglages().espaceAuDemarrage;
}

bool ModeleReglagesEspaces::reglesAuDemarrage() const
{
    return rangeur_.reglages().reglesAuDemarrage;
}

bool ModeleReglagesEspaces::reglesVisibles() const
{
    return MenuFenetres::reglesVisibles(rangeur_.reglages());
}

QString ModeleReglagesEspaces::libelleEcran(const EcranDecrit &ecran)
{
    return ecran.nom.isEmpty() ? Localisation::texte(u"Écran sans nom") : ecran.nom;
}

// Also used for the texts of a space's row. A screen "Salon" and one without a name give "Salon +
// Écran sans nom" in French; an empty list gives an empty text.
QString ModeleReglagesEspaces::titreJeu(const QList<EcranDecrit> &ecrans)
{
    QStringList libelles;
    libelles.reserve(ecrans.size());
    for (const EcranDecrit &ecran : ecrans)
        libelles.append(libelleEcran(ecran));
    return libelles.join(u" + "_s);
}

QList<ModeleReglagesEspaces::Jeu> ModeleReglagesEspaces::jeux() const
{
    const ReglagesFenetres &reglages = rangeur_.reglages();
    if (!reglages.espaceAuDemarrage)
        return {};
    QList<Jeu> jeux;
    for (const QList<EcranDecrit> &ecrans : reglages.jeuxDEcrans()) {
        // The first choice, without an identifier, is the automatic one. `choisi` starts empty
        // too, which matches it as long as no choice is recorded for these screens.
        Jeu jeu{ecrans,
                titreJeu(ecrans),
                {{Localisation::texte(u"Automatique (le dernier enregistré pour ces écrans)"), std::nullopt}},
                std::nullopt};
        for (const Setup &setup : reglages.setups) {
            // A space is offered only if one of its dispositions suits these screens. With A that
            // has one and B that has none, the list is the automatic choice, then A.
            if (ChoixDisposition::choisir(setup.dispositions, ecrans))
                jeu.choix.append({setup.nom, setup.id});
        }
        if (const std::optional<ChoixParEcrans> choix = ChoixParEcrans::pour(reglages.demarrage, ecrans))
            jeu.choisi = choix->setup;
        jeux.append(std::move(jeu));
    }
    return jeux;
}

TriBureau ModeleReglagesEspaces::triBureau() const
{
    return rangeur_.reglages().triBureau;
}

bool ModeleReglagesEspaces::remettrePossible() const
{
    // Looks for an icon arrangement that suits the screens connected now, so the answer can change
    // when a screen is plugged in or removed.
    return PlaceIcones::choisir(rangeur_.reglages().iconesSeules, rangeur_.ecrans()).has_value();
}

void ModeleReglagesEspaces::definirEspaceAuDemarrage(bool valeur)
{
    rangeur_.modifier([valeur](ReglagesFenetres &reglages) { reglages.espaceAuDemarrage = valeur; });
}

void ModeleReglagesEspaces::definirReglesAuDemarrage(bool valeur)
{
    rangeur_.modifier([valeur](ReglagesFenetres &reglages) { reglages.reglesAuDemarrage = valeur; });
}

void ModeleReglagesEspaces::definirTriBureau(TriBureau tri)
{
    rangeur_.modifier([tri](ReglagesFenetres &reglages) { reglages.triBureau = tri; });
}

void ModeleReglagesEspaces::choisirDemarrage(const QList<EcranDecrit> &ecrans, const std::optional<QUuid> &espace)
{
    // An `espace` without a value stands for the automatic choice of `jeux`. Both arguments are
    // captured by reference, so the change has to run before this method returns.
    rangeur_.modifier(
        [&ecrans, &espace](ReglagesFenetres &reglages) { ChoixParEcrans::fixer(espace, ecrans, reglages.demarrage); });
}

void ModeleReglagesEspaces::enregistrerMesFenetres()
{
    rangeur_.demanderEnregistrement();
}

void ModeleReglagesEspaces::rangerMesFenetres()
{
    rangeur_.confierRangement();
}

void ModeleReglagesEspaces::rangerBureau()
{
    // The sort order is read at the moment of the request and travels with the job.
    rangeur_.confier(&PortRangeur::rangerBureau, rangeur_.reglages().triBureau);
}

void ModeleReglagesEspaces::enregistrerIcones()
{
    rangeur_.confier(&PortRangeur::enregistrerIcones);
}

void ModeleReglagesEspaces::remettreIcones()
{
    rangeur_.confier(&PortRangeur::remettreIconesSeules);
}

void ModeleReglagesEspaces::demanderSuppression(const Setup &setup)
{
    // A copy, so the title can still name the space if the settings change while the confirmation
    // is open.
    aSupprimer_ = setup;
}

QString ModeleReglagesEspaces::titreSuppression() const
{
    if (!aSupprimer_)
        return {};
    return Localisation::texte(u"Supprimer l'espace « %1 » ?").arg(aSupprimer_->nom);
}

QString ModeleReglagesEspaces::messageSuppression()
{
    return Localisation::texte(u"Vos applis, vos pages et vos fichiers ne sont pas touchés.");
}

void ModeleReglagesEspaces::confirmerSuppression()
{
    // The request is cleared before the busy test: after a beep, the user has to ask for the
    // deletion again. The identifier is enough to delete, so a space renamed in the meantime is
    // still found.
    const std::optional<Setup> setup = std::exchange(aSupprimer_, std::nullopt);
    if (rangeur_.occupe()) {
        if (bip_)
            bip_();
        return;
    }
    if (setup) {
        const QUuid id = setup->id;
        rangeur_.modifier([id](ReglagesFenetres &reglages) { reglages.supprimer(id); });
    }
}

} // namespace corvane
