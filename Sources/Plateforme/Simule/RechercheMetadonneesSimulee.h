#pragma once

#include "Plateforme/RechercheMetadonnees.h"

#include <memory>
#include <vector>

namespace plateforme {

// Une recherche de fichiers jouée par l'essai : il pose les fichiers du disque imaginaire, puis envoie
// lui-même les avis de rassemblement (`progresser`) et de fin (`finir`) aux requêtes en cours. Chaque
// relevé de résultats filtre et trie les fichiers tels qu'ils sont à ce moment-là.
class RechercheMetadonneesSimulee final : public RechercheMetadonnees
{
public:
    // Les types de contenu des applications, que les requêtes écartent.
    static const QStringList typesApplications;

    std::unique_ptr<RequeteMetadonnees> demarrer(const QStringList &mots, Avis avis) override;
    QString maison() const override { return dossierMaison; }

    // Envoie l'avis à chaque requête qui tourne encore.
    void progresser();
    void finir();

    // Les requêtes lancées et pas encore arrêtées.
    int requetesEnCours() const;

    QString dossierMaison = QStringLiteral("/home/simule");
    QList<ElementMetadonnees> fichiers;
    // Les requêtes ne démarrent plus.
    bool refuser = false;
    // Les mots de chaque requête demandée, démarrée ou non.
    QList<QStringList> requetes;
    // Le nombre de résultats demandé à chaque relevé.
    QList<qsizetype> releves;

private:
    struct Etat
    {
        QStringList mots;
        Avis avis;
        bool arretee = false;
    };
    class Requete;

    void prevenir(bool fin);

    std::vector<std::weak_ptr<Etat>> etats_;
};

} // namespace plateforme
