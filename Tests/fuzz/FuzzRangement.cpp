// Planificateur des fenêtres sur une géométrie et des règles quelconques (nombres non finis, tailles
// négatives, comptes de cases démesurés, identifiants en double) : jamais de plantage, et le plan
// tient ses promesses.
#include "CorvaneCore/Fenetres/AssociationFenetres.h"
#include "CorvaneCore/Fenetres/CorrespondanceEcrans.h"
#include "CorvaneCore/Fenetres/Rangement.h"
#include "CorvaneCore/Fenetres/Reessais.h"
#include "Verifier.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QSet>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Égalité qui tient aussi pour deux NaN.
bool memes(double a, double b)
{
    // NaN never equals itself, so a plain == would reject a cell whose two computations both give
    // NaN. Infinities of the same sign already pass through ==.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// Mixes edge values, moderate reals, whole numbers and the full finite range of double. NaN and
// the infinities come only from the table, since ConsumeFloatingPoint stays between lowest and
// max. Once the input runs out, each draw yields its minimum, so this returns the first entry,
// 0.0.
double nombre(FuzzedDataProvider &donnees)
{
    static const double speciaux[] = {0.0,
                                      -0.0,
                                      1.0,
                                      -1.0,
                                      0.5,
                                      299.0,
                                      300.0,
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity(),
                                      std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::lowest(),
                                      std::numeric_limits<double>::denorm_min(),
                                      1e300};
    switch (donnees.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return donnees.PickValueInArray(speciaux);
    case 1:
        return donnees.ConsumeFloatingPointInRange(-5000.0, 5000.0);
    case 2:
        return donnees.ConsumeIntegralInRange(-5000, 5000);
    default:
        return donnees.ConsumeFloatingPoint<double>();
    }
}

QRectF rectangle(FuzzedDataProvider &donnees)
{
    // Named locals fix the reading order. C++ leaves the evaluation order of constructor arguments
    // in parentheses open, so four calls inside them could turn one input into different
    // rectangles depending on the compiler.
    const double x = nombre(donnees);
    const double y = nombre(donnees);
    const double l = nombre(donnees);
    return QRectF(x, y, l, nombre(donnees));
}

// choix must not be empty, or the range 0 to -1 makes the provider abort. The other branch decodes
// up to 24 raw bytes as UTF-8, and gives an empty string when the input is exhausted.
QString texte(FuzzedDataProvider &donnees, const QStringList &choix)
{
    if (donnees.ConsumeBool())
        return choix[donnees.ConsumeIntegralInRange<qsizetype>(0, choix.size() - 1)];
    return QString::fromStdString(donnees.ConsumeRandomLengthString(24));
}

// The last two disagree on order: by UTF-16 unit U+1F600 starts with D83D and sorts before FF21,
// by code point it sorts after.
const QStringList applis{u"a"_s, u"b"_s, u"com.\U0001F600"_s, u"com.\uFF21"_s};
// Near misses for title matching: no title, a bare counter, "projet" found inside longer words but
// never as a whole word of them, fullwidth letters, a decomposed accent and a surrogate pair.
const QStringList titres{QString(), u"(3) Boîte"_s, u"Notes du jour"_s, u"projet"_s, u"sousprojet projet2"_s,
                         u"(12)"_s, u"ＡＢＣ"_s,    u"a\u0301b"_s,      u"😀x"_s};
// A pool this small makes recorded and present screens share identifiers often, and lets two
// screens of one list carry the same one.
const QStringList ecransIds{u"E1"_s, u"E2"_s, u"E3"_s, QString()};
const QStringList nomsEcrans{u"DELL"_s, u"Écran intégré"_s, QString(), u"  "_s};

EcranDecrit ecran(FuzzedDataProvider &donnees)
{
    // Braces evaluate their elements from left to right, so the reads can stay inline here, unlike
    // in a call with parentheses.
    return EcranDecrit{texte(donnees, ecransIds), texte(donnees, nomsEcrans), rectangle(donnees), rectangle(donnees)};
}

CibleFenetre cible(FuzzedDataProvider &donnees)
{
    return CibleFenetre{QUuid(), texte(donnees, applis), texte(donnees, titres),
                        donnees.PickValueInArray(CibleFenetre::tousLesModes)};
}

// Half the draws stay around plausible grid sizes, zero and negatives included. The others span
// all of qint64, where columns times rows can exceed 64 bits: 2^32 by 2^32 is already 2^64.
qint64 compte(FuzzedDataProvider &donnees)
{
    if (donnees.ConsumeBool())
        return donnees.ConsumeIntegralInRange<qint64>(-2, 7);
    return donnees.ConsumeIntegral<qint64>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *octets, size_t taille)
{
    // Every value comes from this one provider, in program order. Adding, removing or moving a
    // read shifts those after it and changes what saved corpus inputs exercise.
    FuzzedDataProvider donnees(octets, taille);

    QList<EcranDecrit> ecrans;
    for (int i = donnees.ConsumeIntegralInRange(0, 4); i > 0; --i)
        ecrans.append(ecran(donnees));

    std::optional<Disposition> disposition;
    // Sixteen 'd' bytes cannot equal a rule identifier, which repeats a byte from 0 to 3. It is
    // also used further down when no layout was drawn, so a satisfied origin may name an absent
    // layout.
    const QUuid idDisposition = QUuid::fromRfc4122(QByteArray(16, 'd'));
    if (donnees.ConsumeBool()) {
        Disposition d;
        d.id = idDisposition;
        for (int i = donnees.ConsumeIntegralInRange(0, 4); i > 0; --i)
            d.ecrans.append(ecran(donnees));
        for (int i = donnees.ConsumeIntegralInRange(0, 12); i > 0; --i)
            d.fenetres.append(FenetreEnregistree{texte(donnees, applis), QString(), texte(donnees, titres),
                                                 texte(donnees, ecransIds), rectangle(donnees)});
        disposition = d;
    }

    QList<RegleGrille> regles;
    QSet<QUuid> idsRegles;
    bool reglesDistinctes = true;
    for (int r = donnees.ConsumeIntegralInRange(0, 5); r > 0; --r) {
        RegleGrille regle;
        // Deux règles peuvent partager un identifiant, comme après une copie à la main.
        regle.id = QUuid::fromRfc4122(QByteArray(16, static_cast<char>(donnees.ConsumeIntegralInRange(0, 3))));
        // Must run before the insert, otherwise every rule would find its own identifier. With 1,
        // 2, 1 the third rule turns the flag false, and it stays so.
        reglesDistinctes = reglesDistinctes && !idsRegles.contains(regle.id);
        idsRegles.insert(regle.id);
        regle.nom = texte(donnees, {u"R1"_s, u"R2"_s});
        // The second draw happens only if the first is false, which favours active rules, about
        // three in four on uniform input.
        regle.active = donnees.ConsumeBool() || donnees.ConsumeBool();
        regle.ecran = texte(donnees, ecransIds + nomsEcrans);
        regle.colonnes = compte(donnees);
        regle.lignes = compte(donnees);
        regle.margeHaut = nombre(donnees);
        if (donnees.ConsumeBool())
            regle.auDessusDe = cible(donnees);
        for (int c = donnees.ConsumeIntegralInRange(0, 8); c > 0; --c)
            regle.cases.append(cible(donnees));
        regles.append(regle);
    }

    QList<FenetrePresente> presentes;
    QSet<qint64> ids;
    for (int i = donnees.ConsumeIntegralInRange(0, 20); i > 0; --i) {
        // Up to 20 windows share 25 possible identifiers, so presentes can hold one identifier
        // twice with different titles and frames, while ids keeps it once.
        const qint64 id = donnees.ConsumeIntegralInRange<qint64>(0, 24);
        ids.insert(id);
        presentes.append(FenetrePresente{id, texte(donnees, applis), texte(donnees, titres), rectangle(donnees)});
    }

    QHash<Placement::Origine, qint64> satisfaites;
    for (int i = donnees.ConsumeIntegralInRange(0, 4); i > 0; --i) {
        const bool deLaDisposition = donnees.ConsumeBool();
        const QUuid id =
            deLaDisposition
                ? idDisposition
                : QUuid::fromRfc4122(QByteArray(16, static_cast<char>(donnees.ConsumeIntegralInRange(0, 3))));
        // Index 12 is out of range for any layout or rule built above, which hold at most 12
        // windows and 8 cells. The window identifier drawn next may likewise match no present
        // window.
        const qsizetype indice = donnees.ConsumeIntegralInRange<qsizetype>(0, 12);
        satisfaites.insert(deLaDisposition ? Placement::Origine::disposition(id, indice)
                                           : Placement::Origine::regle(id, indice),
                           donnees.ConsumeIntegralInRange<qint64>(0, 24));
    }

    const PlanRangement plan = Rangement::planifier(disposition, regles, ecrans, presentes, satisfaites);

    // Une fois par fenêtre, par identifiant croissant, jamais une fenêtre déjà servie.
    QSet<qint64> servies;
    // Iterating a QHash this way yields its values, here the windows already serving an origin.
    for (const qint64 id : satisfaites)
        servies.insert(id);
    for (qsizetype i = 0; i < plan.placements.size(); ++i) {
        const Placement &p = plan.placements[i];
        // Strict order between neighbours proves both sorting and uniqueness: 3, 3 fails, and so
        // does 3, 7, 5.
        verifier(i == 0 || plan.placements[i - 1].fenetre.id < p.fenetre.id);
        verifier(ids.contains(p.fenetre.id) && !servies.contains(p.fenetre.id));
        // Deux règles de même identifiant partagent leurs origines : la dernière attribution l'emporte.
        verifier(!reglesDistinctes || plan.attributions.value(p.origine, -1) == p.fenetre.id);
    }
    // Attributions are checked on their own because one without a placement is accepted here. An
    // origin that was already satisfied must not be attributed again.
    for (auto it = plan.attributions.cbegin(); it != plan.attributions.cend(); ++it) {
        verifier(!satisfaites.contains(it.key()));
        verifier(ids.contains(it.value()) && !servies.contains(it.value()));
    }

    // Un écran présent ne répond qu'à un écran enregistré.
    if (disposition) {
        const auto paires = CorrespondanceEcrans::associer(disposition->ecrans, ecrans);
        verifier(paires.size() <= std::min(disposition->ecrans.size(), ecrans.size()));
    }

    // Les titres appariés une seule fois de chaque côté.
    QStringList attendus;
    QStringList titresPresents;
    for (const FenetrePresente &f : presentes)
        titresPresents.append(f.titre);
    if (disposition) {
        for (const FenetreEnregistree &f : disposition->fenetres)
            attendus.append(f.titre);
    }
    // Without a layout attendus is empty, so a single returned pair would fail the bounds check
    // below. Values index titresPresents, which has one entry per present window, hence the bound
    // on presentes.size().
    const auto paires = AssociationFenetres::associer(attendus, titresPresents, donnees.ConsumeBool());
    QSet<qsizetype> prisDeux;
    for (auto it = paires.cbegin(); it != paires.cend(); ++it) {
        verifier(it.key() >= 0 && it.key() < attendus.size() && it.value() >= 0 && it.value() < presentes.size());
        // Pairs 0 to 2 and 1 to 2 would fail on the second one, present title 2 being already
        // taken.
        verifier(!prisDeux.contains(it.value()));
        prisDeux.insert(it.value());
    }

    // Le jugement de chaque placement, comme le ferait le rangeur avec des cadres relus au hasard.
    SuiviRangement suivi;
    for (const Placement &p : plan.placements)
        suivi.noter(p, EtatPlacement::evaluer(p.cadre, rectangle(donnees)), plan);
    verifier(suivi.nombrePlacees() <= plan.placements.size());
    // The default -1 lies outside the drawn identifiers 0 to 24, so an origin unknown to the plan
    // fails. Unlike the check on placements, this one also applies when rules share an identifier.
    for (auto it = suivi.satisfaites.cbegin(); it != suivi.satisfaites.cend(); ++it)
        verifier(plan.attributions.value(it.key(), -1) == it.value());
    (void)suivi.issue(plan);

    // La liste des cases et la case d'un rang disent la même chose, sur des grilles de taille raisonnable.
    for (const RegleGrille &regle : regles) {
        // Counts can be enormous, and the full list of cells is built below, so larger grids are
        // left out to bound memory and time.
        if (ecrans.isEmpty() || regle.nombreDeCases() > 64)
            continue;
        const QRectF zone = Grille::zone(ecrans.first(), regle.margeHaut, {});
        const QList<QRectF> cases = Grille::cases(zone, regle.colonnes, regle.lignes);
        // The bound is inclusive on purpose: with six cells, ranks 0 to 5 must match the list and
        // rank 6 must give nothing. An empty list still tests rank 0.
        for (qsizetype rang = 0; rang <= cases.size(); ++rang) {
            const auto seule = Grille::caseDeRang(zone, regle.colonnes, regle.lignes, rang);
            verifier(rang == cases.size()
                         ? !seule
                         : (seule && memes(seule->x(), cases[rang].x()) && memes(seule->y(), cases[rang].y())));
        }
    }
    return 0;
}
