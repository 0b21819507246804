#include "Corvane/MisesAJour/MisesAJour.h"

#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/PiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/MisesAJour/VueMessageInstallation.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Plateforme/Activation.h"
#include "Plateforme/Systeme.h"
#include "Version.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

using InstallationAutomatique::Attente;
using Genre = InstallationImmediate::Evenement::Genre;

QString ouInconnue(const QString &valeur)
{
    return valeur.isEmpty() ? u"?"_s : valeur;
}

QString ouInconnue(const std::optional<QString> &valeur)
{
    return valeur ? ouInconnue(*valeur) : u"?"_s;
}

plateforme::Duree secondes(double n)
{
    return std::chrono::duration_cast<plateforme::Duree>(std::chrono::duration<double>(n));
}

// La phrase du message qui attend : celle de la carte de la version prête, ou une phrase générale.
QString phraseAttente(Attente attente)
{
    return VueVersionPrete::explication(attente).value_or(Localisation::texte(u"Pimlet termine ce qui est en cours."));
}

} // namespace

// --- Construction ---

MisesAJour::MisesAJour(plateforme::Systeme &systeme, Preferences &preferences, QObject *parent)
    : PortMisesAJour(parent)
    , systeme_(systeme)
    , preferences_(preferences)
    , horloge_(*systeme.horloge)
    , planificateur_(*systeme.planificateur)
    , choix_(preferences.miseAJour())
    , pilote_(std::make_unique<PiloteMisesAJour>(*systeme.planificateur, *systeme.transport, *systeme.espaceTravail))
    , etatMessage_(std::make_unique<EtatMessageInstallation>())
{
    // Tant que le délégué n'a rien branché : personne ne se sert du programme.
    utilisation = [] {
        InstallationAutomatique::Utilisation rien;
        rien.depuisInteraction = std::numeric_limits<double>::infinity();
        rien.depuisFrappe = std::numeric_limits<double>::infinity();
        return rien;
    };
    lireDevant = [activation = systeme.activation.get()] {
        Devant devant;
        for (const QScreen *ecran : QGuiApplication::screens())
            devant.ecrans.append(QRectF(ecran->geometry()));
        // L'application de devant est celle de la fenêtre active : en plein écran, c'est celle-là qui couvre
        // l'écran.
        if (const std::optional<plateforme::FenetreDevant> fenetre =
                activation ? activation->fenetreDevant() : std::nullopt) {
            devant.pid = fenetre->pid;
            devant.fenetres = QList<FenetreServeur>{{fenetre->pid, 0, fenetre->cadre}};
        }
        return devant;
    };
    boutonEnfonce = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
    pointeur = [] { return QPointF(QCursor::pos()); };
}

MisesAJour::~MisesAJour()
{
    for (Minuterie *minuterie : {&minuterie_, &relectureApresFermeture_, &delaiLancement_, &finRetenue_})
        annulerMinuterie(*minuterie);
    for (QPointer<PanneauMiseAJour> *panneau : {&question_, &avis_, &message_, &versionPreteAffichee_})
        delete panneau->data();
    // Le cadre part avant le pilote et le délégué qu'il appelle.
    updater_.reset();
}

QString MisesAJour::version()
{
    return ouInconnue(QString::fromLatin1(corvane::version::numero));
}

QString MisesAJour::compilation()
{
    return ouInconnue(QString::number(corvane::version::build));
}

plateforme::CadreMisesAJour *MisesAJour::updater()
{
    if (!updater_ && systeme_.fabriqueMisesAJour)
        updater_ = systeme_.fabriqueMisesAJour(*pilote_, *this);
    return updater_.get();
}

// --- Le démarrage ---

void MisesAJour::brancherPilote()
{
    pilote_->etat.definirAutomatique(choix_ == ChoixMiseAJour::automatique);
    QPointer<MisesAJour> moi(this);
    pilote_->versionMontree = [moi](const QString &version, bool demandee) {
        if (!moi)
            return;
        if (!demandee)
            moi->definirVersionEnAttente(version);
        moi->rechercheEnAttente_ = false;
    };
    pilote_->versionRegardee = [moi] {
        if (moi)
            moi->definirVersionEnAttente(std::nullopt);
    };
    pilote_->montrerAJour = [moi] {
        if (moi)
            moi->montrerAvisAJour(version());
    };
    pilote_->versionSansFenetre = [moi](const plateforme::VersionFlux &version, bool telechargee) {
        return moi ? moi->versionSansFenetre(version, telechargee) : InstallationAutomatique::VersionMontree::panneau;
    };
    pilote_->progression = [moi](quint64 recu, quint64 attendu) {
        if (moi)
            moi->suivreTelechargement(recu, attendu);
    };
    pilote_->adresseFlux = [] { return adresseDuFlux(); };
    pilote_->adresseTelechargement = [] { return adresseTelechargement(); };
}

InstallationAutomatique::VersionMontree MisesAJour::versionSansFenetre(const plateforme::VersionFlux &version,
                                                                       bool telechargee)
{
    using InstallationAutomatique::VersionMontree;
    compilationVisee_ = version.versionCompilation;
    actualiserEssais();
    const VersionMontree r = InstallationAutomatique::versionMontree(choix_, version.infoSeulement, origineEnCours(),
                                                                     essaiPermis(version.versionCompilation));
    switch (r) {
    case VersionMontree::installer:
        if (version.tailleTelechargement != 0)
            telechargement_.attendu = version.tailleTelechargement;
        recevoir(Genre::versionTrouvee);
        if (telechargee)
            recevoir(Genre::telechargee);
        break;
    case VersionMontree::reprendreAuRepos:
        qCInfo(Journal::majs, "version %s montrée en fond : elle s'installera quand Pimlet ne sera plus utilisée",
               qUtf8Printable(version.versionAffichee));
        repriseDue_ = true;
        surveillerSiBesoin();
        break;
    case VersionMontree::ecarter:
        qCInfo(Journal::majs, "version %s déjà essayée sans succès : pas d'installation sans clic",
               qUtf8Printable(version.versionAffichee));
        break;
    case VersionMontree::panneau:
        break;
    }
    return r;
}

void MisesAJour::demarrer()
{
    brancherPilote();
    if (!updater()) {
        miseAJourEnPanne_ = true;
        qCCritical(Journal::majs, "le cadre des mises à jour ne démarre pas : ce système n'en fournit pas");
        surveillerSiBesoin();
        return;
    }
    plateforme::CadreMisesAJour &cadre = *updater();
    if (const std::optional<QString> effacee = cadre.effacerAdresseFluxDesPreferences())
        qCInfo(Journal::majs, "adresse de flux des préférences effacée : %s", qUtf8Printable(*effacee));
    const std::optional<ChoixMiseAJour> reconcilie =
        ChoixMisesAJour::auDemarrage(choix_, cadre.telechargementAutomatique());
    if (reconcilie == ChoixMiseAJour::automatique && choix_ != ChoixMiseAJour::automatique)
        enregistrer(ChoixMiseAJour::automatique);
    appliquerChoix();
    preferences_.definirEssaisInstallation(
        EssaisInstallation::auDemarrage(preferences_.essaisInstallation(), compilation()));
    actualiserEssais();
    if (const std::optional<QString> erreur = cadre.demarrer()) {
        miseAJourEnPanne_ = true;
        qCCritical(Journal::majs, "le cadre des mises à jour ne démarre pas : %s", qUtf8Printable(*erreur));
    }
    definirDerniereVerification(cadre.derniereVerification());
    QPointer<MisesAJour> moi(this);
    cadre.telechargementAutomatiqueChange = [moi](bool automatique) {
        if (moi)
            moi->plusTard([automatique](MisesAJour &m) { m.suivreChoixExterne(automatique); });
    };
    if (!miseAJourEnPanne_)
        verifierAuLancement();
    surveillerSiBesoin();
}

std::optional<InstallationAutomatique::Relance> MisesAJour::reprendreApresRelance()
{
    // Lu par un seul démarrage, quoi qu'il en ressorte.
    const std::optional<InstallationAutomatique::Relance> relance = preferences_.relanceMiseAJour();
    preferences_.definirRelanceMiseAJour(std::nullopt);
    const std::optional<InstallationAutomatique::Issue> issue =
        InstallationAutomatique::issue(relance, version(), compilation(), horloge_.maintenant());
    if (!issue)
        return std::nullopt;
    if (issue->versionInstallee) {
        const char *genre = !relance->automatique   ? "l'installation"
                            : *relance->automatique ? "l'installation automatique"
                                                    : "l'installation demandée";
        qCInfo(Journal::majs, "relancée après %s : %s", genre, qUtf8Printable(*issue->versionInstallee));
        montrerAvisAJour(*issue->versionInstallee);
    } else {
        qCCritical(Journal::majs, "relancée sans la nouvelle version : toujours %s", qUtf8Printable(version()));
    }
    return relance;
}

// --- Le choix ---

void MisesAJour::enregistrer(ChoixMiseAJour choix)
{
    preferences_.defauts().ecrire(Preferences::Cles::miseAJour, ChoixMisesAJour::brut(choix));
    definirChoix(choix);
    pilote_->etat.definirAutomatique(choix == ChoixMiseAJour::automatique);
    if (etatVersionPrete_)
        etatVersionPrete_->definirChoix(choix);
    actualiserEssais();
    qCInfo(Journal::majs, "mises à jour : %s", qUtf8Printable(ChoixMisesAJour::brut(choix)));
    fermerPanneau(question_);
    surveillerSiBesoin();
}

void MisesAJour::appliquerChoix()
{
    const bool automatique = choix_ == ChoixMiseAJour::automatique;
    plateforme::CadreMisesAJour *cadre = updater();
    if (cadre && cadre->telechargementAutomatique() != automatique)
        cadre->definirTelechargementAutomatique(automatique);
}

void MisesAJour::choisir(ChoixMiseAJour choix)
{
    enregistrer(choix);
    appliquerChoix();
    plateforme::CadreMisesAJour *cadre = updater();
    if (!cadre)
        return;
    if (choix == ChoixMiseAJour::demander)
        cadre->reinitialiserCycle();
    else if (!installer_)
        cadre->verifierEnFond();
}

void MisesAJour::suivreChoixExterne(bool automatique)
{
    const ChoixMiseAJour cible = automatique ? ChoixMiseAJour::automatique : ChoixMiseAJour::demander;
    if (choix_ == cible)
        return;
    if (!automatique && !choix_)
        return;
    qCInfo(Journal::majs, "choix des mises à jour changé dans les préférences du cadre : %s",
           qUtf8Printable(ChoixMisesAJour::brut(cible)));
    enregistrer(cible);
}

// --- Les minuteries ---

bool MisesAJour::installationAutomatiqueEnAttente() const
{
    return installer_ && choix_ == ChoixMiseAJour::automatique && essaiPermis(compilationVisee_);
}

bool MisesAJour::installationDue() const
{
    if (!installer_)
        return false;
    if (installationDemandee_)
        return true;
    if (choix_ != ChoixMiseAJour::automatique)
        return false;
    return essaiPermis(compilationVisee_);
}

void MisesAJour::surveillerSiBesoin()
{
    const bool accueilVu = preferences_.defauts().booleen(Preferences::Cles::accueilVu).value_or(false);
    const bool questionDue = InstallationAutomatique::questionDue(choix_, accueilVu) && !visible(question_);
    const bool due = installationDue();
    if (relanceRetenue_ || (due && installationDemandee_) || visible(versionPreteAffichee_) || questionDue)
        armerSurveillance(InstallationAutomatique::intervalleSurveillance);
    else if (due || repriseDue_)
        armerSurveillance(InstallationAutomatique::intervalleAttenteAutomatique);
    else
        arreterSurveillance();
}

void MisesAJour::armerSurveillance(double intervalle)
{
    if (minuterie_ && intervalle_ == intervalle)
        return;
    arreterSurveillance();
    intervalle_ = intervalle;
    QPointer<MisesAJour> moi(this);
    minuterie_ = planificateur_.repeter(secondes(intervalle), [moi] {
        if (moi)
            moi->relire();
    });
}

void MisesAJour::arreterSurveillance()
{
    annulerMinuterie(minuterie_);
    intervalle_ = 0;
}

std::optional<double> MisesAJour::intervalleSurveillance() const
{
    return minuterie_ ? std::optional<double>(intervalle_) : std::nullopt;
}

void MisesAJour::fenetreChangee()
{
    if (installationDemandee_)
        return;
    if (!installationAutomatiqueEnAttente() && !repriseDue_)
        return;
    annulerMinuterie(relectureApresFermeture_);
    QPointer<MisesAJour> moi(this);
    relectureApresFermeture_ = planificateur_.apres(secondes(InstallationAutomatique::relectureApresFermeture), [moi] {
        if (!moi)
            return;
        moi->relectureApresFermeture_ = 0;
        moi->relire();
    });
}

void MisesAJour::annulerMinuterie(Minuterie &minuterie)
{
    if (minuterie)
        planificateur_.annuler(std::exchange(minuterie, 0));
}

void MisesAJour::plusTard(std::function<void(MisesAJour &)> tache)
{
    QPointer<MisesAJour> moi(this);
    planificateur_.apres(plateforme::Duree::zero(), [moi, tache = std::move(tache)] {
        if (moi)
            tache(*moi);
    });
}

// --- La recherche demandée ---

void MisesAJour::rechercher()
{
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::installation) {
        qCInfo(Journal::majs, "vérification demandée pendant l'installation immédiate : rien de plus");
        return;
    }
    if (pilote_->panneau && pilote_->panneau->isVisible()) {
        qCInfo(Journal::majs,
               "vérification demandée pendant que le panneau du cadre est à l'écran : il revient devant");
        pilote_->panneau->auPremierPlan();
        return;
    }
    if (relanceRetenue_ && pilote_->silence) {
        qCInfo(Journal::majs, "vérification demandée pendant que la relance attend : le message revient");
        relanceAuRepos_ = false;
        derniereAttente_.reset();
        montrerMessage();
        relire();
        return;
    }
    if (pilote_->remontrerSiMasque())
        return;
    if (miseAJourEnPanne_ || !updater()) {
        qCCritical(Journal::majs, "vérification demandée alors que le cadre des mises à jour n'a pas démarré : "
                                  "panneau d'erreur");
        pilote_->accuse = nullptr;
        pilote_->annulation = nullptr;
        pilote_->montrer(EtatPilote::Etape::information(EtatPilote::Information::erreur()));
        return;
    }
    using InstallationAutomatique::Recherche;
    const Recherche genre = InstallationAutomatique::recherche(static_cast<bool>(installer_), updater()->peutVerifier(),
                                                               !verificationDemandee_);
    if (choix_ == ChoixMiseAJour::automatique && genre != Recherche::dejaEnCours) {
        terminerImmediate();
        repriseDue_ = false;
        immediate_.emplace(InstallationImmediate::Origine::demande, horloge_.maintenant());
    }
    switch (genre) {
    case Recherche::installer:
        if (choix_ == ChoixMiseAJour::automatique)
            recevoir(Genre::versionPrete);
        else
            installerSurDemande();
        break;
    case Recherche::apresLaSession:
        qCInfo(Journal::majs, "vérification demandée pendant une session de fond : elle suit sa fin");
        rechercheEnAttente_ = true;
        montrerAvisRecherche();
        break;
    case Recherche::verifier:
        qCInfo(Journal::majs, "vérification demandée");
        verifier();
        break;
    case Recherche::dejaEnCours:
        qCInfo(Journal::majs, "vérification demandée pendant la précédente, que le cadre montre déjà");
        break;
    }
}

// --- L'installation immédiate ---

std::optional<InstallationImmediate::Origine> MisesAJour::origineEnCours() const
{
    if (!immediate_ || immediate_->etape == InstallationImmediate::Etape::terminee)
        return std::nullopt;
    return immediate_->origine;
}

void MisesAJour::verifierAuLancement()
{
    immediate_ = InstallationImmediate::auLancement(choix_, horloge_.maintenant());
    if (!immediate_)
        return;
    qCInfo(Journal::majs, "lancement : vérification des mises à jour avant tout");
    verificationDuLancementDue_ = true;
    observationVerification_ = true;
    QPointer<MisesAJour> moi(this);
    updater()->peutVerifierChange = [moi](bool peut) {
        if (moi && peut)
            moi->plusTard([](MisesAJour &m) { m.lancerVerificationDuLancement(); });
    };
    if (updater()->peutVerifier())
        plusTard([](MisesAJour &m) { m.lancerVerificationDuLancement(); });
    delaiLancement_ = planificateur_.apres(secondes(InstallationImmediate::delaiVerification), [moi] {
        if (!moi)
            return;
        moi->delaiLancement_ = 0;
        moi->recevoir(InstallationImmediate::Evenement::relecture(moi->horloge_.maintenant()));
    });
}

void MisesAJour::lancerVerificationDuLancement()
{
    if (!verificationDuLancementDue_ || !immediate_ ||
        immediate_->etape != InstallationImmediate::Etape::verification || !updater()->peutVerifier())
        return;
    verificationDuLancementDue_ = false;
    if (observationVerification_) {
        observationVerification_ = false;
        updater()->peutVerifierChange = [](bool) {};
    }
    if (!installer_)
        verifier();
    else
        recevoir(Genre::versionPrete);
}

void MisesAJour::verifier()
{
    verificationDemandee_ = true;
    pilote_->silence = origineEnCours();
    if (plateforme::CadreMisesAJour *cadre = updater())
        cadre->verifier();
}

void MisesAJour::terminerImmediate()
{
    immediate_.reset();
    verificationDuLancementDue_ = false;
    if (observationVerification_) {
        observationVerification_ = false;
        if (updater_)
            updater_->peutVerifierChange = [](bool) {};
    }
    annulerMinuterie(delaiLancement_);
}

void MisesAJour::recevoir(Genre genre)
{
    recevoir(InstallationImmediate::Evenement::de(genre));
}

void MisesAJour::recevoir(const InstallationImmediate::Evenement &evenement)
{
    using Effet = InstallationImmediate::Effet;
    if (!immediate_)
        return;
    InstallationImmediate copie = *immediate_;
    const Effet effet = copie.recevoir(evenement);
    const QByteArray origine = InstallationAutomatique::brut(copie.origine).toUtf8();
    if (copie.origine != InstallationImmediate::Origine::demande &&
        (effet == Effet::montrerMessage || effet == Effet::installer)) {
        if (!essaiPermis(compilationVisee_)) {
            qCInfo(Journal::majs,
                   "installation immédiate (%s) : compilation %s déjà essayée sans succès, Pimlet continue normalement",
                   origine.constData(), qUtf8Printable(ouInconnue(compilationVisee_)));
            terminerImmediate();
            return;
        }
        if (effet == Effet::installer)
            noterEssai();
    }
    immediate_ = copie;
    if (effet == Effet::montrerMessage || effet == Effet::installer)
        installationAutomatique_ = copie.origine != InstallationImmediate::Origine::demande;
    switch (effet) {
    case Effet::aucun:
        break;
    case Effet::montrerMessage:
        qCInfo(Journal::majs, "installation immédiate (%s) : version trouvée, téléchargement", origine.constData());
        montrerMessage();
        break;
    case Effet::installer:
        qCInfo(Journal::majs, "installation immédiate (%s) : version prête, installation", origine.constData());
        montrerMessage();
        installationDemandee_ = true;
        derniereAttente_.reset();
        surveillerSiBesoin();
        plusTard([](MisesAJour &m) { m.relire(); });
        break;
    case Effet::retirerMessage:
        qCCritical(Journal::majs, "installation immédiate ratée : Pimlet continue avec la version %s",
                   qUtf8Printable(version()));
        fermerMessage();
        installationDemandee_ = false;
        break;
    case Effet::abandonner: {
        qCInfo(Journal::majs,
               "lancement : pas de réponse du flux en %f s, démarrage normal (la vérification de l'heure réessaiera)",
               InstallationImmediate::delaiVerification);
        std::function<void()> annulation = std::exchange(pilote_->annulation, nullptr);
        pilote_->fermer();
        if (annulation)
            annulation();
        installationDemandee_ = false;
        break;
    }
    case Effet::noterEssai:
        noterEssai();
        break;
    }
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::terminee)
        terminerImmediate();
}

void MisesAJour::installerSurDemande()
{
    if (!installer_)
        return;
    const std::optional<Attente> a = InstallationAutomatique::attenteSurDemande(utilisation());
    if (!a) {
        qCInfo(Journal::majs, "installation demandée de %s : relance", qUtf8Printable(ouInconnue(versionPrete_)));
        installerMaintenant(installer_, false);
        return;
    }
    qCInfo(Journal::majs, "installation demandée de %s, en attente : %s", qUtf8Printable(ouInconnue(versionPrete_)),
           qUtf8Printable(InstallationAutomatique::brut(*a)));
    montrerVersionPrete(a);
}

// --- Les avis ---

void MisesAJour::montrerAvisAJour(const QString &version)
{
    if (visible(avis_))
        return;
    montrerAvis(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::aJour(version)));
}

void MisesAJour::montrerAvisRecherche()
{
    if (visible(avis_))
        return;
    montrerAvis(new VueAvisMiseAJour(VueAvisMiseAJour::Avis::rechercheEnCours()));
}

void MisesAJour::montrerAvis(QWidget *carte)
{
    fermerPanneau(avis_);
    avis_ = new PanneauMiseAJour(carte, false, nullptr, planificateur_);
    QPointer<MisesAJour> moi(this);
    QPointer<PanneauMiseAJour> panneau(avis_);
    avis_->montrer(std::nullopt, 6.0, [moi, panneau] {
        if (moi && moi->avis_ == panneau)
            fermerPanneau(moi->avis_);
    });
}

// --- La barre, le menu, les réglages ---

ElementCommande MisesAJour::element() const
{
    const QString titre = Localisation::texte(u"Rechercher les mises à jour…");
    const QString sousTitre = versionEnAttente_
                                  ? Localisation::texte(u"Pimlet %1 est disponible").arg(*versionEnAttente_)
                                  : Localisation::texte(u"Installer la dernière version de Pimlet");
    return {identifiantRechercher,
            titre,
            sousTitre,
            u"arrow.down.circle"_s,
            {titre, u"Rechercher les mises à jour"_s, u"Mise à jour"_s, u"Check for updates"_s, u"Update"_s}};
}

ElementMenu MisesAJour::elementMenu(std::function<void()> action) const
{
    ElementMenu element;
    if (versionEnAttente_) {
        element.titre = Localisation::texte(u"Installer Pimlet %1…").arg(*versionEnAttente_);
        element.symbole = u"arrow.down.circle.fill"_s;
    } else {
        element.titre = Localisation::texte(u"Rechercher les mises à jour…");
    }
    element.action = std::move(action);
    return element;
}

PanneauMiseAJour *MisesAJour::panneauAvis() const
{
    return avis_;
}

PanneauMiseAJour *MisesAJour::panneauMessage() const
{
    return message_;
}

PanneauMiseAJour *MisesAJour::panneauVersionPrete() const
{
    return versionPreteAffichee_;
}

PanneauMiseAJour *MisesAJour::panneauQuestion() const
{
    return question_;
}

bool MisesAJour::questionVisible() const
{
    return visible(question_);
}

QString MisesAJour::EtatVersion::libelle() const
{
    switch (genre) {
    case Genre::prete:
        return Localisation::texte(u"%1 prête").arg(version);
    case Genre::disponible:
        return Localisation::texte(u"%1 disponible").arg(version);
    case Genre::aJour:
        return Localisation::texte(u"à jour");
    }
    return {};
}

std::optional<MisesAJour::EtatVersion> MisesAJour::etatVersion() const
{
    if (versionPrete_)
        return EtatVersion{EtatVersion::Genre::prete, *versionPrete_};
    if (versionTrouvee_)
        return EtatVersion{EtatVersion::Genre::disponible, *versionTrouvee_};
    if (derniereVerification_)
        return EtatVersion{EtatVersion::Genre::aJour, {}};
    return std::nullopt;
}

std::optional<QString> MisesAJour::versionQuiSInstalleSeule() const
{
    return choix_ == ChoixMiseAJour::automatique ? versionPrete_ : std::nullopt;
}

std::optional<MisesAJour::EtatVersion> MisesAJour::etatSignale() const
{
    const std::optional<EtatVersion> etat = etatVersion();
    if (choix_ == ChoixMiseAJour::automatique && etat && etat->genre != EtatVersion::Genre::aJour)
        return std::nullopt;
    return etat;
}

std::optional<Adresse> MisesAJour::adresseDuFlux()
{
    const QString texte = QString::fromUtf8(corvane::version::adresseFlux);
    if (texte.isEmpty())
        return std::nullopt;
    return Adresse::analyser(texte);
}

std::optional<Adresse> MisesAJour::adresseTelechargement()
{
    const std::optional<Adresse> flux = adresseDuFlux();
    if (!flux)
        return std::nullopt;
    Adresse::Parties parties = flux->parties();
    parties.chemin = u"/telecharger"_s;
    parties.requete.reset();
    parties.fragment.reset();
    return Adresse::composer(parties);
}

void MisesAJour::essaiVersionPrete(const std::optional<QString> &version)
{
    definirVersionPrete(version);
}

void MisesAJour::essaiAJour()
{
    definirVersionPrete(std::nullopt);
    definirVersionTrouvee(std::nullopt);
    definirDerniereVerification(horloge_.maintenant());
}

// --- La réévaluation ---

void MisesAJour::relire()
{
    const InstallationAutomatique::Utilisation u = utilisation();
    if (visible(versionPreteAffichee_) && etatVersionPrete_)
        etatVersionPrete_->definirRaison(InstallationAutomatique::attenteSurDemande(u));

    if (relanceRetenue_) {
        const std::optional<Attente> r =
            relanceAuRepos_ ? InstallationAutomatique::attente(u) : InstallationAutomatique::attenteSurDemande(u);
        releverRetenue(r);
        if (!r) {
            derniereAttente_.reset();
            std::function<void()> relance = std::exchange(relanceRetenue_, nullptr);
            relanceAuRepos_ = false;
            relanceDecidee_ = true;
            qCInfo(Journal::majs, "relance demandée par le cadre des mises à jour : plus rien ne la retient");
            relance();
            return;
        }
        if (derniereAttente_ != r)
            qCInfo(Journal::majs, "relance demandée par le cadre des mises à jour en attente : %s",
                   qUtf8Printable(InstallationAutomatique::brut(*r)));
        pilote_->relanceRetenue(*r);
        derniereAttente_ = r;
        return;
    }

    if (repriseDue_)
        reprendreAuRepos(u);
    using G = InstallationAutomatique::Decision::Genre;
    const InstallationAutomatique::Decision d =
        InstallationAutomatique::decision(static_cast<bool>(installer_), installationDemandee_, choix_, u,
                                          rechercheEnAttente_, essaiPermis(compilationVisee_));
    switch (d.genre) {
    case G::attendre:
        if (installationDemandee_)
            releverRetenue(d.raison);
        if (derniereAttente_ != d.raison)
            qCInfo(Journal::majs, "installation %s en attente : %s", installationDemandee_ ? "demandée" : "automatique",
                   qUtf8Printable(InstallationAutomatique::brut(*d.raison)));
        derniereAttente_ = d.raison;
        break;
    case G::montrerVersionPrete:
        qCInfo(Journal::majs, "vérification demandée pendant le téléchargement : panneau de la version prête");
        rechercheEnAttente_ = false;
        montrerVersionPrete(d.raison);
        surveillerSiBesoin();
        break;
    case G::installer: {
        bool automatique = true;
        if (installationDemandee_) {
            qCInfo(Journal::majs, "installation demandée de %s : relance", qUtf8Printable(ouInconnue(versionPrete_)));
            automatique = immediate_ && immediate_->origine != InstallationImmediate::Origine::demande;
        } else {
            qCInfo(Journal::majs, "installation automatique de %s : Pimlet n'est pas utilisée, relance",
                   qUtf8Printable(ouInconnue(versionPrete_)));
            noterEssai();
        }
        installerMaintenant(installer_, automatique);
        surveillerSiBesoin();
        break;
    }
    case G::rien: {
        const bool accueilVu = preferences_.defauts().booleen(Preferences::Cles::accueilVu).value_or(false);
        if (!choix_ && accueilVu && !visible(question_) && !InstallationAutomatique::attente(u))
            poserQuestion();
        surveillerSiBesoin();
        break;
    }
    }
}

// --- Les essais sans clic ---

bool MisesAJour::essaiPermis(const std::optional<QString> &compilation) const
{
    if (!compilation)
        return true;
    return EssaisInstallation::permis(preferences_.essaisInstallation(), *compilation, essaiEnCours_,
                                      horloge_.maintenant());
}

void MisesAJour::noterEssai()
{
    if (!compilationVisee_ || essaiEnCours_ == compilationVisee_)
        return;
    const EssaisInstallation essais =
        EssaisInstallation::noter(preferences_.essaisInstallation(), *compilationVisee_, horloge_.maintenant());
    preferences_.definirEssaisInstallation(essais);
    essaiEnCours_ = compilationVisee_;
    qCInfo(Journal::majs, "essai %lld d'installation sans clic de la compilation %s", essais.nombre,
           qUtf8Printable(*compilationVisee_));
    actualiserEssais();
}

void MisesAJour::essaiRate()
{
    if (!essaiEnCours_)
        return;
    qCInfo(Journal::majs, "essai d'installation sans clic de la compilation %s raté", qUtf8Printable(*essaiEnCours_));
    essaiEnCours_.reset();
    actualiserEssais();
}

void MisesAJour::actualiserEssais()
{
    const bool ratee =
        choix_ == ChoixMiseAJour::automatique &&
        EssaisInstallation::abandonnee(preferences_.essaisInstallation(), compilationVisee_, essaiEnCours_);
    if (ratee == installationRatee_)
        return;
    installationRatee_ = ratee;
    Q_EMIT installationRateeChange();
}

// --- Le message d'installation ---

void MisesAJour::montrerMessage()
{
    actualiserDuree();
    if (visible(message_))
        return;
    fermerPanneau(avis_);
    fermerPanneau(message_);
    message_ =
        new PanneauMiseAJour(new VueMessageInstallation(*etatMessage_), false, etatMessage_.get(), planificateur_);
    message_->montrer(std::nullopt, std::nullopt, [] {});
}

void MisesAJour::actualiserDuree()
{
    std::optional<double> debit;
    if (telechargement_.debut) {
        const double maintenant = std::chrono::duration<double>(horloge_.depuisDemarrage()).count();
        debit = DureeInstallation::debit(telechargement_.recu, maintenant - *telechargement_.debut);
    }
    const double duree = DureeInstallation::estimee(
        DureeInstallation::octetsRestants(telechargement_.attendu, telechargement_.recu), debit);
    etatMessage_->definirDuree(DureeInstallation::arrondi(duree));
}

void MisesAJour::fermerMessage()
{
    fermerPanneau(message_);
    telechargement_ = {};
    oublierRetenue();
}

void MisesAJour::suivreTelechargement(quint64 recu, quint64 attendu)
{
    if (attendu != 0)
        telechargement_.attendu = attendu;
    if (!telechargement_.debut)
        telechargement_.debut = std::chrono::duration<double>(horloge_.depuisDemarrage()).count();
    telechargement_.recu = recu;
    if (message_)
        actualiserDuree();
}

void MisesAJour::releverRetenue(std::optional<Attente> attente)
{
    if (!message_)
        return;
    const RetenueMessage::Effet effet = retenue_.relever(attente, horloge_.maintenant());
    if (effet.genre == RetenueMessage::Effet::Genre::retirer) {
        abandonnerMessage();
        return;
    }
    etatMessage_->definirRaison(effet.raison ? std::optional<QString>(phraseAttente(*effet.raison)) : std::nullopt);
    if (!retenue_.depuis) {
        annulerMinuterie(finRetenue_);
    } else if (!finRetenue_) {
        const qint64 restant = std::max<qint64>(0, horloge_.maintenant().msecsTo(*retenue_.echeance()));
        QPointer<MisesAJour> moi(this);
        finRetenue_ = planificateur_.apres(std::chrono::milliseconds(restant), [moi] {
            if (!moi)
                return;
            moi->finRetenue_ = 0;
            moi->relire();
        });
    }
}

void MisesAJour::oublierRetenue()
{
    retenue_ = RetenueMessage();
    annulerMinuterie(finRetenue_);
    etatMessage_->definirRaison(std::nullopt);
}

void MisesAJour::abandonnerMessage()
{
    qCInfo(Journal::majs,
           "installation retenue depuis %f s : message retiré, elle attend que Pimlet ne soit plus utilisée",
           RetenueMessage::dureeMax);
    fermerMessage();
    installationDemandee_ = false;
    terminerImmediate();
    if (relanceRetenue_)
        relanceAuRepos_ = true;
    derniereAttente_.reset();
    surveillerSiBesoin();
}

// --- La reprise au repos ---

void MisesAJour::reprendreAuRepos(const InstallationAutomatique::Utilisation &u)
{
    using InstallationAutomatique::Reprise;
    switch (InstallationAutomatique::repriseDeFond(choix_, u, essaiPermis(compilationVisee_))) {
    case Reprise::attendre:
        return;
    case Reprise::abandonner:
        qCInfo(Journal::majs, "reprise de fond abandonnée : plus d'accord, ou version déjà essayée sans succès");
        repriseDue_ = false;
        return;
    case Reprise::reprendre:
        if (immediate_ || !updater() || !updater()->peutVerifier())
            return;
        qCInfo(Journal::majs, "reprise de fond : Pimlet n'est pas utilisée, installation sans fenêtre");
        repriseDue_ = false;
        immediate_.emplace(InstallationImmediate::Origine::fond, horloge_.maintenant());
        verifier();
        return;
    }
}

// --- Installer ---

void MisesAJour::installerMaintenant(std::function<void()> bloc, bool automatique)
{
    installer_ = nullptr;
    relanceDecidee_ = true;
    installationDemandee_ = false;
    installationAutomatique_ = automatique;
    oublierRetenue();
    fermerVersionPrete();
    ecrireRelance(automatique);
    if (bloc)
        bloc();
}

void MisesAJour::ecrireRelance(bool automatique)
{
    InstallationAutomatique::Relance relance;
    relance.versionAvant = version();
    relance.compilationAvant = compilation();
    relance.instant = horloge_.maintenant();
    relance.reglages = reglagesOuverts();
    relance.automatique = automatique;
    preferences_.definirRelanceMiseAJour(relance);
}

// --- La version prête ---

void MisesAJour::montrerVersionPrete(std::optional<Attente> raison)
{
    if (visible(versionPreteAffichee_)) {
        if (etatVersionPrete_)
            etatVersionPrete_->definirRaison(raison);
        return;
    }
    fermerPanneau(versionPreteAffichee_);
    etatVersionPrete_ = std::make_unique<EtatVersionPrete>(raison, choix_);
    QPointer<MisesAJour> moi(this);
    auto installer = [moi] {
        if (!moi)
            return;
        qCInfo(Journal::majs, "installer maintenant : pressé");
        moi->installationDemandee_ = true;
        moi->fermerVersionPrete();
        moi->derniereAttente_.reset();
        moi->surveillerSiBesoin();
        moi->relire();
    };
    auto plusTard = [moi] {
        if (!moi)
            return;
        qCInfo(Journal::majs, "installer plus tard : pressé");
        moi->fermerVersionPrete();
    };
    versionPreteAffichee_ = new PanneauMiseAJour(
        new VueVersionPrete(ouInconnue(versionPrete_), *etatVersionPrete_, installer, plusTard, planificateur_), true,
        etatVersionPrete_.get(), planificateur_);
    versionPreteAffichee_->montrer(std::nullopt, std::nullopt, [] {});
    surveillerSiBesoin();
}

void MisesAJour::fermerVersionPrete()
{
    fermerPanneau(versionPreteAffichee_);
    // L'état part après le panneau qui le montre.
    if (etatVersionPrete_)
        etatVersionPrete_.release()->deleteLater();
}

// --- La question ---

void MisesAJour::poserQuestion()
{
    using InstallationAutomatique::ReportQuestion;
    const bool bouton = boutonEnfonce();
    if (const std::optional<ReportQuestion> report = InstallationAutomatique::reportQuestion(
            bouton, false, !bouton && appliDeDevantEnPleinEcran(lireDevant()))) {
        reporterQuestion(*report);
        return;
    }
    QPointer<MisesAJour> moi(this);
    auto repondre = [moi](ChoixMiseAJour choix) {
        if (moi)
            moi->choisir(choix);
    };
    QPointer<PanneauMiseAJour> panneau =
        new PanneauMiseAJour(new VueQuestionMiseAJour(repondre, planificateur_), true, nullptr, planificateur_);
    const std::optional<QRectF> cadre = panneau->cadrePrevu();
    if (cadre && cadre->adjusted(-12, -12, 12, 12).contains(pointeur())) {
        fermerPanneau(panneau);
        reporterQuestion(ReportQuestion::pointeurSurLaPlace);
        return;
    }
    dernierReport_.reset();
    if (!cadre) {
        fermerPanneau(panneau);
        return;
    }
    qCInfo(Journal::majs, "question des mises à jour automatiques posée");
    fermerPanneau(question_);
    question_ = panneau;
    question_->montrer(cadre, std::nullopt, [] {});
}

void MisesAJour::reporterQuestion(InstallationAutomatique::ReportQuestion raison)
{
    if (dernierReport_ == raison)
        return;
    qCInfo(Journal::majs, "question des mises à jour reportée : %s",
           qUtf8Printable(InstallationAutomatique::brut(raison)));
    dernierReport_ = raison;
}

bool MisesAJour::appliDeDevantEnPleinEcran(const Devant &devant)
{
    if (!devant.pid || !devant.fenetres)
        return false;
    QList<QRectF> cadres;
    for (const FenetreServeur &fenetre : *devant.fenetres) {
        if (fenetre.pid == *devant.pid && fenetre.couche == 0 && fenetre.cadre.isValid())
            cadres.append(fenetre.cadre);
    }
    return InstallationAutomatique::pleinEcran(cadres, devant.ecrans);
}

// --- Le délégué du cadre ---

void MisesAJour::versionValide(const plateforme::VersionFlux &v)
{
    qCInfo(Journal::majs, "mise à jour trouvée : %s (%s)", qUtf8Printable(v.versionAffichee),
           qUtf8Printable(v.versionCompilation));
    definirVersionTrouvee(v.versionAffichee);
    compilationVisee_ = v.versionCompilation;
    actualiserEssais();
    if (immediate_ && immediate_->etape == InstallationImmediate::Etape::verification && !v.infoSeulement) {
        if (v.tailleTelechargement != 0)
            telechargement_.attendu = v.tailleTelechargement;
        recevoir(Genre::versionTrouvee);
    }
}

std::optional<plateforme::ErreurCadre> MisesAJour::peutContinuer(const plateforme::VersionFlux &v,
                                                                 plateforme::GenreVerification)
{
    if (!VersionsPimlet::estPlusAncienne(v.versionAffichee, version()))
        return std::nullopt;
    qCCritical(Journal::majs, "version %s refusée : plus ancienne que la %s installée",
               qUtf8Printable(v.versionAffichee), qUtf8Printable(version()));
    const ErreurDomaine erreur = PiloteMisesAJour::erreurVersionPlusAncienne(v.versionAffichee);
    return plateforme::ErreurCadre{erreur.domaine, erreur.code, {}, erreur.description};
}

bool MisesAJour::telechargerNotes(const plateforme::VersionFlux &)
{
    // Les notes se lisent par le programme lui-même.
    return false;
}

void MisesAJour::aucuneVersionTrouvee()
{
    qCInfo(Journal::majs, "déjà à jour");
    definirVersionTrouvee(std::nullopt);
    if (preferences_.defauts().valeur(Preferences::Cles::essaisInstallation))
        preferences_.definirEssaisInstallation(std::nullopt);
    compilationVisee_.reset();
    actualiserEssais();
    recevoir(Genre::aucuneVersion);
}

void MisesAJour::interrompu(const plateforme::ErreurCadre &erreur)
{
    qCCritical(Journal::majs, "vérification interrompue : %s", qUtf8Printable(erreur.description));
    essaiRate();
    recevoir(Genre::echec);
}

void MisesAJour::telechargee(const plateforme::VersionFlux &v)
{
    qCInfo(Journal::majs, "mise à jour téléchargée : %s", qUtf8Printable(v.versionAffichee));
    recevoir(Genre::telechargee);
}

bool MisesAJour::installerALaFermeture(const plateforme::VersionFlux &v, std::function<void()> installer)
{
    if (choix_ != ChoixMiseAJour::automatique)
        return false;
    qCInfo(Journal::majs, "installation automatique de %s prévue dès que Pimlet n'est pas utilisée",
           qUtf8Printable(v.versionAffichee));
    installer_ = std::move(installer);
    definirVersionPrete(v.versionAffichee);
    compilationVisee_ = v.versionCompilation;
    actualiserEssais();
    derniereAttente_.reset();
    surveillerSiBesoin();
    if (!origineEnCours()) {
        if (rechercheEnAttente_)
            plusTard([](MisesAJour &m) { m.relire(); });
    } else {
        rechercheEnAttente_ = false;
        recevoir(Genre::versionPrete);
    }
    return true;
}

bool MisesAJour::retarderRelance(const plateforme::VersionFlux &v, std::function<void()> reprendre)
{
    if (relanceDecidee_)
        return false;
    const std::optional<Attente> raison = InstallationAutomatique::attenteSurDemande(utilisation());
    if (!raison)
        return false;
    qCInfo(Journal::majs, "relance de %s demandée dans le cadre des mises à jour : elle attend (%s)",
           qUtf8Printable(v.versionAffichee), qUtf8Printable(InstallationAutomatique::brut(*raison)));
    relanceRetenue_ = std::move(reprendre);
    relanceAuRepos_ = false;
    derniereAttente_ = raison;
    pilote_->relanceRetenue(*raison);
    releverRetenue(raison);
    surveillerSiBesoin();
    return true;
}

void MisesAJour::cycleTermine()
{
    verificationDemandee_ = false;
    definirDerniereVerification(updater() ? updater()->derniereVerification() : std::nullopt);
    if (rechercheEnAttente_) {
        rechercheEnAttente_ = false;
        qCInfo(Journal::majs, "vérification demandée pendant la session de fond : lancée");
        verifier();
    }
}

std::optional<QString> MisesAJour::adresseFlux()
{
    const QString texte = QString::fromUtf8(corvane::version::adresseFlux);
    return texte.isEmpty() ? std::nullopt : std::optional<QString>(texte);
}

void MisesAJour::vaRelancer()
{
    ecrireRelance(installationAutomatique_);
    qCInfo(Journal::majs, "relance après installation");
}

// --- Les panneaux et les valeurs publiées ---

void MisesAJour::fermerPanneau(QPointer<PanneauMiseAJour> &panneau)
{
    if (PanneauMiseAJour *p = panneau.data()) {
        panneau.clear();
        p->fermer();
        p->deleteLater();
    }
}

bool MisesAJour::visible(const PanneauMiseAJour *panneau)
{
    return panneau && panneau->isVisible();
}

void MisesAJour::definirVersionEnAttente(std::optional<QString> version)
{
    if (versionEnAttente_ == version)
        return;
    versionEnAttente_ = std::move(version);
    Q_EMIT versionEnAttenteChange();
}

void MisesAJour::definirVersionPrete(std::optional<QString> version)
{
    if (versionPrete_ == version)
        return;
    versionPrete_ = std::move(version);
    Q_EMIT versionPreteChange();
}

void MisesAJour::definirVersionTrouvee(std::optional<QString> version)
{
    if (versionTrouvee_ == version)
        return;
    versionTrouvee_ = std::move(version);
    Q_EMIT versionTrouveeChange();
}

void MisesAJour::definirDerniereVerification(std::optional<QDateTime> date)
{
    if (derniereVerification_ == date)
        return;
    derniereVerification_ = std::move(date);
    Q_EMIT derniereVerificationChange();
}

void MisesAJour::definirChoix(std::optional<ChoixMiseAJour> choix)
{
    if (choix_ == choix)
        return;
    choix_ = choix;
    Q_EMIT choixChange();
}

} // namespace corvane
