#pragma once

#include "Corvane/Reglages/Compte/ModeleReglagesCompte.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace corvane {

class Compte;
class DetailLigne;
class FocusPage;

// La page de l'onglet du compte : le formulaire de connexion (adresse, puis code reçu par mail), ou le
// compte connecté avec la ligne de synchro et la liste des ordinateurs. Elle suit le compte et se désactive
// toute pendant qu'une opération court. Chaque fois qu'elle paraît, le compte relit ses ordinateurs.
class VueReglagesCompte : public QWidget
{
    Q_OBJECT

public:
    explicit VueReglagesCompte(Compte &compte, QWidget *parent = nullptr);
    ~VueReglagesCompte() override;

    ModeleReglagesCompte &modele() { return modele_; }
    // Pour les essais : les champs et boutons de la partie montrée (nuls quand elle ne les a pas).
    ChampReglages *champAdresse() const { return adresse_; }
    ChampReglages *champCode() const { return code_; }
    // Le bouton de ce titre dans la partie montrée, le premier trouvé.
    BoutonReglages *bouton(const QString &titre) const;
    // Les boutons « Retirer », dans l'ordre de la liste.
    QList<BoutonReglages *> boutonsRetirer() const;
    DetailLigne *ligneMessage() const { return message_; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void construirePartie();
    QWidget *partieConnexion();
    QWidget *partieCode();
    QWidget *partieConnecte();
    QWidget *groupeSynchro();
    void relire();
    void relireSynchro();

    ModeleReglagesCompte modele_;
    FocusPage *focus_ = nullptr;
    QVBoxLayout *pile_ = nullptr;
    QWidget *partie_ = nullptr;
    DetailLigne *message_ = nullptr;
    QPointer<ChampReglages> adresse_;
    QPointer<ChampReglages> code_;
    QPointer<BoutonReglages> recevoir_;
    QPointer<BoutonReglages> seConnecter_;
    // Le groupe de la synchro, refait quand sa note ou sa liste change.
    QPointer<QWidget> synchro_;
    QVBoxLayout *pileConnecte_ = nullptr;
    std::optional<QString> noteMontree_;
    QList<ModeleReglagesCompte::LigneAppareil> lignesMontrees_;
};

} // namespace corvane
