/*
 * Answers D-Bus calls as a small in-memory Secret Service whose refusals, delays, silence and
 * prompts a test sets from outside. Calls enter through handleMessage, which counts them and has
 * repondre choose the answer by object path and member name; what comes back is sent at once,
 * later, or not at all. The setters change the same state from the test's thread, so one mutex
 * guards it all. SurLeBus registers the provider on the bus, moves it to a thread of its own, and
 * undoes both in its destructor.
 */
#pragma once

#include "commun/BusPrive.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <map>
#include <optional>

// Un fournisseur du Secret Service de remplacement, sur un bus à l'essai : une collection par défaut, qu'on peut
// verrouiller, des éléments en mémoire, des invites que l'« utilisateur » accepte ou abandonne. Il répond depuis son
// propre fil, comme un autre processus, pendant que l'appelant attend sa réponse. Le transfert est en clair
// (« plain »), le seul qu'il parle.
namespace secretServiceFactice {

using namespace Qt::StringLiterals;
using Attributs = QMap<QString, QString>;

// The defaulted comparison covers all four fields, so two elements that differ only in content
// type are not equal.
struct Element
{
    QString libelle;
    Attributs attributs;
    QByteArray valeur;
    QString typeContenu;

    bool operator==(const Element &) const = default;
};

// Public methods take the mutex themselves and may be called from the test's thread. The private
// repondre, propriete and finInvite take no lock and rely on their caller holding it.
class Fournisseur final : public QDBusVirtualObject
{
public:
    // Element paths are this path plus a slash and a name, so none can equal the collection,
    // prompt or service path tested in repondre.
    static inline const QString collection = u"/org/freedesktop/secrets/collection/login"_s;
    static inline const QString invite = u"/org/freedesktop/secrets/prompt/p1"_s;

    // QtDBus can marshal the attribute map, in replies as well as in arguments, only once its type
    // is registered.
    Fournisseur() { qDBusRegisterMetaType<Attributs>(); }

    // Les éléments de la collection, par chemin.
    std::map<QString, Element> elements() const
    {
        const QMutexLocker verrou(&mutex_);
        // Returns a copy made under the lock, so the test can examine it while the provider's
        // thread goes on changing the original.
        return elements_;
    }
    void deposer(const QString &nom, const Element &element)
    {
        const QMutexLocker verrou(&mutex_);
        // An element already at that path is replaced. CreateItem hands out the names i1, i2 and
        // so on, so a deposited element should use another name to avoid being overwritten.
        elements_[collection + u'/' + nom] = element;
    }
    // Verrouillée, la collection ne s'ouvre que par une invite, que l'utilisateur accepte ou abandonne.
    void verrouiller(bool inviteAbandonnee)
    {
        const QMutexLocker verrou(&mutex_);
        verrouillee_ = true;
        // Holds for every later prompt, not just the next one, until another call or an expired
        // withheld prompt changes it.
        inviteAbandonnee_ = inviteAbandonnee;
    }
    bool verrouillee() const
    {
        const QMutexLocker verrou(&mutex_);
        return verrouillee_;
    }
    int invitesMontrees() const
    {
        const QMutexLocker verrou(&mutex_);
        return invites_;
    }
    // Chaque appel du service reçoit cette erreur.
    void refuser(const QString &nomErreur)
    {
        const QMutexLocker verrou(&mutex_);
        // An empty name turns the refusal off again, since repondre tests for emptiness.
        refus_ = nomErreur;
    }
    // L'écriture d'un secret reçoit cette erreur, dont le message le recopie (entier, puis coupé), sur plusieurs
    // lignes, avec une séquence de terminal et une longue suite.
    void refuserEcrituresEnRecopiant(const QString &nomErreur)
    {
        const QMutexLocker verrou(&mutex_);
        refusRecopiant_ = nomErreur;
    }
    // Chaque réponse part ce temps après son appel, sans retenir les suivants : un fournisseur lent.
    void retarder(std::chrono::milliseconds retard)
    {
        const QMutexLocker verrou(&mutex_);
        retard_ = retard;
    }
    // Aucun appel ne reçoit plus de réponse.
    void seTaire()
    {
        const QMutexLocker verrou(&mutex_);
        // Silent calls still count in appels(), because handleMessage increments before it looks
        // at this flag.
        muet_ = true;
    }
    // Sans collection par défaut qui tienne : « ReadAlias » rend toujours « / », et chaque création demande une
    // invite qui finit acceptée.
    void creerSansFin()
    {
        const QMutexLocker verrou(&mutex_);
        creationSansFin_ = true;
    }
    int appels() const
    {
        const QMutexLocker verrou(&mutex_);
        return appels_;
    }
    // Les invites montrées ne finissent plus d'elles-mêmes : l'« utilisateur » n'y répond qu'à `repondreAuxInvites`,
    // ou, pour qu'un essai qui échoue ne reste pas pendu, au bout de la patience (acceptée).
    void retenirInvites()
    {
        const QMutexLocker verrou(&mutex_);
        invitesRetenues_ = true;
    }
    // Les invites retenues finissent maintenant, acceptées ou abandonnées ; les suivantes ne sont plus retenues.
    void repondreAuxInvites(bool abandonnees)
    {
        const QMutexLocker verrou(&mutex_);
        invitesRetenues_ = false;
        inviteAbandonnee_ = abandonnees;
        // Queued so that the signals leave from the provider's thread. A prompt that arrives
        // before the queued call runs already sees invitesRetenues_ false and finishes on its own,
        // so it is not counted among the waiting ones.
        QMetaObject::invokeMethod(
            this, [this] { finirInvitesRetenues(); }, Qt::QueuedConnection);
    }
    // Les invites que l'appelant a retirées (« Dismiss »).
    int invitesRetirees() const
    {
        const QMutexLocker verrou(&mutex_);
        return retirees_;
    }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connexion) override
    {
        const QMutexLocker verrou(&mutex_);
        ++appels_;
        // Returning true tells QtDBus the message was handled, so it sends no error of its own and
        // the caller is left waiting.
        if (muet_)
            return true;
        if (retard_.count() > 0) {
            // The answer is computed now and only its sending is delayed, so state changes keep
            // the order of arrival. With a delay of 200 ms, a CreateItem shows in elements() at
            // once while its caller waits 200 ms for the reply.
            QTimer::singleShot(retard_, this, [connexion, reponse = repondre(message, connexion)] {
                QDBusConnection(connexion).send(reponse);
            });
            return true;
        }
        connexion.send(repondre(message, connexion));
        return true;
    }

private:
    static QDBusMessage erreur(const QDBusMessage &message, const QString &nom)
    {
        return message.createErrorReply(nom, u"refusé par le fournisseur d'essai"_s);
    }

    // Needs the mutex held. The tests go from general to particular: refusals, properties, the
    // service, prompt, session and collection paths, and lastly the path as an element's. A call
    // no earlier branch takes therefore ends as NoSuchObject unless its path is a stored element.
    QDBusMessage repondre(const QDBusMessage &message, const QDBusConnection &connexion)
    {
        const QString objet = message.path();
        const QString membre = message.member();
        const QVariantList arguments = message.arguments();
        if (!refus_.isEmpty())
            return erreur(message, refus_);
        if (!refusRecopiant_.isEmpty() && (membre == u"CreateItem"_s || membre == u"SetSecret"_s)) {
            Element recu;
            // The secret is the second argument of CreateItem, after the properties, but the only
            // one of SetSecret, hence index 1 or 0.
            lireSecret(arguments.value(membre == u"CreateItem"_s ? 1 : 0), recu);
            const QString secret = QString::fromUtf8(recu.valeur);
            // For the secret "abcdef" the message holds "abcdef" on its first line, then "abc" (6
            // / 2 = 3 characters) between the terminal sequences, then 400 letters z. Nothing is
            // stored.
            return message.createErrorReply(refusRecopiant_, u"valeur refusée : "_s + secret + u"\n\x1b[31mdébut : "_s +
                                                                 secret.left(secret.size() / 2) + u"\x1b[0m\t"_s +
                                                                 QString(400, u'z'));
        }
        // Taken before the lock checks further down, so labels and attributes stay readable while
        // the collection is locked.
        if (message.interface() == u"org.freedesktop.DBus.Properties"_s)
            return propriete(message, arguments);
        if (objet == u"/org/freedesktop/secrets"_s) {
            if (membre == u"OpenSession"_s) {
                if (arguments.value(0).toString() != u"plain"_s)
                    return erreur(message, u"org.freedesktop.DBus.Error.NotSupported"_s);
                // Plain transfer has no key to negotiate, so the output is an empty string. Every
                // client gets the same session path.
                return message.createReply(
                    {QVariant::fromValue(QDBusVariant(QString())),
                     QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/secrets/session/s1"_s))});
            }
            if (membre == u"SearchItems"_s) {
                const auto cherches = qdbus_cast<Attributs>(arguments.value(0));
                QList<QDBusObjectPath> trouves;
                // An element matches when it holds every pair sought; its other attributes do not
                // matter. Searching {a: 1} finds {a: 1, b: 2}, and an empty search finds
                // everything.
                for (const auto &[chemin, element] : elements_) {
                    bool tous = true;
                    for (auto it = cherches.begin(); it != cherches.end(); ++it)
                        tous = tous && element.attributs.value(it.key()) == it.value();
                    if (tous)
                        trouves.append(QDBusObjectPath(chemin));
                }
                const QList<QDBusObjectPath> rien;
                // The reply lists unlocked items first and locked ones second. One lock covers the
                // whole collection, so all the matches go into a single list and the other stays
                // empty.
                return message.createReply({QVariant::fromValue(verrouillee_ ? rien : trouves),
                                            QVariant::fromValue(verrouillee_ ? trouves : rien)});
            }
            if (membre == u"Unlock"_s) {
                const auto objets = qdbus_cast<QList<QDBusObjectPath>>(arguments.value(0));
                // While locked, nothing is unlocked yet and the caller is given a prompt to run.
                // Otherwise the objects come back as asked, with "/" meaning that no prompt is
                // needed.
                if (verrouillee_)
                    return message.createReply(
                        {QVariant::fromValue(QList<QDBusObjectPath>()), QVariant::fromValue(QDBusObjectPath(invite))});
                return message.createReply({QVariant::fromValue(objets), QVariant::fromValue(QDBusObjectPath(u"/"_s))});
            }
            if (membre == u"ReadAlias"_s)
                return message.createReply(QVariant::fromValue(QDBusObjectPath(
                    arguments.value(0).toString() == u"default"_s && !creationSansFin_ ? collection : u"/"_s)));
            // Without creationSansFin_ this call falls through to the element lookup, which
            // answers NoSuchObject.
            if (membre == u"CreateCollection"_s && creationSansFin_)
                return message.createReply(
                    {QVariant::fromValue(QDBusObjectPath(u"/"_s)), QVariant::fromValue(QDBusObjectPath(invite))});
        }
        if (objet == invite && membre == u"Prompt"_s) {
            ++invites_;
            if (invitesRetenues_) {
                // The signal leaves after this call has returned, so the connection is kept. It is
                // set before the count rises, which lets finirInvitesRetenues dereference it
                // whenever something is waiting.
                connexion_ = connexion;
                ++enAttente_;
                // Each withheld prompt arms its own timer, but the first to fire finishes all
                // those waiting, as accepted.
                QTimer::singleShot(borne::patience, this, [this] {
                    const QMutexLocker verrou(&mutex_);
                    inviteAbandonnee_ = false;
                    finirInvitesRetenues();
                });
                return message.createReply();
            }
            // La fin de l'invite suit sa réponse, comme chez un vrai fournisseur.
            connexion.send(message.createReply());
            // The signal is returned so that handleMessage sends it. With a delay set, only
            // Completed is late, since the empty reply has already gone.
            return finInvite();
        }
        if (objet == invite && membre == u"Dismiss"_s) {
            // Only counted: enAttente_ is untouched, so a withheld prompt that was dismissed still
            // gets its Completed signal later.
            ++retirees_;
            return message.createReply();
        }
        if (objet.startsWith(u"/org/freedesktop/secrets/session/"_s) && membre == u"Close"_s)
            return message.createReply();
        if (objet == collection && membre == u"CreateItem"_s) {
            if (verrouillee_)
                return erreur(message, u"org.freedesktop.Secret.Error.IsLocked"_s);
            const QVariantMap proprietes = qdbus_cast<QVariantMap>(arguments.value(0));
            Element element;
            element.libelle = proprietes.value(u"org.freedesktop.Secret.Item.Label"_s).toString();
            element.attributs = qdbus_cast<Attributs>(proprietes.value(u"org.freedesktop.Secret.Item.Attributes"_s));
            lireSecret(arguments.value(1), element);
            QString chemin;
            // Replacement needs the caller's flag and exactly equal attributes, unlike the subset
            // match of SearchItems. If several elements qualify, the last in path order is
            // overwritten; if none does, a new path is made, the first being the collection path
            // plus /i1.
            for (const auto &[existant, autre] : elements_) {
                if (autre.attributs == element.attributs && arguments.value(2).toBool())
                    chemin = existant;
            }
            if (chemin.isEmpty())
                chemin = collection + u"/i"_s + QString::number(++numero_);
            elements_[chemin] = element;
            return message.createReply(
                {QVariant::fromValue(QDBusObjectPath(chemin)), QVariant::fromValue(QDBusObjectPath(u"/"_s))});
        }
        const auto trouve = elements_.find(objet);
        if (trouve == elements_.end())
            return erreur(message, u"org.freedesktop.Secret.Error.NoSuchObject"_s);
        // Reading, writing and deleting an element all need the collection open.
        if (verrouillee_)
            return erreur(message, u"org.freedesktop.Secret.Error.IsLocked"_s);
        if (membre == u"GetSecret"_s) {
            // The secret travels as one structure: session path, parameters, value, content type.
            // The session is the one the caller passed, and the parameters are empty. lireSecret
            // reads the same four fields in the same order.
            QDBusArgument secret;
            secret.beginStructure();
            secret << qdbus_cast<QDBusObjectPath>(arguments.value(0)) << QByteArray() << trouve->second.valeur
                   << trouve->second.typeContenu;
            secret.endStructure();
            return message.createReply(QVariant::fromValue(secret));
        }
        if (membre == u"SetSecret"_s) {
            // Overwrites the value and content type in place; the label and attributes are kept.
            lireSecret(arguments.value(0), trouve->second);
            return message.createReply();
        }
        if (membre == u"Delete"_s) {
            elements_.erase(trouve);
            return message.createReply(QVariant::fromValue(QDBusObjectPath(u"/"_s)));
        }
        return erreur(message, u"org.freedesktop.DBus.Error.UnknownMethod"_s);
    }

    QDBusMessage finInvite()
    {
        // Needs the mutex held. Completed carries whether the prompt was dismissed, then a result,
        // which here is an empty list of paths whatever the prompt was for.
        auto fin = QDBusMessage::createSignal(invite, u"org.freedesktop.Secret.Prompt"_s, u"Completed"_s);
        fin << inviteAbandonnee_ << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>())));
        // An accepted prompt opens the collection as a side effect, so this must run once per
        // finished prompt and not merely to build a message.
        if (!inviteAbandonnee_)
            verrouillee_ = false;
        return fin;
    }

    // Sur le fil du fournisseur, le verrou pris ou non.
    void finirInvitesRetenues()
    {
        // Sends one Completed per waiting prompt and leaves the count at zero, so a timer that
        // fires after the test has answered sends nothing.
        const QMutexLocker verrou(&mutex_);
        for (; enAttente_ > 0; --enAttente_)
            connexion_->send(finInvite());
    }

    QDBusMessage propriete(const QDBusMessage &message, const QVariantList &arguments)
    {
        // Get and Set both pass the interface first and the property name second; Set adds the new
        // value third.
        const QString nom = arguments.value(1).toString();
        // Must precede the lookup, because the collection is not itself in elements_ and would be
        // reported as unknown.
        if (message.path() == collection && nom == u"Locked"_s)
            return message.createReply(QVariant::fromValue(QDBusVariant(verrouillee_)));
        const auto trouve = elements_.find(message.path());
        if (trouve == elements_.end())
            return erreur(message, u"org.freedesktop.DBus.Error.UnknownObject"_s);
        if (message.member() == u"Set"_s && nom == u"Attributes"_s) {
            // Set wraps its value in a variant, which is opened before the map inside can be
            // converted.
            trouve->second.attributs = qdbus_cast<Attributs>(arguments.value(2).value<QDBusVariant>().variant());
            return message.createReply();
        }
        if (nom == u"Attributes"_s)
            return message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(trouve->second.attributs))));
        if (nom == u"Label"_s)
            return message.createReply(QVariant::fromValue(QDBusVariant(trouve->second.libelle)));
        return erreur(message, u"org.freedesktop.DBus.Error.UnknownProperty"_s);
    }

    static void lireSecret(const QVariant &argument, Element &element)
    {
        const auto lu = argument.value<QDBusArgument>();
        QDBusObjectPath session;
        QByteArray parametres;
        lu.beginStructure();
        // The fields must be read in the order they were written. Session and parameters are
        // extracted only to reach the value, then dropped.
        lu >> session >> parametres >> element.valeur >> element.typeContenu;
        lu.endStructure();
    }

    // Recursive because the timer in repondre locks it and then calls finirInvitesRetenues, which
    // locks it again; a plain mutex would deadlock there. Mutable so that the const getters can
    // lock.
    mutable QRecursiveMutex mutex_;
    // Sorted by path, which makes the order of search results repeatable.
    std::map<QString, Element> elements_;
    bool verrouillee_ = false;
    bool inviteAbandonnee_ = false;
    int invites_ = 0;
    // Only ever grows, so the path of a deleted element is not handed out again.
    int numero_ = 0;
    QString refus_;
    QString refusRecopiant_;
    bool muet_ = false;
    std::chrono::milliseconds retard_{0};
    bool creationSansFin_ = false;
    bool invitesRetenues_ = false;
    int enAttente_ = 0;
    int retirees_ = 0;
    int appels_ = 0;
    std::optional<QDBusConnection> connexion_;
};

// Le fournisseur inscrit sous « org.freedesktop.secrets » sur un bus à l'essai ; il s'en va avec l'objet.
class SurLeBus
{
public:
    explicit SurLeBus(BusPrive &bus)
        : connexion_(bus.connecter(u"fournisseur-secrets"_s))
    {
        // Stops at the first step that fails, and inscrit() then reports false. SubPath sends
        // calls for every path below the root to the same object, so elements, sessions and
        // prompts need no registration of their own.
        inscrit_ =
            connexion_.isConnected() && connexion_.registerService(u"org.freedesktop.secrets"_s) &&
            connexion_.registerVirtualObject(u"/org/freedesktop/secrets"_s, &fournisseur, QDBusConnection::SubPath);
        // Inscrit d'ici, il répond ensuite de son fil : l'appelant bloqué sur sa réponse ne le retient pas.
        fil_.start();
        // An object can only be pushed to another thread from the one it lives in, so this is done
        // here. From then on its timers and queued calls run on fil_.
        fournisseur.moveToThread(&fil_);
    }
    ~SurLeBus()
    {
        // Unregistering first stops new calls from being routed to the provider. The thread must
        // then have ended before the members go, since destroying a running QThread is fatal.
        connexion_.unregisterObject(u"/org/freedesktop/secrets"_s, QDBusConnection::UnregisterTree);
        connexion_.unregisterService(u"org.freedesktop.secrets"_s);
        fil_.quit();
        fil_.wait();
    }
    SurLeBus(const SurLeBus &) = delete;
    SurLeBus &operator=(const SurLeBus &) = delete;

    bool inscrit() const { return inscrit_; }

    // Declared before fil_, so it is destroyed after it.
    Fournisseur fournisseur;

private:
    QDBusConnection connexion_;
    QThread fil_;
    bool inscrit_ = false;
};

} // namespace secretServiceFactice
