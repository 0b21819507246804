#pragma once

#include "Plateforme/Session.h"

#include <optional>

namespace plateforme {

// Une session réglée à la main par les essais.
class SessionSimulee final : public Session
{
public:
    bool lanceCommeElement = false;
    QString utilisateur = QStringLiteral("essai");
    QList<Connexion> enregistrees;
    bool inscrit = false;
    // Posé, chaque réglage de l'élément de session échoue avec ce message (std::runtime_error).
    std::optional<QString> refusReglage;
    // Les réglages demandés, dans l'ordre, réussis ou non.
    QList<bool> reglagesDemandes;

    bool lanceCommeElementDeSession() const override { return lanceCommeElement; }
    QString nomUtilisateur() const override { return utilisateur; }
    QList<Connexion> connexions() const override { return enregistrees; }
    void reglerElementDeSession(bool inscrire) override;
    bool elementDeSessionInscrit() const override { return inscrit; }
};

} // namespace plateforme
