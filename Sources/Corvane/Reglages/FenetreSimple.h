#pragma once

#include "Corvane/Socle/OngletReglages.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace corvane {

// Une fenêtre ordinaire du programme (réglages, accueil) : titrée, fermable, cachée plutôt que détruite à la
// fermeture. Elle dit quand elle perd le clavier et quand elle se ferme. Fil principal.
class FenetreSimple : public QWidget
{
    Q_OBJECT

public:
    // Prend le contenu.
    FenetreSimple(const QString &titre, QWidget *contenu, QWidget *parent = nullptr);

    QWidget *contenu() const { return contenu_; }
    // Cachée : mise à la taille de son contenu et centrée. Avec `activer`, prend le clavier et passe devant ;
    // sinon passe seulement devant.
    void montrer(bool activer);

Q_SIGNALS:
    void clavierPerdu();
    void fermee();

protected:
    void changeEvent(QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;

private:
    QWidget *contenu_;
};

// Le contenu de la fenêtre des réglages tant que ses pages ne sont pas construites : le titre de chaque
// onglet, celui qu'on montre marqué.
class ContenuReglages : public QWidget
{
    Q_OBJECT

public:
    explicit ContenuReglages(QWidget *parent = nullptr);

    void montrerOnglet(OngletReglages onglet);
    OngletReglages onglet() const { return onglet_; }
    // Les titres tels qu'affichés, l'onglet montré précédé de « ▸ ».
    QStringList titresAffiches() const;

    static QString titre(OngletReglages onglet);
    static constexpr std::array<OngletReglages, 7> onglets{
        OngletReglages::general,  OngletReglages::raccourcis, OngletReglages::textes, OngletReglages::espaces,
        OngletReglages::fenetres, OngletReglages::pages,      OngletReglages::compte};

private:
    OngletReglages onglet_ = OngletReglages::general;
    std::array<QLabel *, 7> titres_{};
};

// Le contenu de la fenêtre d'accueil : un mot et le bouton qui commence.
class ContenuAccueil : public QWidget
{
    Q_OBJECT

public:
    ContenuAccueil(std::function<void()> commencer, QWidget *parent = nullptr);

    // Le clic du bouton.
    void commencer();

private:
    std::function<void()> commencer_;
};

} // namespace corvane
