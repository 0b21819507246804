// Les échantillons des vérifications : une date fixe, des pages web, des réglages de fenêtres faits pour les
// écrans présents, un carnet de textes rapides, et le rangeur et le magasin bâtis dessus. Les comptes rendus ne
// dépendent ainsi ni du jour ni des données de l'utilisateur.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Fenetres/RangeurFenetres.h"
#include "Corvane/Pages/OngletsNavigateurs.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Systeme.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

const QRectF cadreEssai(0, 0, 960, 720);

// L'écran du portable : celui des écrans absents, et celui de la seconde disposition de « Montage ».
QList<EcranDecrit> ecransPortable()
{
    return {EcranDecrit{u"essai-portable"_s, u"MacBook Pro"_s, cadreEssai, cadreEssai}};
}

AppliNommee appli(const QString &identifiant, const QString &nom)
{
    return AppliNommee{identifiant, nom};
}

Disposition disposition(const QString &nom, const QList<EcranDecrit> &ecrans, const QList<FenetreEnregistree> &fenetres)
{
    return Disposition{QUuid::createUuid(), nom, ModeEssai::dateEssai(), ecrans, fenetres};
}

Setup espace(const QString &nom, QList<AppliNommee> applis, QList<PageSetup> pages, QList<Disposition> dispositions,
             bool retenirIcones, bool masquerLesAutres)
{
    Setup setup;
    setup.id = QUuid::createUuid();
    setup.nom = nom;
    setup.modifieLe = ModeEssai::dateEssai();
    setup.applis = std::move(applis);
    setup.pages = std::move(pages);
    setup.dispositions = std::move(dispositions);
    setup.retenirIcones = retenirIcones;
    setup.masquerLesAutres = masquerLesAutres;
    return setup;
}

CibleFenetre cible(const QString &appli)
{
    return CibleFenetre{QUuid::createUuid(), appli, QString(), CibleFenetre::ModeTitre::contient};
}

} // namespace

QDateTime ModeEssai::dateEssai()
{
    return QDateTime::fromSecsSinceEpoch(1794492180, QTimeZone::utc());
}

const QList<PageSetup> &ModeEssai::pagesEssai()
{
    static const QList<PageSetup> pages = [] {
        const QString chrome = OngletsNavigateurs::chrome.toString();
        const QString safari = OngletsNavigateurs::safari.toString();
        QList<PageSetup> liste;
        liste += ModeEssai::pages({{u"https://www.youtube.com/"_s, u"YouTube"_s}}, chrome);
        liste += ModeEssai::pages({{u"https://app.frame.io/projects"_s, u"Frame.io : projets"_s}}, chrome);
        liste += ModeEssai::pages({{u"https://www.epidemicsound.com/music/"_s, u"Epidemic Sound"_s}}, safari);
        liste += ModeEssai::pages({{u"https://fonts.google.com/"_s, u"Google Fonts"_s}}, chrome);
        return liste;
    }();
    return pages;
}

QList<PageSetup> ModeEssai::pages(const QList<std::pair<QString, QString>> &paires, const QString &navigateur)
{
    QList<PageSetup> pages;
    for (const auto &[texte, titre] : paires) {
        // Une adresse qui ne se lit pas est laissée de côté, sans erreur.
        const std::optional<Adresse> adresse = Adresse::analyser(texte);
        if (!adresse)
            continue;
        pages.append(PageSetup{*adresse, titre, navigateur});
    }
    return pages;
}

QList<FenetreEnregistree> ModeEssai::fenetres(const QList<FenetreEssai> &fenetres, const QList<EcranDecrit> &sur)
{
    const QString ecran = sur.isEmpty() ? QString() : sur.constFirst().identifiant;
    QList<FenetreEnregistree> enregistrees;
    for (const FenetreEssai &fenetre : fenetres)
        enregistrees.append(FenetreEnregistree{fenetre.appli, fenetre.nomAppli, fenetre.titre, ecran, cadreEssai});
    return enregistrees;
}

ReglagesFenetres ModeEssai::reglagesFenetresEssai(const QList<EcranDecrit> &ecrans)
{
    // Les écrans présents, renommés ; aucun : le portable seul.
    QList<EcranDecrit> echantillons = ecrans;
    for (qsizetype i = 0; i < echantillons.size(); ++i)
        echantillons[i].nom = i == 0 ? u"Studio Display"_s : u"LG UltraFine"_s;
    const QList<EcranDecrit> portable = ecransPortable();
    if (echantillons.isEmpty())
        echantillons = portable;

    const QString safari = OngletsNavigateurs::safari.toString();
    const QString chrome = OngletsNavigateurs::chrome.toString();
    const AppliNommee mail = appli(u"com.apple.mail"_s, u"Mail"_s);
    const AppliNommee calendrier = appli(u"com.apple.iCal"_s, u"Calendrier"_s);
    const AppliNommee notes = appli(u"com.apple.Notes"_s, u"Notes"_s);
    const AppliNommee navigateurSafari = appli(safari, u"Safari"_s);
    const AppliNommee finalCut = appli(u"com.apple.FinalCut"_s, u"Final Cut Pro"_s);
    const AppliNommee musique = appli(u"com.apple.Music"_s, u"Musique"_s);
    const AppliNommee finder = appli(u"com.apple.finder"_s, u"Finder"_s);
    const AppliNommee numbers = appli(u"com.apple.Numbers"_s, u"Numbers"_s);
    const AppliNommee navigateurChrome = appli(chrome, u"Google Chrome"_s);
    const auto fenetre = [](const AppliNommee &appli, const QString &titre) {
        return FenetreEssai{appli.appli, appli.nomAppli, titre};
    };

    const Setup monBureau =
        espace(u"Mon bureau"_s, {mail, calendrier, notes, navigateurSafari},
               pages({{u"https://www.lemonde.fr/"_s, u"Le Monde"_s}, {u"https://calendar.google.com/"_s, u"Agenda"_s}},
                     safari),
               {disposition(u"Mon bureau"_s, echantillons,
                            fenetres({fenetre(mail, u"Boîte de réception"_s), fenetre(calendrier, u"Semaine"_s),
                                      fenetre(notes, u"Idées"_s), fenetre(navigateurSafari, u"Le Monde"_s),
                                      fenetre(navigateurSafari, u"Agenda"_s)},
                                     echantillons))},
               true, false);
    const Setup montage = espace(
        u"Montage"_s, {finalCut, musique, finder},
        pages({{u"https://studio.youtube.com/"_s, u"YouTube Studio"_s}}, chrome),
        {disposition(u"Montage"_s, echantillons,
                     fenetres({fenetre(finalCut, u"Vlog novembre"_s), fenetre(finder, u"Rushes"_s)}, echantillons)),
         disposition(u"Montage"_s, portable,
                     fenetres({fenetre(finalCut, u"Vlog novembre"_s), fenetre(musique, QString())}, portable))},
        false, true);
    const Setup compta = espace(u"Compta"_s, {numbers, navigateurChrome},
                                pages({{u"https://www.impots.gouv.fr/"_s, u"impots.gouv.fr"_s},
                                       {u"https://www.urssaf.fr/"_s, u"urssaf.fr"_s},
                                       {u"https://www.service-public.fr/"_s, u"service-public.fr"_s}},
                                      chrome),
                                {}, false, false);

    ReglagesFenetres reglages;
    reglages.setups = {monBureau, montage, compta};
    ChoixParEcrans::fixer(monBureau.id, echantillons, reglages.dernierLance);
    ChoixParEcrans::fixer(montage.id, portable, reglages.demarrage);

    RegleGrille deuxColonnes;
    deuxColonnes.id = QUuid::createUuid();
    deuxColonnes.nom = u"Deux colonnes"_s;
    deuxColonnes.active = false;
    deuxColonnes.ecran = u"Studio Display"_s;
    deuxColonnes.colonnes = 2;
    deuxColonnes.lignes = 1;
    deuxColonnes.margeHaut = 0;
    deuxColonnes.cases = {cible(safari), cible(u"com.apple.Notes"_s)};
    reglages.regles = {RegleGrille::modeleAgentsTelegram(), deuxColonnes};

    reglages.lancements = {LancementAppli::telegramDesktop90()};
    reglages.ignorees = {appli(u"com.apple.ActivityMonitor"_s, u"Moniteur d'activité"_s)};
    return reglages;
}

QString ModeEssai::fichierFenetresUtilisateur()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(PortRangeur::nomFichier.toString());
}

std::unique_ptr<RangeurFenetres> ModeEssai::rangeurEssai(plateforme::Systeme &systeme,
                                                         const std::optional<QString> &fichier, const QString &dossier,
                                                         FichierReglagesFenetres::Ouverture ouverture,
                                                         OngletsNavigateurs *onglets)
{
    RangeurFenetres::Services services{*systeme.serveurFenetres,
                                       *systeme.defauts,
                                       *systeme.horloge,
                                       *systeme.planificateur,
                                       *systeme.inactivite,
                                       *systeme.activation,
                                       *systeme.catalogue,
                                       *systeme.bureau,
                                       onglets,
                                       ouverture};
    // Un fichier donné sert tel quel : aucun échantillon n'est écrit, aucun dossier créé.
    if (fichier)
        return std::make_unique<RangeurFenetres>(*fichier, services, PortRangeur::sansDelegue());
    Fichiers::creerDossiers(dossier);
    const QString chemin = QDir(dossier).filePath(PortRangeur::nomFichier.toString());
    reglagesFenetresEssai(Ecrans(*systeme.serveurFenetres).decrire()).ecrire(chemin);
    return std::make_unique<RangeurFenetres>(chemin, services, PortRangeur::sansDelegue());
}

CarnetTextesRapides ModeEssai::carnetEssai()
{
    const auto texte = [](const QString &mot, const QString &contenu, bool actif) {
        return TexteRapide{QUuid::createUuid(), mot, contenu, actif};
    };
    return CarnetTextesRapides({
        texte(u"/rdv"_s,
              u"Bonjour, voici le lien pour choisir un créneau qui vous convient : https://rdv.exemple.fr/camille\n"
              u"Je vous confirme le rendez-vous dès réception, le {date}.\n"
              u"{curseur}"_s,
              true),
        texte(u"/sig"_s, u"Belle journée, Camille"_s, true),
        texte(u"/merci"_s, u"Merci pour votre message, je reviens vers vous dans la journée."_s, true),
        texte(u"/visio"_s, u"Voici le lien de notre visio : https://visio.exemple.fr/camille-essai"_s, true),
        texte(u"/relance"_s, u"Je me permets de revenir vers vous au sujet de ma proposition."_s, false),
    });
}

std::unique_ptr<TextesRapides> ModeEssai::textesRapidesEssai(plateforme::Systeme &systeme, const QString &dans)
{
    Fichiers::creerDossiers(dans);
    carnetEssai().ecrire(QDir(dans).filePath(TextesRapides::nomCarnet.toString()));
    auto colleur = std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur,
                                                  *systeme.horloge);
    auto magasin = std::make_unique<TextesRapides>(dans, false, *systeme.clavier, std::move(colleur),
                                                   *systeme.planificateur, *systeme.horloge);
    // L'accessibilité passe pour accordée ; la frappe, elle, n'est jamais écoutée.
    magasin->definirAccessibiliteEssai(true);
    magasin->mettreAJourEcoute();
    const QList<TexteRapide> &textes = magasin->carnet().textes;
    magasin->definirFiche(textes.isEmpty() ? std::nullopt : std::optional<TexteRapide>(textes.constFirst()));
    return magasin;
}

} // namespace corvane
