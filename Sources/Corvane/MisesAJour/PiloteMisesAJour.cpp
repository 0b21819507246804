#include "Corvane/MisesAJour/PiloteMisesAJour.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/MisesAJour/NotesDeVersion.h"

using namespace Qt::StringLiterals;

namespace corvane {

QCoro::Task<std::optional<QStringList>> PiloteMisesAJour::nouveautes(plateforme::TransportHttp &transport,
                                                                     Adresse adresse, plateforme::Annulation annulation)
{
    if (!NotesDeVersion::estAdresseWeb(adresse))
        co_return std::nullopt;
    plateforme::RequeteHttp requete;
    requete.adresse = adresse.versQUrl();
    requete.delai = delaiNotes;
    requete.tailleMax = NotesDeVersion::tailleMaxPage;
    plateforme::ReponseHttp reponse;
    try {
        reponse = co_await transport.envoyer(std::move(requete), std::move(annulation));
    } catch (const plateforme::ErreurHttp &) {
        co_return std::nullopt;
    }
    // Une redirection n'est pas suivie : la page doit être là où on la cherche.
    if (reponse.statut != 200)
        co_return std::nullopt;
    QStringList points = NotesDeVersion::points(QString::fromUtf8(reponse.corps));
    if (points.isEmpty())
        co_return std::nullopt;
    co_return points;
}

ErreurDomaine PiloteMisesAJour::erreurVersionPlusAncienne(const QString &versionAffichee)
{
    return ErreurDomaine{domaine.toString(), 1,
                         u"Version "_s + versionAffichee + u" plus ancienne que la "_s + MisesAJour::version() +
                             u" installée."_s,
                         nullptr};
}

} // namespace corvane
