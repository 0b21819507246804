#pragma once

#include "Plateforme/GestionnaireFenetres.h"

#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>

namespace corvane {

// La fenêtre de la barre : une fenêtre d'outil sans cadre, au-dessus des autres, translucide, 680 de large.
// Elle garde sur le serveur la hauteur de la plus haute des barres et n'en montre que le haut, découpé par
// une forme : changer de hauteur ne demande rien au gestionnaire de fenêtres, et la frappe qui
// ouvre ou ferme la liste se repeint sans attendre son aller-retour. Hors de la forme, ni dessin ni clic :
// ils vont aux fenêtres du dessous. Le gestionnaire de fenêtres découpe son cadre à la forme après elle : la
// forme agrandie part aussitôt, et quand il la suit avant que l'image peinte n'arrive au serveur, cette image
// montre tout ce que l'agrandissement découvre, et l'exposition qu'il envoie n'est pas recopiée ; plus tard,
// ce qu'il découvre ne paraît qu'à cette exposition, laissée à Qt qui recopie son image. Sans gestionnaire de
// composition, la forme suit aussi ses coins arrondis :
// le serveur les montrerait noirs ; c'est décidé à chaque affichage. Elle ne se déplace ni ne change de hauteur
// d'elle-même : seul son contrôleur pose son cadre. Elle dit quand elle prend et quand elle perd le clavier.
class PanneauBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 680;
    static constexpr int hauteurInitiale = 60;
    static constexpr int hauteurFenetre = 500;
    // Le rayon des coins du fond.
    static constexpr int rayon = 16;

    // Le système de fenêtres doit survivre au panneau.
    explicit PanneauBarre(plateforme::GestionnaireFenetres &fenetres);
    ~PanneauBarre() override;

    // La hauteur montrée, du haut de la fenêtre ; le contenu l'occupe. Au plus `hauteurFenetre`.
    void definirHauteurVisible(int hauteur);
    int hauteurVisible() const { return hauteurVisible_; }
    // La forme de la fenêtre : la part montrée, aux coins découpés sans composition. Posée sur un écran seulement.
    const QRegion &forme() const { return forme_; }
    // Ce que l'utilisateur voit de la barre, en coordonnées de l'écran.
    QRect cadreVisible() const;

    // Le serveur a-t-il donné le clavier à la fenêtre ? Rien quand seul Qt le sait.
    std::optional<bool> clavierSelonLeServeur() const;

    // Le contenu occupe tout le panneau ; le panneau en prend possession.
    void definirContenu(QWidget *contenu);
    QWidget *contenu() const { return contenu_; }

Q_SIGNALS:
    void clavierPris();
    void clavierPerdu();
    // Le serveur donne le clavier à la fenêtre, même quand Qt la croyait encore active et ne dit rien.
    void clavierDonneParLeServeur();

protected:
    bool event(QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    bool nativeEvent(const QByteArray &type, void *message, qintptr *resultat) override;
    // Pose un repère au serveur à chaque image peinte pour l'écran, et retient ce qu'elle peint.
    void paintEvent(QPaintEvent *evenement) override;
    // Hors de la barre des tâches et du sélecteur de bureaux, à chaque affichage.
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    // La forme de la part montrée, aux coins découpés sans composition.
    void appliquerForme();
    // Fait lire au serveur, une fois, le bas de l'image de la fenêtre, jamais montré.
    void faireLireLeBas();

    // La profondeur des mises en page emboîtées de la barre, et de la marge.
    static constexpr int passesMiseEnPage = 6;

    plateforme::GestionnaireFenetres &fenetres_;
    QWidget *contenu_ = nullptr;
    int hauteurVisible_ = hauteurInitiale;
    bool basLu_ = false;
    bool coinsDecoupes_ = false;
    QRegion forme_;
    // La saisie est amorcée au premier clavier que la barre reçoit.
    bool saisieAmorcee_ = false;
    // Le repère posé à la dernière image peinte pour l'écran, et ce qu'elle a peint ; zéro avant la première.
    quint32 repere_ = 0;
    QRegion peintApresRepere_;
    // Ce que l'image qui vient peindra entier : ce qu'un agrandissement découvre.
    QRegion aPeindre_;
    // Posé tant que la fenêtre est montrée.
    std::unique_ptr<plateforme::GestionnaireFenetres::Tenue> retoursTus_;
};

} // namespace corvane
