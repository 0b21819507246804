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

// This one rectangle serves as both frames of the laptop screen and as the frame of each sample
// window, whatever the size of the real screens.
const QRectF cadreEssai(0, 0, 960, 720);

// L'écran du portable : celui des écrans absents, et celui de la seconde disposition de « Editing ». Les écrans
// portent les noms que RandR donne à leurs sorties.
QList<EcranDecrit> ecransPortable()
{
    // The identifier is fixed rather than generated, so separate calls describe the same screen.
    return {EcranDecrit{u"essai-portable"_s, u"eDP-1"_s, cadreEssai, cadreEssai}};
}

AppliNommee appli(const QString &identifiant, const QString &nom)
{
    return AppliNommee{identifiant, nom};
}

// The identifier is new at each call while the date stays fixed: two runs give the same names and
// dates, but not the same identifiers.
Disposition disposition(const QString &nom, const QList<EcranDecrit> &ecrans, const QList<FenetreEnregistree> &fenetres)
{
    return Disposition{QUuid::createUuid(), nom, ModeEssai::dateEssai(), ecrans, fenetres};
}

// The lists are taken by value and moved into the setup, so callers can build them in place. The
// two booleans at the end follow each other without names in the calls: retenirIcones comes first,
// then masquerLesAutres.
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
    // The title is left empty, so the target is described by its application alone.
    return CibleFenetre{QUuid::createUuid(), appli, QString(), CibleFenetre::ModeTitre::contient};
}

} // namespace

QDateTime ModeEssai::dateEssai()
{
    // The time zone is given explicitly, so the value does not depend on the machine's settings.
    return QDateTime::fromSecsSinceEpoch(1794492180, QTimeZone::utc());
}

const QList<PageSetup> &ModeEssai::pagesEssai()
{
    // Built once, on the first call, then shared: the returned reference stays valid and later
    // calls give the same list.
    static const QList<PageSetup> pages = [] {
        const QString chrome = OngletsNavigateurs::chrome.toString();
        const QString safari = OngletsNavigateurs::safari.toString();
        QList<PageSetup> liste;
        // The class name is required here, because the static variable being initialised is also
        // called pages and hides the method. Each call takes a single browser for all its pairs,
        // hence one call per page to mix browsers while keeping the order.
        liste += ModeEssai::pages({{u"https://www.youtube.com/"_s, u"YouTube"_s}}, chrome);
        liste += ModeEssai::pages({{u"https://app.frame.io/projects"_s, u"Frame.io: projects"_s}}, chrome);
        liste += ModeEssai::pages({{u"https://www.epidemicsound.com/music/"_s, u"Epidemic Sound"_s}}, safari);
        liste += ModeEssai::pages({{u"https://fonts.google.com/"_s, u"Google Fonts"_s}}, chrome);
        return liste;
    }();
    return pages;
}

// The result keeps the order of the pairs but can be shorter than the list received, so the two
// must not be matched by index.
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
    // All the windows are attached to the first screen, even when several are given; without a
    // screen, the identifier stays empty.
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
    // Only the name is replaced. Identifiers and frames remain those of the screens received, and
    // the identifier is what fenetres records for each window.
    for (qsizetype i = 0; i < echantillons.size(); ++i)
        echantillons[i].nom = i == 0 ? u"DP-1"_s : u"HDMI-1"_s;
    // Kept apart from echantillons because the second arrangement of "Editing" uses it even when
    // real screens are present.
    const QList<EcranDecrit> portable = ecransPortable();
    if (echantillons.isEmpty())
        echantillons = portable;

    // Des applications de Debian, par l'identifiant de leur entrée de bureau. Un espace enregistré sous Linux ne
    // tient aucune page web : les navigateurs n'y disent pas leurs onglets.
    const AppliNommee courrier = appli(u"thunderbird.desktop"_s, u"Thunderbird"_s);
    const AppliNommee agenda = appli(u"org.gnome.Calendar.desktop"_s, u"Calendar"_s);
    const AppliNommee notes = appli(u"org.gnome.gnote.desktop"_s, u"Gnote"_s);
    const AppliNommee firefox = appli(u"firefox-esr.desktop"_s, u"Firefox ESR"_s);
    const AppliNommee montage = appli(u"org.kde.kdenlive.desktop"_s, u"Kdenlive"_s);
    const AppliNommee musique = appli(u"org.gnome.Rhythmbox3.desktop"_s, u"Rhythmbox"_s);
    const AppliNommee fichiers = appli(u"org.gnome.Nautilus.desktop"_s, u"Files"_s);
    const AppliNommee tableur = appli(u"libreoffice-calc.desktop"_s, u"LibreOffice Calc"_s);
    const AppliNommee chromium = appli(u"chromium.desktop"_s, u"Chromium"_s);
    const auto fenetre = [](const AppliNommee &appli, const QString &titre) {
        return FenetreEssai{appli.appli, appli.nomAppli, titre};
    };

    // Five windows for four applications: Firefox ESR has two, told apart by their titles.
    const Setup bureau = espace(
        u"Desk"_s, {courrier, agenda, notes, firefox}, {},
        {disposition(u"Desk"_s, echantillons,
                     fenetres({fenetre(courrier, u"Inbox"_s), fenetre(agenda, u"Week"_s), fenetre(notes, u"Ideas"_s),
                               fenetre(firefox, u"The Guardian"_s), fenetre(firefox, u"Calendar"_s)},
                              echantillons))},
        false, false);
    // Two arrangements share a name but not their screens: one is for the screens present, the
    // other for the laptop alone. When no screen was received, both describe the laptop. Rhythmbox
    // has a window only in the second, without a title, and this is the one workspace with
    // masquerLesAutres set.
    const Setup edition = espace(
        u"Editing"_s, {montage, musique, fichiers}, {},
        {disposition(u"Editing"_s, echantillons,
                     fenetres({fenetre(montage, u"November vlog"_s), fenetre(fichiers, u"Rushes"_s)}, echantillons)),
         disposition(u"Editing"_s, portable,
                     fenetres({fenetre(montage, u"November vlog"_s), fenetre(musique, QString())}, portable))},
        false, true);
    // A workspace that lists applications but has no saved arrangement, so the samples cover that
    // case too.
    const Setup comptes = espace(u"Accounts"_s, {tableur, chromium}, {}, {}, false, false);

    ReglagesFenetres reglages;
    reglages.setups = {bureau, edition, comptes};
    // Both choices use the identifiers of workspaces already placed in reglages.setups. Calling
    // espace again would create new identifiers, and the choices would point to nothing.
    ChoixParEcrans::fixer(bureau.id, echantillons, reglages.dernierLance);
    ChoixParEcrans::fixer(edition.id, portable, reglages.demarrage);

    RegleGrille deuxColonnes;
    deuxColonnes.id = QUuid::createUuid();
    deuxColonnes.nom = u"Two columns"_s;
    deuxColonnes.active = false;
    // This is the name given above to the first screen present. When no screen was received, the
    // only one is called eDP-1 and the rule names an absent screen.
    deuxColonnes.ecran = u"DP-1"_s;
    deuxColonnes.colonnes = 2;
    deuxColonnes.lignes = 1;
    deuxColonnes.margeHaut = 0;
    // Two columns by one row make two cells, and there is one target for each.
    deuxColonnes.cases = {cible(firefox.appli), cible(notes.appli)};
    reglages.regles = {RegleGrille::modeleAgentsTelegram(), deuxColonnes};

    reglages.lancements = {LancementAppli::telegramDesktop90()};
    reglages.ignorees = {appli(u"org.gnome.SystemMonitor.desktop"_s, u"System Monitor"_s)};
    return reglages;
}

QString ModeEssai::fichierFenetresUtilisateur()
{
    // Only composes the path: nothing is created or read, and the file may not exist. The folder
    // depends on the application and organisation names set in Qt.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(PortRangeur::nomFichier.toString());
}

std::unique_ptr<RangeurFenetres> ModeEssai::rangeurEssai(plateforme::Systeme &systeme,
                                                         const std::optional<QString> &fichier, const QString &dossier,
                                                         FichierReglagesFenetres::Ouverture ouverture,
                                                         OngletsNavigateurs *onglets)
{
    // These pointers are dereferenced before fichier is looked at, so the system must be fully
    // equipped even when a file is supplied. Only onglets is passed on as a pointer.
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
    // The folder comes first, then the sample settings, then the object: RangeurFenetres is built
    // on a file that has already been written. The file bears the same name as the user's, and
    // only the folder keeps them apart.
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
    // The order matters: textesRapidesEssai opens the first entry, which is also the one with
    // several lines and the {date} and {cursor} markers. "/nudge" is the only inactive entry, so
    // both states are present.
    return CarnetTextesRapides({
        texte(u"/meet"_s,
              u"Hello, here is the link to pick a time that suits you: https://meet.example.com/camille\n"
              u"I will confirm our meeting as soon as I hear from you, on {date}.\n"
              u"{cursor}"_s,
              true),
        texte(u"/sig"_s, u"Best regards, Camille"_s, true),
        texte(u"/thanks"_s, u"Thank you for your message, I will get back to you today."_s, true),
        texte(u"/call"_s, u"Here is the link to our video call: https://call.example.com/camille"_s, true),
        texte(u"/nudge"_s, u"I am following up on my proposal."_s, false),
    });
}

std::unique_ptr<TextesRapides> ModeEssai::textesRapidesEssai(plateforme::Systeme &systeme, const QString &dans)
{
    Fichiers::creerDossiers(dans);
    // Written before TextesRapides is built on the same folder, under the file name that class
    // declares.
    carnetEssai().ecrire(QDir(dans).filePath(TextesRapides::nomCarnet.toString()));
    auto colleur = std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur,
                                                  *systeme.horloge);
    auto magasin = std::make_unique<TextesRapides>(dans, false, *systeme.clavier, std::move(colleur),
                                                   *systeme.planificateur, *systeme.horloge);
    // L'accessibilité passe pour accordée ; la frappe, elle, n'est jamais écoutée.
    magasin->definirAccessibiliteEssai(true);
    magasin->mettreAJourEcoute();
    const QList<TexteRapide> &textes = magasin->carnet().textes;
    // The entry is taken from the store's own notebook and not from a second carnetEssai(), whose
    // entries would carry other identifiers. It is copied into the optional, so the call does not
    // receive a reference into the list; an empty notebook gives no entry.
    magasin->definirFiche(textes.isEmpty() ? std::nullopt : std::optional<TexteRapide>(textes.constFirst()));
    return magasin;
}

} // namespace corvane
