/*
 * Stores secrets as UTF-8 bytes through `MotsDePasse`, under a service and an account. The
 * blocking read and the coroutine both end in `texte`, which alone judges the status, so they
 * agree on what is absent, unreadable or failed. Failures travel as an `Erreur` that keeps the
 * status and derives its messages from it on demand. Writing tries an update first and creates the
 * element only if none was found.
 */
#include "Corvane/Socle/Trousseau.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Version.h"

#include <QCoroFuture>

#include <QStringDecoder>

#include <string>

using namespace Qt::StringLiterals;

namespace corvane {

using plateforme::MotsDePasse;

Trousseau::Erreur::Erreur(qint32 statut)
    : std::runtime_error("statut " + std::to_string(statut))
    , statut(statut)
{}

QString Trousseau::Erreur::description() const
{
    QString cause;
    // A cause not listed here would leave the text empty, and the description would then hold only
    // the status in parentheses.
    switch (MotsDePasse::cause(statut)) {
    case MotsDePasse::Cause::aucunFournisseur:
        cause = u"aucun service de secrets ne répond dans cette session : un fournisseur du Secret Service, comme "
                u"gnome-keyring, doit y tourner"_s;
        break;
    case MotsDePasse::Cause::deverrouillageRefuse:
        cause = u"le trousseau est verrouillé et son déverrouillage a été refusé : déverrouillez-le, puis réessayez"_s;
        break;
    case MotsDePasse::Cause::refusFournisseur:
        cause = u"le service de secrets a refusé l'accès : vérifiez ses réglages, puis réessayez"_s;
        break;
    case MotsDePasse::Cause::reponseInattendue:
        cause = u"le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez"_s;
        break;
    }
    return cause + u" (statut "_s + QString::number(statut) + u')';
}

QString Trousseau::Erreur::explication() const
{
    switch (MotsDePasse::cause(statut)) {
    case MotsDePasse::Cause::aucunFournisseur:
        return Localisation::texte(u"Aucun service de secrets ne répond dans cette session : un fournisseur du "
                                   u"Secret Service, comme gnome-keyring, doit y tourner.");
    case MotsDePasse::Cause::deverrouillageRefuse:
        return Localisation::texte(
            u"Le trousseau est verrouillé et son déverrouillage a été refusé : déverrouillez-le, puis réessayez.");
    case MotsDePasse::Cause::refusFournisseur:
        return Localisation::texte(u"Le service de secrets a refusé l'accès : vérifiez ses réglages, puis réessayez.");
    // Leaves the switch to share the final return, which also serves any cause not listed, so the
    // user is given a sentence in every case.
    case MotsDePasse::Cause::reponseInattendue:
        break;
    }
    return Localisation::texte(u"Le service de secrets a répondu de façon inattendue : redémarrez-le, puis réessayez.");
}

QString Trousseau::libelleSession()
{
    return Localisation::texte(u"Pimlet : session du compte");
}

QString Trousseau::libelleRelais()
{
    return Localisation::texte(u"Pimlet : clé d'accès à l'assistant");
}

QString Trousseau::service()
{
    return QString::fromLatin1(version::identifiant);
}

QString Trousseau::serviceEssai()
{
    // The suffix makes a distinct service name, so the same account names a different element
    // under each of the two.
    return service() + u".essai"_s;
}

Trousseau::Trousseau(MotsDePasse &motsDePasse)
    : motsDePasse_(motsDePasse)
{}

MotsDePasse::Requete Trousseau::base(const QString &service, const QString &compte)
{
    return {service, compte};
}

std::optional<QString> Trousseau::lire(const QString &service, const QString &compte) const
{
    return texte(motsDePasse_.lire(base(service, compte)));
}

namespace {

// L'issue d'un appel sans attente, attendue sans retenir le fil ; un futur sans issue : personne n'a répondu.
template <typename T>
QCoro::Task<T> issue(QFuture<T> futur, T sansReponse)
{
    // Only an unfinished future suspends the coroutine. Waiting goes through `QFuture<void>`
    // because the future may end without a result; the count is checked afterwards, since calling
    // `result()` on an empty future is undefined behaviour.
    if (!futur.isFinished())
        co_await QFuture<void>(futur);
    co_return futur.resultCount() > 0 ? futur.result() : sansReponse;
}

} // namespace

// `service` and `compte` are taken by value: the coroutine can outlive its caller's arguments, and
// references to them could dangle across the suspension.
QCoro::Task<std::optional<QString>> Trousseau::lireSansAttendre(MotsDePasse &motsDePasse, QString service,
                                                                QString compte)
{
    // A future that ends without a result becomes `indisponible` with no data, which `texte`
    // throws as an `Erreur` to whoever awaits the task.
    const MotsDePasse::Lecture lecture = co_await issue(motsDePasse.lireSansAttendre(base(service, compte)),
                                                        MotsDePasse::Lecture{MotsDePasse::indisponible, std::nullopt});
    co_return texte(lecture);
}

std::optional<QString> Trousseau::texte(const MotsDePasse::Lecture &lecture)
{
    // Tested first, because the next condition would throw for this status too.
    if (lecture.statut == MotsDePasse::introuvable)
        return std::nullopt;
    // Since success without data also lands here, an `Erreur` can carry the status `reussi`.
    if (lecture.statut != MotsDePasse::reussi || !lecture.donnees)
        throw Erreur(lecture.statut);
    // `Stateless` makes a sequence cut short at the end an error instead of a remainder kept for a
    // next call: a lone byte C3, the first half of `é`, reads as nothing.
    auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding takes place in the conversion to `QString`, not in the call. With `auto` here,
    // `hasError()` would be asked before anything had been decoded.
    QString lu = decodeur(*lecture.donnees);
    if (decodeur.hasError())
        return std::nullopt;
    return lu;
}

void Trousseau::ecrire(const QString &secret, const QString &service, const QString &compte, const QString &libelle)
{
    const QByteArray donnees = secret.toUtf8();
    const auto requete = base(service, compte);
    const qint32 miseAJour = motsDePasse_.mettreAJour(requete, donnees);
    if (miseAJour == MotsDePasse::reussi)
        return;
    // Only a missing element leads to creation; after any other failure, such as a refused unlock,
    // nothing more is attempted.
    if (miseAJour != MotsDePasse::introuvable)
        throw Erreur(miseAJour);
    const qint32 ajout = motsDePasse_.ajouter(requete, donnees, libelle);
    if (ajout != MotsDePasse::reussi)
        throw Erreur(ajout);
}

} // namespace corvane
