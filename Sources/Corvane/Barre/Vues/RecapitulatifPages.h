#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/Vues/LigneCliquable.h"
#include "CorvaneCore/Fenetres/EditionsSetups.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;

namespace corvane::vues {

// Une page de la liste à retenir, 30 de haut : la case, le titre, l'adresse, le navigateur. Un clic la
// signale.
class LignePage : public LigneCliquable
{
    Q_OBJECT

public:
    LignePage(PageSetup page, bool cochee, bool choisie, QWidget *parent = nullptr);

    const PageSetup &page() const { return page_; }
    bool cochee() const { return cochee_; }
    bool choisie() const { return choisie_; }
    void definir(bool cochee, bool choisie);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    // La description, dans la langue de l'interface.
    void decrire();
    PageSetup page_;
    bool cochee_;
    bool choisie_;
};

// Le récapitulatif des pages d'un espace de travail qu'on nomme : la phrase qui dit ce qui sera retenu,
// puis, dépliée, la liste des pages (six visibles au plus). Un clic sur l'en-tête plie ou déplie, un clic sur
// une page la coche ou la décoche. Suit le modèle.
class RecapitulatifPages : public QWidget
{
    Q_OBJECT

public:
    // Le modèle doit survivre à la vue.
    explicit RecapitulatifPages(ModeleBarre &modele, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QWidget *entete() const { return entete_; }
    QLabel *resume() const { return resume_; }
    QLabel *nonLues() const { return nonLues_; }
    bool chevronVisible() const;
    // Nul quand la liste est pliée.
    QScrollArea *liste() const { return liste_; }
    const QList<LignePage *> &lignes() const { return lignes_; }

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void suivreModele();
    void reconstruireListe();
    void montrerChoisie();

    ModeleBarre &modele_;
    QWidget *entete_;
    QWidget *chevron_;
    QLabel *resume_;
    QLabel *nonLues_;
    QScrollArea *liste_ = nullptr;
    QList<LignePage *> lignes_;
    std::optional<int> pageChoisie_;
};

} // namespace corvane::vues
