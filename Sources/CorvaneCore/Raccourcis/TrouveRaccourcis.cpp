/*
 * Matches what is typed in the bar against the user's shortcuts and sorts the hits into exact
 * ones, searches with a query, and approximate ones. Each shortcut is first turned into a Prepare
 * holding its folded word and title, so a search only has to fold the input. The search then
 * places each active shortcut in at most one group, sorts the last two groups, and copies the
 * results into a Trouvailles.
 */
#include "CorvaneCore/Raccourcis/TrouveRaccourcis.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <numeric>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace corvane::TrouveRaccourcis {

namespace {

// Préfixe de caractères perçus : la coupure doit tomber entre deux caractères.
bool commencePar(QStringView texte, QStringView debut)
{
    // The cheap code-unit comparison comes first; only a matching prefix needs the check that it
    // does not end inside a perceived character.
    if (!texte.startsWith(debut))
        return false;
    if (debut.size() == texte.size() || Texte::estSimple(texte))
        return true;
    const auto debuts = Texte::debutsCaracteres(texte);
    // binary_search relies on the starts being in ascending order. A full-length match has already
    // returned, so the cut tested here lies inside the text.
    return std::binary_search(debuts.begin(), debuts.end(), debut.size());
}

qsizetype longueurSansEspaces(QStringView texte)
{
    // Spaces are dropped before counting, so « g m » counts as 2 and not 3.
    QString sans = texte.toString();
    sans.remove(u' ');
    return Texte::longueur(sans);
}

struct AvecRequete
{
    Trouve trouve;
    qsizetype longueurMot = 0;
};

// Le raccourci n'est copié qu'une fois trié : le tri ne déplace que ce petit enregistrement.
struct Approchee
{
    // Points into the list being searched, so that list must stay alive and unchanged until the
    // results are copied out.
    const RaccourciPerso *raccourci = nullptr;
    qint64 correspondance = 0;
    bool auDebut = false;
    qsizetype longueurMot = 0;
    // Rank among the approximate matches, taken from the vector's size just before insertion.
    qsizetype position = 0;

    // Au début d'abord ; entre deux au début, le mot le plus court ; puis le score, puis l'ordre
    // du carnet. La position, unique, rend l'ordre total.
    auto cleTri() const { return std::tuple(!auDebut, auDebut ? longueurMot : 0, -correspondance, position); }
};

} // namespace

size_t qHash(const Trouve &trouve, size_t graine)
{
    return qHashMulti(graine, trouve.raccourci, trouve.requete);
}

// Members are initialised in declaration order: raccourci takes the parameter first, then the
// others read the member, and the last two read motNormalise. Reordering the fields in the header
// would break this. For « g m », motsDuMot is one space plus one, so 2.
Prepare::Prepare(RaccourciPerso raccourci_)
    : raccourci(std::move(raccourci_))
    , motNormalise(raccourci.motNormalise())
    , mot(raccourci.mot)
    , titre(raccourci.titreAffiche(u""))
    , longueurMot(Texte::longueur(motNormalise))
    , motsDuMot(motNormalise.count(u' ') + 1)
{}

QList<Prepare> preparer(const QList<RaccourciPerso> &raccourcis)
{
    QList<Prepare> resultat;
    resultat.reserve(raccourcis.size());
    for (const RaccourciPerso &raccourci : raccourcis)
        resultat.append(Prepare(raccourci));
    return resultat;
}

Trouvailles chercher(QStringView saisie, const QList<RaccourciPerso> &raccourcis)
{
    // The prepared list is a temporary that lives until the call returns, which is enough because
    // the results hold copies.
    return chercher(saisie, preparer(raccourcis));
}

Trouvailles chercher(QStringView saisie, const QList<Prepare> &raccourcis)
{
    // Two forms are kept: texte retains the user's characters for the query, while plie is used
    // for comparisons.
    const QString texte = Correspondance::resserrer(saisie);
    const QString plie = Correspondance::normaliser(texte);
    if (plie.isEmpty())
        return {};
    const qsizetype longueurSaisie = longueurSansEspaces(plie);
    const QStringList motsSaisis = texte.split(u' ');
    const Correspondance::RequetePreparee preparee(plie);

    QList<Trouve> exacts;
    std::vector<AvecRequete> avecRequete;
    std::vector<Approchee> approchees;
    for (const Prepare &prepare : raccourcis) {
        const RaccourciPerso &raccourci = prepare.raccourci;
        if (!raccourci.actif)
            continue;
        const QString &mot = prepare.motNormalise;
        // The loop goes on after an exact match, so several shortcuts sharing a word are all
        // returned, and none of them reappears among the approximate ones.
        if (mot == plie) {
            exacts.append({raccourci, QString()});
            continue;
        }
        // The size test must come first, since it keeps the index mot.size() within plie. A
        // shortcut that is not a search falls through to approximate scoring.
        if (plie.size() > mot.size() && plie[mot.size()] == u' ' && plie.startsWith(mot) && raccourci.estRecherche()) {
            // For « g m Paris » and the word « g m », skipping 2 words leaves « Paris » as typed.
            const QString requete = motsSaisis.mid(prepare.motsDuMot).join(u' ');
            avecRequete.push_back({{raccourci, requete}, prepare.longueurMot});
            continue;
        }
        // An absent score ranks below any present one in std::max, so a match on either the word
        // or the title is enough.
        const auto score =
            std::max(Correspondance::score(preparee, prepare.mot), Correspondance::score(preparee, prepare.titre));
        if (!score)
            continue;
        bool auDebut = false;
        if (longueurSaisie >= longueurMinDebut) {
            auDebut = commencePar(mot, plie);
            for (const QString &motDuMot : prepare.mot.mots) {
                if (auDebut)
                    break;
                auDebut = commencePar(motDuMot, plie);
            }
        }
        approchees.push_back(
            {&raccourci, *score, auDebut, prepare.longueurMot, static_cast<qsizetype>(approchees.size())});
    }

    // Le mot le plus précis d'abord : « g m » avant « g » pour « g m paris ».
    std::stable_sort(avecRequete.begin(), avecRequete.end(),
                     [](const AvecRequete &a, const AvecRequete &b) { return a.longueurMot > b.longueurMot; });
    // Two words of lengths 3 and 5 that both start with the input rank 3 first, even if the longer
    // one scores higher.
    std::stable_sort(approchees.begin(), approchees.end(),
                     [](const Approchee &a, const Approchee &b) { return a.cleTri() < b.cleTri(); });

    Trouvailles resultat;
    resultat.exacts = std::move(exacts);
    for (const AvecRequete &a : avecRequete)
        resultat.exacts.append(a.trouve);
    resultat.autres.reserve(static_cast<qsizetype>(approchees.size()));
    for (const Approchee &a : approchees)
        resultat.autres.append({{*a.raccourci, QString()}, a.correspondance});
    return resultat;
}

} // namespace corvane::TrouveRaccourcis
