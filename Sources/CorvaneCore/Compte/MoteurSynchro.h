#pragma once

#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Compte/EtatSynchro.h"
#include "CorvaneCore/Compte/ReponsesCompte.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Les trois appels du serveur des comptes dont une passe a besoin. Le client du compte les fait sur le
// réseau ; le noyau ne connaît que cette face, qui lui évite de dépendre du transport.
class ServeurSynchro
{
public:
    virtual ~ServeurSynchro() = default;

    virtual QCoro::Task<Reception> recevoir(QString jeton, qint64 depuis) const = 0;
    virtual QCoro::Task<> deposer(QString jeton, QString nom, CarnetPartage carnet) const = 0;
    virtual QCoro::Task<QList<AppareilSynchronise>> appareils(QString jeton) const = 0;
};

// Le moteur de synchronisation d'une session : télécharge les carnets des autres Macs, les fusionne
// dans le carnet local, réécrit celui-ci quand il a changé, dépose le carnet de ce Mac, relève les Macs
// du compte et garde l'état. Fil principal ; une passe ne s'interrompt qu'à ses trois appels au serveur,
// si bien que lire, fusionner et écrire le carnet se font d'un trait. L'appelant garde le moteur en
// vie tant qu'une passe attend (il le tient par un pointeur partagé).
class MoteurSynchro
{
public:
    // Un carnet inchangé est redéposé une fois ce temps passé depuis le dernier dépôt (secondes).
    static constexpr double depotMinimal = 86'400.0;
    // Un refus durable est répété ce temps-là sans redemander au serveur (secondes).
    static constexpr double attenteApresRefusDurable = 3'600.0;

    // Donnés à la construction : ni valeur par défaut ni fonction vide (std::logic_error).
    struct Branchements
    {
        // Le carnet local ; rien quand il ne peut pas changer (lecture seule) ou que le magasin n'est plus.
        Branchement<std::optional<CarnetRaccourcis>()> lireCarnet;
        // Remplace et écrit le carnet local ; faux quand ce n'est pas fait (l'ancien reste).
        Branchement<bool(const CarnetRaccourcis &)> ecrireCarnet;
        // La copie du fichier du carnet avant que la synchro le change ; vrai quand copiée ou sans fichier.
        Branchement<bool()> copieDeCote;
        // Garde l'état ; faux quand il n'est pas gardé (le moteur le garde alors en mémoire).
        Branchement<bool(const EtatSynchro &)> enregistrerEtat;
        ContexteMac contexte;
        // Nettoyé par NomAppareil::nettoyer.
        QString nomMac;
        // L'heure murale en UTC, que l'appelant lit sur son horloge : le noyau n'en a pas à lui.
        Branchement<QDateTime()> horloge;

        Branchements(Branchement<std::optional<CarnetRaccourcis>()> lireCarnet,
                     Branchement<bool(const CarnetRaccourcis &)> ecrireCarnet, Branchement<bool()> copieDeCote,
                     Branchement<bool(const EtatSynchro &)> enregistrerEtat, ContexteMac contexte, QStringView nomMac,
                     Branchement<QDateTime()> horloge);
    };

    // Le résumé d'une passe finie.
    struct Bilan
    {
        QDateTime le;
        qint64 autresMacs = 0;
        qint64 recus = 0;
        qint64 ignores = 0;
        bool ecrit = false;
        bool depose = false;

        friend bool operator==(const Bilan &, const Bilan &) = default;
    };

    // L'issue d'une demande de passe.
    struct Issue
    {
        enum class Cas
        {
            faite,
            refus,
            dejaEnCours,
            carnetEnLectureSeule,
            ecritureImpossible,
            arretee,
            // La passe est faite (son bilan le dit) mais l'état n'a pas pu être gardé.
            etatNonEnregistre,
        };

        Cas cas = Cas::arretee;
        std::optional<Bilan> bilan;
        std::optional<ErreurCompte> erreur;

        static Issue faite(Bilan bilan) { return {Cas::faite, std::move(bilan), std::nullopt}; }
        static Issue refus(ErreurCompte erreur) { return {Cas::refus, std::nullopt, std::move(erreur)}; }
        static Issue dejaEnCours() { return {Cas::dejaEnCours, std::nullopt, std::nullopt}; }
        static Issue carnetEnLectureSeule() { return {Cas::carnetEnLectureSeule, std::nullopt, std::nullopt}; }
        static Issue ecritureImpossible() { return {Cas::ecritureImpossible, std::nullopt, std::nullopt}; }
        static Issue arretee() { return {Cas::arretee, std::nullopt, std::nullopt}; }
        static Issue etatNonEnregistre(Bilan bilan) { return {Cas::etatNonEnregistre, std::move(bilan), std::nullopt}; }

        // Une passe menée jusqu'au bout, que son état ait pu être gardé ou non.
        bool passeFinie() const { return cas == Cas::faite || cas == Cas::etatNonEnregistre; }

        friend bool operator==(const Issue &, const Issue &) = default;
    };

    // Le client doit survivre au moteur ; rien ne démarre ici.
    MoteurSynchro(std::shared_ptr<const ServeurSynchro> client, QString jeton, EtatSynchro etat,
                  Branchements branchements);
    MoteurSynchro(const MoteurSynchro &) = delete;
    MoteurSynchro &operator=(const MoteurSynchro &) = delete;

    const EtatSynchro &etat() const { return etat_; }
    bool enCours() const { return enCours_; }
    bool arrete() const { return arrete_; }

    // Une passe, ou l'issue qui la remplace. `apresUnGeste` : la demande suit un geste de l'utilisateur,
    // et passe outre un refus durable récent. Jamais en échec.
    QCoro::Task<Issue> synchroniser(bool apresUnGeste);
    // Pour de bon : chaque demande suivante rend `arretee`, une passe en cours s'arrête à son prochain point
    // de contrôle (après un appel au serveur réussi).
    void arreter();

    // Oublie les raccourcis que les autres Macs ont supprimés pendant l'absence : inchangés ici depuis
    // la dernière passe finie et tenus par aucun carnet reçu, ni par identifiant ni par clé. Sans
    // témoin (un Mac déjà connu à la dernière passe), rien ne part. Aucune marque n'est ajoutée.
    static CarnetRaccourcis oublierLesSupprimesPendantLAbsence(const CarnetRaccourcis &local,
                                                               const QList<CarnetPartage> &autres,
                                                               const QList<CarnetPartage> &temoins,
                                                               const QDateTime &derniereSynchro);

    // L'empreinte de dépôt : SHA-256 des octets, 64 chiffres hexadécimaux minuscules.
    static QString empreinte(const QByteArray &octets);

private:
    struct RefusDurable
    {
        ErreurCompte erreur;
        QDateTime le;
    };

    QCoro::Task<Issue> passage();

    EtatSynchro etat_;
    std::shared_ptr<const ServeurSynchro> client_;
    QString jeton_;
    Branchements branchements_;
    bool enCours_ = false;
    bool aRefaire_ = false;
    bool arrete_ = false;
    std::optional<RefusDurable> refusDurable_;
};

} // namespace corvane
