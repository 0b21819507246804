/*
 * Synchronises the local notebook with the account's other Macs. One pass downloads their
 * notebooks, merges them into the local one, writes the result if it changed, deposits it, then
 * refreshes the device list and saves the state. synchroniser guards these passes: it runs one at
 * a time, folds requests made meanwhile into a further pass, and holds back automatic attempts
 * after a durable refusal. Server failures come back as an Issue, and arreter takes effect when
 * the awaited call returns. The state in memory advances step by step, but the download mark and
 * the last synchronisation date move only at the end.
 */
#include "CorvaneCore/Compte/MoteurSynchro.h"

#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Raccourcis/FusionCarnets.h"
#include "CorvaneCore/Raccourcis/PartageCarnet.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace corvane {

namespace {

// L'échec d'un appel au serveur : une erreur du compte telle quelle, toute autre comme une absence de réseau.
MoteurSynchro::Issue refusDe(const std::exception_ptr &echec)
{
    try {
        // Rethrowing gives the stored exception its type back, which lets an account error be told
        // from the rest.
        std::rethrow_exception(echec);
    } catch (const ErreurCompte &erreur) {
        return MoteurSynchro::Issue::refus(erreur);
    } catch (...) {
    }
    return MoteurSynchro::Issue::refus(ErreurCompte(ErreurCompte::Cas::horsLigne));
}

// Un appel au serveur mené jusqu'au bout : rien quand il a réussi (son résultat dans `resultat`), sinon le refus.
template <typename T>
QCoro::Task<std::optional<MoteurSynchro::Issue>> appeler(QCoro::Task<T> appel, T &resultat)
{
    // The result is held by reference across the suspension, so the caller must keep it alive
    // until the await ends; passage does so with its local variables. On failure it is not
    // assigned.
    try {
        resultat = co_await std::move(appel);
    } catch (...) {
        co_return refusDe(std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<MoteurSynchro::Issue>> appeler(QCoro::Task<> appel)
{
    try {
        co_await std::move(appel);
    } catch (...) {
        co_return refusDe(std::current_exception());
    }
    co_return std::nullopt;
}

// Écart en millisecondes de `depuis` à `jusqua` ; négatif quand l'horloge a reculé.
qint64 ecart(const QDateTime &depuis, const QDateTime &jusqua)
{
    return depuis.msecsTo(jusqua);
}

// 90 days: 90 * 86,400,000 ms.
constexpr qint64 longueAbsenceMs = 7'776'000'000;

} // namespace

MoteurSynchro::Branchements::Branchements(Branchement<std::optional<CarnetRaccourcis>()> lireCarnet,
                                          Branchement<bool(const CarnetRaccourcis &)> ecrireCarnet,
                                          Branchement<bool()> copieDeCote,
                                          Branchement<bool(const EtatSynchro &)> enregistrerEtat, ContexteMac contexte,
                                          QStringView nomMac, Branchement<QDateTime()> horloge)
    : lireCarnet(std::move(lireCarnet))
    , ecrireCarnet(std::move(ecrireCarnet))
    , copieDeCote(std::move(copieDeCote))
    , enregistrerEtat(std::move(enregistrerEtat))
    , contexte(std::move(contexte))
    , nomMac(NomAppareil::nettoyer(nomMac))
    , horloge(std::move(horloge))
{}

MoteurSynchro::MoteurSynchro(std::shared_ptr<const ServeurSynchro> client, QString jeton, EtatSynchro etat,
                             Branchements branchements)
    : etat_(std::move(etat))
    , client_(std::move(client))
    , jeton_(std::move(jeton))
    , branchements_(std::move(branchements))
{}

void MoteurSynchro::arreter()
{
    // Only raises a flag: a server call under way is not cancelled, and passage tests the flag
    // after each call that succeeds.
    arrete_ = true;
}

QString MoteurSynchro::empreinte(const QByteArray &octets)
{
    return QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha256).toHex());
}

QCoro::Task<MoteurSynchro::Issue> MoteurSynchro::synchroniser(bool apresUnGeste)
{
    if (arrete_)
        co_return Issue::arretee();
    // An explicit gesture skips this wait. An automatic attempt within it gets the remembered
    // refusal back without contacting the server.
    if (!apresUnGeste && refusDurable_) {
        const qint64 ecoule = ecart(refusDurable_->le, branchements_.horloge());
        if (ecoule < qint64(attenteApresRefusDurable * 1000))
            co_return Issue::refus(refusDurable_->erreur);
    }
    // A call arriving while a pass is suspended leaves a request and returns at once. Several such
    // calls during one pass lead to a single further pass.
    if (enCours_) {
        aRefaire_ = true;
        co_return Issue::dejaEnCours();
    }

    enCours_ = true;
    Issue issue = co_await passage();
    while (aRefaire_ && issue.passeFinie()) {
        // Lowered before the pass, not after, so that a request arriving during it still triggers
        // another.
        aRefaire_ = false;
        issue = co_await passage();
    }
    // When a pass fails the loop stops, and the pending request is dropped instead of leaking into
    // the next call.
    aRefaire_ = false;

    // A finished pass clears the remembered refusal and a new durable one replaces it. A passing
    // failure, such as no network, leaves it as it was.
    if (issue.passeFinie())
        refusDurable_.reset();
    else if (issue.cas == Issue::Cas::refus && issue.erreur->estDurable())
        refusDurable_ = RefusDurable{*issue.erreur, branchements_.horloge()};
    enCours_ = false;
    co_return issue;
}

QCoro::Task<MoteurSynchro::Issue> MoteurSynchro::passage()
{
    // Read once, so that the merge, the report and the saved dates of a pass all carry the same
    // instant.
    const QDateTime maintenant = branchements_.horloge();
    const bool premiere = !etat_.derniereSynchro;
    const bool longueAbsence = !premiere && ecart(*etat_.derniereSynchro, maintenant) > longueAbsenceMs;
    // A first pass or a return after more than 90 days starts from 0 instead of the saved mark;
    // the search for deleted shortcuts below depends on what this download contains.
    const qint64 depuis = premiere || longueAbsence ? 0 : etat_.repere;

    // Téléchargement.
    Reception reception;
    if (std::optional<Issue> refus = co_await appeler(client_->recevoir(jeton_, depuis), reception))
        co_return *refus;
    if (arrete_)
        co_return Issue::arretee();

    // D'ici au dépôt, rien ne s'interrompt : le carnet lu ne peut pas changer avant d'être réécrit.
    const std::optional<CarnetRaccourcis> local = branchements_.lireCarnet();
    if (!local)
        co_return Issue::carnetEnLectureSeule();

    // The backup precedes the first merge. Its date is saved at once: if a later step fails, the
    // next pass is still a first one but does not make the copy again.
    if (premiere && !etat_.copieFaiteLe) {
        if (!branchements_.copieDeCote())
            co_return Issue::ecritureImpossible();
        etat_.copieFaiteLe = maintenant;
        // Un échec ici se redira à la fin de la passe, qui réécrit l'état entier.
        static_cast<void>(branchements_.enregistrerEtat(etat_));
    }

    QList<CarnetPartage> autres;
    autres.reserve(reception.carnets.size());
    for (const CarnetRecu &recu : std::as_const(reception.carnets))
        autres.append(recu.carnet);

    CarnetRaccourcis base = *local;
    // Nothing may be removed if a notebook was ignored, since a shortcut found only in that one
    // would look deleted.
    if (longueAbsence && reception.ignores == 0) {
        QList<CarnetPartage> temoins;
        // Only devices known at the last synchronisation are witnesses: the notebook of a Mac
        // added since proves nothing about a deletion. Without a saved list there is no witness,
        // and nothing is removed.
        if (etat_.appareilsConnus) {
            for (const CarnetRecu &recu : std::as_const(reception.carnets)) {
                if (etat_.appareilsConnus->contains(recu.appareil))
                    temoins.append(recu.carnet);
            }
        }
        CarnetRaccourcis nettoye = oublierLesSupprimesPendantLAbsence(*local, autres, temoins, *etat_.derniereSynchro);
        // Another backup is made before shortcuts are dropped, and only if some really are.
        if (nettoye != *local) {
            if (!branchements_.copieDeCote())
                co_return Issue::ecritureImpossible();
            base = std::move(nettoye);
        }
    }

    const CarnetRaccourcis fusionne =
        autres.isEmpty()
            ? base
            : SynchroRaccourcis::fusionner(base, autres, branchements_.nomMac, branchements_.contexte, maintenant);

    Bilan bilan;
    bilan.le = maintenant;
    bilan.recus = reception.carnets.size();
    bilan.ignores = reception.ignores;
    // Compared with the notebook as read, not with base, so that a removal is written even when
    // the merge adds nothing.
    if (fusionne != *local) {
        if (!branchements_.ecrireCarnet(fusionne))
            co_return Issue::ecritureImpossible();
        bilan.ecrit = true;
    }

    CarnetPartage partage = SynchroRaccourcis::partage(fusionne, branchements_.nomMac, branchements_.contexte);
    QString empreinteCarnet;
    // The failure becomes an Issue: an exception escaping here would leave synchroniser before it
    // lowers enCours_, and later calls would be told that a pass is running.
    try {
        empreinteCarnet = empreinte(partage.donnees());
    } catch (...) {
        co_return Issue::refus(ErreurCompte(ErreurCompte::Cas::horsLigne));
    }

    // Dépôt, sauf le même carnet déposé il y a moins d'un jour.
    const bool inutile = etat_.empreinteDepot == empreinteCarnet && etat_.depotLe &&
                         ecart(*etat_.depotLe, maintenant) < qint64(depotMinimal * 1000);
    if (!inutile) {
        if (std::optional<Issue> refus = co_await appeler(client_->deposer(jeton_, branchements_.nomMac, partage)))
            co_return *refus;
        if (arrete_)
            co_return Issue::arretee();
        // Recorded only once the server has accepted the deposit; after a refusal the next pass
        // still sees the old fingerprint and date.
        etat_.empreinteDepot = empreinteCarnet;
        etat_.depotLe = maintenant;
        bilan.depose = true;
    }

    // Les Macs du compte.
    QList<AppareilSynchronise> appareils;
    if (std::optional<Issue> refus = co_await appeler(client_->appareils(jeton_), appareils))
        co_return *refus;
    if (arrete_)
        co_return Issue::arretee();

    QStringList connus;
    for (const AppareilSynchronise &appareil : std::as_const(appareils)) {
        if (!appareil.ceMac)
            connus.append(appareil.id);
    }
    etat_.autresAppareils = connus.size();
    std::sort(connus.begin(), connus.end());
    etat_.appareilsConnus = connus;
    // The mark stays put if something was ignored: with 40 saved, 55 received and one notebook
    // ignored, the next pass asks from 40 again.
    if (reception.ignores == 0)
        etat_.repere = reception.repere;
    // Set this late, the date keeps an interrupted first pass counted as a first pass.
    etat_.derniereSynchro = maintenant;
    bilan.autresMacs = etat_.autresAppareils;
    // The notebook and the deposit are already done by now, so a failed save still returns the
    // full report.
    if (!branchements_.enregistrerEtat(etat_))
        co_return Issue::etatNonEnregistre(bilan);
    co_return Issue::faite(bilan);
}

CarnetRaccourcis MoteurSynchro::oublierLesSupprimesPendantLAbsence(const CarnetRaccourcis &local,
                                                                   const QList<CarnetPartage> &autres,
                                                                   const QList<CarnetPartage> &temoins,
                                                                   const QDateTime &derniereSynchro)
{
    // With no witness, a shortcut missing elsewhere may simply never have been shared, so
    // everything is kept.
    if (temoins.isEmpty())
        return local;
    // Both identifier and key are collected, from all the notebooks and not just the witnesses:
    // finding either one anywhere is enough to keep a shortcut.
    QSet<QUuid> identifiants;
    QSet<QString> cles;
    for (const CarnetPartage &carnet : autres) {
        for (const RaccourciPerso &r : carnet.raccourcis) {
            identifiants.insert(r.id);
            cles.insert(SynchroRaccourcis::cle(r));
        }
    }
    CarnetRaccourcis resultat = local;
    resultat.raccourcis.removeIf([&](const RaccourciPerso &r) {
        // A change made after the last synchronisation protects the shortcut, since the others
        // cannot have seen it. With a last synchronisation on March 1, one modified on March 5
        // stays, while one from February 20 found nowhere else goes. A missing or invalid date
        // gives no protection.
        if (r.modifieLe && r.modifieLe->isValid() && *r.modifieLe > derniereSynchro)
            return false;
        return !identifiants.contains(r.id) && !cles.contains(SynchroRaccourcis::cle(r));
    });
    return resultat;
}

} // namespace corvane
