#pragma once

#include "Plateforme/ApplisOuvertes.h"

namespace plateforme {

// Des applications en mémoire. Quitter et forcer ne sont que notés, et les arrêts demandés ne changent pas
// la liste : l'essai la change lui-même quand il veut qu'une application soit partie.
class ApplisOuvertesSimulees final : public ApplisOuvertes
{
public:
    QList<AppliOuverte> applis;
    qint64 pid = 1000;
    QString gestionnaire;
    // Le bureau refuse alors de demander la fermeture ou d'envoyer le signal.
    bool refuser = false;

    QList<qint64> quittees;
    QList<qint64> forcees;
    // Lectures de la liste, pour vérifier qu'elle n'est lue que quand il le faut.
    mutable int lectures = 0;

    QList<AppliOuverte> lister() const override;
    qint64 pidCourant() const override { return pid; }
    QString gestionnaireDossiers() const override { return gestionnaire; }
    [[nodiscard]] bool quitter(qint64 pid) override;
    [[nodiscard]] bool forcer(qint64 pid) override;
};

} // namespace plateforme
