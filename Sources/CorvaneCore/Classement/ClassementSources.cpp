/*
 * Ranks applications, files and commands against what the user typed. The `preparer` overloads
 * turn each source element into a prepared one holding folded names and bit-set filters; at typing
 * time the query gets the same bit sets, which discard names cheaply before
 * `Correspondance::score` is called. Applications go through `scorerApplis`, then `trierApplis`,
 * and both pass pointers into the prepared list, which must therefore outlive their results. Files
 * and commands are scored, ordered and cut in a single function each. The overloads taking raw
 * elements fold the text and prepare the list on every call, so repeated typing is better served
 * by a list prepared once.
 */
#include "CorvaneCore/Classement/ClassementSources.h"

#include "CorvaneCore/Classement/Resultats.h"

#include <algorithm>

namespace corvane::Classement {

namespace {

// Base given to a file whose name does not match: it stays in the ranking with this score instead
// of being dropped.
constexpr qint64 scoreSansCorrespondance = 201;
// Lowest score a command needs when scattered letters are not accepted; 501 itself passes, 500
// does not.
constexpr qint64 seuilMots = 501;
// 7 × 86,400,000 ms. The thirty-day bound below exceeds a signed 32-bit integer, hence 64-bit
// arithmetic for ages.
constexpr qint64 septJoursMs = 604'800'000;
constexpr qint64 trenteJoursMs = 2'592'000'000;
// Le plus haut score par lettres dans l'ordre, sous toute autre sorte de correspondance.
constexpr qint64 scoreLettresMax = 300;

// An absent score means no match and is distinct from zero: it yields to any present score, and
// two absent ones stay absent.
std::optional<qint64> meilleur(std::optional<qint64> a, std::optional<qint64> b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

// Best score over several names of one element; absent when the list is empty or when no name
// matches.
template <typename Noms>
std::optional<qint64> meilleurSur(const Correspondance::RequetePreparee &requete, const Noms &noms)
{
    std::optional<qint64> resultat;
    for (const auto &nom : noms)
        resultat = meilleur(resultat, Correspondance::score(requete, nom));
    return resultat;
}

// En millisecondes : une demi-seconde au-delà de la borne est déjà au-delà.
qint64 bonusSelonAge(qint64 age)
{
    // Both bounds are inclusive. A negative age, from a date later than now, also lands here and
    // earns the full 60.
    if (age <= septJoursMs)
        return 60;
    if (age <= trenteJoursMs)
        return 30;
    return 0;
}

template <typename Element>
QList<Element> elements(const QList<Note<Element>> &notes)
{
    QList<Element> resultat;
    resultat.reserve(notes.size());
    for (const auto &note : notes)
        resultat.append(note.element);
    return resultat;
}

// One prepared element per source element, in the same order; `classerFichiersPlies` and the
// tie-breaks rely on positions in that list.
template <typename Prepare, typename Element>
QList<Prepare> preparerTous(const QList<Element> &elements)
{
    QList<Prepare> resultat;
    resultat.reserve(elements.size());
    for (const Element &element : elements)
        resultat.append(Prepare(element));
    return resultat;
}

} // namespace

// Une simple somme pondérée envoyait des paires courantes (« st », « cd ») sur le même bit, et le
// filtre laissait passer des milliers de noms.
quint32 melangerUnites(quint32 valeur)
{
    // Each step, a shifted xor or a product by an odd constant modulo 2^32, is reversible, so two
    // different inputs cannot give the same 32-bit result. Collisions only appear once `ajouter`
    // keeps a few bits of it.
    valeur ^= valeur >> 16;
    valeur *= 0x7FEB352Du;
    valeur ^= valeur >> 15;
    valeur *= 0x846CA68Bu;
    return valeur ^ (valeur >> 16);
}

void PairesVoisines::ajouter(QChar a, QChar b)
{
    // Deux bits par paire : une paire de la requête ne passe plus pour une seule paire courante
    // du nom tombée sur le même bit.
    const quint32 h = melangerUnites(a.unicode() * 0x9E3779B1u + b.unicode());
    // The two top bytes of the hash each give a bit number from 0 to 255, spread over four 64-bit
    // words. With h = 0xC8051234 the bytes are 200 and 5: bit 8 of word 3 and bit 5 of word 0.
    // Names and queries must hash identically, or the filter would reject real matches.
    for (const quint32 bit : {h >> 24, (h >> 16) & 255u})
        bits[bit / 64] |= quint64(1) << (bit % 64);
}

void PairesVoisines::ajouterTexte(QStringView texte)
{
    // Pairs touching a space are skipped: "ab cd" gives "ab" and "cd" only. A text of fewer than
    // two units adds nothing.
    for (qsizetype i = 1; i < texte.size(); ++i) {
        if (texte[i - 1] != u' ' && texte[i] != u' ')
            ajouter(texte[i - 1], texte[i]);
    }
}

PairesVoisines PairesVoisines::deRequete(QStringView requete)
{
    PairesVoisines paires;
    paires.ajouterTexte(requete);
    return paires;
}

// Gathers the pairs of the whole folded name, of each word and of the string of initials. With the
// words "visual", "studio" and "code", the initials "vsc" add "vs" and "sc", so a query typed as
// initials gets past the filter although the name holds neither pair.
PairesVoisines PairesVoisines::de(const Correspondance::NomPrepare &nom)
{
    PairesVoisines paires;
    paires.ajouterTexte(nom.normalise);
    QString initiales;
    for (const QString &mot : nom.mots) {
        paires.ajouterTexte(mot);
        if (!mot.isEmpty())
            initiales += Texte::prefixe(mot, 1);
    }
    paires.ajouterTexte(initiales);
    return paires;
}

// One bit per UTF-16 unit, spaces ignored: "a" (97) sets bit 33 of `haut`. From 128 up, units
// share 64 bits modulo 64, so "é" (233) sets bit 41 of `autres`. Two units on the same bit can let
// a useless name through to scoring, but cannot make the filter reject a name that has the unit.
JeuCaracteres JeuCaracteres::de(QStringView texte)
{
    JeuCaracteres jeu;
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u' ')
            continue;
        if (u < 64)
            jeu.bas |= quint64(1) << u;
        else if (u < 128)
            jeu.haut |= quint64(1) << (u - 64);
        else
            jeu.autres |= quint64(1) << (u % 64);
    }
    return jeu;
}

JeuCaracteres JeuCaracteres::de(const Correspondance::NomPrepare &nom)
{
    // Le score compare la requête au nom plié et à ses mots : leurs unités à tous.
    JeuCaracteres jeu = de(nom.normalise);
    for (const QString &mot : nom.mots)
        jeu |= de(mot);
    return jeu;
}

JeuCaracteres &JeuCaracteres::operator|=(const JeuCaracteres &autre)
{
    bas |= autre.bas;
    haut |= autre.haut;
    autres |= autre.autres;
    return *this;
}

// The initialisers read the member `appli`, not the parameter, which has already been moved from;
// `appli` must therefore stay declared before the members computed from it.
AppliPreparee::AppliPreparee(ElementAppli appli_)
    : appli(std::move(appli_))
    , longueurTitre(Texte::longueur(appli.titre))
    , identite(Resultat::appli(appli).id())
{
    // The title goes in first and so takes index 0 of `noms`, where `scorerApplis` looks for it.
    const Correspondance::NomPrepare titre(appli.titre);
    noms.ajouter(titre);
    caracteres = JeuCaracteres::de(titre);
    paires = PairesVoisines::de(titre);
    for (const QString &nom : appli.noms) {
        // A name identical to the title is not stored again: the flag tells `scorerApplis` to
        // count the title's score among the names. The comparison is on the exact text, before
        // folding.
        if (nom == appli.titre) {
            titreParmiNoms = true;
        } else {
            const Correspondance::NomPrepare autre(nom);
            noms.ajouter(autre);
            caracteres |= JeuCaracteres::de(autre);
            paires |= PairesVoisines::de(autre);
        }
    }
    noms.ajuster();
}

// An invalid last-use date is stored as absent, so ranking has a single case to handle: no bonus,
// and placed after dated files when totals are equal.
FichierPrepare::FichierPrepare(ElementFichier fichier_)
    : fichier(std::move(fichier_))
    , nom(fichier.nom)
    , caracteres(JeuCaracteres::de(nom))
    , dernierUsage(fichier.dernierUsage && fichier.dernierUsage->isValid()
                       ? std::optional(fichier.dernierUsage->toMSecsSinceEpoch())
                       : std::nullopt)
{}

// The character set is the union over all names. It may accept a query whose letters are split
// between two names; the score of each name then decides.
CommandePreparee::CommandePreparee(ElementCommande commande_)
    : commande(std::move(commande_))
{
    noms.reserve(commande.noms.size());
    for (const QString &nom : commande.noms) {
        noms.append(Correspondance::NomPrepare(nom));
        caracteres |= JeuCaracteres::de(noms.last());
    }
}

// Besides preparing each application, gives it a rank by title length, then by name order, so that
// sorting at typing time compares integers instead of collating titles. Only pointers are sorted;
// the returned list keeps the given order.
QList<AppliPreparee> preparer(const QList<ElementAppli> &applis)
{
    QList<AppliPreparee> preparees = preparerTous<AppliPreparee>(applis);
    const OrdreNoms ordre;
    const auto avant = [&ordre](const AppliPreparee *a, const AppliPreparee *b) {
        if (a->longueurTitre != b->longueurTitre)
            return a->longueurTitre < b->longueurTitre;
        return ordre.comparer(a->appli.titre, b->appli.titre) < 0;
    };
    std::vector<AppliPreparee *> parNom;
    parNom.reserve(static_cast<std::size_t>(preparees.size()));
    for (AppliPreparee &appli : preparees)
        parNom.push_back(&appli);
    std::sort(parNom.begin(), parNom.end(), avant);
    qsizetype rang = 0;
    for (std::size_t i = 0; i < parNom.size(); ++i) {
        // The rank rises only when the previous title comes strictly before this one, so equal
        // titles share a rank: "Mail", "Mail", "Maps" get 0, 0, 1. `trierApplis` then separates
        // equals by given order.
        if (i > 0 && avant(parNom[i - 1], parNom[i]))
            ++rang;
        parNom[i]->rangNom = rang;
    }
    return preparees;
}

QList<FichierPrepare> preparer(const QList<ElementFichier> &fichiers)
{
    return preparerTous<FichierPrepare>(fichiers);
}

QList<CommandePreparee> preparer(const QList<ElementCommande> &commandes)
{
    return preparerTous<CommandePreparee>(commandes);
}

// Negative, zero or positive, as usual for a comparison. Identical texts are settled first, and
// the underlying order is built only at the first comparison that needs it, so a sort decided by
// scores and ranks does not pay for it.
int OrdreNoms::comparer(QStringView a, QStringView b) const
{
    if (a == b)
        return 0;
    if (!ordre)
        ordre.emplace();
    return ordre->comparer(a, b);
}

// Returns the applications with a score, in the given order. The result may leave out some that
// match only by letters in order, once at least `premieres` others beat any such match; a caller
// must therefore not read more than `premieres` entries after sorting.
std::vector<AppliScoree> scorerApplis(QStringView requete, const QList<AppliPreparee> &applis, std::size_t premieres)
{
    const JeuCaracteres caracteresRequete = JeuCaracteres::de(requete);
    const Correspondance::RequetePreparee preparee(requete);
    // Sans les paires de la requête, une application ne peut avoir de score que par lettres dans
    // l'ordre : aucun sous trois caractères, et au plus `scoreLettresMax` au-delà.
    const bool lettresPossibles = preparee.longueur >= 3;
    const PairesVoisines pairesRequete = PairesVoisines::deRequete(requete);
    // Un entier plutôt qu'un optionnel : sans score, -1, sous tout score.
    const auto scorer = [&preparee](const AppliPreparee &appli) {
        const qint64 titre = appli.noms.score(preparee, 0).value_or(-1);
        qint64 autres = -1;
        for (qsizetype i = 1; i < appli.noms.taille(); ++i)
            autres = std::max(autres, appli.noms.score(preparee, i).value_or(-1));
        // The title counts as a name only if the application lists it among its names. An
        // application can thus have a title score and no name score; it is kept here, and
        // `trierApplis` drops it.
        const qint64 noms = appli.titreParmiNoms ? std::max(titre, autres) : autres;
        const auto optionnel = [](qint64 score) { return score < 0 ? std::nullopt : std::optional(score); };
        return AppliScoree{&appli, optionnel(titre), optionnel(noms)};
    };
    std::vector<AppliScoree> resultat;
    std::vector<const AppliPreparee *> parLettres;
    std::size_t auDessusDesLettres = 0;
    for (const AppliPreparee &appli : applis) {
        if (!appli.caracteres.contient(caracteresRequete))
            continue;
        // A missing pair does not exclude the application: it is set aside, and scored later only
        // if the count of better ones falls short.
        if (!appli.paires.contient(pairesRequete)) {
            if (lettresPossibles)
                parLettres.push_back(&appli);
            continue;
        }
        const AppliScoree scoree = scorer(appli);
        if (scoree.titre || scoree.noms)
            resultat.push_back(scoree);
        // Only the name score counts, since `trierApplis` sorts on it; an absent one is taken as 0
        // and does not count.
        if (scoree.noms.value_or(0) > scoreLettresMax)
            ++auDessusDesLettres;
    }
    // Assez d'applications au-dessus des lettres dans l'ordre : celles qui ne peuvent correspondre que
    // par elles viendraient toutes après les `premieres`.
    if (parLettres.empty() || auDessusDesLettres >= premieres)
        return resultat;
    // An index rather than an iterator, because the additions below may reallocate the vector. It
    // marks the border between the two runs that the merge joins; comparing addresses gives list
    // order since all of them point into the same list.
    const auto milieu = static_cast<std::ptrdiff_t>(resultat.size());
    for (const AppliPreparee *appli : parLettres) {
        const AppliScoree scoree = scorer(*appli);
        if (scoree.titre || scoree.noms)
            resultat.push_back(scoree);
    }
    // Dans l'ordre donné : les deux suites le sont déjà.
    std::inplace_merge(resultat.begin(), resultat.begin() + milieu, resultat.end(),
                       [](const AppliScoree &a, const AppliScoree &b) { return a.appli < b.appli; });
    return resultat;
}

// Returns every application with a name score, but only the first `premieres` are in order; the
// rest follow in no defined order.
std::vector<const AppliScoree *> trierApplis(const std::vector<const AppliScoree *> &applis, const OrdreNoms &ordre,
                                             std::size_t premieres)
{
    std::vector<const AppliScoree *> triees;
    triees.reserve(applis.size());
    for (const AppliScoree *appli : applis) {
        if (appli->noms)
            triees.push_back(appli);
    }
    // Score, longueur du titre, ordre du Finder, puis l'ordre donné entre titres identiques : un ordre
    // total, dont seul le début que la section montre est trié.
    const auto avant = [&ordre](const AppliScoree *a, const AppliScoree *b) {
        if (*a->noms != *b->noms)
            return *a->noms > *b->noms;
        // Ranks stand for title length and name order together, and compare only between
        // applications from the same `preparer` call. If either is negative, the two criteria are
        // compared directly.
        if (a->appli->rangNom >= 0 && b->appli->rangNom >= 0) {
            if (a->appli->rangNom != b->appli->rangNom)
                return a->appli->rangNom < b->appli->rangNom;
        } else {
            if (a->appli->longueurTitre != b->appli->longueurTitre)
                return a->appli->longueurTitre < b->appli->longueurTitre;
            if (const int c = ordre.comparer(a->appli->appli.titre, b->appli->appli.titre); c != 0)
                return c < 0;
        }
        // Both pointers lead into the same vector of scores, filled in list order, so the lower
        // address is the application given first.
        return a < b;
    };
    // Capped at the number kept, so that the sorted range does not run past the end of a short
    // list.
    const auto fin = triees.begin() + static_cast<std::ptrdiff_t>(std::min(premieres, triees.size()));
    std::partial_sort(triees.begin(), fin, triees.end(), avant);
    return triees;
}

QList<Note<ElementAppli>> classerApplisNotes(QStringView saisie, const QList<AppliPreparee> &applis)
{
    const QString requete = Correspondance::normaliser(saisie);
    const auto scorees = scorerApplis(requete, applis);
    // Taken once `scorees` is complete, so the pointers stay valid; `scorees` must live until the
    // results are copied out below.
    std::vector<const AppliScoree *> pointeurs;
    pointeurs.reserve(scorees.size());
    for (const AppliScoree &scoree : scorees)
        pointeurs.push_back(&scoree);
    const OrdreNoms ordre;
    const auto triees = trierApplis(pointeurs, ordre, std::size_t(applisMax));
    QList<Note<ElementAppli>> resultat;
    for (const AppliScoree *appli : triees) {
        if (resultat.size() == applisMax)
            break;
        resultat.append({appli->appli->appli, *appli->noms});
    }
    return resultat;
}

QList<Note<ElementAppli>> classerApplisNotes(QStringView saisie, const QList<ElementAppli> &applis)
{
    return classerApplisNotes(saisie, preparer(applis));
}

QList<ElementAppli> classerApplis(QStringView saisie, const QList<ElementAppli> &applis)
{
    return elements(classerApplisNotes(saisie, applis));
}

// Same steps as for prepared files, starting from dates. A missing or invalid date on either side
// gives 0.
qint64 bonusRecence(const std::optional<QDateTime> &dernierUsage, const QDateTime &maintenant)
{
    if (!dernierUsage || !dernierUsage->isValid() || !maintenant.isValid())
        return 0;
    return bonusSelonAge(dernierUsage->msecsTo(maintenant));
}

// Keeps non-matching files too, and orders them by score plus recency bonus. The bonus weighs on
// order only: the note returned is the base. A non-matching file used yesterday totals 201 + 60 =
// 261 and passes one scoring 250 with no recent use, yet is returned with 201.
QList<Note<ElementFichier>> classerFichiersPlies(QStringView requete, const QList<FichierPrepare> &fichiers,
                                                 const QDateTime &maintenant)
{
    struct FichierNote
    {
        qint64 base;
        qint64 total;
        // En millisecondes, absent (ou illisible) comme le passé le plus lointain.
        std::optional<qint64> dernierUsage;
        // Index of the file in `fichiers`, used both as the last tie-break and to find the file
        // again after sorting.
        std::size_t position;
    };
    const JeuCaracteres caracteresRequete = JeuCaracteres::de(requete);
    const Correspondance::RequetePreparee preparee(requete);
    const bool avecMaintenant = maintenant.isValid();
    // The 0 used when the current time is invalid is not read: the bonus is then 0 for every file.
    const qint64 maintenantMs = avecMaintenant ? maintenant.toMSecsSinceEpoch() : 0;
    std::vector<FichierNote> notes;
    notes.reserve(static_cast<std::size_t>(fichiers.size()));
    for (const FichierPrepare &prepare : fichiers) {
        const std::optional<qint64> score = prepare.caracteres.contient(caracteresRequete)
                                                ? Correspondance::score(preparee, prepare.nom)
                                                : std::nullopt;
        const qint64 base = score.value_or(scoreSansCorrespondance);
        const qint64 bonus =
            prepare.dernierUsage && avecMaintenant ? bonusSelonAge(maintenantMs - *prepare.dernierUsage) : 0;
        // `notes.size()` is read before the addition, and each file adds one note, so it equals
        // the file's index. Skipping a file in this loop would break that link.
        notes.push_back({base, base + bonus, prepare.dernierUsage, notes.size()});
    }
    // Le total, puis le plus récent, puis l'ordre donné : un ordre total, dont les premiers seuls
    // sont triés.
    const auto avant = [](const FichierNote &a, const FichierNote &b) {
        if (a.total != b.total)
            return a.total > b.total;
        if (a.dernierUsage.has_value() != b.dernierUsage.has_value())
            return a.dernierUsage.has_value();
        if (a.dernierUsage && *a.dernierUsage != *b.dernierUsage)
            return *a.dernierUsage > *b.dernierUsage;
        return a.position < b.position;
    };
    const auto fin = notes.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(notes.size(), fichiersMax));
    std::partial_sort(notes.begin(), fin, notes.end(), avant);
    QList<Note<ElementFichier>> resultat;
    for (auto note = notes.begin(); note != fin; ++note)
        resultat.append({fichiers[static_cast<qsizetype>(note->position)].fichier, note->base});
    return resultat;
}

QList<Note<ElementFichier>> classerFichiersNotes(QStringView saisie, const QList<ElementFichier> &fichiers,
                                                 const QDateTime &maintenant)
{
    return classerFichiersPlies(Correspondance::normaliser(saisie), preparer(fichiers), maintenant);
}

QList<ElementFichier> classerFichiers(QStringView saisie, const QList<ElementFichier> &fichiers,
                                      const QDateTime &maintenant)
{
    return elements(classerFichiersNotes(saisie, fichiers, maintenant));
}

// Without `lettresEparses`, commands scoring under `seuilMots` are dropped, which shuts out
// matches by letters in order, at most 300.
QList<Note<ElementCommande>> classerCommandesPliees(QStringView requete, const QList<CommandePreparee> &commandes,
                                                    bool lettresEparses)
{
    const JeuCaracteres caracteresRequete = JeuCaracteres::de(requete);
    const Correspondance::RequetePreparee preparee(requete);
    // Holds pointers into `commandes`, so that only the commands kept after the cut are copied.
    std::vector<Note<const ElementCommande *>> gardees;
    for (const CommandePreparee &prepare : commandes) {
        if (!prepare.caracteres.contient(caracteresRequete))
            continue;
        const std::optional<qint64> score = meilleurSur(preparee, prepare.noms);
        if (score && (lettresEparses || *score >= seuilMots))
            gardees.push_back({&prepare.commande, *score});
    }
    // À score égal, l'ordre de la liste : le tri stable le garde.
    std::stable_sort(gardees.begin(), gardees.end(),
                     [](const auto &a, const auto &b) { return a.correspondance > b.correspondance; });
    QList<Note<ElementCommande>> resultat;
    for (const auto &note : gardees) {
        // The cut comes after the full sort, so the commands left out are the lowest scores, or
        // the later ones in the list at equal score.
        if (resultat.size() == commandesMax)
            break;
        resultat.append({*note.element, note.correspondance});
    }
    return resultat;
}

QList<Note<ElementCommande>> classerCommandesNotes(QStringView saisie, const QList<ElementCommande> &commandes,
                                                   bool lettresEparses)
{
    return classerCommandesPliees(Correspondance::normaliser(saisie), preparer(commandes), lettresEparses);
}

// Refuses scattered letters: a command must reach `seuilMots` to appear here.
QList<ElementCommande> classerCommandes(QStringView saisie, const QList<ElementCommande> &commandes)
{
    return elements(classerCommandesNotes(saisie, commandes, false));
}

} // namespace corvane::Classement
