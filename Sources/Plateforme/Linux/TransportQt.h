#pragma once

#include "Plateforme/TransportHttp.h"

#include <QNetworkAccessManager>

namespace plateforme {

// HTTP par QNetworkAccessManager, sur le fil qui crée le transport : redirections jamais suivies, pas de cache,
// certificats vérifiés, délai d'inactivité et taille de réponse bornés par la requête.
class TransportQt final : public TransportHttp
{
public:
    TransportQt();

    QCoro::Task<ReponseHttp> envoyer(RequeteHttp requete, Annulation annulation) override;
    QCoro::Task<ReponseHttp> telecharger(RequeteHttp requete, QIODevice &destination, Progression progression,
                                         Annulation annulation) override;

private:
    // Sans destination, le corps est gardé dans la réponse.
    QCoro::Task<ReponseHttp> echanger(RequeteHttp requete, QIODevice *destination, Progression progression,
                                      Annulation annulation);

    QNetworkAccessManager acces_;
};

} // namespace plateforme
