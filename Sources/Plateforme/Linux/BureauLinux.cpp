#include "Plateforme/Linux/BureauLinux.h"

#include "CorvaneCore/Lecture/Lecture.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Quelques réglages d'un domaine : bien au-delà de ce qu'un fichier honnête contient.
constexpr qint64 tailleMaxPreferences = 1024 * 1024;

Bureau::InfosErreur indisponible()
{
    return Bureau::InfosErreur{BureauLinux::erreurNonProposee,
                               u"les icônes du bureau ne se lisent ni ne se placent sous Linux"_s};
}

} // namespace

BureauLinux::BureauLinux(QString dossier)
    : dossier_(std::move(dossier))
{}

QString BureauLinux::dossierParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

std::variant<Bureau::Lecture, Bureau::InfosErreur> BureauLinux::lire()
{
    return indisponible();
}

std::variant<int, Bureau::InfosErreur> BureauLinux::placer(const QStringList &, const QList<qint32> &,
                                                           const QList<qint32> &)
{
    return indisponible();
}

QVariantMap BureauLinux::preferences(const QString &domaine) const
{
    // Les domaines sont des noms à points fixés par le programme : jamais un chemin.
    if (domaine.isEmpty() || domaine.startsWith(u'.') || domaine.contains(u'/'))
        return {};
    // Un autre programme peut mettre un tube ou un fichier démesuré à la place : il ne nous retient pas.
    const corvane::Lecture<QByteArray> octets =
        corvane::LecteurFichiers::lire(QDir(dossier_).filePath(domaine + u".json"_s), tailleMaxPreferences);
    const auto *lus = std::get_if<QByteArray>(&octets);
    if (!lus)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*lus);
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

} // namespace plateforme
