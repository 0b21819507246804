#pragma once

#include "CorvaneCore/Compte/MoteurSynchro.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MotsDePasse.h"

#include <QCoroTask>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <optional>

namespace corvane {

class Compte;
class PortApplication;
class ProgrammeEssai;
class Raccourcis;

// Le mode de vérification du compte et de la synchronisation des raccourcis : « --essai-synchro » suivi d'un
// nombre de secondes, « --raccourcis » suivi du dossier des raccourcis, et au besoin « --commandes » suivi d'un
// fichier de commandes. Le programme démarre en vérification sur ce dossier, reprend le compte, montre l'onglet
// du compte, puis lit le fichier quatre fois par seconde : chaque ligne ajoutée est répétée puis jouée, et une
// ligne d'état est écrite chaque fois qu'elle change. Valeur lue une fois au lancement ; fil principal.
struct EssaiSynchro
{
    // Les lignes de commandes, ou pourquoi le fichier est refusé. Un fichier absent, illisible ou qui n'est
    // pas de l'UTF-8 ne donne aucune ligne ; un fichier qui n'est pas ordinaire, n'est pas à l'utilisateur ou que
    // d'autres peuvent écrire est refusé : ses lignes peuvent déconnecter le compte ou en retirer des machines.
    struct Commandes
    {
        QStringList lignes;
        // Le motif du compte rendu, en français fixe ; le même dans la langue de l'interface, pour le refus de la
        // ligne de commande.
        std::optional<QString> refus;
        std::optional<QString> refusLigne;
    };

    // Un fichier de commandes tient en bien moins ; au-delà, il est illisible.
    static constexpr qint64 tailleMaxCommandes = 1024 * 1024;

    // Au plus un jour (`ModeEssai::dureeMax`).
    std::chrono::seconds duree{};
    // Chemins absolus.
    QString dossierRaccourcis;
    std::optional<QString> commandes;

    // Les arguments du processus, le chemin du programme en tête ; rien quand la ligne ne demande pas ce mode
    // ou qu'elle est refusée. Le fichier de commandes n'est pas lu ici.
    static std::optional<EssaiSynchro> depuis(const QStringList &arguments);
    // Pourquoi une ligne qui porte « --essai-synchro » n'est pas acceptée, ou pourquoi son fichier de commandes
    // est refusé ; rien quand elle est acceptée ou ne porte pas l'interrupteur.
    static std::optional<QString> refus(const QStringList &arguments);

    // Lance la tâche de la vérification au premier tour de la boucle et rend la main aussitôt ; la tâche
    // demande la fin du programme une fois finie : 0, 1 après un échec, 2 quand le fichier de commandes est
    // refusé en cours de route.
    void lancer(ProgrammeEssai &programme) const;
    // Toute la vérification ; lève quand une attente est annulée.
    QCoro::Task<> executer(ProgrammeEssai &programme) const;

    // Les lignes du fichier de commandes : coupées aux sauts de ligne, rognées des espaces et tabulations des
    // deux bouts, les vides retirées. Lu par le lecteur borné des fichiers.
    Commandes lireCommandes() const;
    static Commandes lireCommandes(const QString &chemin);
    // Joue une ligne sur le programme démarré ; écrit le refus d'une commande refusée.
    static void executer(const QString &ligne, PortApplication &application, const plateforme::Horloge &horloge);
    // La forme répétée d'une ligne : l'adresse, le code et le lien de connexion n'y paraissent jamais.
    static QString masquee(const QString &ligne);
    // La ligne d'état : le compte, le jeton au trousseau (`jeton`), les Macs, la synchro, le message, les raccourcis
    // « essai-… ».
    static QString etat(const Compte &compte, const Raccourcis &raccourcis, bool jeton);
    // Un jeton de session est au trousseau, sous ce service : lu sans retenir le fil, jamais montré.
    static QCoro::Task<bool> jetonAuTrousseau(plateforme::MotsDePasse &motsDePasse, QString service);
    // La dernière issue d'une synchro : « aucune », le bilan d'une passe faite, ou le nom du cas (celui de
    // l'erreur pour un refus).
    static QString description(const std::optional<MoteurSynchro::Issue> &issue);
    // « 14:03:27.512 » : l'heure du jour en UTC, trois décimales.
    static QString horodatage(const QDateTime &date);
    // La ligne précédée de l'heure du moment.
    static void ecrire(const plateforme::Horloge &horloge, const QString &ligne);
    // Les mots d'une commande : le verbe, le premier argument et le reste de la ligne (trois au plus).
    static QStringList mots(QStringView ligne);
    // Une liste de textes comme ["a", "b"], les guillemets et barres obliques inverses échappés.
    static QString liste(const QStringList &textes);

    friend bool operator==(const EssaiSynchro &, const EssaiSynchro &) = default;
};

} // namespace corvane
