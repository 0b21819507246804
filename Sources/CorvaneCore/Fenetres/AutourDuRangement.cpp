/*
 * Pure decisions around a window arrangement: whether there was input during it, how long to wait
 * for the screens, whether to reopen applications or register at login, and how application
 * versions are read and ordered. Durations, flags and text come in as arguments and no state is
 * kept between calls. Versions are parsed into integer parts, which the comparison then walks from
 * left to right.
 */
#include "CorvaneCore/Fenetres/AutourDuRangement.h"

#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>

namespace corvane {

namespace ActiviteUtilisateur {

bool depuisLeDebut(std::chrono::nanoseconds inactivite, std::chrono::nanoseconds ecoule)
{
    // With 10 s elapsed the limit is 9 s: input 3 s ago counts as activity, input 9.5 s ago does
    // not.
    return inactivite < ecoule - battement;
}

} // namespace ActiviteUtilisateur

namespace CalmeEcrans {

std::optional<std::chrono::nanoseconds> resteAAttendre(std::chrono::nanoseconds depuisDernierChangement,
                                                       std::chrono::nanoseconds depuisDebut)
{
    // The nearer deadline wins: 0.5 s after a change but 14 s after the start, min(1.5 s, 1 s)
    // leaves 1 s, so screens that keep changing cannot postpone the end.
    const std::chrono::nanoseconds reste = std::min(calme - depuisDernierChangement, attenteMax - depuisDebut);
    if (reste > std::chrono::nanoseconds::zero())
        return reste;
    return std::nullopt;
}

} // namespace CalmeEcrans

namespace OuvertureDeSession {

bool rouvrirApplis(bool lanceCommeElementDeSession, std::optional<double> depuisOuvertureDeSession)
{
    if (lanceCommeElementDeSession)
        return true;
    return depuisOuvertureDeSession && *depuisOuvertureDeSession >= 0 && *depuisOuvertureDeSession < fenetre;
}

} // namespace OuvertureDeSession

namespace Accueil {

bool inscrireALaSession(bool coche, bool dejaActive, bool aApprouver)
{
    return coche && !dejaActive && !aApprouver;
}

} // namespace Accueil

std::optional<VersionAppli> VersionAppli::lire(QStringView texte)
{
    VersionAppli version;
    for (const QStringView morceau : texte.split(u'.', Qt::SkipEmptyParts)) {
        // Les nombres de tête, au sens Unicode ; seuls les chiffres ASCII se lisent ensuite.
        qsizetype fin = 0;
        while (fin < morceau.size()) {
            const char32_t c = Texte::premierPoint(morceau.sliced(fin));
            if (!Texte::estNombre(c))
                break;
            // Characters outside the basic plane take two UTF-16 units; advancing by one would
            // land in the middle of a pair.
            fin += QChar::requiresSurrogates(c) ? 2 : 1;
        }
        const QStringView chiffres = morceau.first(fin);
        const bool ascii = !chiffres.isEmpty() && std::all_of(chiffres.begin(), chiffres.end(),
                                                              [](QChar c) { return c >= u'0' && c <= u'9'; });
        bool lu = false;
        // `lu` stays false for a non-ASCII or empty run and is also false on overflow, so the
        // single test below rejects the whole version in each case.
        const qint64 nombre = ascii ? chiffres.toLongLong(&lu) : 0;
        if (!lu)
            return std::nullopt;
        version.morceaux.append(nombre);
    }
    if (version.morceaux.isEmpty())
        return std::nullopt;
    return version;
}

VersionAppli VersionAppli::telegramRestaureFenetres()
{
    return VersionAppli{{7, 3}};
}

std::strong_ordering operator<=>(const VersionAppli &a, const VersionAppli &b)
{
    const qsizetype parties = std::max(a.morceaux.size(), b.morceaux.size());
    for (qsizetype i = 0; i < parties; ++i) {
        // `value` returns 0 past the end of the shorter list, and parts compare as numbers: 10.0
        // against 7.3 is settled at 10 > 7.
        const qint64 x = a.morceaux.value(i, 0);
        const qint64 y = b.morceaux.value(i, 0);
        if (x != y)
            return x <=> y;
    }
    return std::strong_ordering::equal;
}

} // namespace corvane
