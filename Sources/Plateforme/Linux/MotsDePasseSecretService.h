#pragma once

#include "Plateforme/MotsDePasse.h"

namespace plateforme {

// Le trousseau de la session : le service de secrets du bureau (ou le portefeuille KDE), par
// QtKeychain. Sans service qui réponde, chaque appel rend un statut d'échec ; jamais de copie
// des secrets dans un fichier en clair.
//
// QtKeychain ne travaille qu'en tâches asynchrones servies par une boucle d'événements. Les
// appels restent synchrones, comme le trousseau qu'attendent les composants : chaque tâche
// tourne sur un fil à elle, et l'appelant attend sa fin sans faire tourner sa propre boucle,
// si bien que rien d'autre ne s'exécute chez lui pendant l'attente. L'attente dure tant que le
// service n'a pas répondu (une demande de déverrouillage comprise), comme sur le système d'origine.
//
// Le libellé n'est pas repris : QtKeychain nomme lui-même l'élément (« compte@service »).
class MotsDePasseSecretService final : public MotsDePasse
{
public:
    [[nodiscard]] Lecture lire(const Requete &requete) override;
    [[nodiscard]] qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) override;
    [[nodiscard]] qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) override;
    [[nodiscard]] qint32 supprimer(const Requete &requete) override;
};

} // namespace plateforme
