// Les étapes des espaces : enregistrer, lancer, nommer dans la barre, le menu d'état, la page des espaces occupée.
// Enregistrer et lancer agissent pour de bon, sur le fichier de « --fichier » seulement ; les trois autres ne
// changent rien qui dure.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/PanneauBarre.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Fenetres/BlocMesFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/DossierEssai.h"
#include "Corvane/Socle/ElementMenu.h"
#include "Corvane/Socle/Trousseau.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fenetres/ChoixSetup.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Automatisation.h"
#include "Plateforme/Session.h"
#include "Plateforme/Systeme.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

constexpr std::chrono::milliseconds attenteEspaces = 800ms;
// Le travail qui tient le rangeur occupé dort d'abord ce temps.
constexpr std::chrono::seconds sommeilTravail = 2s;
constexpr std::chrono::milliseconds pasLiberation = 100ms;
constexpr std::chrono::seconds borneLiberation = 10s;

// Le rangeur sur le fichier de « --fichier », qui l'écrit, avec les onglets des navigateurs pris en charge.
std::unique_ptr<RangeurFenetres> rangeurEcrivant(plateforme::Systeme &systeme, const QString &fichier,
                                                 OngletsNavigateurs &onglets)
{
    return ModeEssai::rangeurEssai(systeme, fichier, QString(), FichierReglagesFenetres::Ouverture::ecriture, &onglets);
}

// Une ligne par espace : ses applications, et combien il tient de pages, de dispositions et de places d'icônes.
void ecrireEspaces(const ReglagesFenetres &reglages)
{
    for (const Setup &setup : reglages.setups) {
        QStringList applis;
        for (const AppliNommee &appli : setup.applis)
            applis.append(appli.appli);
        ModeEssai::ecrire(u"espace « "_s + setup.nom + u" » : "_s + applis.join(u", "_s) + u" ; pages : "_s +
                          QString::number(setup.pages.size()) + u" ; dispositions : "_s +
                          QString::number(setup.dispositions.size()) + u" ; icônes : "_s +
                          QString::number(setup.icones.size()));
    }
}

// Une vue jamais montrée ne redemande pas sa taille quand ses enfants changent : leurs dispositions sont refaites
// d'en bas, pour que la taille demandée suive ce que la page montre maintenant.
void invaliderDispositions(QWidget &vue)
{
    for (QWidget *enfant : vue.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        invaliderDispositions(*enfant);
    vue.ensurePolished();
    QCoreApplication::sendPostedEvents(&vue, QEvent::LayoutRequest);
    // Oublie aussi les tailles que sa place dans la disposition de son parent garde en cache.
    vue.updateGeometry();
    if (QLayout *disposition = vue.layout())
        disposition->invalidate();
}

void activerDispositions(QWidget &vue)
{
    if (QLayout *disposition = vue.layout())
        disposition->activate();
    for (QWidget *enfant : vue.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        activerDispositions(*enfant);
}

// La fenêtre, jamais montrée, à la taille que demande son contenu, ses enfants disposés.
void ajusterFenetre(FenetreSimple &fenetre)
{
    invaliderDispositions(fenetre);
    fenetre.resize(fenetre.sizeHint());
    activerDispositions(fenetre);
}

// Dort puis remet les icônes seules : le rangeur est occupé tout ce temps. Une attente annulée n'arrête rien.
QCoro::Task<> travailOccupant(QPointer<RangeurFenetres> rangeur, plateforme::Planificateur &planificateur)
{
    try {
        co_await planificateur.attendre(sommeilTravail);
    } catch (const plateforme::TacheAnnulee &) {
    }
    if (!rangeur)
        co_return;
    QCoro::Task<> remise = rangeur->remettreIconesSeules();
    co_await std::move(remise);
}

QCoro::Task<> enregistrerEspace(const ModeEssai &mode, ProgrammeEssai &programme, const QString &nom)
{
    if (!mode.fichierFenetres)
        co_return;
    plateforme::Systeme &systeme = programme.systeme();
    OngletsNavigateurs onglets(*systeme.automatisation);
    const std::unique_ptr<RangeurFenetres> rangeur = rangeurEcrivant(systeme, *mode.fichierFenetres, onglets);
    QCoro::Task<OngletsNavigateurs::Lecture> lue = rangeur->lireOnglets();
    const OngletsNavigateurs::Lecture lecture = co_await std::move(lue);
    // Toutes cochées : chaque page lue, une fois.
    const QList<PageSetup> pages = ChoixPages::depuisOnglets(lecture.pages).gardees();
    QCoro::Task<> enregistrement = rangeur->enregistrer(nom, pages, lecture.nomsRefuses());
    co_await std::move(enregistrement);
    ModeEssai::ecrire(rangeur->rapport());
    ecrireEspaces(rangeur->reglages());
}

QCoro::Task<> lancerEspace(const ModeEssai &mode, ProgrammeEssai &programme, const QString &nom)
{
    if (!mode.fichierFenetres)
        co_return;
    plateforme::Systeme &systeme = programme.systeme();
    OngletsNavigateurs onglets(*systeme.automatisation);
    const std::unique_ptr<RangeurFenetres> rangeur = rangeurEcrivant(systeme, *mode.fichierFenetres, onglets);
    const std::optional<Setup> setup = ChoixSetup::nomme(nom, rangeur->reglages().setups);
    if (!setup) {
        ModeEssai::ecrire(u"aucun espace « "_s + nom + u" »"_s);
        co_return;
    }
    const plateforme::Duree debut = systeme.horloge->depuisDemarrageAvecVeille();
    QCoro::Task<> lancement = rangeur->lancer(*setup);
    co_await std::move(lancement);
    const auto secondes =
        std::chrono::duration_cast<std::chrono::seconds>(systeme.horloge->depuisDemarrageAvecVeille() - debut);
    ModeEssai::ecrire(u"espace lancé en "_s + QString::number(secondes.count()) + u" s"_s);
    ModeEssai::ecrire(rangeur->rapport());
}

QCoro::Task<> nommerEspace(const ModeEssai &mode, ProgrammeEssai &programme, const QString &nom)
{
    QCoro::Task<PortApplication *> prete = mode.barrePrete(programme, Trousseau::service());
    PortApplication &application = *co_await std::move(prete);
    ControleurBarre &barre = application.controleur();
    ModeleBarre &modele = application.modele();
    plateforme::Planificateur &planificateur = *programme.systeme().planificateur;
    barre.afficher();
    // Les pages d'exemple des seuls navigateurs que le système dit ouverts, comme une lecture de leurs onglets
    // les donnerait : aucune là où il n'en voit aucun (Linux), où la barre ne dit rien des onglets.
    const QStringList ouverts = programme.systeme().automatisation->applicationsOuvertes();
    const bool sansLecteur = !programme.systeme().automatisation->pilotable();
    QList<PageSetup> pages;
    for (const PageSetup &page : ModeEssai::pagesEssai()) {
        if (ouverts.contains(page.navigateur))
            pages.append(page);
    }
    // Le nom proposé se dit déjà pris ; aucun navigateur n'est lu ; rien ne s'enregistre.
    modele.demanderNom(
        nom,
        [nom](const QString &tape) -> std::optional<QString> {
            return tape == nom ? std::optional<QString>(nom) : std::nullopt;
        },
        [pages, sansLecteur]() -> QCoro::Task<OngletsNavigateurs::Lecture> {
            co_return OngletsNavigateurs::Lecture{pages, {}, {}, sansLecteur};
        },
        [](const QString &, const QList<PageSetup> &, const QStringList &) {});
    co_await planificateur.attendre(attenteEspaces);
    if (!nom.isEmpty()) {
        // Bas, Bas, Tab, Entrée : comme au clavier.
        modele.deplacerDansLesPages(1);
        modele.deplacerDansLesPages(1);
        modele.basculerAuClavier();
        modele.valider(false);
        co_await planificateur.attendre(attenteEspaces);
    }
    ModeEssai::decrire(barre);
    ModeEssai::capturer(barre.panneau().contenu(), mode.capture);
}

// Le bloc des fenêtres tel que le menu d'état le reçoit ; ses entrées ne font rien ici.
void menuEspaces(const ModeEssai &mode, plateforme::Systeme &systeme)
{
    if (!mode.fichierFenetres)
        return;
    QMenu menu;
    const std::unique_ptr<RangeurFenetres> rangeur = ModeEssai::rangeurEssai(systeme, mode.fichierFenetres, QString());
    // Le menu n'est qu'inventorié : aucune entrée n'est choisie.
    const BlocMesFenetres::Reponses reponses{.enregistrer = [] {},
                                             .remettre = [](const QUuid &) {},
                                             .ranger = [] {},
                                             .remettreAuDemarrage = [](const std::optional<QUuid> &) {},
                                             .reglesAuDemarrage = [](bool) {}};
    QList<ElementMenu> elements;
    BlocMesFenetres::ajouter(elements, rangeur->reglages(), rangeur->ecrans(),
                             systeme.session && systeme.session->elementDeSessionInscrit(), reponses);
    garnir(menu, elements);
    ModeEssai::ecrire(ModeEssai::inventaire(menu).join(u'\n'));
}

QCoro::Task<> pageOccupee(const ModeEssai &mode, ProgrammeEssai &programme)
{
    plateforme::Systeme &systeme = programme.systeme();
    plateforme::Planificateur &planificateur = *systeme.planificateur;
    // Le dossier part avec l'étape, quelle qu'en soit l'issue ; le fichier de « --fichier » se lit seulement.
    const DossierEssai dossier(DossierEssai::prefixeFenetres);
    const std::unique_ptr<RangeurFenetres> rangeur =
        ModeEssai::rangeurEssai(systeme, mode.fichierFenetres, dossier.chemin());

    // Le travail remettrait pour de bon les icônes d'une place enregistrée pour ces écrans.
    if (PlaceIcones::choisir(rangeur->reglages().iconesSeules, Ecrans(*systeme.serveurFenetres).decrire())) {
        ModeEssai::ecrire(u"une place d'icônes est enregistrée pour ces écrans : essai refusé (les icônes seraient "
                          u"vraiment remises)"_s);
        co_return;
    }

    const std::unique_ptr<EtatReglages> etat = ModeEssai::etatReglagesEssai(systeme);
    etat->setOnglet(OngletReglages::espaces);
    VueReglagesEspaces::toutDeplier = true;
    const std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::nullopt, Localisation::partagee().langue(), *systeme.horloge);
    auto colleur =
        std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, planificateur, *systeme.horloge);
    const auto textes = std::make_unique<TextesRapides>(Raccourcis::dossierEssaiParDefaut(), false, *systeme.clavier,
                                                        std::move(colleur), planificateur, *systeme.horloge);

    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(*etat);
    magasins.rangeur = rangeur.get();
    magasins.raccourcis = raccourcis.get();
    magasins.textesRapides = textes.get();
    // Partie avant les magasins qu'elle montre.
    const auto fenetre =
        std::make_unique<FenetreSimple>(u"essai"_s, new VueReglages(magasins, true, Localisation::partagee()));
    ajusterFenetre(*fenetre);

    rangeur->enTache([rangeur = QPointer<RangeurFenetres>(rangeur.get()), &planificateur] {
        return travailOccupant(rangeur, planificateur);
    });
    co_await planificateur.attendre(attenteEspaces);
    ModeEssai::ecrire(u"occupé : "_s + ModeEssai::booleen(rangeur->occupe()));
    if (mode.capture)
        ModeEssai::capturer(fenetre->contenu(), ModeEssai::chemin(*mode.capture, u"occupe"_s));

    // Libre, ou 10 s passées : l'étape continue de toute façon.
    const plateforme::Duree debut = systeme.horloge->depuisDemarrageAvecVeille();
    while ((rangeur->enCours() || rangeur->tachesEnCours() > 0) &&
           systeme.horloge->depuisDemarrageAvecVeille() - debut < borneLiberation)
        co_await planificateur.attendre(pasLiberation);

    ajusterFenetre(*fenetre);
    co_await planificateur.attendre(attenteEspaces);
    const std::optional<PortRangeur::Rapport> &rapport = rangeur->rapport();
    ModeEssai::ecrire(u"occupé : "_s + ModeEssai::booleen(rangeur->occupe()) + u" ; rapport : "_s +
                      (rapport ? rapport->titre : u"aucun"_s));
    if (mode.capture)
        ModeEssai::capturer(fenetre->contenu(), ModeEssai::chemin(*mode.capture, u"libre"_s));
}

} // namespace

bool ModeEssai::estEtapeEspaces(Commande::Genre genre)
{
    using Genre = Commande::Genre;
    switch (genre) {
    case Genre::espacesEnregistrer:
    case Genre::espacesLancer:
    case Genre::espacesNommer:
    case Genre::espacesMenu:
    case Genre::espacesOccupe:
        return true;
    default:
        return false;
    }
}

QCoro::Task<> ModeEssai::espaces(ProgrammeEssai &programme) const
{
    if (const auto *aEnregistrer = commande.si<Commande::EspacesEnregistrer>()) {
        QCoro::Task<> tache = enregistrerEspace(*this, programme, aEnregistrer->nom);
        co_await std::move(tache);
    } else if (const auto *aLancer = commande.si<Commande::EspacesLancer>()) {
        QCoro::Task<> tache = lancerEspace(*this, programme, aLancer->nom);
        co_await std::move(tache);
    } else if (const auto *aNommer = commande.si<Commande::EspacesNommer>()) {
        QCoro::Task<> tache = nommerEspace(*this, programme, aNommer->nom);
        co_await std::move(tache);
    } else if (commande.genre() == Commande::Genre::espacesMenu) {
        menuEspaces(*this, programme.systeme());
    } else if (commande.genre() == Commande::Genre::espacesOccupe) {
        QCoro::Task<> tache = pageOccupee(*this, programme);
        co_await std::move(tache);
    }
}

} // namespace corvane
