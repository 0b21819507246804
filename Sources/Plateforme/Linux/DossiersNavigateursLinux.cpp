#include "Plateforme/Linux/DossiersNavigateursLinux.h"

#include <QDir>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

DossiersNavigateursLinux::DossiersNavigateursLinux(QString chrome, QString safari)
    : chrome_(std::move(chrome))
    , safari_(std::move(safari))
{}

QString DossiersNavigateursLinux::chromeParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/google-chrome"_s;
}

QString DossiersNavigateursLinux::safariParDefaut()
{
    return QDir::homePath() + u"/Library/Safari"_s;
}

QString DossiersNavigateursLinux::dossier(corvane::Navigateur navigateur) const
{
    switch (navigateur) {
    case corvane::Navigateur::chrome:
        return chrome_;
    case corvane::Navigateur::safari:
        return safari_;
    }
    return QString();
}

} // namespace plateforme
