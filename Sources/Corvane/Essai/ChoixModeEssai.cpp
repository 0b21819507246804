/*
 * Sorts a command line between the verification modes and ordinary start-up, and writes the help
 * text. lancerModeEssai offers the arguments to EssaiAlfred, EssaiTextes, EssaiSynchro and then
 * ModeEssai, launches the first that accepts and runs the event loop through bouclerEssai. When
 * none accepts, refusLigneEssai finds the reason, which goes to standard error with exit code 2.
 * refusLigneEssai tries the modes in the same order as lancerModeEssai, and the two must stay in
 * step, or a line could be refused for one mode and run by another. Nothing is remembered between
 * calls: each answer is worked out again from the arguments.
 */
#include "Corvane/Essai/ChoixModeEssai.h"

#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/EssaiSynchro.h"
#include "Corvane/Essai/EssaiTextes.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Socle/ArretParSignal.h"
#include "Corvane/Socle/DossierEssai.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les modes à scénarios : leur interrupteur suivi du nom d'un scénario.
constexpr std::array<const char16_t *, 2> modesAScenarios{u"--essai-alfred", u"--essai-textes"};
// A switch that starts a mode must appear in this list, in modesAScenarios or in the separate
// --essai-synchro test. Otherwise a mistyped line using it would not be recognised by
// estLigneEssai, and lancerModeEssai would return nothing, which means ordinary start-up.
constexpr std::array<const char16_t *, 4> interrupteursModeEssai{u"--essai", u"--importer-cle", u"--verifier-cle",
                                                                 u"--effacer-cle"};

bool porte(const QStringList &arguments, QStringView interrupteur)
{
    // The search begins at index 1 to skip the program name, and indexOf gives -1 when nothing is
    // found. The whole argument must match: "--essai-alfred" does not count as "--essai".
    return arguments.indexOf(interrupteur, 1) >= 1;
}

} // namespace

// A switch counts wherever it stands, even where it is really the value of another option. A true
// answer therefore says that the line must not start the program normally, not that a mode will
// accept it.
bool estLigneEssai(const QStringList &arguments)
{
    const auto present = [&](const char16_t *interrupteur) { return porte(arguments, QStringView(interrupteur)); };
    return std::any_of(modesAScenarios.begin(), modesAScenarios.end(), present) || present(u"--essai-synchro") ||
           std::any_of(interrupteursModeEssai.begin(), interrupteursModeEssai.end(), present);
}

// Chaque refus dans la langue de l'interface, comme les autres refus de la ligne de commande ; seuls les comptes
// rendus des vérifications restent en français.
std::optional<QString> refusLigneEssai(const QStringList &arguments)
{
    // For these two modes, acceptance by depuis settles the matter and refus is not consulted,
    // unlike for the synchro below.
    if (!estLigneEssai(arguments) || EssaiAlfred::depuis(arguments) || EssaiTextes::depuis(arguments))
        return std::nullopt;
    // Accepté, le mode de la synchro passe avant le mode général ; son fichier de commandes peut encore être refusé.
    if (EssaiSynchro::depuis(arguments)) {
        // lancerModeEssai relies on this check: it calls refusLigneEssai once more before
        // launching a synchro line that depuis has already accepted.
        if (const std::optional<QString> motif = EssaiSynchro::refus(arguments))
            return Localisation::texte(u"pimlet : %1").arg(*motif);
        // Returning here keeps ModeEssai from being asked about a line that the synchro has
        // already taken.
        return std::nullopt;
    }
    // Past this point no mode accepts the line, and the rest only chooses the message.
    if (ModeEssai::depuis(arguments))
        return std::nullopt;
    // Le refus parle de l'interrupteur de mode tapé le premier : un autre plus loin peut n'être que sa valeur.
    for (const QString &argument : arguments.mid(1)) {
        const auto est = [&argument](const char16_t *interrupteur) { return argument == QStringView(interrupteur); };
        // The loop looks for the same switches as estLigneEssai, from the same position, so it is
        // bound to meet one of them and to end there by a return or a break.
        if (std::any_of(modesAScenarios.begin(), modesAScenarios.end(), est)) {
            // With two entries in modesAScenarios, whatever is not --essai-textes belongs to
            // EssaiAlfred. A third entry would need its own branch here.
            const std::optional<QString> motif =
                argument == u"--essai-textes" ? EssaiTextes::refus(arguments) : EssaiAlfred::refus(arguments);
            if (motif)
                return Localisation::texte(u"pimlet : %1").arg(*motif);
            // Used when the mode gives no reason of its own; the message then quotes the switch as
            // typed, for example « --essai-alfred ».
            return Localisation::texte(u"pimlet : %1")
                .arg(Localisation::texte(u"« %1 » attend un nom de scénario").arg(argument));
        }
        if (argument == u"--essai-synchro") {
            if (const std::optional<QString> motif = EssaiSynchro::refus(arguments))
                return Localisation::texte(u"pimlet : %1").arg(*motif);
            // Leaves the loop even without a reason, so that a later switch, perhaps only a value,
            // is not blamed; the general message below is used instead.
            break;
        }
        if (std::any_of(interrupteursModeEssai.begin(), interrupteursModeEssai.end(), est)) {
            if (const std::optional<QString> motif = ModeEssai::refus(arguments))
                return Localisation::texte(u"pimlet : %1").arg(*motif);
            break;
        }
    }
    return Localisation::texte(u"pimlet : %1").arg(Localisation::texte(u"ligne de vérification refusée"));
}

std::optional<int> lancerModeEssai(ProgrammeEssai &programme, const QStringList &arguments)
{
    // The accepted mode lives in the scope of this if, which includes bouclerEssai, so it is
    // destroyed only after the event loop has ended. Launching and looping must stay in the same
    // block; the three modes below follow the same pattern.
    if (const std::optional<EssaiAlfred> essai = EssaiAlfred::depuis(arguments)) {
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<EssaiTextes> essai = EssaiTextes::depuis(arguments)) {
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<EssaiSynchro> essai = EssaiSynchro::depuis(arguments)) {
        // A bad command file is reported before launch, so neither the synchro nor the event loop
        // starts.
        if (const std::optional<QString> refus = refusLigneEssai(arguments)) {
            // The message is passed as an argument to "%s" and not as the format, so a percent
            // sign in what the user typed is printed as it stands.
            std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
            return 2;
        }
        essai->lancer(programme);
        return bouclerEssai();
    }
    if (const std::optional<ModeEssai> mode = ModeEssai::depuis(arguments)) {
        mode->lancer(programme);
        return bouclerEssai();
    }
    // Every mode has declined by now, so an empty answer can only mean that the line holds no
    // verification switch.
    if (const std::optional<QString> refus = refusLigneEssai(arguments)) {
        std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
        return 2;
    }
    return std::nullopt;
}

namespace {

// Des paires interrupteur et rôle, alignées sur le plus long interrupteur.
void ajouterAlignees(QStringList &lignes, const QList<std::pair<QString, QString>> &paires)
{
    // The width is measured on the translated switches, so each table gets its own. With the
    // French wording of the options, "--raccourci-partage <combinaison>" is the longest at 33
    // characters: "--ouvrir", which has 8, receives 25 spaces, and the roles line up after the two
    // separating spaces.
    qsizetype largeur = 0;
    for (const auto &[interrupteur, role] : paires)
        largeur = std::max(largeur, interrupteur.size());
    for (const auto &[interrupteur, role] : paires)
        lignes.append(u"  "_s + interrupteur.leftJustified(largeur) + u"  "_s + role);
}

// Une liste de noms après son titre, coupée en lignes de 100 colonnes au plus, les suivantes en retrait.
void ajouterNoms(QStringList &lignes, const QString &titre, const QStringList &noms)
{
    constexpr qsizetype largeur = 100;
    QString ligne = u"  "_s + titre;
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const QString nom = noms.at(i) + (i + 1 < noms.size() ? u","_s : QString());
        // The name is measured with its comma and the space before it. After a line of 92
        // characters, a name of 7 with its comma reaches exactly 100 and stays; one of 8 would
        // reach 101 and opens a new line. A name is never split.
        if (ligne.size() + 1 + nom.size() > largeur) {
            lignes.append(ligne);
            ligne = u"    "_s + nom;
        } else {
            ligne += u' ' + nom;
        }
    }
    // The line being filled has not been added yet; with no names at all, it holds the title
    // alone.
    lignes.append(ligne);
}

// The size is a template parameter so that the tab and scenario arrays, whatever their lengths,
// can share this function. The strings must end with a null character, since fromUtf16 is given no
// length.
template <std::size_t n>
QStringList nomsDe(const std::array<const char16_t *, n> &noms)
{
    QStringList liste;
    for (const char16_t *nom : noms)
        liste.append(QString::fromUtf16(nom));
    return liste;
}

} // namespace

// Steps, scenarios and tabs are listed from the modes' own constants, so a new name appears here
// by itself. The switches and options are written by hand and must be updated along with the
// modes.
QString aideLigneCommande(const std::optional<QString> &lisezMoi)
{
    QStringList lignes{
        Localisation::texte(u"Utilisation : pimlet [lien pimlet:…]"),
        u"  "_s + Localisation::texte(u"Lance Pimlet dans la zone de notification ; relancé, il passe ses liens au "
                                      u"programme déjà lancé."),
        QString(),
        Localisation::texte(
            u"Modes de vérification (un compte rendu sur la sortie standard, puis le programme s'arrête) :"),
    };
    ajouterAlignees(lignes, {
                                {Localisation::texte(u"--essai <étape> [texte]"),
                                 Localisation::texte(u"une étape, jouée sur les composants du programme")},
                                {Localisation::texte(u"--essai-alfred <scénario> [argument]"),
                                 Localisation::texte(u"un scénario du lanceur")},
                                {Localisation::texte(u"--essai-textes <scénario> [argument]"),
                                 Localisation::texte(u"un scénario des textes rapides")},
                                {Localisation::texte(u"--essai-synchro <secondes> --raccourcis <dossier>"),
                                 Localisation::texte(u"le compte et sa synchro, menés par --commandes <fichier>")},
                                {Localisation::texte(u"--importer-cle [--service <service>]"),
                                 Localisation::texte(u"range la clé du relais lue sur l'entrée standard")},
                                {Localisation::texte(u"--verifier-cle [--service <service>]"),
                                 Localisation::texte(u"dit si la clé du relais est rangée")},
                                {Localisation::texte(u"--effacer-cle --service <service>"),
                                 Localisation::texte(u"efface la clé d'un service d'essai")},
                            });
    lignes.append(QString());
    lignes.append(Localisation::texte(u"Options des modes de vérification :"));
    // Switches without a word to translate, such as --sans-repli, bypass Localisation::texte.
    // Fixed values such as the language codes are inserted through %1, which keeps them out of the
    // translated sentences.
    ajouterAlignees(
        lignes,
        {
            {Localisation::texte(u"--capture <image.png>"), Localisation::texte(u"l'image de ce qui est dessiné")},
            {Localisation::texte(u"--capture-ecran <image.png>"),
             Localisation::texte(u"recherche : l'écran autour de la barre, tel que le serveur X le montre")},
            {u"--apparence clair|sombre"_s, Localisation::texte(u"l'apparence des fenêtres")},
            {Localisation::texte(u"--langue <code>"),
             Localisation::texte(u"la langue de l'interface : %1").arg(u"fr, en, de, es, it, nl, pt-BR"_s)},
            {Localisation::texte(u"--raccourcis <dossier>"),
             Localisation::texte(u"le dossier des raccourcis de la vérification")},
            {Localisation::texte(u"--commandes <fichier>"),
             Localisation::texte(u"--essai-synchro : le fichier de ses commandes")},
            {Localisation::texte(u"--service <service>"),
             Localisation::texte(u"le service de la clé du relais dans le trousseau")},
            {Localisation::texte(u"--fichier <fichier>"),
             Localisation::texte(u"espaces-… et fenetres-… : le fichier des réglages des fenêtres")},
            {Localisation::texte(u"--raccourci-pris <combinaison>"),
             Localisation::texte(u"la touche d'ouverture, déjà prise par un autre programme")},
            {Localisation::texte(u"--raccourci-partage <combinaison>"),
             Localisation::texte(u"la touche d'ouverture, partagée avec un autre programme")},
            {u"--sans-repli"_s, Localisation::texte(u"la touche de repli n'est pas libre")},
            {Localisation::texte(u"--combinaison <combinaison>"),
             Localisation::texte(u"avis-partage, tenir-raccourci, raccourci-pris : la touche")},
            {Localisation::texte(u"--duree <secondes>"),
             Localisation::texte(u"tenir-raccourci, raccourci-pris : combien de temps la tenir")},
            {u"--partage"_s, Localisation::texte(u"tenir-raccourci : la tenir partagée")},
            {Localisation::texte(u"--repli <combinaison>"),
             Localisation::texte(u"raccourci-pris : la touche de repli")},
            {u"--ouvrir"_s, Localisation::texte(u"recherche : lance ensuite le résultat choisi")},
            {u"--clic"_s, Localisation::texte(u"recherche : le lance d'un clic plutôt que par Entrée")},
            {Localisation::texte(u"--onglet <onglet>"),
             Localisation::texte(u"reglages : l'onglet montré (%1)").arg(nomsDe(nomsOngletsReglages).join(u", "))},
            {u"--compte code|connecte"_s, Localisation::texte(u"reglages : l'étape du compte montrée")},
            {u"--fenetre"_s, Localisation::texte(u"reglages : la fenêtre telle qu'elle défile, pas la page entière")},
            {u"--fiche-modifiee"_s,
             Localisation::texte(u"reglages : la fiche du premier texte rapide, avec une modification")},
            {u"--deplie"_s, Localisation::texte(u"reglages : chaque espace de travail déplié")},
            {u"--fiche-regle"_s, Localisation::texte(u"reglages : la fiche de la première règle de grille")},
            {Localisation::texte(u"--etape <étape>"),
             Localisation::texte(u"maj-pilote : l'étape du pilote des mises à jour (%1 par défaut)").arg(u"trouvee"_s)},
            {Localisation::texte(u"--langue-apres <code>"),
             Localisation::texte(u"maj-taille : la langue après le changement (%1 par défaut)").arg(u"de"_s)},
        });
    lignes.append(u"  "_s + Localisation::texte(u"Une <combinaison> : des modificateurs parmi cmd, opt, ctrl et shift, "
                                                u"puis espace ou une touche de f1 à f20, joints par « - » (%1).")
                                .arg(u"opt-shift-espace"_s));
    ajouterNoms(lignes, Localisation::texte(u"Étapes de --essai :"), ModeEssai::etapesConnues());
    ajouterNoms(lignes, Localisation::texte(u"Scénarios de --essai-alfred :"), nomsDe(EssaiAlfred::scenarios));
    ajouterNoms(lignes, Localisation::texte(u"Scénarios de --essai-textes :"), nomsDe(EssaiTextes::scenarios));
    lignes.append(u"  "_s + Localisation::texte(u"Avec PIMLET_PLATEFORME=simulee, sans toucher au bureau ni au "
                                                u"trousseau, et hors écran sans affichage."));
    lignes.append(QString());
    lignes.append(Localisation::texte(u"--version donne la version, --help cette aide."));
    if (lisezMoi)
        lignes.append(Localisation::texte(u"Mode d'emploi : %1").arg(*lisezMoi));
    // join puts line breaks only between lines, so the last one is added by hand.
    return lignes.join(u'\n') + u'\n';
}

int bouclerEssai()
{
    // Named so that it lives until the function returns; an unnamed temporary would be gone before
    // the loop began.
    const ArretParSignal arret;
    // The code is kept aside because the folders can be removed only once the loop has stopped.
    const int code = QCoreApplication::exec();
    // Une étape encore en suspens quand le programme quitte ne laisse pas ses dossiers derrière elle.
    DossierEssai::retirerRestants();
    return code;
}

} // namespace corvane
