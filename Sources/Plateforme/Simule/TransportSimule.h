#pragma once

#include "Plateforme/Planificateur.h"
#include "Plateforme/TransportHttp.h"

#include <QList>

#include <deque>
#include <functional>
#include <variant>

namespace plateforme {

// Un serveur joué d'avance, en temps virtuel : chaque requête reçoit l'issue suivante de la file, sinon celle
// du script, sinon un refus de connexion. Les requêtes reçues sont gardées dans l'ordre.
class TransportSimule final : public TransportHttp
{
public:
    struct Issue
    {
        std::variant<ReponseHttp, ErreurHttp::Code> resultat;
        // Le temps que met le serveur. Au-delà du délai total de la requête, l'appel échoue à ce délai ; au-delà
        // de son délai d'inactivité aussi, quand le serveur se tait jusqu'à la fin.
        Duree duree{};
        // Un serveur qui envoie au compte-gouttes : jamais plus de `filet` sans un octet, si bien que seul un
        // `filet` plus long que le délai d'inactivité le fait échouer. Zéro : silencieux jusqu'à la fin.
        Duree filet{};

        static Issue reponse(int statut, QByteArray corps = {}, EntetesHttp entetes = {}, Duree duree = {});
        static Issue echec(ErreurHttp::Code code, Duree duree = {});
        // Une réponse qui arrive par octets, un tous les `filet`, pendant `duree`.
        static Issue goutteAGoutte(int statut, QByteArray corps, Duree duree, Duree filet);
    };
    using Script = std::function<Issue(const RequeteHttp &)>;

    explicit TransportSimule(Planificateur &planificateur);

    void ajouter(Issue issue);
    void scripter(Script script);
    const QList<RequeteHttp> &requetes() const { return requetes_; }
    // Les appels partis et pas encore rendus.
    int enCours() const { return enCours_; }

    QCoro::Task<ReponseHttp> envoyer(RequeteHttp requete, Annulation annulation) override;

private:
    Planificateur &planificateur_;
    std::deque<Issue> file_;
    Script script_;
    QList<RequeteHttp> requetes_;
    int enCours_ = 0;
};

} // namespace plateforme
