#pragma once

#include "Corvane/Assistant/AgentConnector.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "Plateforme/TransportHttp.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <stdexcept>

namespace corvane {

// Ce qui empêche une demande au relais d'aboutir ; chaque cas a sa phrase pour l'utilisateur. Jamais la clé.
class ErreurRelais : public std::runtime_error, public ErreurPassagere
{
public:
    enum class Cas
    {
        // `nombre` : la longueur maximale.
        texteTropLong,
        // `raison` : celle du relais, parfois vide.
        demandeRefusee,
        // `nombre` : le statut HTTP inattendu.
        relaisIndisponible,
        // `codeReseau` : l'échec du transport.
        reseau,
        cleAbsente,
        cleIllisible,
        cleRefusee,
        demandeInconnue,
        texteVide,
        reponseIllisible,
    };

    explicit ErreurRelais(Cas cas);
    static ErreurRelais texteTropLong(qint64 maximum);
    static ErreurRelais demandeRefusee(QString raison);
    static ErreurRelais relaisIndisponible(int code);
    static ErreurRelais reseau(plateforme::ErreurHttp::Code code);
    // Une clé illisible parce que le trousseau a échoué avec ce statut.
    static ErreurRelais trousseau(qint32 statut);

    Cas cas;
    qint64 nombre = 0;
    QString raison;
    plateforme::ErreurHttp::Code codeReseau = plateforme::ErreurHttp::Code::autre;
    // Le statut du trousseau, quand c'est lui qui n'a pas pu donner la clé.
    std::optional<qint32> statutTrousseau;

    // Vrai pour un relais indisponible et un échec du réseau : le suivi retente.
    bool estPassagere() const override;

    friend bool operator==(const ErreurRelais &a, const ErreurRelais &b)
    {
        return a.cas == b.cas && a.nombre == b.nombre && a.raison == b.raison && a.codeReseau == b.codeReseau &&
               a.statutTrousseau == b.statutTrousseau;
    }

private:
    ErreurRelais(Cas cas, qint64 nombre, QString raison, plateforme::ErreurHttp::Code codeReseau);
};

// L'assistant joint par le relais, service JSON : une question part en POST sous « api/demandes », son état se
// lit en GET sous « api/demandes/<identifiant> ». Chaque appel relit la clé et la porte en « Bearer ». Rien
// n'est gardé d'un appel à l'autre, rien n'est journalisé ici.
class RelaisConnector final : public AgentConnector
{
public:
    // La clé d'accès, lue sans retenir le fil ; rien quand il n'y en a pas. Lève quand le trousseau ne peut pas être
    // lu.
    using LecteurCle = std::function<QCoro::Task<std::optional<QString>>()>;

    // En points de code Unicode.
    static constexpr qsizetype longueurMaxTexte = 4000;
    // Ce qu'un appel au relais dure au plus, en tout comme sans nouvelle de lui.
    static constexpr plateforme::Duree delaiAppel = std::chrono::seconds(15);
    // Les 63 caractères permis dans un identifiant de demande.
    static constexpr QStringView caracteresIdentifiant =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";

    // Le transport doit survivre au connecteur.
    RelaisConnector(Agent agent, Adresse adresse, plateforme::TransportHttp &session, LecteurCle lireCle);

    const Agent &agent() const override { return agent_; }
    const Adresse &adresse() const { return adresse_; }

    // Vérifie la question (vide, puis longueur), puis la clé, puis l'envoie rognée. Lève ErreurRelais, ou
    // TacheAnnulee.
    QCoro::Task<DemandeID> envoyer(QString texte, plateforme::Annulation annulation) override;
    // Vérifie l'identifiant, puis la clé, puis lit l'état. Lève ErreurRelais, ou TacheAnnulee.
    QCoro::Task<EtatDemande> etat(DemandeID demande, plateforme::Annulation annulation) override;

    // L'erreur d'un statut inattendu, d'après le corps de la réponse.
    static ErreurRelais erreur(int code, const QByteArray &donnees);

private:
    QCoro::Task<plateforme::RequeteHttp> requeteAutorisee(QString chemin, QByteArray methode) const;
    QCoro::Task<plateforme::ReponseHttp> executer(plateforme::RequeteHttp requete,
                                                  plateforme::Annulation annulation) const;

    Agent agent_;
    Adresse adresse_;
    plateforme::TransportHttp &session_;
    LecteurCle lireCle_;
};

} // namespace corvane
