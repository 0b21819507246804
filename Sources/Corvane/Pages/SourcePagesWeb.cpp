/*
 * Holds the pages last read from the browsers with one state per browser, and decides when they
 * need reading again. A refresh request returns at once, stores an empty result, or starts one
 * background read whose result comes back to this object's thread and is stored there before the
 * signals go out. The task works on copies of the read function, the sources and the date, so it
 * touches no member. A request made during a read leaves at most a flag, consumed once that read
 * is stored. Freezing stops the cycle: later requests return early and a late result is dropped.
 */
#include "Corvane/Pages/SourcePagesWeb.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Pages/LecteurNavigateurs.h"

#include <QFutureWatcher>
#include <QtConcurrent/qtconcurrenttask.h>

namespace corvane {

namespace {

// L'état de chaque navigateur quand rien n'a été lu : coupé s'il n'a aucune source allumée, sinon `sinon`.
std::map<Navigateur, EtatNavigateur> etatsSansLecture(const QSet<SourcePages> &sources, EtatNavigateur::Cas sinon)
{
    std::map<Navigateur, EtatNavigateur> etats;
    // Every browser gets an entry first, so an empty set of sources gives a complete map of cut
    // browsers; two sources of one browser simply write the same entry twice.
    for (const Navigateur navigateur : Navigateurs::tous)
        etats[navigateur] = EtatNavigateur::de(EtatNavigateur::Cas::coupe);
    for (const SourcePages source : sources)
        etats[Navigateurs::de(source)] = EtatNavigateur::de(sinon);
    return etats;
}

// Une lecture qui échoue finit quand même : sinon le détenteur lirait pour toujours.
LecturePages illisibles(const QSet<SourcePages> &sources)
{
    return LecturePages{{}, etatsSansLecture(sources, EtatNavigateur::Cas::illisible)};
}

} // namespace

SourcePagesWeb::SourcePagesWeb(const Preferences &preferences, const plateforme::Horloge &horloge, Lecture lecture,
                               const plateforme::DossiersNavigateurs *dossiers, QObject *parent)
    : QObject(parent)
    , preferences_(preferences)
    , horloge_(horloge)
    , lecture_(std::move(lecture))
    , dossiers_(dossiers)
{}

QList<Navigateur> SourcePagesWeb::navigateurs() const
{
    QList<Navigateur> presents;
    for (const Navigateur navigateur : Navigateurs::tous) {
        if (!dossiers_ || dossiers_->surCeSysteme(navigateur))
            presents.append(navigateur);
    }
    return presents;
}

QString SourcePagesWeb::nom(Navigateur navigateur) const
{
    return dossiers_ ? dossiers_->nom(navigateur) : Navigateurs::nom(navigateur);
}

QString SourcePagesWeb::dossier(Navigateur navigateur) const
{
    return dossiers_ ? dossiers_->dossier(navigateur) : QString();
}

SourcePagesWeb::Lecture SourcePagesWeb::lectureDesNavigateurs(const plateforme::DossiersNavigateurs &dossiers)
{
    // Gardée d'une lecture à l'autre : un historique qui n'a pas changé n'est pas recopié à chaque fois.
    auto memoire = std::make_shared<LecteurNavigateurs::MemoireHistoriques>();
    // Each task copies this function, but all the copies share one `memoire`, with no lock here:
    // that relies on `lectureEnCours_` letting a single read run at a time.
    return [&dossiers, memoire](const QSet<SourcePages> &sources, const QDateTime &maintenant) {
        return LecteurNavigateurs::lire(
            sources, dossiers.dossier(Navigateur::chrome), dossiers.dossier(Navigateur::safari),
            [&maintenant](const ElementPage &page) { return Classement::frecence(page, maintenant); }, memoire.get());
    };
}

QSet<SourcePages> SourcePagesWeb::sourcesVoulues() const
{
    if (preferences_.defauts().booleen(Preferences::Cles::pagesWebCoupees).value_or(false))
        return {};
    return preferences_.sourcesPages();
}

void SourcePagesWeb::rafraichirSiBesoin(bool forcer)
{
    if (figee_)
        return;
    const QSet<SourcePages> voulues = sourcesVoulues();

    // The flag is sticky: if the sources change and then change back during the read, it stays
    // set, but the follow-up request finds matching sources and a fresh result, and starts
    // nothing.
    if (lectureEnCours_) {
        // Comparée à la lecture qui tourne : c'est elle qui sera rangée.
        relireEnsuite_ = relireEnsuite_ || voulues != sourcesEnLecture_;
        return;
    }
    // Age counts from when the result was stored, not from when the read began: stored at 1000 s,
    // it is still fresh at 1299 s and read again at 1300 s.
    if (!forcer && derniereLecture_ && sourcesLues_ == voulues &&
        horloge_.depuisDemarrageAvecVeille() - instantLecture_ < fraicheur)
        return;

    // With no source on, the result is stored synchronously: the signals fire before this call
    // returns.
    if (voulues.isEmpty()) {
        recevoir({LecturePages{{}, etatsSansLecture({}, EtatNavigateur::Cas::coupe)},
                  std::make_shared<Classement::PagesPreparees>()},
                 {});
        return;
    }

    lectureEnCours_ = true;
    sourcesEnLecture_ = voulues;
    auto *suivi = new QFutureWatcher<Recue>(this);
    // Connected before `setFuture`, so that even a task that ends at once is noticed. The watcher
    // is a child of this object, so destroying the owner also drops the callback.
    connect(suivi, &QFutureWatcherBase::finished, this, [this, suivi, voulues] {
        suivi->deleteLater();
        recevoir(suivi->result(), voulues);
    });
    suivi->setFuture(QtConcurrent::task([lecture = lecture_, voulues, maintenant = horloge_.maintenant()] {
                         Recue recue;
                         try {
                             recue.lecture = lecture(voulues, maintenant);
                         } catch (const std::exception &erreur) {
                             qCCritical(Journal::barre, "pages web illisibles : %s", erreur.what());
                             recue.lecture = illisibles(voulues);
                         } catch (...) {
                             qCCritical(Journal::barre, "pages web illisibles");
                             recue.lecture = illisibles(voulues);
                         }
                         recue.preparees =
                             std::make_shared<Classement::PagesPreparees>(recue.lecture.pages, maintenant);
                         return recue;
                     })
                         .withPriority(0)
                         .spawn());
}

void SourcePagesWeb::recevoir(Recue recue, QSet<SourcePages> sources)
{
    lectureEnCours_ = false;
    // Figé pendant la lecture : les états posés par le mode de vérification restent.
    if (figee_)
        return;
    // Whoever holds the previous shared pointer keeps the old pages alive, but a reference
    // obtained from `pages()` must not be kept across this line.
    preparees_ = std::move(recue.preparees);
    etats_ = std::move(recue.lecture.etats);
    derniereLecture_ = horloge_.maintenant();
    instantLecture_ = horloge_.depuisDemarrageAvecVeille();
    sourcesLues_ = std::move(sources);
    Q_EMIT etatsChanges();
    qCInfo(Journal::barre, "pages web : %lld en mémoire", qlonglong(preparees_->pages().size()));
    Q_EMIT lectureRangee();
    if (relireEnsuite_) {
        // Cleared before the call, otherwise the flag would survive and ask for another pass after
        // the next read.
        relireEnsuite_ = false;
        rafraichirSiBesoin(false);
    }
}

void SourcePagesWeb::figer(std::map<Navigateur, EtatNavigateur> etats)
{
    figee_ = true;
    etats_ = std::move(etats);
    Q_EMIT etatsChanges();
}

} // namespace corvane
