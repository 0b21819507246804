#pragma once

#include "Plateforme/Bureau.h"

namespace plateforme {

// Linux n'offre aucun moyen commun de lire ni de placer les icônes du bureau d'un autre programme : chaque appel
// répond que le bureau ne traite pas la demande, ce qu'aucun nouvel essai ne changera. Les domaines de préférences
// qui disent comment le bureau se range sont ceux de l'autre système : ils n'existent pas ici, et rien n'est lu du
// disque pour le dire.
class BureauLinux final : public Bureau
{
public:
    // Événement non traité : ce bureau ne sait ni lire ni placer ses icônes.
    static constexpr int erreurNonProposee = -1708;

    std::variant<Lecture, InfosErreur> lire() override;
    std::variant<int, InfosErreur> placer(const QStringList &noms, const QList<qint32> &x,
                                          const QList<qint32> &y) override;
    // Toujours vide.
    QVariantMap preferences(const QString &domaine) const override;
};

} // namespace plateforme
