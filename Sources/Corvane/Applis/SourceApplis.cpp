/*
 * Holds a list of applications in memory and reads it again on a worker thread when the language
 * changes or the list gets too old. rafraichirSiBesoin starts at most one read at a time; a
 * QFutureWatcher brings the result to recevoir, which stores it and emits listeRangee.
 */
#include "Corvane/Applis/SourceApplis.h"

#include "CorvaneCore/Applis/CatalogueApplis.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QFutureWatcher>
#include <QtConcurrent/qtconcurrenttask.h>

namespace corvane {

SourceApplis::SourceApplis(const plateforme::Horloge &horloge, Lecture lecture, QObject *parent)
    : QObject(parent)
    , horloge_(horloge)
    , lecture_(std::move(lecture))
{}

SourceApplis::Lecture SourceApplis::lectureDuSysteme(const plateforme::CatalogueApplications &catalogue)
{
    // Holds the catalogue by reference, so it must outlive a read still running.
    return [&catalogue](LangueInterface langue) {
        QList<ElementAppli> applis;
        for (const auto &application : catalogue.lister(code(langue)))
            applis.append(CatalogueApplis::composer(Adresse::depuisChemin(application.chemin), application.noms));
        return applis;
    };
}

void SourceApplis::rafraichirSiBesoin(LangueInterface langue)
{
    // Une langue changée pendant la lecture se verra à la demande suivante : langueLue différera.
    if (lectureEnCours_)
        return;
    // derniereLecture_ only tells that a read has finished; the age comes from instantLecture_,
    // and an age equal to fraicheur already starts a new read.
    if (derniereLecture_ && langueLue_ == langue && horloge_.depuisDemarrageAvecVeille() - instantLecture_ < fraicheur)
        return;
    lectureEnCours_ = true;

    auto *suivi = new QFutureWatcher<QList<ElementAppli>>(this);
    connect(suivi, &QFutureWatcherBase::finished, this, [this, suivi, langue] {
        suivi->deleteLater();
        recevoir(suivi->result(), langue);
    });
    // The task works on copies of lecture_ and langue, never on this, which may be destroyed
    // during the read.
    suivi->setFuture(QtConcurrent::task([lecture = lecture_, langue] {
                         try {
                             return lecture(langue);
                         } catch (const std::exception &erreur) {
                             qCCritical(Journal::barre, "catalogue illisible : %s", erreur.what());
                         } catch (...) {
                             qCCritical(Journal::barre, "catalogue illisible");
                         }
                         // Une liste vide plutôt qu'une lecture qui ne finit jamais.
                         return QList<ElementAppli>();
                     })
                         .withPriority(1)
                         .spawn());
}

void SourceApplis::recevoir(QList<ElementAppli> applis, LangueInterface langue)
{
    applis_ = std::move(applis);
    derniereLecture_ = horloge_.maintenant();
    instantLecture_ = horloge_.depuisDemarrageAvecVeille();
    langueLue_ = langue;
    // Cleared before the signal, so a slot that calls rafraichirSiBesoin is not turned away by a
    // read already over.
    lectureEnCours_ = false;
    qCInfo(Journal::barre, "catalogue : %lld applis", qlonglong(applis_.size()));
    Q_EMIT listeRangee();
}

} // namespace corvane
