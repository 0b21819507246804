/*
 * Turns the gestures of the windows page into changes of the settings held behind PortRangeur.
 * Each write hands modifier a function that looks up its entry by identifier in the settings it
 * receives, so a gesture does not depend on the rank the entry had when it was shown. Opening a
 * rule, new or existing, only fills regleEditee_; enregistrer writes the rule without closing the
 * sheet, and fermerFiche empties that state.
 */
#include "Corvane/Reglages/Fenetres/ModelePageFenetres.h"

#include "Corvane/Fenetres/PortRangeur.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

ModelePageFenetres::ModelePageFenetres(PortRangeur &rangeur, NommerAppli nommer)
    : rangeur_(rangeur)
    , nommer_(std::move(nommer))
{}

QList<LigneRegle> ModelePageFenetres::lignesRegles()
{
    QList<LigneRegle> lignes;
    for (const RegleGrille &regle : rangeur_.reglages().regles) {
        const QUuid id = regle.id;
        // The gestures capture this, so the lines must not be used after the model is gone.
        // Switching and deleting need only the id, while editing keeps a full copy, which opens
        // the rule as it was when the line was built.
        lignes.append(LigneRegle{
            regle,
            nommer_,
            [this, id](bool valeur) { activer(id, valeur); },
            [this, regle] { editer(regle); },
            [this, id] { supprimer(id); },
        });
    }
    return lignes;
}

void ModelePageFenetres::activer(const QUuid &regle, bool valeur)
{
    // If the rule has disappeared meanwhile, the loop finds nothing and the settings are left as
    // they were.
    rangeur_.modifier([&](ReglagesFenetres &r) {
        for (RegleGrille &existante : r.regles) {
            if (existante.id == regle) {
                existante.active = valeur;
                return;
            }
        }
    });
}

void ModelePageFenetres::supprimer(const QUuid &regle)
{
    rangeur_.modifier([&](ReglagesFenetres &r) {
        r.regles.removeIf([&](const RegleGrille &existante) { return existante.id == regle; });
    });
}

void ModelePageFenetres::editer(const RegleGrille &regle)
{
    regleEditee_ = regle;
}

void ModelePageFenetres::grilleVide()
{
    // An empty grid does not come from the template, so the remembered id is dropped before the
    // new rule is prepared.
    modeleEdite_.reset();
    RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = Localisation::texte(u"Nouvelle grille");
    regle.active = true;
    const QList<EcranDecrit> ecrans = rangeur_.ecrans();
    // A nameless screen is designated by its identifier, as in the editor's screen menu; with no
    // screen at all, the word is not set here.
    if (!ecrans.isEmpty())
        regle.ecran = ecrans.first().nom.isEmpty() ? ecrans.first().identifiant : ecrans.first().nom;
    regle.colonnes = 2;
    regle.lignes = 1;
    regle.margeHaut = 0;
    regleEditee_ = regle;
}

void ModelePageFenetres::modeleTelegram()
{
    const RegleGrille regle = RegleGrille::modeleAgentsTelegram();
    // The id is remembered so that enregistrer can recognise this rule even after the user has
    // changed its name or cases.
    modeleEdite_ = regle.id;
    regleEditee_ = regle;
}

void ModelePageFenetres::enregistrer(const RegleGrille &regle)
{
    // An empty modeleEdite_ equals no id, so an ordinary rule never brings the launch option with
    // it.
    const bool duModele = modeleEdite_ == regle.id;
    rangeur_.modifier([&](ReglagesFenetres &r) {
        const auto trouvee = std::find_if(r.regles.begin(), r.regles.end(),
                                          [&](const RegleGrille &existante) { return existante.id == regle.id; });
        if (trouvee != r.regles.end())
            *trouvee = regle;
        else
            r.regles.append(regle);
        // An existing Telegram Desktop entry is kept with its arguments; the default one is added
        // only when there is none.
        if (duModele && !r.lancement(Applis::telegramDesktop.toString()))
            r.lancements.append(LancementAppli::telegramDesktop90());
    });
}

void ModelePageFenetres::fermerFiche()
{
    // modeleEdite_ is left in place, so reopening and saving the template's rule later still
    // checks for the launch option.
    regleEditee_.reset();
}

void ModelePageFenetres::changerArguments(const QString &appli, const QStringList &arguments)
{
    rangeur_.modifier([&](ReglagesFenetres &r) {
        for (LancementAppli &lancement : r.lancements) {
            if (lancement.appli == appli) {
                lancement.arguments = arguments;
                return;
            }
        }
    });
}

void ModelePageFenetres::supprimerLancement(const QString &appli)
{
    rangeur_.modifier([&](ReglagesFenetres &r) {
        r.lancements.removeIf([&](const LancementAppli &lancement) { return lancement.appli == appli; });
    });
}

void ModelePageFenetres::ajouterLancement(const QString &appli, const QString &nom)
{
    // The new entry starts with no arguments; changerArguments fills them in later, finding it by
    // appli.
    rangeur_.modifier([&](ReglagesFenetres &r) { r.lancements.append(LancementAppli{appli, nom, {}}); });
}

QStringList ModelePageFenetres::identifiantsLancements() const
{
    QStringList applis;
    for (const LancementAppli &lancement : rangeur_.reglages().lancements)
        applis.append(lancement.appli);
    return applis;
}

void ModelePageFenetres::supprimerIgnoree(const QString &appli)
{
    rangeur_.modifier([&](ReglagesFenetres &r) {
        r.ignorees.removeIf([&](const AppliNommee &ignoree) { return ignoree.appli == appli; });
    });
}

void ModelePageFenetres::ajouterIgnoree(const QString &appli, const QString &nom)
{
    rangeur_.modifier([&](ReglagesFenetres &r) { r.ignorees.append(AppliNommee{appli, nom}); });
}

bool ModelePageFenetres::ignoreeOuImposee(const QString &appli) const
{
    // The built-in list is tested first: its applications count as ignored even when the user's
    // own list does not hold them.
    if (Applis::ignoreesParDefaut().contains(appli))
        return true;
    const QList<AppliNommee> &ignorees = rangeur_.reglages().ignorees;
    return std::any_of(ignorees.cbegin(), ignorees.cend(),
                       [&](const AppliNommee &ignoree) { return ignoree.appli == appli; });
}

} // namespace corvane
