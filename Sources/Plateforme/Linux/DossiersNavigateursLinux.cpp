/*
 * Chooses the folder from which Chrome's data is read on Linux, and the name shown with it. Both
 * answers rest on the same test of the two folders, so Chromium's path goes with Chromium's name
 * when it stands in for Chrome.
 */
#include "Plateforme/Linux/DossiersNavigateursLinux.h"

#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace plateforme {

DossiersNavigateursLinux::DossiersNavigateursLinux(QString chrome, QString chromium)
    : chrome_(std::move(chrome))
    , chromium_(std::move(chromium))
{}

QString DossiersNavigateursLinux::chromeParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/google-chrome"_s;
}

QString DossiersNavigateursLinux::chromiumParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/chromium"_s;
}

// Chrome wins when both folders exist. With neither present the result is false, so dossier()
// returns Chrome's path even though nothing is there.
bool DossiersNavigateursLinux::chromium() const
{
    // Revu à chaque lecture : un navigateur installé en cours de route est lu à la suivante.
    return !QFileInfo(chrome_).isDir() && QFileInfo(chromium_).isDir();
}

QString DossiersNavigateursLinux::dossier(corvane::Navigateur navigateur) const
{
    switch (navigateur) {
    case corvane::Navigateur::chrome:
        return chromium() ? chromium_ : chrome_;
    case corvane::Navigateur::safari:
        break; // Aucun dossier ici : il se lit absent.
    }
    return QString();
}

QString DossiersNavigateursLinux::nom(corvane::Navigateur navigateur) const
{
    if (navigateur == corvane::Navigateur::chrome && chromium())
        return u"Chromium"_s;
    // Reached for Safari too, which keeps its usual name although it has no folder.
    return corvane::Navigateurs::nom(navigateur);
}

bool DossiersNavigateursLinux::surCeSysteme(corvane::Navigateur navigateur) const
{
    return navigateur != corvane::Navigateur::safari;
}

} // namespace plateforme
