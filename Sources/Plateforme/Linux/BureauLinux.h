#pragma once

#include "Plateforme/Bureau.h"

namespace plateforme {

// Linux n'offre aucun moyen commun de lire ni de placer les icônes du bureau d'un autre programme : chaque appel
// répond comme un gestionnaire de fichiers injoignable. Les préférences des domaines sont des fichiers JSON, un
// par domaine (« <domaine>.json »), dans le dossier du programme.
class BureauLinux final : public Bureau
{
public:
    // Application introuvable : le bureau ne se pilote pas.
    static constexpr int erreurIndisponible = -600;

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
