#pragma once

#include "Plateforme/MotsDePasse.h"

#include <QString>

namespace plateforme {

// Le trousseau de la session : le fournisseur du Secret Service (gnome-keyring, KeePassXC, le portefeuille
// KDE…) sur le bus D-Bus de la session, parlé directement. Sans fournisseur qui réponde, chaque appel rend
// `indisponible` ; jamais de copie des secrets dans un fichier en clair.
//
// Un élément porte les attributs « server » (le service) et « user » (le compte), avec « type » : ceux
// qu'écrivaient les versions précédentes, qui passaient par QtKeychain, si bien que leurs éléments se
// retrouvent. Son libellé est celui que donne l'appelant à la création.
//
// Les appels restent synchrones, comme le trousseau qu'attendent les composants : chaque conversation tourne sur
// le fil du trousseau, commun au processus, et l'appelant attend sa fin sans faire tourner sa propre boucle, si bien
// que rien d'autre ne s'exécute chez lui pendant l'attente. Une demande de déverrouillage dure tant que le
// fournisseur n'a pas répondu, comme sur le système d'origine.
class MotsDePasseSecretService final : public MotsDePasse
{
public:
    // Le bus de la session ; `adresseBus` en nomme un autre (les essais).
    explicit MotsDePasseSecretService(QString adresseBus = QString());
    ~MotsDePasseSecretService() override;
    MotsDePasseSecretService(const MotsDePasseSecretService &) = delete;
    MotsDePasseSecretService &operator=(const MotsDePasseSecretService &) = delete;

    [[nodiscard]] Lecture lire(const Requete &requete) override;
    [[nodiscard]] qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) override;
    [[nodiscard]] qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) override;
    [[nodiscard]] qint32 supprimer(const Requete &requete) override;

private:
    const QString adresseBus_;
    // Le nom de la connexion de cet objet, ouverte au premier appel sur le fil du trousseau.
    const QString nomConnexion_;
};

} // namespace plateforme
