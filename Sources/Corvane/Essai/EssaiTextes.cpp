#include "Corvane/Essai/EssaiTextes.h"

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/RapportBarre.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Trousseau.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Systeme.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Un magasin des textes rapides sur le dossier de la vérification, sans écoute de la frappe.
std::unique_ptr<TextesRapides> magasinSansEcoute(ProgrammeEssai &programme, const QString &dossier)
{
    plateforme::Systeme &systeme = programme.systeme();
    auto colleur = std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur,
                                                  *systeme.horloge);
    return std::make_unique<TextesRapides>(dossier, false, *systeme.clavier, std::move(colleur), *systeme.planificateur,
                                           *systeme.horloge);
}

// La fenêtre des réglages sur l'onglet des textes rapides, sur l'état des réglages des vérifications ; ou sa page
// entière, où la fiche et ses boutons ne se coupent pas au bas de la fenêtre.
QCoro::Task<> capturerReglages(ProgrammeEssai &programme, TextesRapides &magasin, const std::optional<QString> &capture,
                               bool entiere)
{
    std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(programme.systeme());
    etat->setOnglet(OngletReglages::textes);
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.textesRapides = &magasin;
    auto *vue = new VueReglages(magasins, entiere, Localisation::partagee());
    co_await ModeEssai::capturerHorsEcran(*programme.systeme().planificateur, vue, capture, 800ms, false);
}

// Des secondes écrites en décimal, sans espace autour ; rien pour un texte qui ne se lit pas ainsi.
std::optional<double> secondesEcrites(const QString &texte)
{
    if (texte.isEmpty() || texte.front().isSpace() || texte.back().isSpace())
        return std::nullopt;
    bool lu = false;
    const double secondes = texte.toDouble(&lu);
    if (!lu)
        return std::nullopt;
    return secondes;
}

// Ce qui ne se lit pas, ou ce qui est négatif, ne fait rien attendre ; une longue attente s'arrête au bout
// d'un jour. Une durée infinie ou indéfinie est refusée à la lecture de la ligne.
plateforme::Duree dureeEcoute(const QString &texte)
{
    const std::optional<double> secondes = secondesEcrites(texte);
    if (!secondes || !std::isfinite(*secondes) || *secondes <= 0)
        return plateforme::Duree::zero();
    return std::chrono::duration_cast<plateforme::Duree>(
        std::chrono::duration<double>(std::min(*secondes, double(ModeEssai::dureeMax))));
}

} // namespace

std::optional<QString> EssaiTextes::refus(const QStringList &arguments)
{
    const std::optional<LigneScenario> ligne = LigneScenario::depuis(arguments, u"--essai-textes");
    if (!ligne)
        return std::nullopt;
    if (const std::optional<QString> inconnu = scenarioInconnu(ligne->scenario, scenarios))
        return inconnu;
    if (ligne->scenario != u"ecoute")
        return std::nullopt;
    const std::optional<double> secondes = secondesEcrites(ligne->argument);
    if (!secondes || std::isfinite(*secondes))
        return std::nullopt;
    return Localisation::texte(u"durée refusée : « %1 » (un nombre fini de secondes)").arg(ligne->argument);
}

std::optional<EssaiTextes> EssaiTextes::depuis(const QStringList &arguments)
{
    std::optional<LigneScenario> ligne = LigneScenario::depuis(arguments, u"--essai-textes");
    if (!ligne || refus(arguments))
        return std::nullopt;
    return EssaiTextes{std::move(*ligne)};
}

void EssaiTextes::lancer(ProgrammeEssai &programme) const
{
    // La tâche tient sa copie du relevé : celui-ci peut partir avant elle.
    lancerScenario([essai = *this](ProgrammeEssai &suivi) { return essai.executer(suivi); }, programme);
}

QCoro::Task<> EssaiTextes::executer(ProgrammeEssai &programme) const
{
    if (scenario == u"reglages")
        co_await reglages(programme);
    else if (scenario == u"fiche")
        co_await fiche(programme);
    else if (scenario == u"ecoute")
        co_await ecoute(programme);
    else if (scenario == u"barre")
        co_await barre(programme);
    else if (scenario == u"clavier")
        clavier(programme);
    else if (scenario == u"presse-papiers") {
        // Celui de l'utilisateur n'est ni lu ni écrit.
        const std::unique_ptr<plateforme::PressePapiersSysteme> presse = programme.systeme().pressePapiersPrive();
        co_await essayerPressePapiers(*programme.systeme().planificateur, *presse);
    } else // un nom de la liste qui n'a pas encore de scénario : la ligne l'a laissé passer
        ModeEssai::nomInconnu(u"scénario inconnu : "_s + scenario);
}

QCoro::Task<> EssaiTextes::reglages(ProgrammeEssai &programme) const
{
    const std::unique_ptr<TextesRapides> magasin = magasinSansEcoute(programme, dossierEssai());
    ModeEssai::ecrire(u"carnet d'essai : "_s + QString::number(magasin->carnet().textes.size()) +
                      u" textes rapides, accessibilité "_s + ModeEssai::booleen(magasin->accessibilite()));
    co_await capturerReglages(programme, *magasin, capture, false);
}

QCoro::Task<> EssaiTextes::fiche(ProgrammeEssai &programme) const
{
    const std::unique_ptr<TextesRapides> magasin = magasinSansEcoute(programme, dossierEssai());
    const TexteRapide exemple{QUuid::createUuid(), argument, u"My link: https://meet.example.com/camille\n{cursor}"_s,
                              true};
    QStringList conflits;
    for (const Masquage &masquage : magasin->carnet().masquages(exemple))
        conflits.append(u"« "_s + masquage.cache + u" » par « "_s + masquage.par + u" »"_s);
    ModeEssai::ecrire(u"fiche « "_s + argument + u" » : masquages "_s +
                      (conflits.isEmpty() ? u"aucun"_s : conflits.join(u", "_s)));
    magasin->definirFiche(exemple);
    co_await capturerReglages(programme, *magasin, capture, true);
}

QCoro::Task<> EssaiTextes::ecoute(ProgrammeEssai &programme) const
{
    PortApplication &application = programme.demarrer({.essai = true,
                                                       .serviceCle = Trousseau::service(),
                                                       .dossierRaccourcis = dossierRaccourcis,
                                                       .ecouterFrappe = true});
    const QPointer<TextesRapides> textes = &application.textesRapides();
    ModeEssai::ecrire(u"écoute : "_s + ModeEssai::booleen(textes->ecoute()) + u", accessibilité "_s +
                      ModeEssai::booleen(textes->accessibilite()) + u", "_s +
                      QString::number(textes->carnet().actifs().size()) + u" mots actifs"_s);
    // Pendant l'attente, l'application démarrée développe les mots tapés ailleurs.
    const plateforme::Duree attente = dureeEcoute(argument);
    if (attente > plateforme::Duree::zero())
        co_await programme.systeme().planificateur->attendre(attente);
    if (!textes)
        co_return;
    textes->mettreAJourEcoute();
    ModeEssai::ecrire(u"fin de l'écoute : "_s + ModeEssai::booleen(textes->ecoute()));
}

QCoro::Task<> EssaiTextes::barre(ProgrammeEssai &programme) const
{
    PortApplication &application =
        programme.demarrer({.essai = true, .serviceCle = Trousseau::service(), .dossierRaccourcis = dossierRaccourcis});
    const QPointer<ModeleBarre> modele = &application.modele();
    plateforme::Systeme &systeme = programme.systeme();
    modele->modifierSaisie(argument);
    co_await systeme.planificateur->attendre(800ms);
    if (!modele)
        co_return;
    RapportBarre::ecrireSections(modele->sections(), false, QString());
    const QList<Resultat> &resultats = modele->resultats();
    const std::optional<Resultat> premier = resultats.isEmpty() ? std::nullopt : std::optional(resultats.constFirst());
    if (!premier || premier->genre() != Resultat::Genre::texteRapide) {
        ModeEssai::ecrire(u"ÉCHEC : pas de texte rapide en tête"_s);
        co_return;
    }
    ModeEssai::ecrire(u"↩ sur le premier (collage possible : "_s +
                      ModeEssai::booleen(systeme.clavier->estDeConfiance()) + u')');
    // Collé dans l'application de devant, ou seulement copié sans la permission : le temps qu'il parte.
    modele->executer(*premier);
    co_await systeme.planificateur->attendre(1s);
}

void EssaiTextes::clavier(ProgrammeEssai &programme) const
{
    plateforme::Systeme &systeme = programme.systeme();
    // La touche que le colleur enverrait avec Commande, lue comme il la lit.
    const ColleurTexte colleur(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur, *systeme.horloge);
    const std::optional<quint16> code = colleur.codeDeLaTouche(u"v");
    // Maj, Contrôle, Option et Commande.
    constexpr quint64 masqueModificateurs = 0x1E0000;
    ModeEssai::ecrire(u"touche de « v » avec ⌘ : "_s + (code ? QString::number(*code) : u"introuvable"_s) +
                      u" (par défaut "_s + QString::number(ColleurTexte::codeVParDefaut) +
                      u") ; saisie sécurisée : "_s + ModeEssai::booleen(systeme.clavier->saisieSecurisee()) +
                      u" ; modificateurs tenus : "_s +
                      QString::number(systeme.clavier->drapeauxTenus() & masqueModificateurs, 16));
}

} // namespace corvane
