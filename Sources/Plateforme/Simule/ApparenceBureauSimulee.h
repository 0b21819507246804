#pragma once

#include "Plateforme/ApparenceBureau.h"

namespace plateforme {

// Une préférence réglée à la main par les essais.
class ApparenceBureauSimulee final : public ApparenceBureau
{
public:
    Preference preference() const override { return preference_; }

    // Prévient comme le bureau, seulement quand la préférence change.
    void changer(Preference preference)
    {
        if (preference == preference_)
            return;
        preference_ = preference;
        Q_EMIT changee();
    }

private:
    Preference preference_ = Preference::aucune;
};

} // namespace plateforme
