#pragma once

#include <QObject>

namespace plateforme {

// Ce que le bureau préfère, clair ou sombre, et quand il change d'avis. Fil principal.
class ApparenceBureau : public QObject
{
    Q_OBJECT

public:
    enum class Preference
    {
        // Le bureau ne dit rien : c'est à la palette d'en décider.
        aucune,
        claire,
        sombre,
    };

    using QObject::QObject;

    // La dernière préférence connue ; aucune tant que le bureau n'a pas répondu.
    virtual Preference preference() const = 0;

Q_SIGNALS:
    // Sur le fil principal, quand la préférence change.
    void changee();
};

} // namespace plateforme
