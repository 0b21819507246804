#pragma once

#include "Plateforme/TransportHttp.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace plateforme {

// Une réponse HTTP/1.x lue au fil des octets reçus : ligne de statut, en-têtes, puis le corps selon son
// cadrage (longueur annoncée, morceaux, ou jusqu'à la fermeture). Seuls les en-têtes et une ligne en cours sont
// gardés : le corps passe à l'appelant à mesure qu'il arrive. Une réponse coupée avant sa fin est dite telle à la
// fermeture, jamais prise pour finie.
class LecteurReponseHttp
{
public:
    enum class Etat
    {
        enCours,
        finie,
        // Pas du HTTP, ou un cadrage que l'on ne sait pas lire sans risque.
        invalide,
        // La connexion s'est fermée avant la fin annoncée.
        coupee,
    };

    // Bornes des en-têtes : une ligne, toute la tête (réponses intermédiaires 1xx comprises), le nombre de champs.
    static constexpr qsizetype tailleMaxLigne = 16 * 1024;
    static constexpr qsizetype tailleMaxTete = 64 * 1024;
    static constexpr int entetesMax = 100;

    // `sansCorps` : la réponse à une requête HEAD n'en a jamais.
    explicit LecteurReponseHttp(bool sansCorps = false);

    // Lit `octets` ; le corps qu'ils portent est ajouté à `corps`. Après « finie », le reste est ignoré.
    Etat lire(QByteArrayView octets, QByteArray &corps);
    // La connexion est fermée : finie si le corps s'arrête à la fermeture, coupée sinon.
    Etat fermer();

    Etat etat() const { return etat_; }
    // Vrai quand la première ligne ne se donne même pas pour du HTTP (un autre service répond).
    bool pasHttp() const { return pasHttp_; }
    bool teteLue() const { return teteLue_; }
    int statut() const { return statut_; }
    const EntetesHttp &entetes() const { return entetes_; }
    // La longueur annoncée du corps ; rien sans annonce (morceaux, fermeture).
    std::optional<qint64> longueurAnnoncee() const { return longueur_; }

private:
    enum class Phase
    {
        statut,
        entetes,
        longueur,
        jusquALaFermeture,
        tailleMorceau,
        donneesMorceau,
        finMorceau,
        suiteFinale,
        fini,
    };

    // Ajoute à la ligne en cours ; vrai quand elle est complète (sans son CR LF). Rend le nombre d'octets pris.
    qsizetype prendreLigne(QByteArrayView octets, bool &complete);
    bool lireLigneStatut(QByteArrayView ligne);
    bool lireLigneEntete(QByteArrayView ligne);
    bool finDeTete();
    bool lireTailleMorceau(QByteArrayView ligne);
    Etat invalider();

    bool sansCorps_;
    Phase phase_ = Phase::statut;
    Etat etat_ = Etat::enCours;
    QByteArray ligne_;
    qsizetype tailleTete_ = 0;
    bool teteLue_ = false;
    bool pasHttp_ = false;
    int statut_ = 0;
    EntetesHttp entetes_;
    std::optional<qint64> longueur_;
    qint64 restant_ = 0;
};

} // namespace plateforme
