#pragma once

#include "Plateforme/Bureau.h"

namespace plateforme {

// Linux n'offre aucun moyen commun de lire ni de placer les icônes du bureau d'un autre programme : chaque appel
// répond que le bureau ne traite pas la demande, ce qu'aucun nouvel essai ne changera. Les préférences des domaines
// sont des fichiers JSON, un par domaine (« <domaine>.json »), dans le dossier du programme.
class BureauLinux final : public Bureau
{
public:
    // Événement non traité : ce bureau ne sait ni lire ni placer ses icônes.
    static constexpr int erreurNonProposee = -1708;

    explicit BureauLinux(QString dossier);

    // Le dossier de configuration du programme.
    static QString dossierParDefaut();

    std::variant<Lecture, InfosErreur> lire() override;
    std::variant<int, InfosErreur> placer(const QStringList &noms, const QList<qint32> &x,
                                          const QList<qint32> &y) override;
    // Un fichier absent, illisible ou qui ne tient pas un objet JSON donne un domaine vide.
    QVariantMap preferences(const QString &domaine) const override;

private:
    QString dossier_;
};

} // namespace plateforme
