#include "Plateforme/Linux/MotsDePasseSecretService.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QAtomicInteger>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMap>
#include <QPromise>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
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

// Les fragments d'un secret retirés d'un texte : au moins ce nombre de caractères à la suite.
constexpr qsizetype fragmentMinSecret = 6;

// Le message d'un fournisseur, sans rien des secrets de la conversation : chaque secret, et chaque morceau d'au
// moins six caractères de l'un d'eux (un fournisseur qui le recopierait coupé), devient « [secret] », en une passe.
QString sansSecrets(QStringView message, const QStringList &secrets)
{
    QString propre;
    qsizetype i = 0;
    while (i < message.size()) {
        qsizetype fin = i;
        for (const QString &secret : secrets) {
            if (secret.isEmpty())
                continue;
            if (secret.size() < fragmentMinSecret) {
                if (message.mid(i).startsWith(secret))
                    fin = std::max(fin, i + secret.size());
                continue;
            }
            qsizetype longueur = fragmentMinSecret;
            if (i + longueur > message.size() || !secret.contains(message.mid(i, longueur)))
                continue;
            while (i + longueur < message.size() && secret.contains(message.mid(i, longueur + 1)))
                ++longueur;
            fin = std::max(fin, i + longueur);
        }
        if (fin > i) {
            propre += u"[secret]"_s;
            i = fin;
        } else {
            propre += message.at(i++);
        }
    }
    return propre;
}

// Ce que le journal garde d'une erreur du fournisseur : son nom, et son message nettoyé, sur une ligne, coupé et
// sans secret.
QString erreurPourJournal(const QString &nom, const QString &message, const QStringList &secrets)
{
    // Seul le début compte : au-delà, le texte ne serait pas gardé.
    constexpr qsizetype debut = 2000;
    return corvane::Texte::texteServeur(nom, 120) + u" : "_s +
           corvane::Texte::texteServeur(sansSecrets(QStringView(message).left(debut), secrets), 160);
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
// besoin, fermée à la fin. Ses réponses, mises bout à bout, tiennent dans la borne d'un appel ; le temps passé à
// attendre l'utilisateur devant une invite n'y compte pas.
class Conversation
{
public:
    Conversation(QDBusConnection bus, const DelaisTrousseau &delais)
        : bus_(std::move(bus))
        , delais_(delais)
    {}

    ~Conversation()
    {
        // Fermée sans attendre l'accusé : un fournisseur lent ne retient pas l'issue.
        if (!session_.path().isEmpty())
            bus_.send(QDBusMessage::createMethodCall(serviceSecrets, session_.path(),
                                                     u"org.freedesktop.Secret.Session"_s, u"Close"_s));
    }

    Conversation(const Conversation &) = delete;
    Conversation &operator=(const Conversation &) = delete;

    // Dernière erreur du bus, pour le journal : jamais un secret.
    QString derniereErreur;

    // Un secret que porte la conversation (écrit, ou lu), sous les formes où il passe : un message du fournisseur
    // qui le recopie ne l'emporte pas au journal.
    void retenirSecret(const QByteArray &secret)
    {
        if (secret.isEmpty())
            return;
        secrets_.append(QString::fromUtf8(secret));
        secrets_.append(QString::fromLatin1(secret.toBase64()));
    }

    QDBusMessage appeler(const QString &objet, const QString &interface, const QString &methode,
                         const QVariantList &arguments)
    {
        auto message = QDBusMessage::createMethodCall(serviceSecrets, objet, interface, methode);
        message.setArguments(arguments);
        // Un fournisseur lent coûte la borne de l'opération en tout, pas les 25 s du bus à chaque réponse.
        // La borne court depuis le premier appel : il part toujours, quoi qu'ait duré la connexion.
        if (!echeance_)
            echeance_ = QDeadlineTimer(delais_.appel);
        const qint64 reste = echeance_->remainingTime();
        QDBusMessage reponse =
            reste > 0 ? bus_.call(message, QDBus::Block, int(std::min<qint64>(reste, delais_.appel.count())))
                      : QDBusMessage::createError(u"org.freedesktop.DBus.Error.Timeout"_s,
                                                  u"borne de l'opération atteinte avant « "_s + methode + u" »"_s);
        if (reponse.type() == QDBusMessage::ErrorMessage)
            derniereErreur = erreurPourJournal(reponse.errorName(), reponse.errorMessage(), secrets_);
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

    // Montre l'invite et attend sa fin, le temps de taper un mot de passe au plus ; abandonnée ou restée sans
    // réponse (retirée alors), elle vaut un déverrouillage refusé. Sans invite, rien n'attend.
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
        QTimer borne;
        borne.setSingleShot(true);
        QObject::connect(&borne, &QTimer::timeout, &attente.boucle, &QEventLoop::quit);
        const QDBusMessage reponse = appeler(invite.path(), interfaceInvite, u"Prompt"_s, {QString()});
        qint32 statut = verifier(reponse, u"");
        if (statut == MotsDePasse::reussi) {
            if (!attente.finie) {
                // L'utilisateur tape son mot de passe : ce temps-là ne compte pas contre le fournisseur.
                const qint64 reste = std::max<qint64>(echeance_->remainingTime(), 0);
                borne.start(delais_.invite);
                attente.boucle.exec();
                echeance_->setRemainingTime(reste);
            }
            if (attente.finie) {
                if (attente.abandonnee)
                    statut = MotsDePasse::annuleParUtilisateur;
            } else if (borne.isActive()) {
                // Le fournisseur est parti.
                statut = MotsDePasse::indisponible;
            } else {
                // Personne n'a répondu : l'invite est retirée, sans attendre son accusé.
                derniereErreur = u"invite restée sans réponse, retirée"_s;
                bus_.send(QDBusMessage::createMethodCall(serviceSecrets, invite.path(), interfaceInvite, u"Dismiss"_s));
                statut = MotsDePasse::annuleParUtilisateur;
            }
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

    // Le secret d'un élément déverrouillé, tel qu'il a été écrit ; démesuré, une réponse inattendue.
    Issue<QByteArray> secret(const QDBusObjectPath &element)
    {
        if (const qint32 statut = ouvrirSession(); statut != MotsDePasse::reussi)
            return {statut, {}};
        const QDBusMessage reponse =
            appeler(element.path(), interfaceElement, u"GetSecret"_s, {QVariant::fromValue(session_)});
        if (const qint32 statut = verifier(reponse, u"(oayays)"); statut != MotsDePasse::reussi)
            return {statut, {}};
        const std::optional<SecretTransmis> transmis = lireTransmis(reponse.arguments().at(0).value<QDBusArgument>());
        if (!transmis) {
            derniereErreur = u"secret de plus de "_s + QString::number(MotsDePasseSecretService::tailleMaxSecret) +
                             u" octets refusé"_s;
            return {MotsDePasse::erreurInterne, {}};
        }
        retenirSecret(transmis->valeur);
        // Les octets qui n'étaient pas du texte sont écrits en base64, et le disent.
        const auto attributs = propriete(element.path(), interfaceElement, u"Attributes"_s);
        if (attributs.echoue())
            return {attributs.statut, {}};
        if (qdbus_cast<Attributs>(attributs.valeur).value(u"type"_s) == u"base64") {
            QByteArray octets = QByteArray::fromBase64(transmis->valeur);
            retenirSecret(octets);
            return {MotsDePasse::reussi, std::move(octets)};
        }
        return {MotsDePasse::reussi, transmis->valeur};
    }

    // Le secret transmis, ses tableaux d'octets lus un à un jusqu'à la borne : un secret démesuré n'est jamais
    // copié. Rien au-delà de la borne.
    static std::optional<SecretTransmis> lireTransmis(const QDBusArgument &argument)
    {
        SecretTransmis secret;
        argument.beginStructure();
        argument >> secret.session;
        const bool borne = octetsBornes(argument, secret.parametres) && octetsBornes(argument, secret.valeur);
        if (borne)
            argument >> secret.typeContenu;
        // Chaque niveau ouvert se referme, même lu à moitié : c'est la fermeture qui rend sa lecture.
        argument.endStructure();
        if (!borne)
            return std::nullopt;
        return secret;
    }

    static bool octetsBornes(const QDBusArgument &argument, QByteArray &octets)
    {
        argument.beginArray();
        bool borne = true;
        while (borne && !argument.atEnd()) {
            borne = octets.size() < MotsDePasseSecretService::tailleMaxSecret;
            if (borne) {
                uchar octet = 0;
                argument >> octet;
                octets.append(char(octet));
            }
        }
        argument.endArray();
        return borne;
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
        retenirSecret(donnees);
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

    // La collection par défaut, déverrouillée ; créée quand le fournisseur n'en a pas encore. Après l'invite de sa
    // création, elle est relue une fois : toujours absente, la réponse est inattendue.
    Issue<QDBusObjectPath> collectionParDefaut(bool apresInvite = false)
    {
        const QDBusMessage alias = appeler(objetService, interfaceService, u"ReadAlias"_s, {u"default"_s});
        if (const qint32 statut = verifier(alias, u"o"); statut != MotsDePasse::reussi)
            return {statut, {}};
        auto collection = alias.arguments().at(0).value<QDBusObjectPath>();
        if (collection.path() == rien && apresInvite) {
            derniereErreur = u"collection par défaut toujours absente après l'invite de sa création"_s;
            return {MotsDePasse::erreurInterne, {}};
        }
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
                return collectionParDefaut(true);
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
        retenirSecret(donnees);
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
    const DelaisTrousseau delais_;
    std::optional<QDeadlineTimer> echeance_;
    QDBusObjectPath session_;
    QStringList secrets_;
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
// L'erreur a été nettoyée de tout secret par la conversation.
qint32 noter(qint32 statut, const char *operation, const MotsDePasse::Requete &requete, const QString &erreur)
{
    if (statut != MotsDePasse::reussi && statut != MotsDePasse::introuvable)
        qCInfo(corvane::Journal::general, "trousseau : %s refusée (service %s, compte %s) : %s, statut %d", operation,
               qUtf8Printable(requete.service), qUtf8Printable(requete.compte), qUtf8Printable(erreur), int(statut));
    return statut;
}

} // namespace

MotsDePasseSecretService::MotsDePasseSecretService(QString adresseBus, DelaisTrousseau delais)
    : adresseBus_(std::move(adresseBus))
    , nomConnexion_(u"pimlet-trousseau-"_s + QString::number(++instances))
    , delais_(delais)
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

// Ce qui désigne une conversation : le bus, le nom de sa connexion, ses bornes, l'appel et son élément.
struct Demande
{
    QString adresse;
    QString nom;
    DelaisTrousseau delais;
    const char *operation;
    MotsDePasse::Requete requete;
};

// Une conversation sur le bus de cet objet, sur le fil du trousseau, sans l'attendre ; sans bus, personne ne peut
// répondre. Son issue est notée, avec la dernière erreur du bus quand elle échoue. Le travail doit vivre jusqu'à la
// fin du futur, qui porte toujours une issue.
// Les conversations, l'une après l'autre dans l'ordre des demandes, sur le fil du trousseau : celle qui attend une
// invite y fait tourner une boucle, où la suivante ne doit pas commencer avant elle.
void enFile(std::function<void()> conversation)
{
    static std::deque<std::function<void()>> file;
    static bool enCours = false;
    file.push_back(std::move(conversation));
    if (enCours)
        return;
    enCours = true;
    while (!file.empty()) {
        const std::function<void()> suivante = std::move(file.front());
        file.pop_front();
        suivante();
    }
    enCours = false;
}

template <typename T>
QFuture<T> converserSansAttendre(const Demande &demande, std::function<T(Conversation &)> travail)
{
    auto promesse = std::make_shared<QPromise<T>>();
    promesse->start();
    QFuture<T> futur = promesse->future();
    QMetaObject::invokeMethod(
        contexteTrousseau(),
        [demande, travail = std::move(travail), promesse]() mutable {
            enFile([demande, travail = std::move(travail), promesse] {
                QDBusConnection bus = demande.adresse.isEmpty()
                                          ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, demande.nom)
                                          : QDBusConnection::connectToBus(demande.adresse, demande.nom);
                T issue;
                if (!bus.isConnected()) {
                    const QString raison = u"bus de session injoignable : "_s +
                                           corvane::Texte::texteServeur(bus.lastError().message(), 160);
                    // Le prochain appel essaiera de nouveau.
                    QDBusConnection::disconnectFromBus(demande.nom);
                    issue = seulStatut<T>(noter(MotsDePasse::indisponible, demande.operation, demande.requete, raison));
                } else {
                    Conversation conversation(bus, demande.delais);
                    issue = travail(conversation);
                    noter(statutDe(issue), demande.operation, demande.requete, conversation.derniereErreur);
                }
                promesse->addResult(std::move(issue));
                promesse->finish();
            });
        },
        Qt::QueuedConnection);
    return futur;
}

// La même, attendue : l'appelant reste bloqué jusqu'à son issue.
template <typename T>
T converser(const Demande &demande, std::function<T(Conversation &)> travail)
{
    // Attendre ici bloquerait le fil qui doit faire le travail.
    if (QThread::currentThread() == contexteTrousseau()->thread())
        return seulStatut<T>(noter(MotsDePasse::erreurInterne, demande.operation, demande.requete,
                                   u"appel depuis le fil du trousseau"_s));
    return converserSansAttendre<T>(demande, std::move(travail)).result();
}

} // namespace

namespace {

MotsDePasse::Lecture lireElement(Conversation &conversation, const MotsDePasse::Requete &requete)
{
    const auto trouves = conversation.chercher(requete);
    if (trouves.echoue())
        return {trouves.statut, std::nullopt};
    const auto lu = conversation.secret(trouves.valeur.front());
    if (lu.echoue())
        return {lu.statut, std::nullopt};
    return {MotsDePasse::reussi, lu.valeur};
}

} // namespace

MotsDePasse::Lecture MotsDePasseSecretService::lire(const Requete &requete)
{
    return converser<Lecture>({adresseBus_, nomConnexion_, delais_, "lecture", requete},
                              [&](Conversation &conversation) { return lireElement(conversation, requete); });
}

QFuture<MotsDePasse::Lecture> MotsDePasseSecretService::lireSansAttendre(const Requete &requete)
{
    return converserSansAttendre<Lecture>(
        {adresseBus_, nomConnexion_, delais_, "lecture", requete},
        [requete](Conversation &conversation) { return lireElement(conversation, requete); });
}

namespace {

qint32 remplacerElement(Conversation &conversation, const MotsDePasse::Requete &requete, const QByteArray &donnees)
{
    const auto trouves = conversation.chercher(requete);
    if (trouves.echoue())
        return trouves.statut;
    return conversation.remplacerSecret(trouves.valeur.front(), donnees);
}

qint32 supprimerElements(Conversation &conversation, const MotsDePasse::Requete &requete)
{
    const auto trouves = conversation.chercher(requete);
    if (trouves.echoue())
        return trouves.statut;
    for (const QDBusObjectPath &element : trouves.valeur) {
        if (const qint32 statut = conversation.effacer(element); statut != MotsDePasse::reussi)
            return statut;
    }
    return MotsDePasse::reussi;
}

} // namespace

qint32 MotsDePasseSecretService::mettreAJour(const Requete &requete, const QByteArray &donnees)
{
    return converser<qint32>(
        {adresseBus_, nomConnexion_, delais_, "mise à jour", requete},
        [&](Conversation &conversation) { return remplacerElement(conversation, requete, donnees); });
}

qint32 MotsDePasseSecretService::ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle)
{
    return converser<qint32>({adresseBus_, nomConnexion_, delais_, "écriture", requete},
                             [&](Conversation &conversation) { return conversation.creer(requete, donnees, libelle); });
}

qint32 MotsDePasseSecretService::supprimer(const Requete &requete)
{
    return converser<qint32>({adresseBus_, nomConnexion_, delais_, "suppression", requete},
                             [&](Conversation &conversation) { return supprimerElements(conversation, requete); });
}

QFuture<qint32> MotsDePasseSecretService::ecrireSansAttendre(const Requete &requete, const QByteArray &donnees,
                                                             const QString &libelle)
{
    // Une seule conversation, une seule borne : l'élément est cherché une fois, remplacé ou créé.
    return converserSansAttendre<qint32>({adresseBus_, nomConnexion_, delais_, "écriture", requete},
                                         [requete, donnees, libelle](Conversation &conversation) {
                                             const auto trouves = conversation.chercher(requete);
                                             if (trouves.statut == introuvable)
                                                 return conversation.creer(requete, donnees, libelle);
                                             if (trouves.echoue())
                                                 return trouves.statut;
                                             return conversation.remplacerSecret(trouves.valeur.front(), donnees);
                                         });
}

QFuture<qint32> MotsDePasseSecretService::supprimerSansAttendre(const Requete &requete)
{
    return converserSansAttendre<qint32>(
        {adresseBus_, nomConnexion_, delais_, "suppression", requete},
        [requete](Conversation &conversation) { return supprimerElements(conversation, requete); });
}

} // namespace plateforme

#include "MotsDePasseSecretService.moc"
