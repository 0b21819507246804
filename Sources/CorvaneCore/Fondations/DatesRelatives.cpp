/*
 * Turns the gap between two moments into a short localised phrase through ICU. A local helper
 * reduces the gap to one unit and a signed count, trying calendar months first, then fixed lengths
 * in seconds. The formatter gets that pair and the locale's language, and a failure reported by
 * ICU ends in an empty string.
 */
#include "CorvaneCore/Fondations/DatesRelatives.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <QTimeZone>

namespace corvane::DatesRelatives {

namespace {

struct Ecart
{
    qint64 valeur = 0;
    URelativeDateTimeUnit unite = UDAT_REL_UNIT_SECOND;
};

// Compté du plus tôt au plus tard, en UTC, puis signé : négatif pour le passé.
Ecart ecart(const QDateTime &date, const QDateTime &maintenant)
{
    const bool passe = date <= maintenant;
    const QDateTime debut = (passe ? date : maintenant).toUTC();
    const QDateTime fin = (passe ? maintenant : date).toUTC();
    const qint64 signe = passe ? -1 : 1;

    // Les années et les mois entiers du calendrier, une date d'arrivée plus tôt dans le mois en retirant un.
    qint64 mois = qint64(fin.date().year() - debut.date().year()) * 12 + (fin.date().month() - debut.date().month());
    // From 31 January to 1 March the month numbers differ by 2, but 31 January plus 2 months is 31
    // March, past the end, so 1 month is kept.
    if (mois > 0 && debut.addMonths(int(mois)) > fin)
        --mois;
    if (mois >= 12)
        return {signe * (mois / 12), UDAT_REL_UNIT_YEAR};
    if (mois > 0)
        return {signe * mois, UDAT_REL_UNIT_MONTH};
    // Reached when less than a whole month separates the two; division truncates, so 10 days gives
    // 1 week.
    const qint64 secondes = debut.secsTo(fin);
    if (secondes >= 7 * 86'400)
        return {signe * (secondes / (7 * 86'400)), UDAT_REL_UNIT_WEEK};
    if (secondes >= 86'400)
        return {signe * (secondes / 86'400), UDAT_REL_UNIT_DAY};
    if (secondes >= 3'600)
        return {signe * (secondes / 3'600), UDAT_REL_UNIT_HOUR};
    if (secondes >= 60)
        return {signe * (secondes / 60), UDAT_REL_UNIT_MINUTE};
    return {signe * secondes, UDAT_REL_UNIT_SECOND};
}

} // namespace

QString format(const QDateTime &date, const QDateTime &maintenant, const QLocale &locale)
{
    const Ecart e = ecart(date, maintenant);
    UErrorCode statut = U_ZERO_ERROR;
    // The same status goes through the ICU calls, so an error in the language tag still reaches
    // the last test.
    const icu::Locale langue = icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), statut);
    icu::RelativeDateTimeFormatter formateur(langue, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, statut);
    icu::UnicodeString texte;
    if (U_SUCCESS(statut))
        formateur.formatNumeric(double(e.valeur), e.unite, texte, statut);
    if (U_FAILURE(statut))
        return QString();
    return QString(reinterpret_cast<const QChar *>(texte.getBuffer()), texte.length());
}

} // namespace corvane::DatesRelatives
