#pragma once

#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace corvane {

class BoutonMenu;
class BoutonReglages;
class ChampReglages;
class DetailLigne;
class FocusPage;
class Raccourcis;
class TexteReglages;

// La fiche d'un raccourci, montrée en feuille sur la fenêtre des réglages : ce qu'il ouvre, le mot à taper,
// son nom et sa cible. Elle travaille sur sa copie ; rien n'atteint le carnet avant « Ajouter » ou
// « Enregistrer ». Échap annule, Entrée enregistre. Fil principal.
class FicheRaccourci : public QWidget
{
    Q_OBJECT

public:
    enum class Champ
    {
        mot,
        nom,
        adresse,
    };

    // Ce que rend le sélecteur d'une application ou d'un fichier : un chemin, rien quand on annule.
    using Selecteur = std::function<std::optional<QString>(RaccourciPerso::Genre genre, QWidget *parent)>;

    static constexpr int largeur = 480;
    static constexpr int marge = 22;

    // Le magasin doit survivre à la fiche. Sans sélecteur donné, celui du bureau (`selecteurBureau`).
    FicheRaccourci(Raccourcis &raccourcis, const RaccourciPerso &brouillon, Selecteur selecteur = {},
                   QWidget *parent = nullptr);
    ~FicheRaccourci() override;

    ModeleFiche &modele() const { return *modele_; }
    ChampReglages *champ(Champ champ) const;
    BoutonMenu *choixGenre() const { return genre_; }
    QAbstractButton *boutonChoisir() const;
    QAbstractButton *boutonAnnuler() const;
    QAbstractButton *boutonEnregistrer() const;
    // Le nom de la cible choisie (« Aucun » sans cible), nul pour une adresse.
    TexteReglages *nomCible() const { return nomCible_; }
    DetailLigne *erreur() const { return erreur_; }

    void changerGenre(RaccourciPerso::Genre genre);
    void choisir();
    void enregistrer();

    // Le sélecteur de fichiers du bureau : une seule sélection ; les dossiers aussi pour un fichier ; pour une
    // application, ses entrées de bureau, à partir du dossier des applications du système.
    static std::optional<QString> selecteurBureau(RaccourciPerso::Genre genre, QWidget *parent);

protected:
    bool event(QEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;

private:
    QWidget *bloc(const QString &titre, QWidget *contenu);
    void construireCible();
    void relireErreur();
    void ajusterHauteur();

    std::unique_ptr<ModeleFiche> modele_;
    Selecteur selecteur_;
    FocusPage *focus_ = nullptr;
    QVBoxLayout *pile_ = nullptr;
    BoutonMenu *genre_ = nullptr;
    ChampReglages *mot_ = nullptr;
    ChampReglages *nom_ = nullptr;
    ChampReglages *adresse_ = nullptr;
    QWidget *cible_ = nullptr;
    TexteReglages *nomCible_ = nullptr;
    BoutonReglages *choisir_ = nullptr;
    DetailLigne *erreur_ = nullptr;
    BoutonReglages *annuler_ = nullptr;
    BoutonReglages *enregistrer_ = nullptr;
};

} // namespace corvane
