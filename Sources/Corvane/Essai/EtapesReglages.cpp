// Les étapes des réglages et des pages : la fenêtre des réglages dessinée hors écran sur les échantillons (ou sur
// une touche d'ouverture présentée comme prise), la fiche d'une règle, l'onglet des pages sur les vrais navigateurs,
// et la lecture directe des pages des navigateurs classées pour un texte. Aucune ne change les données de
// l'utilisateur : les réglages des fenêtres se lisent seulement, les échantillons vivent dans des dossiers d'essai.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Compte/Compte.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"
#include "Corvane/Reglages/Fenetres/VueEditeurRegle.h"
#include "Corvane/Reglages/VueReglages.h"
#include "Corvane/Socle/DossierEssai.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/MiseAJourAutomatique.h"
#include "CorvaneCore/Pages/LecteurNavigateurs.h"
#include "Plateforme/Systeme.h"

#include <QElapsedTimer>
#include <QLayout>

#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

constexpr std::chrono::milliseconds attenteCaptureReglages = 800ms;
constexpr std::chrono::milliseconds pasLecturePages = 100ms;
constexpr std::chrono::seconds borneLecturePages = 10s;

// Les navigateurs de l'image : le Chromium de Debian dans le dossier `maison`, Safari là où ce système en a un.
class NavigateursEchantillon final : public plateforme::DossiersNavigateurs
{
public:
    NavigateursEchantillon(const plateforme::DossiersNavigateurs &systeme, QString maison)
        : systeme_(systeme)
        , maison_(std::move(maison))
    {}

    QString dossier(Navigateur navigateur) const override
    {
        return navigateur == Navigateur::chrome ? maison_ + u"/.config/chromium"_s : QString();
    }
    QString nom(Navigateur navigateur) const override
    {
        return navigateur == Navigateur::chrome ? u"Chromium"_s : Navigateurs::nom(navigateur);
    }
    bool surCeSysteme(Navigateur navigateur) const override { return systeme_.surCeSysteme(navigateur); }

private:
    const plateforme::DossiersNavigateurs &systeme_;
    QString maison_;
};

Compte::Services servicesCompte(plateforme::Systeme &systeme)
{
    return Compte::Services{*systeme.horloge, *systeme.planificateur, *systeme.motsDePasse, *systeme.catalogue,
                            *systeme.machine};
}

std::unique_ptr<TextesRapides> textesSansEcoute(plateforme::Systeme &systeme, const QString &dossier)
{
    auto colleur = std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur,
                                                  *systeme.horloge);
    return std::make_unique<TextesRapides>(dossier, false, *systeme.clavier, std::move(colleur), *systeme.planificateur,
                                           *systeme.horloge);
}

// Une durée comme la dit le programme : des secondes en décimal, puis le mot.
QString dureeEcrite(qint64 nanosecondes)
{
    return QString::number(double(nanosecondes) / 1e9, 'f', 6) + u" seconds"_s;
}

// L'état d'un navigateur sous sa forme brute : le cas, et pour une lecture ses deux nombres.
QString etatEcrit(const EtatNavigateur &etat)
{
    switch (etat.cas) {
    case EtatNavigateur::Cas::lu:
        return u"lu(pages: %1, profils: %2)"_s.arg(etat.pages).arg(etat.profils);
    case EtatNavigateur::Cas::coupe:
        return u"coupe"_s;
    case EtatNavigateur::Cas::absent:
        return u"absent"_s;
    case EtatNavigateur::Cas::accesRefuse:
        return u"accesRefuse"_s;
    case EtatNavigateur::Cas::illisible:
        return u"illisible"_s;
    }
    return u"?"_s;
}

// Ce que dit la fiche d'un texte rapide modifié aux installations sans clic et demandées.
void direFicheModifiee(const TextesRapides &textes)
{
    InstallationAutomatique::Utilisation utilisation;
    utilisation.texteRapideModifie = textes.ficheModifiee();
    utilisation.depuisInteraction = std::numeric_limits<double>::infinity();
    utilisation.depuisFrappe = std::numeric_limits<double>::infinity();
    utilisation.ecouteTextesRapides = false;
    const std::optional<InstallationAutomatique::Attente> automatique = InstallationAutomatique::attente(utilisation);
    const std::optional<InstallationAutomatique::Attente> surDemande =
        InstallationAutomatique::attenteSurDemande(utilisation);
    const auto brute = [](const std::optional<InstallationAutomatique::Attente> &attente) {
        return attente ? InstallationAutomatique::brut(*attente) : u"libre"_s;
    };
    ModeEssai::ecrire(u"fiche modifiée : "_s + ModeEssai::booleen(textes.ficheModifiee()) +
                      u" ; relance automatique : "_s + brute(automatique) + u" ; sur demande : "_s + brute(surDemande));
    const std::optional<QString> phrase = automatique ? VueVersionPrete::explication(*automatique) : std::nullopt;
    ModeEssai::ecrire(u"panneau « version prête » : "_s + phrase.value_or(u"aucune raison dite"_s));
}

// La vue des réglages d'une étape sur ses magasins : l'état, les fenêtres, les pages, les raccourcis, les textes
// rapides et, là où l'étape les montre, les mises à jour et le compte.
VueReglages *vueReglagesEssai(EtatReglages &etat, PortRangeur &rangeur, SourcePagesWeb &pagesWeb,
                              Raccourcis &raccourcis, TextesRapides &textes, MisesAJour *misesAJour, Compte *compte,
                              bool entiere)
{
    VueReglages::Magasins magasins = VueReglages::Magasins::sansDelegue(etat);
    magasins.rangeur = &rangeur;
    magasins.pagesWeb = &pagesWeb;
    magasins.raccourcis = &raccourcis;
    magasins.textesRapides = &textes;
    magasins.misesAJour = misesAJour;
    magasins.compte = compte;
    return new VueReglages(magasins, entiere, Localisation::partagee());
}

} // namespace

QCoro::Task<> ModeEssai::reglages(ProgrammeEssai &programme, Commande::Reglages etape) const
{
    if (raccourciPris) {
        QCoro::Task<> prise = reglagesRaccourciPris(programme, etape);
        co_await prise;
        co_return;
    }
    plateforme::Systeme &systeme = programme.systeme();
    std::unique_ptr<EtatReglages> etat = etatReglagesEssai(systeme, Raccourci::parDefaut());
    etat->essaiAutorisations(true, true, false);
    etat->setOnglet(etape.onglet);
    // Un gestionnaire des mises à jour à jour, pour la carte d'identité, tel que cette compilation le montre : il
    // ne lit ni n'écrit rien.
    Preferences preferences(*systeme.defauts);
    MisesAJour misesAJour(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                          MisesAJour::alentoursDuSysteme(systeme));
    misesAJour.essaiCommeCetteCompilation();

    // Les dossiers partent avec l'étape, quelle qu'en soit l'issue.
    DossierEssai dossierFenetres(DossierEssai::prefixeFenetres);
    const std::unique_ptr<RangeurFenetres> rangeur = rangeurEssai(systeme, fichierFenetres, dossierFenetres.chemin());
    VueReglagesEspaces::toutDeplier = etape.deplie;

    if (etape.ficheRegle) {
        if (rangeur->reglages().regles.isEmpty()) {
            ecrire(u"aucune règle dans ces réglages : pas de fiche à dessiner"_s);
            co_return;
        }
        RangeurFenetres *source = rangeur.get();
        auto *fiche = new VueEditeurRegle(
            EditeurRegle(rangeur->reglages().regles.constFirst(), rangeur->ecrans()),
            [source](const QStringList &enPlus) { return ChoixAppli::proposees(*source, enPlus); },
            [](const RegleGrille &) {}, *systeme.fenetres);
        fiche->setLocale(Localisation::partagee().locale());
        // Jamais montrée, elle ne prend pas d'elle-même la hauteur qu'elle aurait à l'écran.
        fiche->ensurePolished();
        for (QLayout *disposition : fiche->findChildren<QLayout *>())
            disposition->activate();
        fiche->setMinimumHeight(fiche->hauteurMontree());
        co_await capturerHorsEcran(*systeme.planificateur, fiche, attenteCaptureReglages, false);
        co_return;
    }

    // Des pages figées : Chromium lu, Safari refusé, quoi que tiennent les navigateurs de la machine ; Chromium dans
    // la maison que la page montre en « ~ ».
    const NavigateursEchantillon navigateurs(*systeme.navigateurs, etat->dossierPersonnel());
    SourcePagesWeb pagesWeb(
        preferences, *systeme.horloge, [](const QSet<SourcePages> &, const QDateTime &) { return LecturePages{}; },
        &navigateurs);
    pagesWeb.figer({{Navigateur::chrome, EtatNavigateur::lu(4210, 2)},
                    {Navigateur::safari, EtatNavigateur::de(EtatNavigateur::Cas::accesRefuse)}});
    DossierEssai dossierTextes(DossierEssai::prefixeTextes);
    const std::unique_ptr<TextesRapides> textes = textesRapidesEssai(systeme, dossierTextes.chemin());
    if (etape.ficheModifiee && !textes->carnet().textes.isEmpty()) {
        TexteRapide modifie = textes->carnet().textes.constFirst();
        modifie.texte += u"\nSee you soon!"_s;
        textes->definirFiche(modifie);
        direFicheModifiee(*textes);
    }
    const std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::nullopt, Localisation::partagee().langue(), *systeme.horloge);
    // Déconnecté, la page montre un compte d'essai qui ne s'est pas encore connecté.
    const std::unique_ptr<Compte> compte =
        Compte::essai(etape.compte, systeme.horloge->maintenant(), *systeme.transport, servicesCompte(systeme));

    auto *vue =
        vueReglagesEssai(*etat, *rangeur, pagesWeb, *raccourcis, *textes, &misesAJour, compte.get(), etape.entiere);
    co_await capturerHorsEcran(*systeme.planificateur, vue, attenteCaptureReglages, true);
}

QCoro::Task<> ModeEssai::reglagesRaccourciPris(ProgrammeEssai &programme, Commande::Reglages etape) const
{
    plateforme::Systeme &systeme = programme.systeme();
    const Raccourci pris = *raccourciPris;
    const IssueRaccourci issuePrise = issueRaccourciPris;
    const bool repli = repliLibre;
    // Comme au démarrage, mais la touche prise répond l'issue présentée, toute autre est enregistrée, et rien ne
    // touche au système.
    EtatReglages::Dependances dependances{*systeme.planificateur,
                                          *systeme.horloge,
                                          *systeme.touchesGlobales,
                                          *systeme.session,
                                          *systeme.clavier,
                                          *systeme.fenetres,
                                          [repli](const Raccourci &) { return repli; }};
    EtatReglages etat(
        pris,
        [pris, issuePrise](const Raccourci &raccourci) {
            return raccourci.memeCombinaison(pris) ? issuePrise : IssueRaccourci::enregistre();
        },
        [] {}, Raccourci::parDefaut(), dependances);
    etat.reprendre();
    ecrire(u"raccourci pris : "_s + (etat.raccourciPris() ? description(*etat.raccourciPris()) : u"aucune aide"_s) +
           u" ; message : "_s + etat.messageRaccourci().value_or(u"aucun"_s) + u" ; partagé : "_s +
           booleen(etat.raccourciPartage()));
    etat.essaiAutorisations(true, true, false);
    etat.setOnglet(etape.onglet);
    Preferences preferences(*systeme.defauts);
    MisesAJour misesAJour(systeme, preferences, PortMisesAJour::sansUtilisateur(),
                          MisesAJour::alentoursDuSysteme(systeme));
    misesAJour.essaiCommeCetteCompilation();

    // Les réglages des fenêtres de l'utilisateur, lus seulement ; les pages des vrais navigateurs.
    const std::unique_ptr<RangeurFenetres> rangeur =
        rangeurEssai(systeme, fichierFenetres.value_or(ModeEssai::fichierFenetresUtilisateur()), QString());
    SourcePagesWeb pagesWeb(preferences, *systeme.horloge, SourcePagesWeb::lectureDesNavigateurs(*systeme.navigateurs),
                            systeme.navigateurs.get());
    pagesWeb.rafraichirSiBesoin();
    const std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::nullopt, Localisation::partagee().langue(), *systeme.horloge);
    const std::unique_ptr<TextesRapides> textes = textesSansEcoute(systeme, Raccourcis::dossierEssaiParDefaut());
    const std::unique_ptr<Compte> compte = Compte::essai(Compte::Etape::deconnecte(), systeme.horloge->maintenant(),
                                                         *systeme.transport, servicesCompte(systeme));

    auto *vue =
        vueReglagesEssai(etat, *rangeur, pagesWeb, *raccourcis, *textes, &misesAJour, compte.get(), etape.entiere);
    co_await capturerHorsEcran(*systeme.planificateur, vue, attenteCaptureReglages, true);
    // Une lecture des navigateurs encore en route finit avant que ses pages ne partent.
    while (pagesWeb.lectureEnCours())
        co_await systeme.planificateur->attendre(pasLecturePages);
}

QCoro::Task<> ModeEssai::pagesReglages(ProgrammeEssai &programme) const
{
    plateforme::Systeme &systeme = programme.systeme();
    std::unique_ptr<EtatReglages> etat = etatReglagesEssai(systeme);
    etat->setOnglet(OngletReglages::pages);
    // Les pages des vrais navigateurs, relues tout de suite ; au bout de 10 s, l'onglet montre où en est la lecture.
    Preferences preferences(*systeme.defauts);
    SourcePagesWeb pagesWeb(preferences, *systeme.horloge, SourcePagesWeb::lectureDesNavigateurs(*systeme.navigateurs),
                            systeme.navigateurs.get());
    pagesWeb.rafraichirSiBesoin(true);
    const plateforme::Duree demande = systeme.horloge->depuisDemarrage();
    while (!pagesWeb.estPrete() && systeme.horloge->depuisDemarrage() - demande < borneLecturePages)
        co_await systeme.planificateur->attendre(pasLecturePages);

    const std::unique_ptr<RangeurFenetres> rangeur =
        rangeurEssai(systeme, fichierFenetres.value_or(ModeEssai::fichierFenetresUtilisateur()), QString());
    const std::unique_ptr<Raccourcis> raccourcis =
        Raccourcis::essai(std::nullopt, Localisation::partagee().langue(), *systeme.horloge);
    const std::unique_ptr<TextesRapides> textes = textesSansEcoute(systeme, Raccourcis::dossierEssaiParDefaut());
    auto *vue = vueReglagesEssai(*etat, *rangeur, pagesWeb, *raccourcis, *textes, nullptr, nullptr, false);
    co_await capturerHorsEcran(*systeme.planificateur, vue, attenteCaptureReglages, false);
    while (pagesWeb.lectureEnCours())
        co_await systeme.planificateur->attendre(pasLecturePages);
}

void ModeEssai::lirePages(plateforme::Systeme &systeme, const QString &texte)
{
    const QDateTime maintenant = systeme.horloge->maintenant();
    QElapsedTimer chrono;
    chrono.start();
    const QSet<SourcePages> sources(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    const LecturePages lecture = LecteurNavigateurs::lire(
        sources, systeme.navigateurs->dossier(Navigateur::chrome), systeme.navigateurs->dossier(Navigateur::safari),
        [&maintenant](const ElementPage &page) { return Classement::frecence(page, maintenant); });
    ecrire(u"lecture en "_s + dureeEcrite(chrono.nsecsElapsed()) + u" : "_s + QString::number(lecture.pages.size()) +
           u" pages en mémoire"_s);
    for (const Navigateur navigateur : Navigateurs::tous) {
        const auto etat = lecture.etats.find(navigateur);
        ecrire(u"  "_s + Navigateurs::brut(navigateur) + u" : "_s +
               (etat == lecture.etats.end() ? u"?"_s : etatEcrit(etat->second)));
    }
    chrono.restart();
    const QList<ElementPage> classees = Classement::classerPages(texte, lecture.pages, true, maintenant);
    ecrire(u"« "_s + texte + u" » classée en "_s + dureeEcrite(chrono.nsecsElapsed()) + u" :"_s);
    for (const ElementPage &page : classees)
        ecrire(u"  "_s + description(Resultat::page(page)));
}

} // namespace corvane
