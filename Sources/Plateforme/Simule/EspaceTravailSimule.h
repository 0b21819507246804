#pragma once

#include "Plateforme/EspaceTravail.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace plateforme {

// Un bureau qui note chaque demande. Il refuse d'ouvrir les schémas et les chemins qu'on lui dit de refuser,
// et fait échouer les lancements qu'on lui désigne ; l'issue d'un lancement arrive, comme sur un vrai bureau,
// à un tour suivant de la boucle d'événements.
class EspaceTravailSimule final : public EspaceTravail
{
public:
    // Schémas en minuscules (« mailto ») ; chemins de fichiers décodés, sans « / » final.
    QSet<QString> schemasRefuses;
    QSet<QString> cheminsRefuses;
    // Chemin d'une application → la description de l'échec de son lancement.
    QHash<QString, QString> lancementsRefuses;
    // Schémas que le bureau prend, puis refuse au tour suivant, comme un ouvreur qui n'a rien trouvé.
    QSet<QString> schemasSansProgramme;
    // La cause des refus tardifs de `schemasSansProgramme`.
    RefusOuverture::Cause causeRefusTardif = RefusOuverture::Cause::sansProgramme;

    // Toutes les demandes, acceptées ou refusées, dans l'ordre.
    QList<corvane::Adresse> ouvertures;
    QList<corvane::Adresse> lancements;

    using EspaceTravail::ouvrir;
    [[nodiscard]] bool ouvrir(const corvane::Adresse &adresse, EchecOuverture echec) override;
    void lancerAppli(const corvane::Adresse &emplacement, FinLancement fin) override;
};

} // namespace plateforme
