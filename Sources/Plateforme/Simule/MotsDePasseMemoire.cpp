#include "Plateforme/Simule/MotsDePasseMemoire.h"

namespace plateforme {

MotsDePasse::Lecture MotsDePasseMemoire::lire(const Requete &requete)
{
    const QMutexLocker verrou(&verrou_);
    if (echecs_.lecture)
        return {*echecs_.lecture, std::nullopt};
    const auto trouve = elements_.find(cle(requete));
    if (trouve == elements_.end())
        return {introuvable, std::nullopt};
    if (echecs_.lectureSansDonnees)
        return {reussi, std::nullopt};
    return {reussi, trouve->second.donnees};
}

QFuture<MotsDePasse::Lecture> MotsDePasseMemoire::lireSansAttendre(const Requete &requete)
{
    {
        const QMutexLocker verrou(&verrou_);
        if (retenir_) {
            auto promesse = std::make_shared<QPromise<Lecture>>();
            promesse->start();
            retenues_.emplace_back(requete, promesse);
            return promesse->future();
        }
    }
    return MotsDePasse::lireSansAttendre(requete);
}

void MotsDePasseMemoire::retenirLectures()
{
    const QMutexLocker verrou(&verrou_);
    retenir_ = true;
}

void MotsDePasseMemoire::repondre()
{
    decltype(retenues_) retenues;
    {
        const QMutexLocker verrou(&verrou_);
        retenir_ = false;
        retenues.swap(retenues_);
    }
    for (auto &[requete, promesse] : retenues) {
        promesse->addResult(lire(requete));
        promesse->finish();
    }
}

std::size_t MotsDePasseMemoire::lecturesRetenues() const
{
    const QMutexLocker verrou(&verrou_);
    return retenues_.size();
}

qint32 MotsDePasseMemoire::mettreAJour(const Requete &requete, const QByteArray &donnees)
{
    const QMutexLocker verrou(&verrou_);
    if (echecs_.miseAJour)
        return *echecs_.miseAJour;
    const auto trouve = elements_.find(cle(requete));
    if (trouve == elements_.end())
        return introuvable;
    trouve->second.donnees = donnees;
    return reussi;
}

qint32 MotsDePasseMemoire::ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle)
{
    const QMutexLocker verrou(&verrou_);
    if (echecs_.ajout)
        return *echecs_.ajout;
    if (!elements_.try_emplace(cle(requete), Element{donnees, libelle}).second)
        return doublon;
    return reussi;
}

qint32 MotsDePasseMemoire::supprimer(const Requete &requete)
{
    const QMutexLocker verrou(&verrou_);
    if (echecs_.suppression)
        return *echecs_.suppression;
    return elements_.erase(cle(requete)) > 0 ? reussi : introuvable;
}

std::optional<MotsDePasseMemoire::Element> MotsDePasseMemoire::element(const Requete &requete) const
{
    const QMutexLocker verrou(&verrou_);
    const auto trouve = elements_.find(cle(requete));
    if (trouve == elements_.end())
        return std::nullopt;
    return trouve->second;
}

void MotsDePasseMemoire::deposer(const Requete &requete, const Element &element)
{
    const QMutexLocker verrou(&verrou_);
    elements_.insert_or_assign(cle(requete), element);
}

void MotsDePasseMemoire::imposer(const Echecs &echecs)
{
    const QMutexLocker verrou(&verrou_);
    echecs_ = echecs;
}

void MotsDePasseMemoire::echouerPartout(qint32 statut)
{
    imposer({statut, statut, statut, statut, false});
}

} // namespace plateforme
