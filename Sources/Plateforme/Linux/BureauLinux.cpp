#include "Plateforme/Linux/BureauLinux.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

Bureau::InfosErreur indisponible()
{
    return Bureau::InfosErreur{BureauLinux::erreurIndisponible,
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
    QFile fichier(QDir(dossier_).filePath(domaine + u".json"_s));
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(fichier.readAll());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

} // namespace plateforme
