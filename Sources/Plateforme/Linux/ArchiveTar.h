#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace plateforme::ArchiveTar {

struct Limites
{
    // Somme des tailles des fichiers extraits.
    qint64 tailleMax = qint64(1) << 30;
    int entreesMax = 20000;
};

struct Echec
{
    // Vrai quand l'archive se lit mais demande ce qu'on ne fait pas : chemin absolu ou avec « .. », lien qui
    // sort du dossier, lien physique, périphérique, entrée en double, tailles au-delà des limites.
    bool dangereuse = false;
    QString detail;
};

// Extrait une archive tar (ustar) dans `dossier`, qui existe et doit être vide. Rien ne s'écrit hors du dossier :
// aucun chemin ne traverse un lien, un lien symbolique ne porte ni chemin absolu ni « .. ». Les fichiers
// gardent le seul droit d'exécution. `progression` reçoit la part de l'archive lue, de 0 à 1 ; `arret` levé,
// l'extraction s'arrête au fichier suivant. Rien en cas de réussite. Sur n'importe quel fil.
std::optional<Echec> extraire(const QString &archive, const QString &dossier, const Limites &limites,
                              const std::function<void(double)> &progression = {},
                              const std::atomic_bool *arret = nullptr);

} // namespace plateforme::ArchiveTar
