#pragma once

#include "Corvane/Reglages/Espaces/ModeleReglagesEspaces.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace corvane {

class FeuilleAlerte;
class GroupeReglages;
class LigneEspace;

// Le bouton du bandeau de l'onglet des espaces : demander l'enregistrement des fenêtres (le nom se tape dans
// la barre). Inactif tant que le rangeur est occupé.
class BoutonEnregistrerFenetres : public BoutonReglages
{
    Q_OBJECT

public:
    explicit BoutonEnregistrerFenetres(PortRangeur &rangeur, QWidget *parent = nullptr);
};

// La page des espaces de travail : le rapport du rangeur, la liste des espaces et son pied, les choix du
// démarrage et le groupe du bureau. Elle relit le rangeur à chacune de ses publications ; les lignes restent
// tant que leur espace reste dans la liste. Fil principal.
class VueReglagesEspaces : public QWidget
{
    Q_OBJECT

public:
    // Les lignes et leurs dispositions partent dépliées (les images de la page).
    static inline bool toutDeplier = false;

    VueReglagesEspaces(PortRangeur &rangeur, EtatReglages &etat, QWidget *parent = nullptr);
    ~VueReglagesEspaces() override;

    ModeleReglagesEspaces &modele() { return modele_; }
    // Lecture, pour les essais.
    QList<LigneEspace *> lignes() const;
    LigneEspace *ligne(const QUuid &id) const { return lignes_.value(id); }
    QWidget *rapport() const { return rapport_; }
    QWidget *pied() const { return pied_; }
    GroupeReglages *groupeDemarrage() const { return demarrage_; }
    GroupeReglages *groupeBureau() const { return bureau_; }
    FeuilleAlerte *feuilleSuppression() const { return feuilleSuppression_; }
    // Combien de fois la page a relu le rangeur.
    int actualisations() const { return actualisations_; }

private:
    void actualiser();
    void refaireRapport();
    void refaireListe();
    void refairePied();
    void refaireDemarrage();
    void refaireBureau();
    void remplacer(QWidget *&ancien, QWidget *nouveau, int position);

    PortRangeur &rangeur_;
    EtatReglages &etat_;
    // La page peut partir après eux (une destruction différée) : elle ne touche alors plus ni l'un ni l'autre.
    QPointer<PortRangeur> gardeRangeur_{&rangeur_};
    QPointer<EtatReglages> gardeEtat_{&etat_};
    ModeleReglagesEspaces modele_;
    QVBoxLayout *pile_;
    QWidget *rapport_ = nullptr;
    GroupeReglages *espaces_ = nullptr;
    QVBoxLayout *liste_ = nullptr;
    QHash<QUuid, LigneEspace *> lignes_;
    QWidget *pied_ = nullptr;
    GroupeReglages *demarrage_ = nullptr;
    GroupeReglages *bureau_ = nullptr;
    FeuilleAlerte *feuilleSuppression_;
    int actualisations_ = 0;
    // Une publication arrivée pendant une relecture (une ligne qui écrit en partant) en demande une autre.
    bool enActualisation_ = false;
    bool aRelire_ = false;
};

} // namespace corvane
