/*
 * Plays HTTP exchanges from prepared outcomes, taking time from the scheduler rather than a
 * network. envoyer() rejects cancelled or unacceptable requests before logging them, picks an
 * outcome, works out how long to wait and whether a timeout cuts in, then throws or returns the
 * reply.
 */
#include "Plateforme/Simule/TransportSimule.h"

#include <QScopeGuard>

#include <algorithm>

namespace plateforme {

TransportSimule::Issue TransportSimule::Issue::reponse(int statut, QByteArray corps, EntetesHttp entetes, Duree duree)
{
    return Issue{ReponseHttp{statut, std::move(entetes), std::move(corps)}, duree};
}

TransportSimule::Issue TransportSimule::Issue::echec(ErreurHttp::Code code, Duree duree)
{
    return Issue{code, duree};
}

TransportSimule::Issue TransportSimule::Issue::goutteAGoutte(int statut, QByteArray corps, Duree duree, Duree filet)
{
    return Issue{ReponseHttp{statut, {}, std::move(corps)}, duree, filet};
}

TransportSimule::TransportSimule(Planificateur &planificateur)
    : planificateur_(planificateur)
{}

void TransportSimule::ajouter(Issue issue)
{
    file_.push_back(std::move(issue));
}

void TransportSimule::scripter(Script script)
{
    script_ = std::move(script);
}

QCoro::Task<ReponseHttp> TransportSimule::envoyer(RequeteHttp requete, Annulation annulation)
{
    if (annulation.estAnnulee())
        throw TacheAnnulee();
    if (const auto code = refus(requete))
        throw ErreurHttp(*code);
    requetes_.append(requete);
    Issue issue = Issue::echec(ErreurHttp::Code::connexionRefusee);
    if (!file_.empty()) {
        issue = std::move(file_.front());
        file_.pop_front();
    } else if (script_) {
        issue = script_(requete);
    }

    // Raised after the script has run, and lowered by the guard on success, timeout, cancellation
    // or error alike.
    ++enCours_;
    const auto fin = qScopeGuard([this] { --enCours_; });
    // Le plus long silence du serveur se mesure au délai d'inactivité, toute la durée au délai total.
    const Duree silence = issue.filet > Duree::zero() ? std::min(issue.filet, issue.duree) : issue.duree;
    Duree attente = issue.duree;
    bool depasse = false;
    // With duree 30, filet 5 and delai 10, the silence is 5 and the reply arrives at 30; with
    // filet zero it is 30, so the call fails at 10.
    if (silence > requete.delai) {
        attente = requete.delai;
        depasse = true;
    }
    // A total equal to the wait does not cut it short.
    if (requete.delaiTotal && *requete.delaiTotal < attente) {
        attente = *requete.delaiTotal;
        depasse = true;
    }
    if (attente > Duree::zero())
        co_await planificateur_.attendre(attente, annulation);
    // A timeout hides the prepared outcome, even an error.
    if (depasse)
        throw ErreurHttp(ErreurHttp::Code::delaiDepasse);
    if (const auto *code = std::get_if<ErreurHttp::Code>(&issue.resultat))
        throw ErreurHttp(*code);
    ReponseHttp reponse = std::get<ReponseHttp>(std::move(issue.resultat));
    // A body of exactly tailleMax bytes passes.
    if (reponse.corps.size() > requete.tailleMax)
        throw ErreurHttp(ErreurHttp::Code::reponseTropGrande);
    co_return reponse;
}

} // namespace plateforme
