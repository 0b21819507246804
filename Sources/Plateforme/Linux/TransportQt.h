#pragma once

#include "Plateforme/Planificateur.h"
#include "Plateforme/TransportHttp.h"

#include <memory>

namespace plateforme {

// HTTP/1.1 sur une prise Qt (QSslSocket en « https »), une connexion par appel, sur le fil qui crée le
// transport : redirections jamais suivies, pas de cache, certificats vérifiés, délai d'inactivité et taille de
// réponse bornés par la requête. La prise ne lit du réseau que ce que l'appel consomme : la mémoire reste bornée
// quel que soit le débit, et une réponse coupée avant sa fin échoue dès la fermeture.
class TransportQt final : public TransportHttp
{
public:
    // Ce que la prise garde au plus avant qu'on le lise.
    static constexpr qint64 tailleLecture = 64 * 1024;

    // La durée totale d'un appel se compte sur ce planificateur (un essai la passe en temps virtuel), qui doit
    // survivre au transport ; sans lui, sur des minuteries Qt.
    TransportQt();
    explicit TransportQt(Planificateur &echeances);
    ~TransportQt() override;

    QCoro::Task<ReponseHttp> envoyer(RequeteHttp requete, Annulation annulation) override;
    QCoro::Task<ReponseHttp> telecharger(RequeteHttp requete, QIODevice &destination, Progression progression,
                                         Annulation annulation) override;

private:
    // Sans destination, le corps est gardé dans la réponse.
    QCoro::Task<ReponseHttp> echanger(RequeteHttp requete, QIODevice *destination, Progression progression,
                                      Annulation annulation);

    std::unique_ptr<Planificateur> propre_;
    Planificateur &echeances_;
};

} // namespace plateforme
