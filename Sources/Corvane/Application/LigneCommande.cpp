#include "Corvane/Application/LigneCommande.h"

#include "Version.h"

#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane::LigneCommande {

namespace {

// Ce qu'un interrupteur attend après lui.
enum class Valeur
{
    aucune,
    // Un nom de scénario, d'étape ou une durée : le mode de vérification le lit et le refuse lui-même.
    nom,
    libre,
    apparence,
    langue,
    combinaison,
    onglet,
    compte,
    duree,
};

struct Interrupteur
{
    QStringView nom;
    Valeur valeur;
    // Seulement dans une vérification.
    bool essai = true;
    // Son nom suivi d'un argument libre : le texte tapé dans la barre, l'argument du scénario.
    bool argumentLibre = false;
};

constexpr std::array interrupteurs{
    Interrupteur{u"--essai", Valeur::nom, true, true},
    Interrupteur{u"--essai-alfred", Valeur::nom, true, true},
    Interrupteur{u"--essai-textes", Valeur::nom, true, true},
    Interrupteur{u"--essai-synchro", Valeur::nom},
    Interrupteur{u"--importer-cle", Valeur::aucune},
    Interrupteur{u"--verifier-cle", Valeur::aucune},
    Interrupteur{u"--effacer-cle", Valeur::aucune},
    Interrupteur{u"--capture", Valeur::libre},
    Interrupteur{u"--capture-ecran", Valeur::libre},
    Interrupteur{u"--apparence", Valeur::apparence},
    Interrupteur{u"--langue", Valeur::langue},
    Interrupteur{u"--langue-apres", Valeur::langue},
    Interrupteur{u"--raccourcis", Valeur::libre},
    Interrupteur{u"--commandes", Valeur::libre},
    Interrupteur{u"--service", Valeur::libre},
    Interrupteur{u"--fichier", Valeur::libre},
    Interrupteur{u"--raccourci-partage", Valeur::combinaison},
    Interrupteur{u"--raccourci-pris", Valeur::combinaison},
    Interrupteur{u"--sans-repli", Valeur::aucune},
    Interrupteur{u"--combinaison", Valeur::combinaison},
    Interrupteur{u"--repli", Valeur::combinaison},
    Interrupteur{u"--duree", Valeur::duree},
    Interrupteur{u"--partage", Valeur::aucune},
    Interrupteur{u"--onglet", Valeur::onglet},
    Interrupteur{u"--compte", Valeur::compte},
    Interrupteur{u"--fenetre", Valeur::aucune},
    Interrupteur{u"--fiche-modifiee", Valeur::aucune},
    Interrupteur{u"--deplie", Valeur::aucune},
    Interrupteur{u"--fiche-regle", Valeur::aucune},
    Interrupteur{u"--etape", Valeur::libre},
    Interrupteur{u"--ouvrir", Valeur::aucune},
    Interrupteur{u"--clic", Valeur::aucune},
    // L'entrée de démarrage de session lance le programme ainsi.
    Interrupteur{u"--element-de-session", Valeur::aucune, false},
    Interrupteur{u"--help", Valeur::aucune, false},
    Interrupteur{u"-h", Valeur::aucune, false},
    Interrupteur{u"--version", Valeur::aucune, false},
};

// Les modes de vérification : l'un d'eux sur la ligne en fait une vérification.
constexpr std::array<QStringView, 7> modes{u"--essai",        u"--essai-alfred", u"--essai-textes", u"--essai-synchro",
                                           u"--importer-cle", u"--verifier-cle", u"--effacer-cle"};

// Les options que Qt lit lui-même à la création de l'application (un tiret, ou deux), avec leur valeur ou
// sans ; la reprise d'une session de bureau relance ainsi le programme avec « -session ».
constexpr std::array<QStringView, 15> optionsQtAvecValeur{u"-platform",
                                                          u"-platformpluginpath",
                                                          u"-platformtheme",
                                                          u"-plugin",
                                                          u"-qwindowgeometry",
                                                          u"-geometry",
                                                          u"-qwindowicon",
                                                          u"-icon",
                                                          u"-qwindowtitle",
                                                          u"-title",
                                                          u"-session",
                                                          u"-display",
                                                          u"-name",
                                                          u"-style",
                                                          u"-stylesheet"};
constexpr std::array<QStringView, 5> optionsQtSansValeur{u"-reverse", u"-widgetcount", u"-nograb", u"-dograb",
                                                         u"-sync"};
constexpr std::array<QStringView, 3> optionsQtEnUnMot{u"-style=", u"-stylesheet=", u"-qmljsdebugger="};

const Interrupteur *interrupteur(QStringView argument)
{
    const auto trouve = std::find_if(interrupteurs.begin(), interrupteurs.end(),
                                     [argument](const Interrupteur &connu) { return connu.nom == argument; });
    return trouve == interrupteurs.end() ? nullptr : &*trouve;
}

// Combien d'arguments l'option de Qt prend après elle ; rien quand ce n'en est pas une.
std::optional<int> optionQt(QStringView argument)
{
    if (!argument.startsWith(u'-'))
        return std::nullopt;
    // Qt lit « --style » comme « -style ».
    if (argument.startsWith(u"--"))
        argument = argument.sliced(1);
    const auto egal = [argument](QStringView option) { return argument == option; };
    if (std::any_of(optionsQtAvecValeur.begin(), optionsQtAvecValeur.end(), egal))
        return 1;
    if (std::any_of(optionsQtSansValeur.begin(), optionsQtSansValeur.end(), egal))
        return 0;
    if (std::any_of(optionsQtEnUnMot.begin(), optionsQtEnUnMot.end(),
                    [argument](QStringView debut) { return argument.startsWith(debut); }))
        return 0;
    return std::nullopt;
}

bool valeurPermise(Valeur valeur, const QString &texte)
{
    switch (valeur) {
    case Valeur::aucune:
    case Valeur::nom:
    case Valeur::libre:
        return true;
    case Valeur::apparence:
        return ModeEssai::apparenceNommee(texte).has_value();
    case Valeur::langue:
        return langueDepuisCode(texte).has_value();
    case Valeur::combinaison:
        return ModeEssai::combinaison(texte).has_value();
    case Valeur::onglet:
        return ongletDepuisBrut(texte).has_value();
    case Valeur::compte:
        return texte == u"code" || texte == u"connecte";
    case Valeur::duree:
        return ModeEssai::duree(texte).has_value();
    }
    return false;
}

bool estLienPimlet(QStringView argument)
{
    return argument.startsWith(u"pimlet:", Qt::CaseInsensitive);
}

} // namespace

QString ligneErreur(const QString &message)
{
    return Localisation::texte(u"pimlet : %1").arg(message);
}

namespace {

// Le refus de la ligne ; `aideOuVersion` reçoit le premier de « --help », « -h » et « --version » lu comme un
// interrupteur.
std::optional<QString> lire(const QStringList &arguments, std::optional<QString> &aideOuVersion)
{
    const bool essai = std::any_of(modes.begin(), modes.end(),
                                   [&arguments](QStringView mode) { return arguments.indexOf(mode, 1) >= 1; });
    // L'argument libre qui suit le nom d'un mode : tel quel, même s'il commence par un tiret, sauf un
    // interrupteur, que le mode lit aussi comme tel.
    bool argumentLibre = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const Interrupteur *connu = interrupteur(argument);
        if (!connu && argumentLibre) {
            argumentLibre = false;
            continue;
        }
        argumentLibre = false;
        if (connu && !aideOuVersion && (connu->nom == u"--help" || connu->nom == u"-h" || connu->nom == u"--version"))
            aideOuVersion = argument;
        if (!connu) {
            if (const std::optional<int> valeurs = optionQt(argument)) {
                i += *valeurs;
                continue;
            }
            if (argument.startsWith(u'-'))
                return ligneErreur(Localisation::texte(u"option inconnue : %1 (voir « pimlet --help »)").arg(argument));
            if (!essai && estLienPimlet(argument))
                continue;
            return ligneErreur(Localisation::texte(u"argument inattendu : %1 (voir « pimlet --help »)").arg(argument));
        }
        if (connu->valeur != Valeur::aucune) {
            // La valeur manque : la ligne finit, ou un autre interrupteur suit.
            if (i + 1 >= arguments.size() || interrupteur(arguments.at(i + 1)))
                return ligneErreur(Localisation::texte(u"%1 attend une valeur (voir « pimlet --help »)").arg(argument));
            if (!valeurPermise(connu->valeur, arguments.at(i + 1)))
                return ligneErreur(Localisation::texte(u"valeur refusée pour %1 : %2 (voir « pimlet --help »)")
                                       .arg(argument, arguments.at(i + 1)));
        }
        if (connu->essai && !essai)
            return ligneErreur(
                Localisation::texte(u"%1 ne sert qu'aux modes de vérification (voir « pimlet --help »)").arg(argument));
        if (connu->valeur == Valeur::nom) {
            // Le nom se lit tel quel à l'argument suivant, puis l'argument libre du mode.
            ++i;
            argumentLibre = connu->argumentLibre;
        } else if (connu->valeur != Valeur::aucune) {
            ++i;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> refus(const QStringList &arguments)
{
    std::optional<QString> aideOuVersion;
    return lire(arguments, aideOuVersion);
}

std::optional<QString> aideOuVersion(const QStringList &arguments)
{
    std::optional<QString> demande;
    if (lire(arguments, demande))
        return std::nullopt;
    return demande;
}

QStringList interrupteursDesVerifications()
{
    QStringList noms;
    for (const Interrupteur &connu : interrupteurs) {
        if (connu.essai)
            noms.append(connu.nom.toString());
    }
    return noms;
}

std::optional<QString> lisezMoi(const QString &programme)
{
    const QString chemin =
        QDir::cleanPath(QFileInfo(programme).dir().filePath(QString::fromUtf8(version::lisezMoiInstalle)));
    if (!QFileInfo(chemin).isFile())
        return std::nullopt;
    return chemin;
}

QStringList liensInvalides(const QStringList &arguments)
{
    QStringList invalides;
    for (const QString &argument : arguments.mid(1)) {
        if (estLienPimlet(argument) && !ClientCompte::jetonDuLien(QUrl(argument, QUrl::StrictMode)))
            invalides.append(argument);
    }
    return invalides;
}

void masquerLiens(int argc, char **argv)
{
    // Les copies vivent autant que le programme : Qt et `main` les lisent par `argv`.
    static std::vector<std::unique_ptr<char[]>> copies;
    for (int i = 1; i < argc; ++i) {
        char *argument = argv[i];
        if (argument == nullptr || ::strncasecmp(argument, "pimlet:", 7) != 0)
            continue;
        const std::size_t taille = std::strlen(argument);
        auto copie = std::make_unique<char[]>(taille + 1);
        std::memcpy(copie.get(), argument, taille + 1);
        argv[i] = copie.get();
        copies.push_back(std::move(copie));
        // Le système montre la mémoire d'origine des arguments, pas les pointeurs : c'est elle qu'on efface.
        ::explicit_bzero(argument, taille);
    }
}

} // namespace corvane::LigneCommande
