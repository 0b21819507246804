#pragma once

#include "Corvane/Socle/Confirmation.h"
#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/Alimentation.h"
#include "Plateforme/ApplisOuvertes.h"
#include "Plateforme/Avertisseur.h"
#include "Plateforme/Corbeille.h"
#include "Plateforme/Disques.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/SortieAudio.h"

#include <QCoroTask>

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Le volume et la coupure de la sortie son par défaut, par pas de 1/16. Jamais réglé hors de 0…1.
namespace Volume {

// Un seizième de l'échelle.
inline constexpr float pas = 0.0625f;

std::optional<float> niveau(plateforme::SortieAudio &sortie);
// Ramené dans 0…1 avant d'être écrit.
[[nodiscard]] bool regler(plateforme::SortieAudio &sortie, float niveau);
// Monter le son rétablit aussi une sortie coupée ; baisser la laisse coupée.
[[nodiscard]] bool changer(plateforme::SortieAudio &sortie, float pas);
[[nodiscard]] bool basculerMuet(plateforme::SortieAudio &sortie);
std::optional<bool> estMuet(plateforme::SortieAudio &sortie);

} // namespace Volume

// Les commandes de la barre qui agissent sur l'ordinateur : les treize gestes, et pour la saisie en
// cours une ligne par application à quitter ou à forcer et par disque à éjecter. Fil principal.
//
// Les règles sans état sont statiques ; ce qui lit le bureau passe par les ports donnés à la
// construction, et les disques lus restent 5 s en cache sur l'horloge du programme.
class CommandesSysteme
{
public:
    enum class Geste
    {
        verrouiller,
        veille,
        ecranEnVeille,
        economiseur,
        eteindre,
        redemarrer,
        fermerSession,
        viderCorbeille,
        afficherCorbeille,
        volumePlus,
        volumeMoins,
        muet,
        toutEjecter,
    };
    static constexpr std::array<Geste, 13> gestes = {
        Geste::verrouiller, Geste::veille,        Geste::ecranEnVeille,  Geste::economiseur,       Geste::eteindre,
        Geste::redemarrer,  Geste::fermerSession, Geste::viderCorbeille, Geste::afficherCorbeille, Geste::volumePlus,
        Geste::volumeMoins, Geste::muet,          Geste::toutEjecter,
    };

    using Confirmation = corvane::Confirmation;

    // Le geste de ce nom, à la casse près ; rien pour un autre texte.
    static std::optional<Geste> geste(QStringView brut);
    // Son nom, celui des identifiants « systeme. » + nom.
    static QString brut(Geste geste);
    // Titre et sous-titre dans la langue de l'interface.
    static QString titre(Geste geste);
    static QString sousTitre(Geste geste);
    static QString symbole(Geste geste);
    // Les quatre gestes qui se confirment ; rien pour les autres, qui agissent tout de suite.
    static std::optional<Confirmation> confirmation(Geste geste);
    // Mots-clés fixes, en français et en anglais, jamais traduits.
    static QStringList noms(Geste geste);

    // Les mots qui font proposer les lignes par application ou par disque.
    static const QStringList motsQuitter;
    static const QStringList motsForcer;
    static const QStringList motsEjecter;

    static inline const QString prefixeQuitter = QStringLiteral("systeme.quitter.");
    static inline const QString prefixeForcer = QStringLiteral("systeme.forcer.");
    static inline const QString prefixeEjecter = QStringLiteral("systeme.ejecter.");

    // Faux pour les lignes par application et par disque, dont le choix ne s'apprend pas ; vrai pour tout
    // autre identifiant, de toute famille.
    static bool estRetenable(QStringView identifiant);
    // Vrai quand Entrée ne doit lancer cette commande que si l'utilisateur a choisi la ligne lui-même.
    static bool attendUnChoix(QStringView identifiant, QStringView saisie);

    // Un disque à éjecter : son point de montage et le nom à montrer.
    struct Disque
    {
        QString chemin;
        QString nom;

        bool operator==(const Disque &) const = default;
    };

    // Ce sur quoi les gestes agissent ; doit survivre aux commandes.
    struct Actions
    {
        plateforme::Alimentation &alimentation;
        plateforme::Corbeille &corbeille;
        plateforme::SortieAudio &audio;
        plateforme::Avertisseur &avertisseur;
        plateforme::Planificateur &planificateur;
    };

    // La question posée avant un geste qui se confirme : vrai seulement quand l'utilisateur a choisi le bouton qui
    // agit. Sans réponse possible, non : rien de dangereux ne part sans qu'on l'ait demandé.
    using Question = Branchement<bool(const Confirmation &)>;

    CommandesSysteme(plateforme::ApplisOuvertes &applis, plateforme::Disques &disques,
                     const plateforme::Horloge &horloge, const Actions &actions, Question demanderConfirmation);

    // Lance un identifiant de la famille « systeme. » : vrai pour toute la famille, même quand rien n'est
    // fait ou qu'une confirmation est encore ouverte ; faux pour tout autre identifiant, que l'appelant
    // traite lui-même. `siExecutee` est appelée une fois, juste avant d'agir, et jamais quand la demande est
    // refusée ou ne vise plus rien.
    bool executer(const QString &identifiant, std::function<void()> siExecutee);
    // Le geste tout de suite, sans confirmation ; journalisé, et un bip s'il échoue.
    void lancer(Geste geste, const std::function<void()> &siExecutee);
    // Le geste lui-même ; vrai quand la demande est partie.
    bool executer(Geste geste);
    // Pose la question après l'événement en cours et rend la réponse sur le fil principal.
    void confirmer(const Confirmation &confirmation, std::function<void(bool)> reponse);
    // La même, attendue depuis une tâche.
    QCoro::Task<bool> confirmerDepuisUneTache(Confirmation confirmation);

    // Les lignes pour cette saisie : applications, puis disques, puis les gestes.
    QList<ElementCommande> elements(QStringView saisie);
    // Les mêmes par morceaux. Les lignes par application ne se proposent qu'à un premier mot de quitter ou de forcer,
    // celles par disque qu'à un premier mot d'éjecter.
    static bool proposeApplications(QStringView saisie);
    static bool proposeDisques(QStringView saisie);
    static QList<ElementCommande> lignesApplications(const QList<plateforme::AppliOuverte> &applis);
    static QList<ElementCommande> lignesDisques(const QList<Disque> &disques);
    static QList<ElementCommande> lignesGestes(bool avecDisques);

    // Inscrit la famille « systeme. » et ses lignes dans la table, dans l'ordre d'`elements`. Sans avis de changement
    // du bureau, les commandes relisent avant chaque lecture de la table ce qu'`elements` lirait : les applications
    // quand le premier mot les demande, les disques au plus toutes les 5 s. Leurs lignes, et « tout éjecter », ne
    // sont refaites que quand la lecture change. Parties avant la table, les commandes n'y laissent que des places
    // vides et des actions sans effet.
    void inscrire(TableCommandes &table);
    // Les applications qu'on peut quitter, par nom.
    QList<plateforme::AppliOuverte> applisOuvertes() const;
    // Les disques éjectables, relus au plus toutes les 5 s.
    QList<Disque> disquesEjectables();
    // Les disques éjectables, lus maintenant.
    QList<Disque> lireDisques() const;

    // Les trois gestes qui visent une application ou un disque. Chacun relit le bureau au moment d'agir et
    // ne fait rien (faux, l'appelant bipe) quand la cible n'est plus une application ordinaire en cours
    // autre que ce programme, ou plus un disque éjectable autre que la racine.
    [[nodiscard]] bool quitter(qint64 pid);
    [[nodiscard]] bool forcer(qint64 pid);
    [[nodiscard]] bool ejecter(const QString &chemin);

private:
    void executerApplication(const QString &suite, bool forcer, std::function<void()> siExecutee);
    void ejecterTous(const QList<QString> &chemins);

    // L'application visée, si une lecture fraîche la montre encore qu'on peut l'arrêter.
    bool estArretable(qint64 pid) const;

    struct Lecture
    {
        plateforme::Duree le;
        QList<Disque> disques;
    };

    plateforme::ApplisOuvertes &applis_;
    plateforme::Disques &disques_;
    const plateforme::Horloge &horloge_;
    Actions actions_;
    const Question demanderConfirmation_;
    std::optional<Lecture> disquesLus_;
    // Les applications et les disques dont la table montre les lignes.
    QList<plateforme::AppliOuverte> applisPubliees_;
    QList<Disque> disquesPublies_;
    // Ce que tiennent, faiblement, les réponses qui arrivent plus tard.
    std::shared_ptr<char> vivant_ = std::make_shared<char>();
};

} // namespace corvane
