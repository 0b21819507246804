/*
 * Keeps entries in a map keyed by service and account, with one mutex guarding the map, the
 * imposed failures and the queue of held calls. Each synchronous call locks, looks at the failure
 * imposed on its kind, and only then consults the map. The non-waiting calls wrap those
 * synchronous calls in closures, which either run at once and give a finished future, or queue
 * until `repondre` runs them. Because the wrapped calls take the mutex themselves, a closure must
 * run with it released.
 */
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
    // Tested after the lookup, so an absent entry still gives `introuvable` rather than success
    // without data.
    if (echecs_.lectureSansDonnees)
        return {reussi, std::nullopt};
    return {reussi, trouve->second.donnees};
}

template <typename T>
QFuture<T> MotsDePasseMemoire::retenirOuFaire(std::function<T()> appel)
{
    {
        // The lock ends with this block, before `appel()` below: the closure locks the same
        // non-recursive mutex and would deadlock if it were still held.
        const QMutexLocker verrou(&verrou_);
        if (retenir_) {
            // QPromise can only be moved, whereas std::function needs a copyable closure, so the
            // promise is shared.
            auto promesse = std::make_shared<QPromise<T>>();
            promesse->start();
            retenus_.emplace_back([promesse, appel = std::move(appel)] {
                promesse->addResult(appel());
                promesse->finish();
            });
            return promesse->future();
        }
    }
    return QtFuture::makeReadyFuture(appel());
}

QFuture<MotsDePasse::Lecture> MotsDePasseMemoire::lireSansAttendre(const Requete &requete)
{
    return retenirOuFaire<Lecture>([this, requete] { return lire(requete); });
}

QFuture<qint32> MotsDePasseMemoire::ecrireSansAttendre(const Requete &requete, const QByteArray &donnees,
                                                       const QString &libelle)
{
    // Updates first and adds only when the update reports `introuvable`; any other status is
    // returned as it is. An existing entry therefore keeps its old label, `libelle` serving only
    // for a new one.
    return retenirOuFaire<qint32>([this, requete, donnees, libelle] {
        const qint32 miseAJour = mettreAJour(requete, donnees);
        return miseAJour == introuvable ? ajouter(requete, donnees, libelle) : miseAJour;
    });
}

QFuture<qint32> MotsDePasseMemoire::supprimerSansAttendre(const Requete &requete)
{
    return retenirOuFaire<qint32>([this, requete] { return supprimer(requete); });
}

void MotsDePasseMemoire::retenirAppels()
{
    const QMutexLocker verrou(&verrou_);
    retenir_ = true;
}

void MotsDePasseMemoire::repondre()
{
    // The queue is swapped out under the lock and run without it. Holding is switched off in the
    // same step, so a call requested by one of these closures or its continuation runs at once
    // instead of joining a queue already emptied.
    decltype(retenus_) retenus;
    {
        const QMutexLocker verrou(&verrou_);
        retenir_ = false;
        retenus.swap(retenus_);
    }
    for (const auto &appel : retenus)
        appel();
}

std::size_t MotsDePasseMemoire::appelsRetenus() const
{
    const QMutexLocker verrou(&verrou_);
    return retenus_.size();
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
    // try_emplace leaves an existing entry untouched, so a duplicate loses neither its data nor
    // its label.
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
    // Replaces the whole set of failures, including any `lectureSansDonnees` set earlier. No lock
    // here, since `imposer` takes it.
    imposer({statut, statut, statut, statut, false});
}

} // namespace plateforme
