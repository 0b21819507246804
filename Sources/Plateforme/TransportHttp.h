#pragma once

#include "Plateforme/Annulation.h"
#include "Plateforme/Horloge.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCoroTask>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

namespace plateforme {

using EntetesHttp = QList<QPair<QByteArray, QByteArray>>;

// Une requête telle qu'elle part, sans rien d'implicite : ni cache, ni témoin, ni redirection suivie.
struct RequeteHttp
{
    // Sans nouvelle du serveur pendant ce temps, l'appel échoue.
    static constexpr Duree delaiParDefaut = std::chrono::seconds(15);
    // Au-delà, la réponse n'est pas lue jusqu'au bout : l'appel échoue.
    static constexpr qint64 tailleMaxParDefaut = 8 * 1024 * 1024;

    QByteArray methode = "GET";
    QUrl adresse;
    EntetesHttp entetes;
    QByteArray corps;
    Duree delai = delaiParDefaut;
    // Au-delà, l'appel échoue (« delaiDepasse ») même si le serveur envoie encore : un octet de temps en temps
    // ne le retient pas plus longtemps. Sans lui, seul le délai d'inactivité compte.
    std::optional<Duree> delaiTotal;
    qint64 tailleMax = tailleMaxParDefaut;

    // La première valeur d'un en-tête, nom comparé sans la casse ; rien quand il manque.
    std::optional<QByteArray> entete(QByteArrayView nom) const;

    bool operator==(const RequeteHttp &) const = default;
};

struct ReponseHttp
{
    int statut = 0;
    EntetesHttp entetes;
    QByteArray corps;

    std::optional<QByteArray> entete(QByteArrayView nom) const;

    bool operator==(const ReponseHttp &) const = default;
};

// Un appel qui n'a pas abouti à une réponse HTTP complète. Un statut d'erreur (404, 503…), lui, est une réponse.
class ErreurHttp : public std::runtime_error
{
public:
    enum class Code
    {
        delaiDepasse,
        hoteIntrouvable,
        connexionRefusee,
        // Connexion coupée, réseau absent ou instable.
        connexionPerdue,
        // Certificat refusé ou négociation TLS ratée.
        securite,
        reponseTropGrande,
        // Une réponse qui n'est pas du HTTP lisible.
        reponseInvalide,
        // Adresse invalide, ou en clair hors de la boucle locale : rien n'est envoyé.
        adresseRefusee,
        // Méthode ou en-tête mal formés (un saut de ligne injecterait des en-têtes) : rien n'est envoyé.
        requeteInvalide,
        autre,
    };

    explicit ErreurHttp(Code code);

    Code code;

    // « delaiDepasse » … : pour les journaux.
    static const char *nom(Code code);

    friend bool operator==(const ErreurHttp &a, const ErreurHttp &b) { return a.code == b.code; }
};

// Le client HTTP du programme : relais de l'assistant, serveur des comptes, mises à jour.
// Une réponse 3xx est rendue comme toute autre, sans la suivre : un en-tête d'autorisation ne part jamais vers
// un autre hôte. Seul « https » est admis, plus « http » vers la boucle locale (serveurs d'essai).
class TransportHttp
{
public:
    TransportHttp() = default;
    TransportHttp(const TransportHttp &) = delete;
    TransportHttp &operator=(const TransportHttp &) = delete;
    virtual ~TransportHttp() = default;

    // La réponse, quel que soit son statut. Lève ErreurHttp, ou TacheAnnulee quand le jeton est annulé avant
    // la fin (l'appel en cours est alors interrompu). Reprend sur le fil de l'appelant, celui du transport.
    virtual QCoro::Task<ReponseHttp> envoyer(RequeteHttp requete, Annulation annulation) = 0;

    // Comme `envoyer`, mais le corps part dans `destination` au fil de son arrivée (la réponse rendue n'en
    // garde rien), et `progression` reçoit les octets reçus jusque-là et ceux annoncés (-1 sans annonce).
    // Une écriture ratée fait échouer l'appel (« autre »). Sans flux propre au transport, le corps arrive d'un
    // coup.
    using Progression = std::function<void(qint64 recus, qint64 annonces)>;
    virtual QCoro::Task<ReponseHttp> telecharger(RequeteHttp requete, QIODevice &destination, Progression progression,
                                                 Annulation annulation);

    // Pourquoi une requête ne doit pas partir ; chaque transport le vérifie avant toute connexion.
    static std::optional<ErreurHttp::Code> refus(const RequeteHttp &requete);
    static bool estBoucleLocale(const QUrl &adresse);
};

} // namespace plateforme
