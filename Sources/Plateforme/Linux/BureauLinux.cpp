/*
 * Refuses both reading and placing icons with the same error, built in one place so that code and
 * text agree. The arguments are ignored, and preferences returns an empty map rather than an
 * error.
 */
#include "Plateforme/Linux/BureauLinux.h"

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

Bureau::InfosErreur indisponible()
{
    return Bureau::InfosErreur{BureauLinux::erreurNonProposee,
                               u"les icônes du bureau ne se lisent ni ne se placent sous Linux"_s};
}

} // namespace

std::variant<Bureau::Lecture, Bureau::InfosErreur> BureauLinux::lire()
{
    return indisponible();
}

std::variant<int, Bureau::InfosErreur> BureauLinux::placer(const QStringList &, const QList<qint32> &,
                                                           const QList<qint32> &)
{
    return indisponible();
}

QVariantMap BureauLinux::preferences(const QString &) const
{
    return {};
}

} // namespace plateforme
