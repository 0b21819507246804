#pragma once

#include "Corvane/Reglages/TextesRapides/ModeleFicheTexte.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QTextEdit;
class QVBoxLayout;

namespace corvane {

class BoutonReglages;
class ChampReglages;
class DetailLigne;
class StylePuce;
class TextesRapides;
class TexteReglages;

// La zone du texte qui remplace le mot : plusieurs lignes sur un rectangle arrondi `champ`, bordé de
// 2 points `velours2` quand elle a le clavier, d'un trait fin sinon. Entrée y va à la ligne et Tab y met une
// tabulation ; Ctrl+Tab (Ctrl+Maj+Tab) en sort vers le contrôle suivant (précédent), comme des champs de plusieurs
// lignes de Qt, et Ctrl+Entrée la valide.
class ZoneTexte : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteur = 150;
    static constexpr double rayon = 7;
    static constexpr int marge = 6;
    // L'interligne ajouté entre deux lignes, en points.
    static constexpr double interligne = 4;

    ZoneTexte(const QString &titre, FocusPage &focus, int repere, QWidget *parent = nullptr);

    QTextEdit *edition() const { return edition_; }
    QString texte() const;
    // Ne l'annonce pas ; le curseur va à la fin.
    void definirTexte(const QString &texte);

Q_SIGNALS:
    void texteModifie(const QString &texte);
    // Ctrl+Entrée dans le texte.
    void valide();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void paintEvent(QPaintEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void colorer();
    void espacerLignes();

    QTextEdit *edition_;
    LienFocus *lien_ = nullptr;
    bool ecriture_ = false;
};

// L'éditeur d'un texte rapide, dans la colonne droite de la page des textes rapides : le mot, le texte, les
// puces des marques, la légende, les avertissements et les boutons. Il lit et écrit la fiche du magasin ;
// l'hôte le refait pour chaque texte rapide montré. Inactif tant que le carnet est en lecture seule. Fil
// principal.
class FicheTexteRapide : public QWidget
{
    Q_OBJECT

public:
    using Champ = ModeleFicheTexte::Champ;

    static constexpr int margeHaut = 18;
    static constexpr int margeCote = 22;
    static constexpr int largeurMot = 200;

    // Le magasin, le planificateur (la seconde d'attente de la confirmation) et le système de fenêtres doivent
    // survivre à l'éditeur. `demanderAccessibilite` : après le premier texte rapide enregistré sans la permission.
    FicheTexteRapide(TextesRapides &textesRapides, plateforme::Planificateur &planificateur,
                     plateforme::GestionnaireFenetres &fenetres, BranchementFacultatif<void()> demanderAccessibilite,
                     QWidget *parent = nullptr);
    ~FicheTexteRapide() override;

    ModeleFicheTexte &modele() const { return *modele_; }
    ChampReglages *champMot() const { return mot_; }
    ZoneTexte *zoneTexte() const { return zone_; }
    const QList<StylePuce *> &puces() const { return puces_; }
    QWidget *rangeesPuces() const { return rangees_; }
    // Les lignes d'avertissement montrées, dans l'ordre.
    QList<DetailLigne *> avertissements() const;
    // Nul sans version rangée.
    QAbstractButton *boutonSupprimer() const;
    QAbstractButton *boutonAnnuler() const;
    QAbstractButton *boutonEnregistrer() const;
    // La confirmation de suppression, créée au premier appui sur « Supprimer ».
    FeuilleAlerte *confirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent *evenement) override;

private:
    QWidget *bloc(QWidget *etiquette, QWidget *contenu);
    void relire();
    void relireAvertissements();
    void suivreSuppression();

    std::unique_ptr<ModeleFicheTexte> modele_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    ChampReglages *mot_ = nullptr;
    ZoneTexte *zone_ = nullptr;
    QWidget *rangees_ = nullptr;
    QList<StylePuce *> puces_;
    QWidget *avertissements_ = nullptr;
    QVBoxLayout *pileAvertissements_ = nullptr;
    QList<ModeleFicheTexte::Avertissement> montres_;
    BoutonReglages *supprimer_ = nullptr;
    BoutonReglages *annuler_ = nullptr;
    BoutonReglages *enregistrer_ = nullptr;
    QPointer<FeuilleAlerte> confirmation_;
};

} // namespace corvane
