#pragma once

#include "Plateforme/Horloge.h"
#include "Plateforme/Session.h"

#include <optional>

namespace corvane {

// Comment ce lancement s'est fait, et depuis quand l'utilisateur a ouvert sa session : le
// démarrage s'en sert pour décider de rouvrir les applications d'un espace de travail.
class DemarrageSession
{
public:
    DemarrageSession(const plateforme::Session &session, const plateforme::Horloge &horloge);

    // Le système a lancé le programme comme élément d'ouverture de session.
    bool lanceCommeElementDeSession() const;
    // Secondes écoulées depuis la dernière ouverture de session de l'utilisateur courant à la
    // console (à la seconde entière près de l'ouverture) ; rien sans un tel enregistrement.
    std::optional<double> depuisOuvertureDeSession() const;

private:
    const plateforme::Session &session_;
    const plateforme::Horloge &horloge_;
};

} // namespace corvane
