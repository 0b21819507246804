#pragma once

#include <QRect>
#include <QSize>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace corvane {

// Une fenêtre ordinaire du programme (réglages, accueil) : titrée, fermable, ni réduite ni redimensionnée,
// cachée plutôt que détruite à la fermeture. Elle dit quand elle perd le clavier et quand elle se ferme. Au
// clavier, comme un dialogue : Échap et Ctrl+W la ferment, Entrée presse le bouton qui a le clavier, sinon le
// bouton par défaut du contenu. Fil principal.
class FenetreSimple : public QWidget
{
    Q_OBJECT

public:
    // Prend le contenu.
    FenetreSimple(const QString &titre, QWidget *contenu, QWidget *parent = nullptr);

    QWidget *contenu() const { return contenu_; }
    // Cachée : mise à la taille que demande son contenu, puis placée (`placeAuRetour`) ; visible, ni
    // redimensionnée ni déplacée. Avec `activer`, prend le clavier et passe devant ; sinon passe seulement
    // devant.
    void montrer(bool activer);

    // Où poser une fenêtre cachée qu'on montre, à la taille `taille` : à la place où on l'a laissée quand
    // cette place est sur l'écran sous la souris (elle y est gardée entière), sinon au centre de cet écran.
    // `ecranSouris` est la surface utile de l'écran sous la souris ; `ecranPrecedent`, celle de l'écran où
    // elle était, rien à la première ouverture.
    static QRect placeAuRetour(QSize taille, const QRect &ecranSouris, const std::optional<QRect> &precedente,
                               const std::optional<QRect> &ecranPrecedent);

    // La propriété qui fait d'un bouton du kit le bouton par défaut de sa fenêtre, comme `QPushButton::isDefault`.
    static constexpr char proprieteParDefaut[] = "boutonParDefaut";

Q_SIGNALS:
    void clavierPerdu();
    void fermee();

protected:
    void changeEvent(QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    // Le bouton qu'Entrée presse : celui qui a le clavier, sinon le bouton par défaut du contenu ; rien sans eux.
    QAbstractButton *boutonDEntree() const;

    QWidget *contenu_;
    // Le cadre laissé à la dernière fermeture, et la surface de son écran.
    std::optional<QRect> cadreLaisse_;
    std::optional<QRect> ecranLaisse_;
};

} // namespace corvane
