/*
 * Answers the machine identity interface from two public optional fields that a test may overwrite
 * at any moment; emptying one makes its getter return nullopt.
 */
#pragma once

#include "Plateforme/IdentiteMachine.h"

namespace plateforme {

// Une machine imaginaire, dont l'essai règle l'identité.
class IdentiteMachineSimulee final : public IdentiteMachine
{
public:
    std::optional<QString> identifiant = QStringLiteral("0123456789abcdef0123456789abcdef");
    std::optional<QString> nomMachine = QStringLiteral("poste-de-lea");

    std::optional<QString> materiel() const override { return identifiant; }
    std::optional<QString> nom() const override { return nomMachine; }
};

} // namespace plateforme
