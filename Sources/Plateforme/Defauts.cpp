/*
 * Narrows the variant returned by the virtual valeur to the one type each reader expects. The
 * typed readers share typee, so a missing key and a value of another type both come back as
 * nothing.
 */
#include "Plateforme/Defauts.h"

namespace plateforme {

namespace {

template <typename T>
std::optional<T> typee(const std::optional<ValeurDefaut> &valeur)
{
    if (!valeur)
        return std::nullopt;
    // No conversion takes place: a stored QString "true" read through booleen gives nothing.
    if (const T *trouvee = std::get_if<T>(&*valeur))
        return *trouvee;
    return std::nullopt;
}

} // namespace

std::optional<bool> Defauts::booleen(QStringView cle) const
{
    return typee<bool>(valeur(cle));
}

std::optional<QString> Defauts::texte(QStringView cle) const
{
    return typee<QString>(valeur(cle));
}

std::optional<QStringList> Defauts::textes(QStringView cle) const
{
    return typee<QStringList>(valeur(cle));
}

std::optional<QByteArray> Defauts::donnees(QStringView cle) const
{
    return typee<QByteArray>(valeur(cle));
}

} // namespace plateforme
