#pragma once

#include "Plateforme/DossiersNavigateurs.h"

namespace plateforme {

// Chrome garde ses données dans le dossier de configuration de l'utilisateur
// (« ~/.config/google-chrome ») ; Safari dans « ~/Library/Safari », qui n'existe pas sous Linux :
// Safari s'y lit absent.
class DossiersNavigateursLinux final : public DossiersNavigateurs
{
public:
    explicit DossiersNavigateursLinux(QString chrome = chromeParDefaut(), QString safari = safariParDefaut());

    // $XDG_CONFIG_HOME/google-chrome (~/.config/google-chrome par défaut).
    static QString chromeParDefaut();
    static QString safariParDefaut();

    QString dossier(corvane::Navigateur navigateur) const override;

private:
    QString chrome_;
    QString safari_;
};

} // namespace plateforme
