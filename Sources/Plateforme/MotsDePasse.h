#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <optional>

namespace plateforme {

// Les mots de passe génériques du trousseau, repérés par un service et un compte. Chaque appel
// rend le statut du trousseau (0 : réussi, -25300 : élément introuvable, tout autre nombre :
// échec) ; rien n'est levé. Synchrone, sans état entre deux appels : tout fil peut appeler. La lecture, l'écriture et
// la suppression ont aussi leur forme qui n'attend pas, pour le fil principal, qui ne doit jamais rester bloqué sur
// un trousseau lent : ces appels-là sont faits dans l'ordre de leurs demandes.
class MotsDePasse
{
public:
    static constexpr qint32 reussi = 0;
    static constexpr qint32 introuvable = -25300;
    static constexpr qint32 doublon = -25299;
    // Aucun trousseau ne répond (pas de service de secrets sur la session).
    static constexpr qint32 indisponible = -25291;
    // L'utilisateur a refusé l'accès.
    static constexpr qint32 annuleParUtilisateur = -128;
    // Accès refusé pour une autre raison (trousseau verrouillé, politique…).
    static constexpr qint32 accesRefuse = -25293;
    static constexpr qint32 nonPrisEnCharge = -4;
    // Une réponse que le trousseau n'aurait pas dû donner.
    static constexpr qint32 erreurInterne = -26276;

    // Pourquoi un appel a échoué, lu dans son statut, pour le dire à l'utilisateur.
    enum class Cause
    {
        // Aucun fournisseur de secrets ne répond sur le bus de la session.
        aucunFournisseur,
        // Le trousseau est verrouillé, et son déverrouillage a été refusé ou abandonné.
        deverrouillageRefuse,
        // Le fournisseur a refusé l'appel.
        refusFournisseur,
        // Une réponse inattendue, ou un statut que rien d'autre n'explique.
        reponseInattendue,
    };
    // La cause d'un statut d'échec (ni 0 ni -25300).
    static constexpr Cause cause(qint32 statut)
    {
        switch (statut) {
        case indisponible:
            return Cause::aucunFournisseur;
        case annuleParUtilisateur:
            return Cause::deverrouillageRefuse;
        case accesRefuse:
            return Cause::refusFournisseur;
        default:
            return Cause::reponseInattendue;
        }
    }

    // Ce qui désigne un élément : sa classe (mot de passe générique), son service et son compte.
    struct Requete
    {
        QString service;
        QString compte;

        friend bool operator==(const Requete &, const Requete &) = default;
    };

    struct Lecture
    {
        qint32 statut = reussi;
        // Le secret, quand le statut est 0 ; un trousseau peut répondre 0 sans données.
        std::optional<QByteArray> donnees;
    };

    virtual ~MotsDePasse() = default;

    // Le secret d'un élément.
    [[nodiscard]] virtual Lecture lire(const Requete &requete) = 0;
    // La même lecture sans attendre : le futur finit quand le trousseau a répondu, et porte toujours une lecture,
    // d'échec s'il le faut. Par défaut, la lecture synchrone, déjà faite.
    [[nodiscard]] virtual QFuture<Lecture> lireSansAttendre(const Requete &requete)
    {
        return QtFuture::makeReadyFuture(lire(requete));
    }
    // Remplace le secret de l'élément, ou le crée avec son libellé quand il n'existe pas, sans attendre : le futur
    // porte toujours un statut. Par défaut, la mise à jour puis l'ajout synchrones, déjà faits.
    [[nodiscard]] virtual QFuture<qint32> ecrireSansAttendre(const Requete &requete, const QByteArray &donnees,
                                                             const QString &libelle)
    {
        const qint32 miseAJour = mettreAJour(requete, donnees);
        return QtFuture::makeReadyFuture(miseAJour == introuvable ? ajouter(requete, donnees, libelle) : miseAJour);
    }
    // Supprime l'élément sans attendre ; par défaut, la suppression synchrone, déjà faite.
    [[nodiscard]] virtual QFuture<qint32> supprimerSansAttendre(const Requete &requete)
    {
        return QtFuture::makeReadyFuture(supprimer(requete));
    }
    // Remplace le secret d'un élément existant ; -25300 quand il n'existe pas.
    [[nodiscard]] virtual qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) = 0;
    // Crée l'élément avec son libellé.
    [[nodiscard]] virtual qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) = 0;
    [[nodiscard]] virtual qint32 supprimer(const Requete &requete) = 0;
};

} // namespace plateforme
