#pragma once

#include "Plateforme/MotsDePasse.h"

#include <QString>

#include <chrono>

namespace plateforme {

// Les bornes d'une conversation avec le trousseau.
struct DelaisTrousseau
{
    // Toutes les réponses du fournisseur à une opération (lecture, écriture, suppression), mises bout à bout : au-delà,
    // il est tenu pour absent.
    std::chrono::milliseconds appel = std::chrono::seconds(5);
    // Une invite (déverrouillage, confirmation) : le temps de taper un mot de passe ; au-delà, elle est retirée et
    // vaut un déverrouillage refusé.
    std::chrono::milliseconds invite = std::chrono::minutes(3);
};

// Le trousseau de la session : le fournisseur du Secret Service (gnome-keyring, KeePassXC, le portefeuille
// KDE…) sur le bus D-Bus de la session, parlé directement. Sans fournisseur qui réponde, chaque appel rend
// `indisponible` ; jamais de copie des secrets dans un fichier en clair.
//
// Un élément porte les attributs « server » (le service) et « user » (le compte), avec « type » : ceux
// qu'écrivaient les versions précédentes, qui passaient par QtKeychain, si bien que leurs éléments se
// retrouvent. Son libellé est celui que donne l'appelant à la création.
//
// Chaque conversation tourne sur le fil du trousseau, commun au processus, l'une après l'autre dans l'ordre des
// demandes. Un appel synchrone attend sa fin sans faire tourner sa propre boucle, si bien que rien d'autre ne s'exécute
// chez lui pendant l'attente ; les appels sans attente rendent la main aussitôt. Les réponses du fournisseur à une
// opération ont une borne pour elles toutes, chaque invite la sienne (`DelaisTrousseau`).
// Un secret lu de plus de `tailleMaxSecret` octets est une réponse inattendue : il n'est jamais copié en entier.
class MotsDePasseSecretService final : public MotsDePasse
{
public:
    // Les secrets du programme tiennent en 512 caractères : largement sous cette borne, même écrits en base64.
    static constexpr qsizetype tailleMaxSecret = 16 * 1024;

    // Le bus de la session ; `adresseBus` en nomme un autre (les essais).
    explicit MotsDePasseSecretService(QString adresseBus = QString(), DelaisTrousseau delais = {});
    ~MotsDePasseSecretService() override;
    MotsDePasseSecretService(const MotsDePasseSecretService &) = delete;
    MotsDePasseSecretService &operator=(const MotsDePasseSecretService &) = delete;

    [[nodiscard]] Lecture lire(const Requete &requete) override;
    [[nodiscard]] QFuture<Lecture> lireSansAttendre(const Requete &requete) override;
    [[nodiscard]] QFuture<qint32> ecrireSansAttendre(const Requete &requete, const QByteArray &donnees,
                                                     const QString &libelle) override;
    [[nodiscard]] QFuture<qint32> supprimerSansAttendre(const Requete &requete) override;
    [[nodiscard]] qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) override;
    [[nodiscard]] qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) override;
    [[nodiscard]] qint32 supprimer(const Requete &requete) override;

private:
    const QString adresseBus_;
    // Le nom de la connexion de cet objet, ouverte au premier appel sur le fil du trousseau.
    const QString nomConnexion_;
    const DelaisTrousseau delais_;
};

} // namespace plateforme
