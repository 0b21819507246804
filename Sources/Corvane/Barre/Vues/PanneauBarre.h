#pragma once

#include <QWidget>

namespace corvane {

// La fenêtre de la barre : une fenêtre d'outil sans cadre, au-dessus des autres, translucide, 680 de large.
// Elle ne se déplace ni ne se redimensionne d'elle-même : seul son contrôleur pose son cadre. Elle dit
// quand elle prend et quand elle perd le clavier.
class PanneauBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr int largeur = 680;
    static constexpr int hauteurInitiale = 60;

    PanneauBarre();

    // Le contenu occupe tout le panneau ; le panneau en prend possession.
    void definirContenu(QWidget *contenu);
    QWidget *contenu() const { return contenu_; }

Q_SIGNALS:
    void clavierPris();
    void clavierPerdu();
    // Le serveur X donne le clavier à la fenêtre, même quand Qt la croyait encore active et ne dit rien.
    void clavierDonneParLeServeur();

protected:
    void changeEvent(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    bool nativeEvent(const QByteArray &type, void *message, qintptr *resultat) override;
    // Hors de la barre des tâches et du sélecteur de bureaux, à chaque affichage.
    void showEvent(QShowEvent *evenement) override;

private:
    QWidget *contenu_ = nullptr;
};

} // namespace corvane
