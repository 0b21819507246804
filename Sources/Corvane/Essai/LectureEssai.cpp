// La lecture de la ligne de commande du mode de vérification : les noms des étapes, les interrupteurs et leurs
// valeurs, l'apparence nommée, les combinaisons de touches et les durées ; ce qu'elle donne, ou pourquoi elle est
// refusée.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Genre = ModeEssai::Commande::Genre;

// Les noms des étapes, dans l'ordre des genres ; les trois premières se choisissent par leur option.
constexpr std::array<const char16_t *, ModeEssai::Commande::nombreEtapes> nomsEtapes{
    u"--importer-cle",
    u"--verifier-cle",
    u"--effacer-cle",
    u"recherche",
    u"demande",
    u"reglages",
    u"maj-pilote",
    u"maj-taille",
    u"avis-partage",
    u"tenir-raccourci",
    u"raccourci-pris",
    u"pages",
    u"pages-barre",
    u"fenetres-commandes",
    u"espaces-enregistrer",
    u"espaces-lancer",
    u"espaces-nommer",
    u"bureau-ranger",
    u"accueil",
    u"raccourci",
    u"trousseau",
    u"majordome",
    u"maj-question",
    u"maj-confirmation",
    u"maj-reglages",
    u"maj-reglages-prete",
    u"maj-prete",
    u"maj-recherche",
    u"alerte",
    u"alerte-clavier",
    u"pages-reglages",
    u"fenetres-releve",
    u"fenetres-enregistrer",
    u"fenetres-plan",
    u"fenetres-ranger",
    u"fenetres-accueil",
    u"fenetres-refus",
    u"espaces-menu",
    u"espaces-occupe",
    u"bureau-releve",
    u"bureau-enregistrer",
    u"bureau-remettre",
};

// Turns a rank known only at run time into the variant alternative at that index, by testing it
// against each compile-time rank; only the matching emplace runs. Every branch is compiled all the
// same, so each alternative of Cas must be constructible without arguments.
template <std::size_t... rangs>
ModeEssai::Commande::Cas casSimple(int rang, std::index_sequence<rangs...>)
{
    // Holds the first alternative at this point, and would keep it if rang matched no index.
    ModeEssai::Commande::Cas cas;
    // Chaque rang construit l'alternative du même rang.
    ((rang == int(rangs) ? void(cas.emplace<rangs>()) : void()), ...);
    return cas;
}

// The rank found in the table is cast straight to Genre, so nomsEtapes and the enumeration must
// keep the same order: a name inserted at the wrong place would select another step. The
// comparison is exact, case included.
std::optional<Genre> genreNomme(QStringView nom)
{
    // Les options de la clé ne sont pas des noms d'étape.
    for (int rang = int(Genre::recherche); rang < ModeEssai::Commande::nombreEtapes; ++rang) {
        if (nom == QStringView(nomsEtapes[std::size_t(rang)]))
            return Genre(rang);
    }
    return std::nullopt;
}

// Ce que la lecture de la ligne a donné : le mode, le motif du refus, ou rien quand la ligne ne le
// concerne pas.
struct Lecture
{
    // At most one of these two fields is filled, so depuis and refus, asked about the same line,
    // do not both answer.
    std::optional<ModeEssai> mode;
    std::optional<QString> refus;
};

// Finds switches by plain equality and does not tell a switch from a value. With "--capture
// --sans-repli", the capture value is "--sans-repli" and that switch also counts as present.
class Arguments
{
public:
    explicit Arguments(const QStringList &arguments)
        : arguments_(arguments)
    {}

    // Le premier est le programme : il n'est jamais un interrupteur.
    qsizetype position(QStringView interrupteur) const
    {
        for (qsizetype i = 1; i < arguments_.size(); ++i) {
            if (arguments_.at(i) == interrupteur)
                return i;
        }
        // A negative position passes through apres, which answers nothing for it; valeur therefore
        // needs no presence test of its own.
        return -1;
    }
    bool present(QStringView interrupteur) const { return position(interrupteur) >= 0; }
    // L'argument qui suit la première occurrence, tel quel.
    std::optional<QString> valeur(QStringView interrupteur) const { return apres(position(interrupteur)); }
    std::optional<QString> apres(qsizetype position) const
    {
        // Covers both the absent switch and the one that ends the line: with 4 arguments, position
        // 3 has no successor.
        if (position < 0 || position + 1 >= arguments_.size())
            return std::nullopt;
        return arguments_.at(position + 1);
    }

private:
    // Only a reference: the list must outlive this object, which holds in lire, where both last
    // for the whole call.
    const QStringList &arguments_;
};

// Reads the options common to all steps first, then the key options, then the step named after
// "--essai", and leaves at the first refusal. A bad "--fichier" is thus refused even when a key
// option would have decided the command.
Lecture lire(const QStringList &liste)
{
    const Arguments arguments(liste);
    // A key option is enough to enter the mode, without "--essai".
    const bool cle = arguments.present(u"--importer-cle") || arguments.present(u"--verifier-cle") ||
                     arguments.present(u"--effacer-cle");
    if (!cle && !arguments.present(u"--essai"))
        return {};
    // Comme les autres refus de la ligne de commande, dans la langue de l'interface.
    const auto refus = [](QString motif) { return Lecture{std::nullopt, std::move(motif)}; };

    ModeEssai mode;
    mode.service = arguments.valeur(u"--service").value_or(Trousseau::service());
    mode.capture = arguments.valeur(u"--capture");
    mode.captureEcran = arguments.valeur(u"--capture-ecran");
    // An unknown appearance is dropped without a refusal and leaves the field empty, which imposes
    // nothing.
    mode.apparence = ModeEssai::apparenceNommee(arguments.valeur(u"--apparence"));
    if (const std::optional<QString> langue = arguments.valeur(u"--langue"))
        mode.langue = langueDepuisCode(*langue);
    // Presence is tested apart from the value, so that "--fichier" at the end of the line is
    // refused instead of passing for an absent option.
    if (arguments.present(u"--fichier")) {
        const std::optional<QString> fichier = arguments.valeur(u"--fichier");
        if (!fichier || fichier->isEmpty())
            return refus(Localisation::texte(u"« --fichier » attend le chemin d'un fichier de réglages des fenêtres"));
        // Made absolute while reading, so a later change of current directory does not move the
        // file. From /tmp/a, "../b" becomes /tmp/b.
        mode.fichierFenetres = QDir::cleanPath(QDir::current().absoluteFilePath(*fichier));
    }
    // "--raccourci-partage" wins when its combination can be read. Absent or unreadable, it gives
    // way to "--raccourci-pris", and the outcome becomes dejaPris even if that one yields no
    // combination either.
    const std::optional<QString> partage = arguments.valeur(u"--raccourci-partage");
    if (const std::optional<Raccourci> combinaison = partage ? ModeEssai::combinaison(*partage) : std::nullopt) {
        mode.raccourciPris = combinaison;
        mode.issueRaccourciPris = IssueRaccourci::partage();
    } else {
        const std::optional<QString> pris = arguments.valeur(u"--raccourci-pris");
        mode.raccourciPris = pris ? ModeEssai::combinaison(*pris) : std::nullopt;
        mode.issueRaccourciPris = IssueRaccourci::dejaPris();
    }
    mode.repliLibre = !arguments.present(u"--sans-repli");

    using Commande = ModeEssai::Commande;
    // The order of these three tests sets the priority when several key options are given: import,
    // then verify, then erase. All of them come before "--essai", whose step is then not read.
    if (arguments.present(u"--importer-cle")) {
        mode.commande = {Commande::ImporterCle{mode.service}};
        return {mode, std::nullopt};
    }
    if (arguments.present(u"--verifier-cle")) {
        mode.commande = {Commande::VerifierCle{mode.service}};
        return {mode, std::nullopt};
    }
    // Without "--service", mode.service is already Trousseau::service(), so "--effacer-cle" alone
    // ends in the refusal.
    if (arguments.present(u"--effacer-cle")) {
        // La vraie clé ne s'efface pas d'ici : seulement celle d'un service d'essai nommé.
        if (mode.service == Trousseau::service())
            return refus(
                Localisation::texte(
                    u"« --effacer-cle » n'efface que la clé d'un autre service que « %1 », nommé par « --service »")
                    .arg(Trousseau::service()));
        mode.commande = {Commande::EffacerCle{mode.service}};
        return {mode, std::nullopt};
    }

    // The position is kept because two arguments are read from it: the step name just after, and
    // the free text one further.
    const qsizetype positionEssai = arguments.position(u"--essai");
    const std::optional<QString> nom = arguments.apres(positionEssai);
    if (!nom)
        return refus(Localisation::texte(u"« --essai » attend le nom d'une étape"));
    const std::optional<Genre> genre = genreNomme(*nom);
    if (!genre)
        return refus(Localisation::texte(u"étape inconnue : « %1 »").arg(*nom));
    // Le texte libre suit le nom de l'étape que « --essai » désigne, pas le premier argument qui lui ressemble.
    const QString texte = arguments.apres(positionEssai + 1).value_or(QString());

    // Gives the shortcut or the text of the refusal, with separate messages for a missing switch
    // and an unreadable value. Callers look for the QString first, and only then is
    // std::get<Raccourci> certain not to throw.
    const auto combinaisonDe = [&](QStringView interrupteur) -> std::variant<Raccourci, QString> {
        const std::optional<QString> valeur = arguments.valeur(interrupteur);
        if (!valeur)
            return Localisation::texte(u"« %1 » manque").arg(interrupteur);
        if (const std::optional<Raccourci> combinaison = ModeEssai::combinaison(*valeur))
            return *combinaison;
        return Localisation::texte(u"combinaison refusée : « %1 »").arg(*valeur);
    };
    // Same contract as combinaisonDe, with a number of seconds in place of the shortcut.
    const auto dureeDe = [&]() -> std::variant<int, QString> {
        const std::optional<QString> valeur = arguments.valeur(u"--duree");
        if (!valeur)
            return Localisation::texte(u"« %1 » manque").arg(u"--duree"_s);
        if (const std::optional<int> duree = ModeEssai::duree(*valeur))
            return *duree;
        // Des chiffres qui ne sont pas tous des zéros : un nombre juste, mais trop grand.
        const auto chiffre = [](QChar c) { return c >= u'0' && c <= u'9'; };
        const auto nonNul = [](QChar c) { return c >= u'1' && c <= u'9'; };
        // Reached only once duree has said no, so this merely picks the message. Twenty nines are
        // all digits and not all zeros: too large. "000" fails any_of and gets the general
        // message, as does an empty value, for which all_of alone would be true.
        if (std::all_of(valeur->begin(), valeur->end(), chiffre) && std::any_of(valeur->begin(), valeur->end(), nonNul))
            return Localisation::texte(u"durée refusée : « %1 » (trop grande pour un nombre entier de secondes)")
                .arg(*valeur);
        return Localisation::texte(u"durée refusée : « %1 » (un nombre entier de secondes, plus grand que 0)")
            .arg(*valeur);
    };
    const bool avecFichier = mode.fichierFenetres.has_value();
    // Built ahead of the switch because several steps share this refusal.
    const QString demandeFichier = Localisation::texte(u"l'étape « %1 » demande « --fichier »").arg(*nom);

    switch (*genre) {
    case Genre::recherche:
        // The text is whatever follows the step name, even a switch: in "--essai recherche
        // --clic", texte is "--clic" and the click flag is set too.
        mode.commande = {Commande::Recherche{texte, arguments.present(u"--ouvrir"), arguments.present(u"--clic")}};
        break;
    case Genre::demande:
        mode.commande = {Commande::Demande{texte}};
        break;
    case Genre::reglages: {
        Commande::Reglages reglages;
        // Without "--onglet" the default of the structure stays; an unknown tab is refused rather
        // than replaced by it.
        if (const std::optional<QString> onglet = arguments.valeur(u"--onglet")) {
            const std::optional<OngletReglages> lu = ongletDepuisBrut(*onglet);
            if (!lu)
                return refus(Localisation::texte(u"onglet inconnu : « %1 »").arg(*onglet));
            reglages.onglet = *lu;
        }
        // Inverted: the switch turns off what is otherwise on.
        reglages.entiere = !arguments.present(u"--fenetre");
        reglages.ficheModifiee = arguments.present(u"--fiche-modifiee");
        reglages.deplie = arguments.present(u"--deplie");
        reglages.ficheRegle = arguments.present(u"--fiche-regle");
        if (arguments.present(u"--compte")) {
            // Empty when "--compte" ends the line. An empty optional equals neither word, so that
            // case falls into the refusal below.
            const std::optional<QString> compte = arguments.valeur(u"--compte");
            const QString adresse = ModeEssai::adresseEssai.toString();
            if (compte == u"code")
                reglages.compte = Compte::Etape::codeEnvoye(adresse);
            else if (compte == u"connecte")
                reglages.compte = Compte::Etape::connecte(adresse);
            else
                return refus(Localisation::texte(u"« --compte » attend « code » ou « connecte »"));
        }
        mode.commande = {reglages};
        break;
    }
    case Genre::majPilote:
        // The value is not checked here; only its absence is handled, with "trouvee".
        mode.commande = {Commande::MajPilote{arguments.valeur(u"--etape").value_or(u"trouvee"_s)}};
        break;
    case Genre::majTaille: {
        const std::optional<QString> langue = arguments.valeur(u"--langue-apres");
        // Unlike the tab, an unknown language code is not refused: it falls back to German, just
        // as an absent switch does.
        const std::optional<LangueInterface> apres = langue ? langueDepuisCode(*langue) : std::nullopt;
        mode.commande = {Commande::MajTaille{apres.value_or(LangueInterface::de)}};
        break;
    }
    case Genre::avisPartage: {
        const auto combinaison = combinaisonDe(u"--combinaison");
        if (const auto *motif = std::get_if<QString>(&combinaison))
            return refus(*motif);
        mode.commande = {Commande::AvisPartage{std::get<Raccourci>(combinaison)}};
        break;
    }
    case Genre::tenirRaccourci:
    case Genre::raccourciPris: {
        // The combination is checked before the duration, so when both are wrong the refusal
        // speaks of the combination.
        const auto combinaison = combinaisonDe(u"--combinaison");
        if (const auto *motif = std::get_if<QString>(&combinaison))
            return refus(*motif);
        const auto duree = dureeDe();
        if (const auto *motif = std::get_if<QString>(&duree))
            return refus(*motif);
        const Raccourci touche = std::get<Raccourci>(combinaison);
        if (*genre == Genre::tenirRaccourci) {
            mode.commande = {Commande::TenirRaccourci{touche, std::get<int>(duree), arguments.present(u"--partage")}};
        } else {
            // The fallback is optional: absent or unreadable, it is passed on empty, without a
            // refusal.
            const std::optional<QString> repli = arguments.valeur(u"--repli");
            mode.commande = {Commande::RaccourciPris{touche, repli ? ModeEssai::combinaison(*repli) : std::nullopt,
                                                     std::get<int>(duree)}};
        }
        break;
    }
    case Genre::pages:
        mode.commande = {Commande::Pages{texte}};
        break;
    case Genre::pagesBarre:
        mode.commande = {Commande::PagesBarre{texte}};
        break;
    case Genre::fenetresCommandes:
        mode.commande = {Commande::FenetresCommandes{texte}};
        break;
    case Genre::espacesEnregistrer:
        if (!avecFichier)
            return refus(demandeFichier);
        mode.commande = {Commande::EspacesEnregistrer{texte}};
        break;
    case Genre::espacesLancer:
        if (!avecFichier)
            return refus(demandeFichier);
        mode.commande = {Commande::EspacesLancer{texte}};
        break;
    case Genre::espacesNommer:
        mode.commande = {Commande::EspacesNommer{texte}};
        break;
    case Genre::bureauRanger: {
        // The sort is judged before the file: a line that lacks both is told about the sort.
        const std::optional<TriBureau> tri = TrisBureau::depuis(texte);
        if (!tri)
            return refus(Localisation::texte(u"tri inconnu : « %1 » (nom, type ou date)").arg(texte));
        if (!avecFichier)
            return refus(demandeFichier);
        mode.commande = {Commande::BureauRanger{*tri}};
        break;
    }
    // These steps have no parameters but still need the settings file, which is why they do not go
    // to the default branch.
    case Genre::fenetresEnregistrer:
    case Genre::fenetresPlan:
    case Genre::fenetresRanger:
    case Genre::bureauEnregistrer:
    case Genre::bureauRemettre:
        if (!avecFichier)
            return refus(demandeFichier);
        mode.commande = Commande::simple(*genre);
        break;
    // Steps without parameters or conditions end here. A new step that takes parameters needs its
    // own case, or it would be built with their default values.
    default:
        mode.commande = Commande::simple(*genre);
        break;
    }
    return {mode, std::nullopt};
}

} // namespace

// The sequence covers all of Cas, so the alternative's index must equal the value of the Genre.
// Parameters, where the alternative has some, keep their defaults.
ModeEssai::Commande ModeEssai::Commande::simple(Genre genre)
{
    return {casSimple(int(genre), std::make_index_sequence<std::variant_size_v<Cas>>())};
}

QString ModeEssai::Commande::nom(Genre genre)
{
    // at throws std::out_of_range for a value outside the table, where [] would read past it.
    return QString::fromUtf16(nomsEtapes.at(std::size_t(genre)));
}

// Empty both for a line that does not concern this mode and for a refused one; only refus tells
// them apart. Each of the two functions reads the whole line again.
std::optional<ModeEssai> ModeEssai::depuis(const QStringList &arguments)
{
    return lire(arguments).mode;
}

std::optional<QString> ModeEssai::refus(const QStringList &arguments)
{
    return lire(arguments).refus;
}

QStringList ModeEssai::etapesConnues()
{
    QStringList noms;
    // Same bounds as genreNomme, so each name listed is one that "--essai" recognises.
    for (int rang = int(Genre::recherche); rang < Commande::nombreEtapes; ++rang)
        noms.append(QString::fromUtf16(nomsEtapes[std::size_t(rang)]));
    return noms;
}

// The last piece is the key and those before it are modifiers. "Cmd-Shift-F5" becomes cmd, shift,
// f5: the number 5 takes entry 4 of the function keys, then the two modifiers are added.
std::optional<Raccourci> ModeEssai::combinaison(const QString &texte)
{
    // Empty pieces are skipped, so "cmd--f5" reads like "cmd-f5", while "" and "-" leave no piece
    // at all.
    const QStringList pieces = texte.toLower().split(u'-', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    Raccourci raccourci;
    const QString &touche = pieces.last();
    if (touche == u"espace") {
        raccourci.codeTouche = quint16(ToucheSpeciale::espace);
    } else {
        const QStringView numero = QStringView(touche).sliced(std::min<qsizetype>(1, touche.size()));
        // One or two digits without a leading zero: "f0", "f05" and "f123" are refused. The length
        // limit also keeps toInt far from overflow.
        const bool chiffres = !numero.isEmpty() && numero.size() <= 2 &&
                              std::all_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit(); }) &&
                              numero.front() != u'0';
        const int n = chiffres ? numero.toInt() : 0;
        // n is 0 for anything that is not a number, so a single range test covers that case and
        // keeps the index n - 1 inside the table. The letter is tested apart, since "x5" also
        // gives 5.
        if (!touche.startsWith(u'f') || n < 1 || n > int(TouchesSpeciales::fonctions.size()))
            return std::nullopt;
        raccourci.codeTouche = quint16(TouchesSpeciales::fonctions.at(std::size_t(n - 1)));
    }
    // Stops before the last piece, already read as the key; one unknown modifier refuses the whole
    // combination.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString &piece = pieces.at(i);
        if (piece == u"cmd")
            raccourci.modificateurs = raccourci.modificateurs | Raccourci::Modificateurs::commande;
        else if (piece == u"opt")
            raccourci.modificateurs = raccourci.modificateurs | Raccourci::Modificateurs::option;
        else if (piece == u"ctrl")
            raccourci.modificateurs = raccourci.modificateurs | Raccourci::Modificateurs::controle;
        else if (piece == u"shift")
            raccourci.modificateurs = raccourci.modificateurs | Raccourci::Modificateurs::majuscule;
        else
            return std::nullopt;
    }
    if (!raccourci.estValide())
        return std::nullopt;
    return raccourci;
}

std::optional<int> ModeEssai::duree(const QString &texte)
{
    // Signs, spaces and decimals are refused here. The empty text needs its own test because
    // all_of is true on an empty range.
    if (texte.isEmpty() || !std::all_of(texte.begin(), texte.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    QStringView chiffres(texte);
    // Once the zeros are gone, an empty rest means the value was zero, and any other is at least
    // 1: "007" gives 7, "000" gives nothing.
    while (!chiffres.isEmpty() && chiffres.front() == u'0')
        chiffres = chiffres.sliced(1);
    if (chiffres.isEmpty())
        return std::nullopt;
    // Un nombre que le programme ne tient pas n'est pas ramené à un jour : il est refusé.
    bool lu = false;
    const qint64 secondes = chiffres.toLongLong(&lu);
    if (!lu)
        return std::nullopt;
    // Capped while still 64 bits wide, before the conversion to int: 5000000000 would not fit in
    // an int, but comes out as dureeMax.
    return int(std::min<qint64>(secondes, dureeMax));
}

std::optional<ModeEssai::Apparence> ModeEssai::apparenceNommee(const std::optional<QString> &valeur)
{
    // An empty optional equals no string, so an absent value needs no test. The match is exact:
    // "Clair" gives nothing.
    if (valeur == u"clair")
        return Apparence::claire;
    if (valeur == u"sombre")
        return Apparence::sombre;
    return std::nullopt;
}

} // namespace corvane
