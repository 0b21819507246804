#pragma once

#include "Plateforme/DossiersNavigateurs.h"

namespace plateforme {

// Chrome garde ses données dans le dossier de configuration de l'utilisateur (« ~/.config/google-chrome ») ;
// Chromium, celui de Debian, dans « ~/.config/chromium », aux mêmes formats : il se lit là où Chrome n'a pas de
// dossier. Safari n'existe pas sous Linux : sans dossier, il se lit absent, et ce système ne le montre pas.
class DossiersNavigateursLinux final : public DossiersNavigateurs
{
public:
    explicit DossiersNavigateursLinux(QString chrome = chromeParDefaut(), QString chromium = chromiumParDefaut());

    // $XDG_CONFIG_HOME/google-chrome (~/.config/google-chrome par défaut).
    static QString chromeParDefaut();
    // $XDG_CONFIG_HOME/chromium.
    static QString chromiumParDefaut();

    QString dossier(corvane::Navigateur navigateur) const override;
    QString nom(corvane::Navigateur navigateur) const override;
    bool surCeSysteme(corvane::Navigateur navigateur) const override;

private:
    // Chromium quand Chrome n'a pas de dossier et que Chromium en a un.
    bool chromium() const;

    QString chrome_;
    QString chromium_;
};

} // namespace plateforme
