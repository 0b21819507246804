/*
 * Turns what plateforme::Bureau returns into typed values: an icon reading, a count of placed
 * icons, the desktop state and a grid step. Reading and placing give back a variant that holds
 * either the result or an Erreur, sorted by kind from the numeric code. The arrangement text that
 * comes with a reading is the argument etat expects, so a caller reads first and asks for the
 * state afterwards. Preferences take a separate path that reports no error: an absent key is left
 * out, and the grid step falls back to default numbers.
 */
#include "Corvane/Fenetres/FinderBureau.h"

#include <QPointF>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace corvane {

const QSet<int> FinderBureau::codesIndisponible{-600, -609, -1712};
const QSet<int> FinderBureau::codesAutorisation{-1743, -1744};
const QSet<int> FinderBureau::codesNonPropose{-1708};

FinderBureau::FinderBureau(plateforme::Bureau &bureau)
    : bureau_(bureau)
{}

FinderBureau::Erreur FinderBureau::erreur(const plateforme::Bureau::InfosErreur &infos)
{
    // A missing number becomes -1703, which is in none of the three sets and so ends as
    // echec(-1703). The sets share no code, so the order of the tests does not matter: -1743 gives
    // autorisationRefusee, -600 gives finderIndisponible.
    const int numero = infos.numero.value_or(codeInconnu);
    if (codesAutorisation.contains(numero))
        return Erreur::autorisationRefusee();
    if (codesIndisponible.contains(numero))
        return Erreur::finderIndisponible();
    if (codesNonPropose.contains(numero))
        return Erreur::nonPropose();
    return Erreur::echec(numero);
}

std::optional<FinderBureau::Lecture> FinderBureau::decoderLecture(const plateforme::Bureau::Lecture &reponse)
{
    // Une seule position mal formée refuse toute la lecture : les listes n'auraient plus la même longueur.
    QList<QPointF> positions;
    positions.reserve(reponse.positions.size());
    for (const QList<double> &position : reponse.positions)
        if (position.size() == 2)
            positions.append(QPointF(position[0], position[1]));
    QList<bool> disques;
    disques.reserve(reponse.classes.size());
    // One flag is added per class code, true when the code is "cdis", so this list stays parallel
    // to the names.
    for (const plateforme::CodeAE classe : reponse.classes)
        disques.append(classe == plateforme::codeAE("cdis"));
    std::optional<QList<IconeBureau>> icones =
        IconeBureau::assembler(reponse.noms, positions, reponse.genres, reponse.dates, disques);
    if (!icones)
        return std::nullopt;
    return Lecture{std::move(*icones), reponse.arrangement};
}

std::variant<FinderBureau::Lecture, FinderBureau::Erreur> FinderBureau::lire()
{
    auto reponse = bureau_.lire();
    if (const auto *infos = std::get_if<plateforme::Bureau::InfosErreur>(&reponse))
        return erreur(*infos);
    std::optional<Lecture> lecture = decoderLecture(std::get<plateforme::Bureau::Lecture>(reponse));
    // A malformed reply is reported like a failure that came without a number, with code -1703.
    if (!lecture)
        return Erreur::echec(codeInconnu);
    return std::move(*lecture);
}

std::optional<qint32> FinderBureau::coordonnee(double valeur)
{
    // NaN must be stopped here: both range comparisons below are false for it, so it would reach
    // the integer cast, which is undefined for such a value.
    if (!std::isfinite(valeur))
        return std::nullopt;
    // std::round arrondit les moitiés loin de zéro.
    const double arrondi = std::round(valeur);
    // The range is tested after rounding, because rounding can cross the limit: 2147483647.4
    // becomes 2147483647 and passes, while 2147483647.5 becomes 2147483648 and is refused.
    if (arrondi < double(std::numeric_limits<qint32>::min()) || arrondi > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint32(arrondi);
}

std::variant<int, FinderBureau::Erreur> FinderBureau::placer(const QList<PlaceIcone> &places)
{
    // Three parallel lists: index i in each describes the same icon. They are appended to
    // together, once both coordinates are known to be valid.
    QStringList noms;
    QList<qint32> x;
    QList<qint32> y;
    for (const PlaceIcone &place : places) {
        const std::optional<qint32> px = coordonnee(place.position.x());
        const std::optional<qint32> py = coordonnee(place.position.y());
        // Une place qu'aucun entier ne dit n'est pas envoyée : l'icône compte comme non placée.
        if (!px || !py)
            continue;
        noms.append(place.nom);
        x.append(*px);
        y.append(*py);
    }
    // With nothing to send, the answer is 0 without a call to the desktop, so no error can come
    // from it.
    if (noms.isEmpty())
        return 0;
    auto reponse = bureau_.placer(noms, x, y);
    if (const auto *infos = std::get_if<plateforme::Bureau::InfosErreur>(&reponse))
        return erreur(*infos);
    return std::get<int>(reponse);
}

QVariantMap FinderBureau::lirePreferences(const QString &domaine, const QStringList &cles) const
{
    const QVariantMap tout = bureau_.preferences(domaine);
    QVariantMap choisies;
    for (const QString &cle : cles) {
        const auto trouvee = tout.constFind(cle);
        // A key that is present but holds an invalid QVariant is treated as absent.
        if (trouvee != tout.cend() && trouvee->isValid())
            choisies.insert(cle, *trouvee);
    }
    return choisies;
}

EtatBureauFinder FinderBureau::etat(const QString &arrangement) const
{
    const QVariantMap finder = lirePreferences(u"com.apple.finder"_s, {u"DesktopViewSettings"_s, u"CreateDesktop"_s});
    const QVariantMap gestionnaire = lirePreferences(
        u"com.apple.WindowManager"_s, {u"GloballyEnabled"_s, u"HideDesktop"_s, u"StandardHideDesktopIcons"_s});
    return EtatBureauFinder::lire(finder, gestionnaire, arrangement);
}

namespace {

// Un nombre des préférences ; la valeur par défaut pour une absence ou tout ce qui n'est pas un nombre.
double nombre(const QVariantMap &reglages, const QString &cle, double parDefaut)
{
    const QVariant valeur = reglages.value(cle);
    switch (valeur.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return valeur.toDouble();
    default:
        return parDefaut;
    }
}

} // namespace

PasGrille FinderBureau::pasParDefaut() const
{
    const QVariantMap finder = lirePreferences(u"com.apple.finder"_s, {u"DesktopViewSettings"_s});
    const QVariant vue = finder.value(u"DesktopViewSettings"_s);
    QVariantMap icones;
    // Both levels must really be maps. Otherwise icones stays empty and calcule receives 64, 54
    // and 12. The defaults apply value by value: if just iconSize is set, to 80, it receives 80,
    // 54 and 12.
    if (vue.typeId() == QMetaType::QVariantMap) {
        const QVariant reglages = vue.toMap().value(u"IconViewSettings"_s);
        if (reglages.typeId() == QMetaType::QVariantMap)
            icones = reglages.toMap();
    }
    return PasGrille::calcule(nombre(icones, u"iconSize"_s, 64), nombre(icones, u"gridSpacing"_s, 54),
                              nombre(icones, u"textSize"_s, 12));
}

} // namespace corvane
