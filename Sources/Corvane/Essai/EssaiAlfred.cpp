#include "Corvane/Essai/EssaiAlfred.h"

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/VueBarre.h"
#include "Corvane/Essai/LigneScenario.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/RapportBarre.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Icones.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "Plateforme/Systeme.h"

#include <QDir>
#include <QSet>

#include <chrono>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// Une attente du scénario qui n'est pas remplie : sa ligne « ÉCHEC : » et la sortie en échec, sans être une
// erreur d'un composant.
class EchecAttendu : public std::runtime_error
{
public:
    explicit EchecAttendu(const QString &texte)
        : std::runtime_error(texte.toStdString())
    {}
};

// Le chemin tel qu'une adresse de fichier le lit : relatif au dossier courant.
QString cheminAbsolu(const QString &chemin)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(chemin));
}

} // namespace

std::optional<QString> EssaiAlfred::refus(const QStringList &arguments)
{
    const std::optional<LigneScenario> ligne = LigneScenario::depuis(arguments, u"--essai-alfred");
    if (!ligne)
        return std::nullopt;
    return scenarioInconnu(ligne->scenario, scenarios);
}

std::optional<EssaiAlfred> EssaiAlfred::depuis(const QStringList &arguments)
{
    std::optional<LigneScenario> ligne = LigneScenario::depuis(arguments, u"--essai-alfred");
    if (!ligne || refus(arguments))
        return std::nullopt;
    return EssaiAlfred{std::move(*ligne)};
}

void EssaiAlfred::lancer(ProgrammeEssai &programme) const
{
    // La tâche tient sa copie du relevé : celui-ci peut partir avant elle.
    lancerScenario([essai = *this](ProgrammeEssai &suivi) { return essai.executer(suivi); }, programme);
}

QCoro::Task<> EssaiAlfred::executer(ProgrammeEssai &programme) const
{
    if (scenario == u"barre")
        co_await scenarioBarre(programme);
    else if (scenario == u"apprendre")
        co_await apprendre(programme);
    else if (scenario == u"reglages")
        co_await reglages(programme);
    else if (scenario == u"fiche")
        co_await fiche(programme);
    else if (scenario == u"import")
        importer(programme);
    else if (scenario == u"commande")
        commande(programme);
    else if (scenario == u"systeme")
        co_await systeme(programme);
    else if (scenario == u"confirmer")
        co_await confirmer(programme);
    else if (scenario == u"autorisations")
        co_await autorisations(programme);
    else if (scenario == u"volume")
        volume(programme);
    else // un nom de la liste qui n'a pas encore de scénario : la ligne l'a laissé passer
        ModeEssai::nomInconnu(u"REFUS : scénario inconnu : "_s + scenario);
}

QCoro::Task<ModeleBarre *> EssaiAlfred::barre(ProgrammeEssai &programme, QString texte) const
{
    // Les magasins de l'application démarrée vivent dans le dossier de la vérification ; la clé du relais est
    // celle de l'usage normal.
    PortApplication &application =
        programme.demarrer({.essai = true, .serviceCle = Trousseau::service(), .dossierRaccourcis = dossierRaccourcis});
    plateforme::Systeme &systeme = programme.systeme();
    const plateforme::Duree debut = systeme.horloge->depuisDemarrageAvecVeille();
    while (!application.applis().derniereLecture() && systeme.horloge->depuisDemarrageAvecVeille() - debut < 10s)
        co_await systeme.planificateur->attendre(100ms);
    ModeleBarre *modele = &application.modele();
    modele->modifierSaisie(texte);
    // Les sources qui répondent plus tard (fichiers, pages) ont le temps de livrer.
    co_await systeme.planificateur->attendre(3s);
    co_return modele;
}

void EssaiAlfred::decrire(const ModeleBarre &modele)
{
    ModeEssai::ecrire(u"« "_s + modele.saisie() + u" » : "_s + QString::number(modele.resultats().size()) +
                      u" résultats"_s);
    const std::optional<Resultat> choisi = modele.resultatSelectionne();
    ModeEssai::ecrire(u"  sélection : "_s + (choisi ? ModeEssai::description(*choisi) : u"aucune"_s));
    RapportBarre::ecrireSections(modele.sections(), true);
}

QCoro::Task<> EssaiAlfred::scenarioBarre(ProgrammeEssai &programme) const
{
    ModeleBarre *modele = co_await barre(programme, argument);
    decrire(*modele);
    // La vue de la barre garnie de ses places (liste, pieds, conversation), comme le panneau les montre.
    plateforme::Systeme &systeme = programme.systeme();
    Icones icones(*systeme.icones);
    auto *vue = new VueBarre(*modele);
    vue->garnir({icones, [clavier = systeme.clavier.get()] { return clavier->estDeConfiance(); }, *systeme.horloge,
                 *systeme.planificateur, *systeme.espaceTravail});
    co_await ModeEssai::capturerHorsEcran(*systeme.planificateur, vue, capture, 800ms, false);
}

QCoro::Task<> EssaiAlfred::apprendre(ProgrammeEssai &programme) const
{
    ModeleBarre *modele = co_await barre(programme, argument);
    decrire(*modele);
    if (modele->resultats().size() < 2)
        throw EchecAttendu(u"moins de deux résultats"_s);
    const Resultat choisi = modele->resultats().at(1);
    ModeEssai::ecrire(
        u"choisi : "_s + ModeEssai::description(choisi) + u" (appris : "_s +
        ModeEssai::booleen(Apprentissage::retient(
            choisi, [](const QString &identifiant) { return CommandesSysteme::estRetenable(identifiant); })) +
        u')');
    // Retenu quoi qu'il en soit : le crochet décide de ce qu'il garde.
    modele->retenirChoix(AnalyseSaisie(modele->saisie(), modele->agent()).texte, choisi.id());
    modele->modifierSaisie(QString());
    modele->modifierSaisie(argument);
    co_await programme.systeme().planificateur->attendre(3s);
    decrire(*modele);
    const bool enTete = !modele->resultats().isEmpty() && modele->resultats().constFirst().id() == choisi.id();
    ModeEssai::ecrire(u"en tête après apprentissage : "_s + ModeEssai::booleen(enTete));
}

QCoro::Task<> EssaiAlfred::reglages(ProgrammeEssai &programme) const
{
    // La fenêtre des réglages sur l'onglet des raccourcis, sur l'état des réglages des vérifications.
    std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(programme.systeme());
    etat->setOnglet(OngletReglages::raccourcis);
    // La page lit le carnet du dossier de la vérification, jamais celui de l'usage normal.
    Raccourcis magasin(dossierEssai(), Localisation::partagee().langue(), *programme.systeme().horloge,
                       Raccourcis::sansCatalogue());
    Icones icones(*programme.systeme().icones);
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.raccourcis = &magasin;
    magasins.alfred = programme.systeme().alfred.get();
    magasins.icones = &icones;
    auto *vue = new VueReglages(magasins, false, Localisation::partagee());
    co_await ModeEssai::capturerHorsEcran(*programme.systeme().planificateur, vue, capture, 800ms, false);
}

QCoro::Task<> EssaiAlfred::fiche(ProgrammeEssai &programme) const
{
    Raccourcis magasin(dossierEssai(), Localisation::partagee().langue(), *programme.systeme().horloge,
                       Raccourcis::sansCatalogue());
    magasin.nouveauGlisse(cheminAbsolu(argument));
    // Un carnet en lecture seule n'ouvre pas de fiche : rien à dire.
    const std::optional<RaccourciPerso> edite = magasin.fiche();
    if (!edite)
        co_return;
    ModeEssai::ecrire(u"fiche : genre "_s + RaccourciPerso::valeurBrute(edite->genre) + u", nom « "_s + edite->titre +
                      u" », mot vide "_s + ModeEssai::booleen(edite->mot.isEmpty()));
    // La vraie fiche, sur ce brouillon, sans erreur ni champ sous le clavier.
    auto *vue = new FicheRaccourci(magasin, *edite);
    co_await ModeEssai::capturerHorsEcran(*programme.systeme().planificateur, vue, capture, 800ms, false);
}

void EssaiAlfred::importer(ProgrammeEssai &programme) const
{
    Raccourcis magasin(dossierEssai(), Localisation::partagee().langue(), *programme.systeme().horloge,
                       Raccourcis::sansCatalogue());
    const qsizetype avant = magasin.carnet().raccourcis.size();
    const QString chemin = cheminAbsolu(argument);
    const QList<RaccourciPerso> lues = ImportAlfred::lire(chemin);
    qsizetype avecRequete = 0;
    qsizetype coupees = 0;
    for (const RaccourciPerso &recherche : lues) {
        avecRequete += recherche.estRecherche() ? 1 : 0;
        coupees += recherche.actif ? 0 : 1;
    }
    ModeEssai::ecrire(u"fichier d'Alfred : %1 recherches lues, %2 avec {query}, %3 coupées"_s.arg(lues.size())
                          .arg(avecRequete)
                          .arg(coupees));
    const std::optional<CarnetRaccourcis::BilanImport> bilan = magasin.importerAlfred(chemin);
    if (!bilan)
        return;
    ModeEssai::ecrire(u"import : %1 ajoutés dont %2 désactivés, %3 mots déjà pris, %4 invalides ; carnet %5 → %6"_s
                          .arg(bilan->ajoutes)
                          .arg(bilan->desactives)
                          .arg(bilan->dejaPris)
                          .arg(bilan->invalides)
                          .arg(avant)
                          .arg(magasin.carnet().raccourcis.size()));
    const CarnetRaccourcis relu =
        CarnetRaccourcis::lire(QDir(magasin.dossier()).filePath(Raccourcis::nomCarnet.toString()));
    QSet<QString> mots;
    for (const RaccourciPerso &raccourci : relu.raccourcis)
        mots.insert(raccourci.motNormalise());
    ModeEssai::ecrire(u"relu sur le disque : %1 raccourcis, mots uniques "_s.arg(relu.raccourcis.size()) +
                      ModeEssai::booleen(mots.size() == relu.raccourcis.size()));
}

} // namespace corvane
