#pragma once

#include "Corvane/Reglages/PagesWeb/ModeleReglagesPages.h"

#include <QWidget>

#include <array>
#include <functional>

namespace corvane {

class BoutonReglages;
class DetailLigne;
class EtatReglages;
class LigneReglage;
class SourcePagesWeb;
class StyleBascule;
class TexteReglages;

// La ligne d'un navigateur : son nom, ce qu'a donné sa lecture (et le bouton vers l'accès à ses fichiers
// quand le système l'a refusé), puis les interrupteurs « Favoris » et « Historique ».
class VueLigneNavigateur : public QWidget
{
    Q_OBJECT

public:
    // `debut` : la ligne que le modèle donne à la construction.
    VueLigneNavigateur(ModeleReglagesPages &modele, const ModeleReglagesPages::LigneNavigateur &debut,
                       QWidget *parent = nullptr);

    void afficher(const ModeleReglagesPages::LigneNavigateur &ligne);

    DetailLigne *detail() const { return detail_; }
    BoutonReglages *boutonReglages() const { return reglages_; }
    StyleBascule *favoris() const { return favoris_; }
    StyleBascule *historique() const { return historique_; }
    // Les libellés « Favoris » et « Historique ».
    TexteReglages *libelleFavoris() const { return libelles_[0]; }
    TexteReglages *libelleHistorique() const { return libelles_[1]; }

protected:
    void changeEvent(QEvent *evenement) override;

private:
    QWidget *interrupteur(const QString &libelle, StyleBascule *&bascule, TexteReglages *&texte);
    void voilerLibelles();

    ModeleReglagesPages &modele_;
    LigneReglage *ligne_ = nullptr;
    DetailLigne *detail_ = nullptr;
    BoutonReglages *reglages_ = nullptr;
    StyleBascule *favoris_ = nullptr;
    StyleBascule *historique_ = nullptr;
    std::array<TexteReglages *, 2> libelles_{};
};

// La page de l'onglet des pages web : proposer les pages dans la barre, l'adresse tapée, puis les sources de
// chaque navigateur. Chaque fois qu'elle paraît, la source relit si besoin.
class VueReglagesPages : public QWidget
{
    Q_OBJECT

public:
    VueReglagesPages(SourcePagesWeb &pagesWeb, EtatReglages &etat, std::function<void(Navigateur)> ouvrirAcces,
                     QWidget *parent = nullptr);

    ModeleReglagesPages &modele() { return modele_; }
    StyleBascule *basculeActives() const { return actives_; }
    StyleBascule *basculeAdresses() const { return adresses_; }
    LigneReglage *ligneAdresses() const { return ligneAdresses_; }
    QWidget *groupeSources() const { return sources_; }
    // Nulle pour un navigateur que ce système n'a pas.
    VueLigneNavigateur *ligne(Navigateur navigateur) const { return lignes_[std::size_t(navigateur)]; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    void relire();

    ModeleReglagesPages modele_;
    StyleBascule *actives_ = nullptr;
    StyleBascule *adresses_ = nullptr;
    LigneReglage *ligneAdresses_ = nullptr;
    QWidget *sources_ = nullptr;
    std::array<VueLigneNavigateur *, 2> lignes_{};
};

} // namespace corvane
