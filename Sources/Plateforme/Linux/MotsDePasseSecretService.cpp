#include "Plateforme/Linux/MotsDePasseSecretService.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QMap>
#include <QStringDecoder>
#include <QThread>

#include <functional>
#include <future>
#include <mutex>
#include <type_traits>

using namespace Qt::StringLiterals;

// Un secret tel que le Secret Service le transmet : (oayays).
struct SecretTransmis
{
    QDBusObjectPath session;
    QByteArray parametres;
    QByteArray valeur;
    QString typeContenu;
};
Q_DECLARE_METATYPE(SecretTransmis)

QDBusArgument &operator<<(QDBusArgument &argument, const SecretTransmis &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parametres << secret.valeur << secret.typeContenu;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretTransmis &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parametres >> secret.valeur >> secret.typeContenu;
    argument.endStructure();
    return argument;
}

namespace plateforme {

namespace {

using Attributs = QMap<QString, QString>;
using Chemins = QList<QDBusObjectPath>;

const QString serviceSecrets = u"org.freedesktop.secrets"_s;
const QString objetService = u"/org/freedesktop/secrets"_s;
const QString interfaceService = u"org.freedesktop.Secret.Service"_s;
const QString interfaceCollection = u"org.freedesktop.Secret.Collection"_s;
const QString interfaceElement = u"org.freedesktop.Secret.Item"_s;
const QString interfaceInvite = u"org.freedesktop.Secret.Prompt"_s;
const QString interfaceProprietes = u"org.freedesktop.DBus.Properties"_s;
// « / » : pas d'invite, pas de collection.
const QString rien = u"/"_s;

// Un échec, ou la valeur attendue.
template <typename T>
struct Issue
{
    qint32 statut = MotsDePasse::reussi;
    T valeur{};

    bool echoue() const { return statut != MotsDePasse::reussi; }
};

// Les erreurs par lesquelles le bus dit que personne ne répond sous ce nom.
bool personneNeRepond(const QString &nom)
{
    static const QStringList noms = {
        u"org.freedesktop.DBus.Error.ServiceUnknown"_s, u"org.freedesktop.DBus.Error.NameHasNoOwner"_s,
        u"org.freedesktop.DBus.Error.NoServer"_s,       u"org.freedesktop.DBus.Error.Disconnected"_s,
        u"org.freedesktop.DBus.Error.NoReply"_s,        u"org.freedesktop.DBus.Error.Timeout"_s,
        u"org.freedesktop.DBus.Error.TimedOut"_s,       u"org.freedesktop.DBus.Error.NoNetwork"_s,
    };
    return noms.contains(nom) || nom.startsWith(u"org.freedesktop.DBus.Error.Spawn."_s);
}

// Les erreurs d'un fournisseur qui ne parle pas comme on l'attend.
bool incomprise(const QString &nom)
{
    static const QStringList noms = {
        u"org.freedesktop.DBus.Error.UnknownMethod"_s,    u"org.freedesktop.DBus.Error.UnknownObject"_s,
        u"org.freedesktop.DBus.Error.UnknownInterface"_s, u"org.freedesktop.DBus.Error.UnknownProperty"_s,
        u"org.freedesktop.DBus.Error.InvalidArgs"_s,      u"org.freedesktop.DBus.Error.InvalidSignature"_s,
        u"org.freedesktop.DBus.Error.NotSupported"_s,     u"org.freedesktop.Secret.Error.NoSession"_s,
    };
    return noms.contains(nom);
}

qint32 statutErreur(const QDBusMessage &reponse)
{
    const QString nom = reponse.errorName();
    if (personneNeRepond(nom))
        return MotsDePasse::indisponible;
    if (nom == u"org.freedesktop.Secret.Error.IsLocked")
        return MotsDePasse::annuleParUtilisateur;
    if (nom == u"org.freedesktop.Secret.Error.NoSuchObject")
        return MotsDePasse::introuvable;
    if (incomprise(nom))
        return MotsDePasse::erreurInterne;
    return MotsDePasse::accesRefuse;
}

// Le fil des conversations avec le trousseau, pour toute la vie du processus : l'attente d'une invite y fait
// tourner une boucle, qui ne doit jamais être celle d'un appelant.
QObject *contexteTrousseau()
{
    static QObject *contexte = [] {
        auto *fil = new QThread;
        fil->setObjectName(u"trousseau"_s);
        fil->start();
        auto *objet = new QObject;
        objet->moveToThread(fil);
        return objet;
    }();
    return contexte;
}

} // namespace

// L'attente de la fin d'une invite (déverrouillage, confirmation) : son signal « Completed », ou le départ du
// fournisseur.
class AttenteInvite : public QObject
{
    Q_OBJECT

public:
    bool finie = false;
    bool abandonnee = true;

public Q_SLOTS:
    void terminer(bool abandon, const QDBusVariant &)
    {
        finie = true;
        abandonnee = abandon;
        boucle.quit();
    }

public:
    QEventLoop boucle;
};

namespace {

// Une conversation avec le fournisseur, sur le fil du trousseau : une session de transfert ouverte au
// besoin, fermée à la fin.
class Conversation
{
public:
    explicit Conversation(QDBusConnection bus)
        : bus_(std::move(bus))
    {}

    ~Conversation()
    {
        if (!session_.path().isEmpty())
            appeler(session_.path(), u"org.freedesktop.Secret.Session"_s, u"Close"_s, {});
    }

    Conversation(const Conversation &) = delete;
    Conversation &operator=(const Conversation &) = delete;

    // Dernière erreur du bus, pour le journal.
    QString derniereErreur;

    QDBusMessage appeler(const QString &objet, const QString &interface, const QString &methode,
                         const QVariantList &arguments)
    {
        auto message = QDBusMessage::createMethodCall(serviceSecrets, objet, interface, methode);
        message.setArguments(arguments);
        QDBusMessage reponse = bus_.call(message, QDBus::Block);
        if (reponse.type() == QDBusMessage::ErrorMessage)
            derniereErreur = reponse.errorName() + u" : "_s + reponse.errorMessage();
        return reponse;
    }

    // Une réponse qui a la signature attendue, ou le statut de son échec.
    qint32 verifier(const QDBusMessage &reponse, QStringView signature)
    {
        if (reponse.type() == QDBusMessage::ErrorMessage)
            return statutErreur(reponse);
        if (reponse.type() != QDBusMessage::ReplyMessage || reponse.signature() != signature) {
            derniereErreur = u"réponse de signature « "_s + reponse.signature() + u" »"_s;
            return MotsDePasse::erreurInterne;
        }
        return MotsDePasse::reussi;
    }

    // La session de transfert : en clair, sur le bus privé de la session, comme le permet le Secret Service.
    qint32 ouvrirSession()
    {
        if (!session_.path().isEmpty())
            return MotsDePasse::reussi;
        const QDBusMessage reponse = appeler(objetService, interfaceService, u"OpenSession"_s,
                                             {u"plain"_s, QVariant::fromValue(QDBusVariant(QString()))});
        if (const qint32 statut = verifier(reponse, u"vo"); statut != MotsDePasse::reussi)
            return statut;
        session_ = reponse.arguments().at(1).value<QDBusObjectPath>();
        return MotsDePasse::reussi;
    }

    // Les éléments de ce service et de ce compte, déverrouillés d'abord ; le déverrouillage est demandé au
    // besoin. Introuvable quand il n'y en a pas.
    Issue<Chemins> chercher(const MotsDePasse::Requete &requete)
    {
        const Attributs attributs{{u"server"_s, requete.service}, {u"user"_s, requete.compte}};
        const QDBusMessage reponse =
            appeler(objetService, interfaceService, u"SearchItems"_s, {QVariant::fromValue(attributs)});
        if (const qint32 statut = verifier(reponse, u"aoao"); statut != MotsDePasse::reussi)
            return {statut, {}};
        const auto ouverts = qdbus_cast<Chemins>(reponse.arguments().at(0));
        const auto verrouilles = qdbus_cast<Chemins>(reponse.arguments().at(1));
        if (ouverts.isEmpty() && verrouilles.isEmpty())
            return {MotsDePasse::introuvable, {}};
        if (!ouverts.isEmpty())
            return {MotsDePasse::reussi, ouverts};
        if (const qint32 statut = deverrouiller(verrouilles); statut != MotsDePasse::reussi)
            return {statut, {}};
        return {MotsDePasse::reussi, verrouilles};
    }

    qint32 deverrouiller(const Chemins &objets)
    {
        const QDBusMessage reponse =
            appeler(objetService, interfaceService, u"Unlock"_s, {QVariant::fromValue(objets)});
        if (const qint32 statut = verifier(reponse, u"aoo"); statut != MotsDePasse::reussi)
            return statut;
        const auto invite = reponse.arguments().at(1).value<QDBusObjectPath>();
        if (invite.path() != rien)
            return suivreInvite(invite);
        // Sans invite, ce qui reste verrouillé l'est parce que le fournisseur le veut.
        if (qdbus_cast<Chemins>(reponse.arguments().at(0)).size() < objets.size())
            return MotsDePasse::annuleParUtilisateur;
        return MotsDePasse::reussi;
    }

    // Montre l'invite et attend sa fin ; abandonnée, elle vaut un déverrouillage refusé. Sans invite, rien n'attend.
    qint32 suivreInvite(const QDBusObjectPath &invite)
    {
        if (invite.path() == rien)
            return MotsDePasse::reussi;
        AttenteInvite attente;
        if (!bus_.connect(serviceSecrets, invite.path(), interfaceInvite, u"Completed"_s, &attente,
                          SLOT(terminer(bool, QDBusVariant)))) {
            derniereErreur = u"signal de fin d'invite non suivi"_s;
            return MotsDePasse::erreurInterne;
        }
        QDBusServiceWatcher depart(serviceSecrets, bus_, QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(&depart, &QDBusServiceWatcher::serviceUnregistered, &attente.boucle, &QEventLoop::quit);
        const QDBusMessage reponse = appeler(invite.path(), interfaceInvite, u"Prompt"_s, {QString()});
        qint32 statut = verifier(reponse, u"");
        if (statut == MotsDePasse::reussi) {
            if (!attente.finie)
                attente.boucle.exec();
            if (!attente.finie)
                statut = MotsDePasse::indisponible;
            else if (attente.abandonnee)
                statut = MotsDePasse::annuleParUtilisateur;
        }
        bus_.disconnect(serviceSecrets, invite.path(), interfaceInvite, u"Completed"_s, &attente,
                        SLOT(terminer(bool, QDBusVariant)));
        return statut;
    }

    Issue<QVariant> propriete(const QString &objet, const QString &interface, const QString &nom)
    {
        const QDBusMessage reponse = appeler(objet, interfaceProprietes, u"Get"_s, {interface, nom});
        if (const qint32 statut = verifier(reponse, u"v"); statut != MotsDePasse::reussi)
            return {statut, {}};
        return {MotsDePasse::reussi, reponse.arguments().at(0).value<QDBusVariant>().variant()};
    }

    // Le secret d'un élément déverrouillé, tel qu'il a été écrit.
    Issue<QByteArray> secret(const QDBusObjectPath &element)
    {
        if (const qint32 statut = ouvrirSession(); statut != MotsDePasse::reussi)
            return {statut, {}};
        const QDBusMessage reponse =
            appeler(element.path(), interfaceElement, u"GetSecret"_s, {QVariant::fromValue(session_)});
        if (const qint32 statut = verifier(reponse, u"(oayays)"); statut != MotsDePasse::reussi)
            return {statut, {}};
        const auto transmis = qdbus_cast<SecretTransmis>(reponse.arguments().at(0));
        // Les octets qui n'étaient pas du texte sont écrits en base64, et le disent.
        const auto attributs = propriete(element.path(), interfaceElement, u"Attributes"_s);
        if (attributs.echoue())
            return {attributs.statut, {}};
        if (qdbus_cast<Attributs>(attributs.valeur).value(u"type"_s) == u"base64")
            return {MotsDePasse::reussi, QByteArray::fromBase64(transmis.valeur)};
        return {MotsDePasse::reussi, transmis.valeur};
    }

    // Ce qui part vers le fournisseur : du texte quand c'en est, pour que les outils du bureau le montrent tel quel.
    static std::pair<QByteArray, QString> forme(const QByteArray &donnees)
    {
        auto decodeur = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)decodeur(donnees);
        if (decodeur.hasError() || donnees.contains('\0'))
            return {donnees.toBase64(), u"base64"_s};
        return {donnees, u"plaintext"_s};
    }

    SecretTransmis transmis(const QByteArray &valeur) const { return {session_, {}, valeur, u"text/plain"_s}; }

    qint32 remplacerSecret(const QDBusObjectPath &element, const QByteArray &donnees)
    {
        if (const qint32 statut = ouvrirSession(); statut != MotsDePasse::reussi)
            return statut;
        const auto [valeur, type] = forme(donnees);
        // Le type suit la forme du secret ; les autres attributs et le libellé restent.
        const auto attributs = propriete(element.path(), interfaceElement, u"Attributes"_s);
        if (attributs.echoue())
            return attributs.statut;
        Attributs nouveaux = qdbus_cast<Attributs>(attributs.valeur);
        if (nouveaux.value(u"type"_s) != type) {
            nouveaux.insert(u"type"_s, type);
            const QDBusMessage reponse = appeler(
                element.path(), interfaceProprietes, u"Set"_s,
                {interfaceElement, u"Attributes"_s, QVariant::fromValue(QDBusVariant(QVariant::fromValue(nouveaux)))});
            if (const qint32 statut = verifier(reponse, u""); statut != MotsDePasse::reussi)
                return statut;
        }
        const QDBusMessage reponse =
            appeler(element.path(), interfaceElement, u"SetSecret"_s, {QVariant::fromValue(transmis(valeur))});
        return verifier(reponse, u"");
    }

    // La collection par défaut, déverrouillée ; créée quand le fournisseur n'en a pas encore.
    Issue<QDBusObjectPath> collectionParDefaut()
    {
        const QDBusMessage alias = appeler(objetService, interfaceService, u"ReadAlias"_s, {u"default"_s});
        if (const qint32 statut = verifier(alias, u"o"); statut != MotsDePasse::reussi)
            return {statut, {}};
        auto collection = alias.arguments().at(0).value<QDBusObjectPath>();
        if (collection.path() == rien) {
            const QVariantMap proprietes{
                {u"org.freedesktop.Secret.Collection.Label"_s, corvane::Localisation::texte(u"Trousseau par défaut")}};
            const QDBusMessage creation =
                appeler(objetService, interfaceService, u"CreateCollection"_s, {proprietes, u"default"_s});
            if (const qint32 statut = verifier(creation, u"oo"); statut != MotsDePasse::reussi)
                return {statut, {}};
            const auto invite = creation.arguments().at(1).value<QDBusObjectPath>();
            if (invite.path() != rien) {
                if (const qint32 statut = suivreInvite(invite); statut != MotsDePasse::reussi)
                    return {statut, {}};
                return collectionParDefaut();
            }
            collection = creation.arguments().at(0).value<QDBusObjectPath>();
        }
        const auto verrouillee = propriete(collection.path(), interfaceCollection, u"Locked"_s);
        if (verrouillee.echoue())
            return {verrouillee.statut, {}};
        if (verrouillee.valeur.toBool()) {
            if (const qint32 statut = deverrouiller({collection}); statut != MotsDePasse::reussi)
                return {statut, {}};
        }
        return {MotsDePasse::reussi, collection};
    }

    qint32 creer(const MotsDePasse::Requete &requete, const QByteArray &donnees, const QString &libelle)
    {
        const auto collection = collectionParDefaut();
        if (collection.echoue())
            return collection.statut;
        if (const qint32 statut = ouvrirSession(); statut != MotsDePasse::reussi)
            return statut;
        const auto [valeur, type] = forme(donnees);
        const Attributs attributs{{u"server"_s, requete.service}, {u"user"_s, requete.compte}, {u"type"_s, type}};
        const QVariantMap proprietes{
            {u"org.freedesktop.Secret.Item.Label"_s, libelle},
            {u"org.freedesktop.Secret.Item.Attributes"_s, QVariant::fromValue(attributs)},
        };
        const QDBusMessage reponse = appeler(collection.valeur.path(), interfaceCollection, u"CreateItem"_s,
                                             {proprietes, QVariant::fromValue(transmis(valeur)), true});
        if (const qint32 statut = verifier(reponse, u"oo"); statut != MotsDePasse::reussi)
            return statut;
        return suivreInvite(reponse.arguments().at(1).value<QDBusObjectPath>());
    }

    qint32 effacer(const QDBusObjectPath &element)
    {
        const QDBusMessage reponse = appeler(element.path(), interfaceElement, u"Delete"_s, {});
        if (const qint32 statut = verifier(reponse, u"o"); statut != MotsDePasse::reussi)
            return statut;
        return suivreInvite(reponse.arguments().at(0).value<QDBusObjectPath>());
    }

private:
    QDBusConnection bus_;
    QDBusObjectPath session_;
};

void enregistrerTypes()
{
    static std::once_flag fait;
    std::call_once(fait, [] {
        qDBusRegisterMetaType<SecretTransmis>();
        qDBusRegisterMetaType<Attributs>();
        qDBusRegisterMetaType<Chemins>();
    });
}

// Chaque objet a sa connexion au bus, sous un nom à lui.
QAtomicInteger<quint64> instances = 0;

// Le statut d'un appel, et dans le journal détaillé seulement : l'appelant le dit à l'utilisateur, s'il le faut.
// Le message vient du bus ou du fournisseur : il ne porte jamais le secret.
qint32 noter(qint32 statut, const char *operation, const MotsDePasse::Requete &requete, const QString &erreur)
{
    if (statut != MotsDePasse::reussi && statut != MotsDePasse::introuvable)
        qCInfo(corvane::Journal::general, "trousseau : %s refusée (service %s, compte %s) : %s, statut %d", operation,
               qUtf8Printable(requete.service), qUtf8Printable(requete.compte), qUtf8Printable(erreur), int(statut));
    return statut;
}

} // namespace

MotsDePasseSecretService::MotsDePasseSecretService(QString adresseBus)
    : adresseBus_(std::move(adresseBus))
    , nomConnexion_(u"pimlet-trousseau-"_s + QString::number(++instances))
{
    enregistrerTypes();
}

MotsDePasseSecretService::~MotsDePasseSecretService()
{
    QDBusConnection::disconnectFromBus(nomConnexion_);
}

namespace {

qint32 statutDe(qint32 statut)
{
    return statut;
}

qint32 statutDe(const MotsDePasse::Lecture &lecture)
{
    return lecture.statut;
}

// L'issue d'une conversation qui n'a pas eu lieu.
template <typename T>
T seulStatut(qint32 statut)
{
    if constexpr (std::is_same_v<T, MotsDePasse::Lecture>)
        return {statut, std::nullopt};
    else
        return statut;
}

// Une conversation sur le bus de cet objet, sur le fil du trousseau ; sans bus, personne ne peut répondre. Son
// issue est notée, avec la dernière erreur du bus quand elle échoue.
template <typename T>
T converser(const QString &adresse, const QString &nom, const char *operation, const MotsDePasse::Requete &requete,
            const std::function<T(Conversation &)> &travail)
{
    QObject *contexte = contexteTrousseau();
    // Attendre ici bloquerait le fil qui doit faire le travail.
    if (QThread::currentThread() == contexte->thread())
        return seulStatut<T>(
            noter(MotsDePasse::erreurInterne, operation, requete, u"appel depuis le fil du trousseau"_s));
    std::promise<T> promesse;
    std::future<T> futur = promesse.get_future();
    QMetaObject::invokeMethod(
        contexte,
        [&] {
            QDBusConnection bus = adresse.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, nom)
                                                    : QDBusConnection::connectToBus(adresse, nom);
            if (!bus.isConnected()) {
                const QString raison = u"bus de session injoignable : "_s + bus.lastError().message();
                // Le prochain appel essaiera de nouveau.
                QDBusConnection::disconnectFromBus(nom);
                promesse.set_value(seulStatut<T>(noter(MotsDePasse::indisponible, operation, requete, raison)));
                return;
            }
            Conversation conversation(bus);
            T issue = travail(conversation);
            noter(statutDe(issue), operation, requete, conversation.derniereErreur);
            promesse.set_value(std::move(issue));
        },
        Qt::QueuedConnection);
    return futur.get();
}

} // namespace

MotsDePasse::Lecture MotsDePasseSecretService::lire(const Requete &requete)
{
    return converser<Lecture>(adresseBus_, nomConnexion_, "lecture", requete, [&](Conversation &conversation) {
        const auto trouves = conversation.chercher(requete);
        if (trouves.echoue())
            return Lecture{trouves.statut, std::nullopt};
        const auto lu = conversation.secret(trouves.valeur.front());
        if (lu.echoue())
            return Lecture{lu.statut, std::nullopt};
        return Lecture{reussi, lu.valeur};
    });
}

qint32 MotsDePasseSecretService::mettreAJour(const Requete &requete, const QByteArray &donnees)
{
    return converser<qint32>(adresseBus_, nomConnexion_, "mise à jour", requete, [&](Conversation &conversation) {
        const auto trouves = conversation.chercher(requete);
        if (trouves.echoue())
            return trouves.statut;
        return conversation.remplacerSecret(trouves.valeur.front(), donnees);
    });
}

qint32 MotsDePasseSecretService::ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle)
{
    return converser<qint32>(adresseBus_, nomConnexion_, "écriture", requete,
                             [&](Conversation &conversation) { return conversation.creer(requete, donnees, libelle); });
}

qint32 MotsDePasseSecretService::supprimer(const Requete &requete)
{
    return converser<qint32>(adresseBus_, nomConnexion_, "suppression", requete, [&](Conversation &conversation) {
        const auto trouves = conversation.chercher(requete);
        if (trouves.echoue())
            return trouves.statut;
        for (const QDBusObjectPath &element : trouves.valeur) {
            if (const qint32 statut = conversation.effacer(element); statut != reussi)
                return statut;
        }
        return reussi;
    });
}

} // namespace plateforme

#include "MotsDePasseSecretService.moc"
