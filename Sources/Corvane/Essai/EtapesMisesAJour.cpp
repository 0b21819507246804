// Les étapes des mises à jour : la carte du pilote pour une étape nommée, la question posée une fois, les avis
// « à jour » et « recherche », la carte d'une version prête, la taille de son panneau quand son contenu change, et
// la page Générale des réglages avec son groupe des mises à jour. Tout se dessine hors écran, sans vraie mise à
// jour, sans démarrer le programme, et sans rien écrire de l'utilisateur.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/MisesAJour/CarteMiseAJour.h"
#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/PanneauMiseAJour.h"
#include "Corvane/MisesAJour/VueAvisMiseAJour.h"
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"
#include "Corvane/MisesAJour/VueQuestionMiseAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Plateforme/Systeme.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include <stdexcept>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

using Genre = ModeEssai::Commande::Genre;
using InstallationAutomatique::Attente;

// Les cartes se posent avant l'image : leurs boutons attendent leur seconde.
constexpr std::chrono::milliseconds attenteCarte = 1800ms;
constexpr std::chrono::milliseconds attenteAvis = 800ms;

QString versionSuivante()
{
    return VersionsPimlet::suivante(MisesAJour::version());
}

QString langueCourante()
{
    return code(Localisation::partagee().langue());
}

QCoro::Task<> dessinerPilote(const ModeEssai &mode, plateforme::Planificateur &planificateur, QString etape)
{
    // Un nom inconnu arrête l'étape ici, avant toute vue.
    ModeEssai::PiloteEssai essai = ModeEssai::etatPiloteEssai(etape);
    auto *vue = new VuePiloteMisesAJour(*essai.etat, std::move(essai.actions), planificateur);
    ModeEssai::paraitreHorsEcran(*vue);
    // L'état survit à la vue : la fenêtre de l'image la détruit avant de rendre la main.
    QCoro::Task<> image = mode.capturerHorsEcran(planificateur, vue, attenteCarte, false);
    co_await image;
}

QCoro::Task<> mesurerPanneau(plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres,
                             LangueInterface langueApres)
{
    const QString version = versionSuivante();
    // L'état d'abord : le panneau et sa vue le suivent, ils partent avant lui.
    auto etat = std::make_unique<EtatVersionPrete>(std::nullopt, ChoixMiseAJour::automatique);
    auto panneau = std::make_unique<PanneauMiseAJour>(new VueVersionPrete(
                                                          version, *etat, [] {}, [] {}, planificateur),
                                                      true, etat.get(), planificateur, fenetres);
    const auto ligne = [&panneau](const QString &raison) {
        ModeEssai::ecrire(u"taille ("_s + langueCourante() + u", "_s + raison + u") : "_s +
                          ModeEssai::cadre(QRectF(panneau->geometry())));
    };
    ligne(u"sans raison"_s);
    etat->definirRaison(Attente::texteRapideModifie);
    co_await planificateur.attendre(800ms);
    ligne(u"texte rapide modifié"_s);
    Localisation::partagee().imposer(langueApres);
    co_await planificateur.attendre(800ms);
    ligne(u"texte rapide modifié"_s);
    // La même carte mesurée dans un hôte neuf : ce que le panneau devrait avoir pris.
    QWidget hote;
    auto *disposition = new QVBoxLayout(&hote);
    disposition->setContentsMargins(0, 0, 0, 0);
    disposition->addWidget(new VueVersionPrete(
        version, *etat, [] {}, [] {}, planificateur));
    const QSize mesure = PanneauMiseAJour::mesurer(hote);
    ModeEssai::ecrire(u"contenu mesuré à neuf : "_s + QString::number(mesure.width()) + u'×' +
                      QString::number(mesure.height()) + u", panneau visible : "_s +
                      ModeEssai::booleen(panneau->isVisible()));
}

QCoro::Task<> dessinerQuestion(const ModeEssai &mode, plateforme::Planificateur &planificateur)
{
    auto *vue = new VueQuestionMiseAJour(
        [](ChoixMiseAJour choix) {
            ModeEssai::ecrire(u"réponse : "_s + (choix == ChoixMiseAJour::demander ? u"demander"_s : u"automatique"_s));
        },
        planificateur);
    ModeEssai::paraitreHorsEcran(*vue);
    QCoro::Task<> image = mode.capturerHorsEcran(planificateur, vue, attenteCarte, false);
    co_await image;
}

QCoro::Task<> dessinerAvis(const ModeEssai &mode, plateforme::Planificateur &planificateur, VueAvisMiseAJour::Avis avis)
{
    auto *vue = new VueAvisMiseAJour(std::move(avis));
    QCoro::Task<> image = mode.capturerHorsEcran(planificateur, vue, attenteAvis, false);
    co_await image;
}

QCoro::Task<> dessinerVersionPrete(const ModeEssai &mode, plateforme::Planificateur &planificateur)
{
    auto etat = std::make_unique<EtatVersionPrete>(Attente::conversationEnCours, ChoixMiseAJour::automatique);
    auto *vue = new VueVersionPrete(
        versionSuivante(), *etat, [] { ModeEssai::ecrire(u"installer maintenant"_s); },
        [] { ModeEssai::ecrire(u"plus tard"_s); }, planificateur);
    ModeEssai::paraitreHorsEcran(*vue);
    QCoro::Task<> image = mode.capturerHorsEcran(planificateur, vue, attenteCarte, false);
    co_await image;
}

// La page Générale sur un gestionnaire des mises à jour fait pour l'étape, qui ne lit que les préférences et
// n'interroge aucun flux. Les autres pages ne se montrent pas : ni le rangeur, ni les carnets ne sont ouverts, si
// bien que rien de l'utilisateur (réglages des fenêtres mis de côté, carnet d'essai complété) ne s'écrit.
QCoro::Task<> dessinerPageGenerale(const ModeEssai &mode, plateforme::Systeme &systeme, bool versionPrete)
{
    Preferences preferences(*systeme.defauts);
    auto misesAJour = std::make_unique<MisesAJour>(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                                                   MisesAJour::alentoursDuSysteme(systeme));
    if (versionPrete)
        misesAJour->essaiVersionPrete(versionSuivante());
    std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme);
    etat->setOnglet(OngletReglages::general);
    auto pagesWeb = std::make_unique<SourcePagesWeb>(preferences, *systeme.horloge,
                                                     SourcePagesWeb::lectureDesNavigateurs(*systeme.navigateurs),
                                                     systeme.navigateurs.get());
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.pagesWeb = pagesWeb.get();
    magasins.misesAJour = misesAJour.get();
    auto *vue = new VueReglages(std::move(magasins), false, Localisation::partagee());
    QCoro::Task<> image = mode.capturerHorsEcran(*systeme.planificateur, vue, attenteAvis, false);
    co_await image;
}

} // namespace

void ModeEssai::paraitreHorsEcran(QWidget &vue)
{
    // L'évènement seul, sans rien montrer : la fenêtre de l'image reste cachée.
    for (CarteMiseAJour *carte : vue.findChildren<CarteMiseAJour *>()) {
        QShowEvent montree;
        QCoreApplication::sendEvent(carte, &montree);
    }
}

bool ModeEssai::estEtapeMiseAJour(Commande::Genre genre)
{
    switch (genre) {
    case Genre::majPilote:
    case Genre::majTaille:
    case Genre::majQuestion:
    case Genre::majConfirmation:
    case Genre::majRecherche:
    case Genre::majReglages:
    case Genre::majReglagesVersionPrete:
    case Genre::majPrete:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ModeEssai::miseAJour(ProgrammeEssai &programme) const
{
    plateforme::Systeme &systeme = programme.systeme();
    plateforme::Planificateur &planificateur = *systeme.planificateur;
    // Chaque tâche est nommée avant son attente : g++ 12 détruit deux fois les temporaires d'un co_await.
    QCoro::Task<> etape = [&]() -> QCoro::Task<> {
        if (const auto *majPilote = commande.si<Commande::MajPilote>())
            return dessinerPilote(*this, planificateur, majPilote->etape);
        if (const auto *majTaille = commande.si<Commande::MajTaille>())
            return mesurerPanneau(planificateur, *systeme.fenetres, majTaille->langueApres);
        switch (commande.genre()) {
        case Genre::majQuestion:
            return dessinerQuestion(*this, planificateur);
        case Genre::majConfirmation:
            return dessinerAvis(*this, planificateur, VueAvisMiseAJour::Avis::aJour(MisesAJour::version()));
        case Genre::majRecherche:
            return dessinerAvis(*this, planificateur, VueAvisMiseAJour::Avis::rechercheEnCours());
        case Genre::majReglages:
            return dessinerPageGenerale(*this, systeme, false);
        case Genre::majReglagesVersionPrete:
            return dessinerPageGenerale(*this, systeme, true);
        case Genre::majPrete:
            return dessinerVersionPrete(*this, planificateur);
        default:
            break;
        }
        throw std::logic_error("étape hors des mises à jour");
    }();
    co_await etape;
}

} // namespace corvane
