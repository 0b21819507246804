/*
 * Derives what the General page shows as plain structs of finished texts and flags, leaving
 * widgets nothing to decide. For the banner and the updates group this takes two steps: an entree
 * function copies the live state into a snapshot, then a second function works from that snapshot
 * alone. Cards, permissions and the login row are computed straight from their arguments. Nothing
 * is kept between calls, and choisirLangue is the one function here meant to change something
 * outside its result.
 */
#include "Corvane/Reglages/General/ModeleGeneral.h"

#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/ModeleAccueil.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane::ModeleGeneral {

namespace {

// The banner, the cards and the fallback buttons all go through here, so a combination reads the
// same wherever it is named.
QString libelle(const Raccourci &raccourci)
{
    return raccourci.libelleAffiche();
}

} // namespace

// The space bar is recognised by key code and not by its displayed name, so the wide key does not
// depend on how that name is written. With no names the list stays empty, and the guard avoids
// calling last() on it.
QList<Capuchon> capuchons(const Raccourci &raccourci)
{
    const QStringList noms = NomsTouches::capuchons(raccourci, NomsTouches::Contexte::toucheGlobale);
    QList<Capuchon> liste;
    for (qsizetype i = 0; i < noms.size(); ++i)
        liste.append(Capuchon{noms.at(i), false});
    // La dernière est la touche elle-même.
    if (!liste.isEmpty())
        liste.last().espace = TouchesSpeciales::depuisCode(raccourci.codeTouche) == ToucheSpeciale::espace;
    return liste;
}

EntreeBandeau entreeBandeau(const EtatReglages &etat)
{
    // The fields are filled by position. The last two are both booleans, so swapping them would
    // still compile while exchanging taken and shared.
    return EntreeBandeau{etat.raccourci(), etat.enregistrement(), etat.messageRaccourci(),
                         etat.raccourciPris().has_value(), etat.aidePartage().has_value()};
}

// For example, a non-default combination gives true while it is free, and false as soon as it is
// taken or shared.
bool montrerParDefaut(const Raccourci &raccourci, bool pris, bool partage)
{
    return !raccourci.memeCombinaison(Raccourci::parDefaut()) && !pris && !partage;
}

Bandeau bandeau(const EntreeBandeau &entree)
{
    Bandeau b;
    b.surTitre = Localisation::texte(u"Pour sonner Pimlet");
    // Chaque langue sa typographie : l'espace fine insécable avant « ? » n'est que française.
    b.titre = Localisation::texte(u"Pimlet\u202F?");
    b.enregistrement = entree.enregistrement;
    // Whatever message is present counts as an error; there is no neutral message.
    b.legendeEnErreur = entree.message.has_value();
    // The order is a priority: a message hides the Escape hint even while recording, and the hint
    // hides the sharing notice. A taken shortcut has no caption of its own here; it only affects
    // the default button below.
    if (entree.message)
        b.legende = *entree.message;
    else if (entree.enregistrement)
        b.legende = Localisation::texte(u"Échap pour annuler");
    else if (entree.partage)
        b.legende = Localisation::texte(u"Ce raccourci est partagé avec une autre fonction du Mac. Si la barre ne "
                                        u"s'ouvre pas, choisissez-en un autre.");
    else
        b.legende =
            Localisation::texte(u"Appuyez sur ces touches dans n'importe quelle application : la barre s'ouvre.");
    // The prompt and the keys are both filled in every time; the enregistrement flag tells the
    // widget which of them to show.
    b.invite = Localisation::texte(u"Tapez le raccourci…");
    b.touches = capuchons(entree.raccourci);
    b.nomTouches = Localisation::texte(u"Raccourci");
    b.valeurTouches = libelle(entree.raccourci);
    b.boutonPrincipal =
        entree.enregistrement ? Localisation::texte(u"Annuler") : Localisation::texte(u"Changer le raccourci");
    b.parDefaut = montrerParDefaut(entree.raccourci, entree.pris, entree.partage);
    return b;
}

// Every cause other than siriOuSpotlight leads to the keyboard panel.
PanneauClavier panneauPour(const AideRaccourciPris &aide)
{
    return aide.cause == AideRaccourciPris::Cause::siriOuSpotlight ? PanneauClavier::siri : PanneauClavier::clavier;
}

// Two separate choices shape the card: the cause decides the introduction, the steps and the order
// of the closing text, while reglagesDisponibles decides whether a settings button may exist and
// be mentioned.
CartePris cartePris(const AideRaccourciPris &aide, bool reglagesDisponibles)
{
    using Cause = AideRaccourciPris::Cause;
    const QString pris = libelle(aide.pris);
    const bool siri = aide.cause == Cause::siriOuSpotlight;
    CartePris carte;
    carte.titre = Localisation::texte(u"%1 est déjà utilisé sur ce Mac").arg(pris);
    carte.panneau = panneauPour(aide);
    if (reglagesDisponibles)
        carte.boutonReglages =
            siri ? Localisation::texte(u"Réglages de Siri") : Localisation::texte(u"Réglages du clavier");
    // The Siri case leaves etapes empty and gives its advice in suite. Its text names ⌘Espace
    // outright instead of inserting pris, so this cause has to stay tied to that combination.
    if (siri) {
        carte.introduction = Localisation::texte(
            u"Sur ce Mac, ⌘Espace est réservé par Siri (Apple Intelligence) et ne peut pas être repris.");
    } else {
        carte.introduction = Localisation::texte(
            u"Une autre application ou un raccourci de macOS l'utilise déjà. Pour que Pimlet puisse s'en servir :");
        // Sans bouton à nommer, l'étape dit où chercher.
        carte.etapes = {reglagesDisponibles
                            ? Localisation::texte(u"Raccourci de macOS : cliquez sur « %1 », puis sur « Raccourcis "
                                                  u"clavier… », et décochez celui qui utilise ces touches.")
                                  .arg(Localisation::texte(u"Réglages du clavier"))
                            : Localisation::texte(u"Raccourci du bureau : désactivez celui qui utilise ces touches "
                                                  u"dans la configuration de votre gestionnaire de fenêtres."),
                        Localisation::texte(u"Autre application : changez ce raccourci dans ses propres réglages.")};
    }
    // Both branches below end with this sentence. enAttente decides whether the card promises an
    // automatic takeover or asks the user to choose the shortcut again.
    const QString fin =
        aide.enAttente
            ? Localisation::texte(
                  u"Ensuite, rien d'autre à faire : Pimlet reprend %1 tout seul, en moins d'une minute.")
                  .arg(pris)
            : Localisation::texte(u"Une fois libéré, choisissez-le de nouveau avec « Changer le raccourci ».");
    if (!siri) {
        // The result is a single paragraph, with the fallback sentence joined to fin. arg() runs
        // on that sentence before the join, so it cannot touch a percent sign already in fin.
        if (aide.repli)
            carte.suite = {fin + u' ' +
                           Localisation::texte(u"Pour ne rien changer sur votre Mac, vous pouvez aussi ouvrir Pimlet "
                                               u"avec %1, qui est libre.")
                               .arg(libelle(*aide.repli))};
        else
            carte.suite = {fin};
    } else {
        const QString indice =
            Localisation::texte(u"Sur certaines versions de macOS, ⌘Espace peut se libérer : cliquez sur « %1 » "
                                u"(panneau « Apple Intelligence et Siri »), puis à la ligne « Raccourci clavier », "
                                u"choisissez « Désactivé ».")
                .arg(Localisation::texte(u"Réglages de Siri"));
        // Here there are two paragraphs, the alternative first. With a fallback and settings
        // available they are "open with the fallback", then the hint followed by fin; without
        // settings the second is fin alone, as the hint would name a button the card lacks.
        carte.suite = {
            aide.repli ? Localisation::texte(u"Ouvrez plutôt Pimlet avec %1 : il est libre.").arg(libelle(*aide.repli))
                       : Localisation::texte(u"Choisissez une autre combinaison avec « Changer le raccourci »."),
            reglagesDisponibles ? indice + u' ' + fin : fin};
    }
    if (aide.repli)
        carte.boutonRepli = Localisation::texte(u"Utiliser %1").arg(libelle(*aide.repli));
    // The fallback button takes the gold when it exists; otherwise the settings button does.
    carte.reglagesEnOr = !aide.repli;
    return carte;
}

// The title and instruction come ready from aide; only the button label is made here, and it stays
// empty without a fallback.
CartePartage cartePartage(const AideRaccourciPartage &aide)
{
    CartePartage carte{aide.titre(), aide.consigne(), std::nullopt};
    if (aide.repli)
        carte.boutonRepli = Localisation::texte(u"Utiliser %1").arg(libelle(*aide.repli));
    return carte;
}

// The row is on if either source says so: an entry not yet in place with a wish of true shows on,
// and an entry in place stays on even if the wish is false.
LigneOuverture ligneOuverture(bool ouvertureSession, std::optional<bool> souhaitAccueil, bool ouvertureAApprouver,
                              const std::optional<QString> &messageOuverture)
{
    LigneOuverture ligne;
    // L'accueil ouvert montre son souhait tant que l'entrée n'est pas en place : la page montre le même.
    ligne.allumee = ouvertureSession || souhaitAccueil.value_or(false);
    if (ouvertureAApprouver)
        ligne.details.append(Detail{Localisation::texte(u"À autoriser dans les Réglages Système."), Ton::ambre});
    if (messageOuverture)
        ligne.details.append(Detail{*messageOuverture, Ton::erreur});
    // Only a pending approval brings the settings button; a failure message alone does not.
    ligne.boutonReglages = ouvertureAApprouver;
    return ligne;
}

MenuLangues menuLangues(const ChoixLangue &choix, const QStringList &preferences)
{
    MenuLangues menu;
    // Resolved as automatic whatever the current choice, so the first entry tells what automatic
    // would give even while another language is fixed.
    const LangueInterface resolue = ChoixLangue::automatique().resoudre(preferences);
    menu.entrees.append(
        EntreeLangue{Localisation::texte(u"Automatique (%1)").arg(nomNatif(resolue)), ChoixLangue::automatique(), {}});
    for (const LangueInterface langue : toutesLesLangues) {
        menu.entrees.append(EntreeLangue{nomNatif(langue), ChoixLangue::langue(langue), code(langue)});
        // The entry has just been appended, so its index is size minus one: the second language
        // makes three entries and gives index 2. With no match, choisie keeps 0, the automatic
        // entry.
        if (choix.fixee == langue)
            menu.choisie = menu.entrees.size() - 1;
    }
    return menu;
}

void choisirLangue(Localisation &localisation, const ChoixLangue &choix, const QStringList &preferences,
                   const std::function<void(const ChoixLangue &)> &retenir)
{
    // retenir may be empty; the language is then applied without being saved through it.
    if (retenir)
        retenir(choix);
    localisation.choisir(choix, preferences);
}

// The title and instruction come from LigneAutorisation, while the explanation is specific to this
// page. Once granted, the instruction and the settings button both go away.
LigneAutorisationGenerale accessibilite(bool accordee, bool demandeMontree)
{
    const LigneAutorisation ligne = LigneAutorisation::accessibilite(accordee, demandeMontree, std::nullopt);
    return LigneAutorisationGenerale{
        ligne.titre,
        Localisation::texte(u"Pour ranger vos fenêtres et remplacer vos textes rapides."),
        accordee,
        accordee ? Localisation::texte(u"Accordée") : Localisation::texte(u"À donner"),
        accordee ? std::nullopt : std::optional(ligne.consigne),
        !accordee,
    };
}

LigneAutorisationGenerale accesComplet(bool accordee)
{
    const LigneAutorisation ligne = LigneAutorisation::accesComplet(accordee, std::nullopt);
    return LigneAutorisationGenerale{
        ligne.titre,
        Localisation::texte(u"Pour trouver aussi vos fichiers du Bureau, des Documents et des Téléchargements."),
        accordee,
        accordee ? Localisation::texte(u"Accordée") : Localisation::texte(u"À donner"),
        accordee ? std::nullopt : std::optional(ligne.consigne),
        !accordee,
    };
}

EntreeMisesAJour entreeMisesAJour(const MisesAJour &misesAJour)
{
    // Filled by position, so the order must follow the struct. For the download address only its
    // presence is kept, and the last value is inverted: the manager reports a breakdown, the
    // snapshot says whether updates work.
    return EntreeMisesAJour{misesAJour.choix(),
                            misesAJour.versionPrete(),
                            misesAJour.installationRatee(),
                            misesAJour.installationPrete(),
                            misesAJour.etatVersion(),
                            misesAJour.versionQuiSInstalleSeule(),
                            MisesAJour::version(),
                            MisesAJour::adresseTelechargement().has_value(),
                            !misesAJour.miseAJourEnPanne()};
}

GroupeMisesAJour groupeMisesAJour(const EntreeMisesAJour &entree)
{
    GroupeMisesAJour groupe;
    // Copied before the early return, so a build that does not update itself can still offer the
    // download.
    groupe.telechargement = entree.telechargement;
    // This return leaves bouton empty and automatique false, and ignores whatever the other update
    // fields hold.
    if (!entree.seMetAJour) {
        groupe.actif = false;
        groupe.explication = Localisation::texte(u"Cette version de Pimlet ne se met pas à jour d'elle-même.");
        groupe.version = Localisation::texte(u"Version %1").arg(entree.version);
        return groupe;
    }
    // choix is optional, and a missing choice counts as not automatic.
    groupe.automatique = entree.choix == ChoixMiseAJour::automatique;
    // In automatic mode the explanation does not mention a version already downloaded;
    // versionPrete is read only in manual mode.
    if (groupe.automatique)
        groupe.explication = Localisation::texte(
            u"Elles s'installent quand vous ne vous servez pas de Pimlet, puis il se relance tel que vous l'avez "
            u"laissé.");
    else if (entree.versionPrete)
        groupe.explication =
            Localisation::texte(u"La version %1 déjà téléchargée s'installera à la prochaine fermeture de Pimlet.")
                .arg(*entree.versionPrete);
    else
        groupe.explication = Localisation::texte(u"Pimlet vous demande avant d'installer une nouvelle version.");

    using Genre = MisesAJour::EtatVersion::Genre;
    // The first match wins, from the most pressing state to the least. If an installation failed
    // while a newer version is known, the row reports the failure and offers to install now, not
    // the new version.
    if (entree.installationRatee) {
        groupe.version = Localisation::texte(u"La mise à jour n'a pas pu s'installer.");
        groupe.bouton = Localisation::texte(u"Installer maintenant");
    } else if (entree.versionQuiSInstalleSeule) {
        groupe.version = Localisation::texte(u"Pimlet %1 s'installera tout seul dès que vous ne vous en servirez plus.")
                             .arg(*entree.versionQuiSInstalleSeule);
        // Any kind other than aJour is treated as an available version, so a new value added to
        // that enum would land here.
        groupe.bouton = Localisation::texte(u"Installer maintenant");
    } else if (entree.etatVersion && entree.etatVersion->genre != Genre::aJour) {
        groupe.version = Localisation::texte(u"Pimlet %1 est disponible").arg(entree.etatVersion->version);
        groupe.bouton = Localisation::texte(u"Installer Pimlet %1…").arg(entree.etatVersion->version);
    } else if (entree.etatVersion) {
        // This shows the installed version, whereas the branch above shows the one found by the
        // check.
        groupe.version = Localisation::texte(u"Vous avez la dernière version, Pimlet %1.").arg(entree.version);
        groupe.bouton = Localisation::texte(u"Rechercher les mises à jour…");
    } else {
        // With no check result, the row states the installed version without claiming that it is
        // the latest.
        groupe.version = Localisation::texte(u"Version %1").arg(entree.version);
        groupe.bouton = Localisation::texte(u"Rechercher les mises à jour…");
    }
    return groupe;
}

} // namespace corvane::ModeleGeneral
