/*
 * Turns Finder and window manager preferences into the few facts that decide whether icons can be
 * placed, and supplies the AppleScript source that reads and moves them. The arrangement returned
 * by the script's reading handler comes back into `lire` next to the two preference maps. Each
 * preference is checked for its type first, so one of an unexpected type counts as absent. Nothing
 * here runs the script or keeps state between calls.
 */
#include "CorvaneCore/Fenetres/EtatBureauFinder.h"

#include "CorvaneCore/Fondations/Texte.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QVariantMap dictionnaire(const QVariant &valeur)
{
    if (valeur.typeId() == QMetaType::QVariantMap)
        return valeur.toMap();
    return {};
}

std::optional<QString> texte(const QVariant &valeur)
{
    if (valeur.typeId() == QMetaType::QString)
        return valeur.toString();
    return std::nullopt;
}

} // namespace

bool EtatBureauFinder::arrangementLibre(QStringView arrangement)
{
    const QString minuscules = arrangement.toString().toLower();
    return minuscules == u"not arranged"_s || minuscules == u"snap to grid"_s;
}

bool EtatBureauFinder::rangementLibre(QStringView rangement)
{
    const QString minuscules = rangement.toString().toLower();
    return minuscules == u"none"_s || minuscules == u"grid"_s;
}

std::optional<bool> EtatBureauFinder::booleen(const QVariant &valeur)
{
    switch (valeur.typeId()) {
    case QMetaType::Bool:
        return valeur.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return valeur.toLongLong() != 0 || valeur.toULongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return valeur.toDouble() != 0;
    case QMetaType::QString: {
        const QString mot = valeur.toString().toLower();
        if (mot == u"1"_s || mot == u"true"_s || mot == u"yes"_s)
            return true;
        if (mot == u"0"_s || mot == u"false"_s || mot == u"no"_s)
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

EtatBureauFinder EtatBureauFinder::lire(const QVariantMap &finder, const QVariantMap &gestionnaireFenetres,
                                        const QString &arrangement)
{
    EtatBureauFinder etat;
    const QVariantMap reglagesBureau = dictionnaire(finder.value(u"DesktopViewSettings"_s));

    // A missing `GroupBy` leaves `piles` at false, and so does « None » with spaces around it.
    if (const std::optional<QString> groupe = texte(reglagesBureau.value(u"GroupBy"_s))) {
        const QString rogne = Texte::rogner(*groupe);
        etat.piles = !rogne.isEmpty() && rogne.toLower() != u"none"_s;
    }

    // The script's answer wins over the preferences, which are read only when it is blank. With «
    // Snap to Grid », the sort stays unset even if `arrangeBy` says « name ».
    const QString rangementLu = Texte::rogner(arrangement);
    if (!rangementLu.isEmpty()) {
        if (!arrangementLibre(rangementLu))
            etat.triImpose = rangementLu;
    } else {
        const QVariantMap vueIcones = dictionnaire(reglagesBureau.value(u"IconViewSettings"_s));
        const std::optional<QString> rangement = texte(vueIcones.value(u"arrangeBy"_s));
        if (rangement && !rangement->isEmpty() && !rangementLibre(*rangement))
            etat.triImpose = *rangement;
    }

    // The manager's switch chooses which key counts; the other is ignored. With `GloballyEnabled`
    // and `StandardHideDesktopIcons` at 1 and no `HideDesktop`, `masque` is false.
    const bool gestionnaireActif = booleen(gestionnaireFenetres.value(u"GloballyEnabled"_s)).value_or(false);
    const QString cleMasque = gestionnaireActif ? u"HideDesktop"_s : u"StandardHideDesktopIcons"_s;
    const bool masque = booleen(gestionnaireFenetres.value(cleMasque)).value_or(false);
    // Absent means the desktop is drawn, so only a value that reads as false, such as 0 or « no »,
    // hides it.
    const bool sansBureau = !booleen(finder.value(u"CreateDesktop"_s)).value_or(true);
    etat.iconesMasquees = masque || sansBureau;
    return etat;
}

namespace ScriptsFinder {

QString lecture()
{
    // The five lists are parallel: rank n must describe the same item in each. Only the
    // arrangement sits in a `try`, so its failure still returns the items, while a failure on a
    // list fails the whole read.
    return uR"(on lire()
	tell application "Finder"
		set lesNoms to name of every item of desktop
		set lesPositions to desktop position of every item of desktop
		set lesGenres to kind of every item of desktop
		set lesDates to modification date of every item of desktop
		set lesNatures to class of every item of desktop
		try
			set leRangement to (arrangement of icon view options of window of desktop) as text
		on error
			set leRangement to ""
		end try
	end tell
	return {lesNoms, lesPositions, lesGenres, lesDates, lesNatures, leRangement}
end lire)"_s;
}

QString placement()
{
    // Each move has its own `try`, so an item that cannot be moved is left uncounted and the rest
    // still move. The listed error numbers are raised again to stop the loop. `lesX` and `lesY`
    // must be at least as long as `lesNoms`, since they are read outside the `try`.
    return uR"(on placer(lesNoms, lesX, lesY)
	set leCompte to 0
	repeat with leRang from 1 to (count of lesNoms)
		set leNom to item leRang of lesNoms
		set leX to item leRang of lesX
		set leY to item leRang of lesY
		try
			tell application "Finder" to set desktop position of item leNom of desktop to {leX, leY}
			set leCompte to leCompte + 1
		on error leMessage number leNumero
			if leNumero is in {-1743, -1744, -1712, -600, -609} then error leMessage number leNumero
		end try
	end repeat
	return leCompte
end placer)"_s;
}

QString tous()
{
    return lecture() + u"\n\n"_s + placement();
}

} // namespace ScriptsFinder

} // namespace corvane
