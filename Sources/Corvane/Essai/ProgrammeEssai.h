#pragma once

#include "Corvane/Socle/PortApplication.h"

#include <QObject>

#include <functional>
#include <memory>

namespace plateforme {
struct Systeme;
} // namespace plateforme

namespace corvane {

// Le programme que joue une vérification : les ports du système tout de suite, le programme assemblé et
// démarré seulement quand une étape le demande, une fois. Une étape qui ne le demande pas ne construit rien.
// Fil principal.
class ProgrammeEssai : public QObject
{
public:
    using Fabrique = std::function<std::unique_ptr<PortApplication>(const PortApplication::Parametres &)>;

    // Le système doit survivre au programme ; `fabrique` assemble et démarre le programme.
    ProgrammeEssai(plateforme::Systeme &systeme, Fabrique fabrique);
    ~ProgrammeEssai() override;

    plateforme::Systeme &systeme() const { return systeme_; }
    // Démarre le programme avec ces paramètres ; déjà démarré, le rend tel quel, sans les relire.
    PortApplication &demarrer(const PortApplication::Parametres &parametres);
    // Le programme démarré, ou rien.
    PortApplication *demarre() const { return application_.get(); }

private:
    plateforme::Systeme &systeme_;
    Fabrique fabrique_;
    std::unique_ptr<PortApplication> application_;
};

} // namespace corvane
