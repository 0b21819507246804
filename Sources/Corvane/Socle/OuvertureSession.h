#pragma once

#include "Plateforme/Session.h"

namespace corvane {

// L'interrupteur « ouvrir à l'ouverture de session » : inscrit ou retire le programme.
class OuvertureSession
{
public:
    explicit OuvertureSession(plateforme::Session &session);

    // Lève l'erreur du système telle quelle ; l'appelant la montre.
    void regler(bool actif);

private:
    plateforme::Session &session_;
};

} // namespace corvane
