#pragma once

#include "Corvane/MisesAJour/SourceChangements.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Le panneau flottant où se montre tout ce que disent les mises à jour : sans cadre, au-dessus des fenêtres, en
// haut à droite du premier écran, sans prendre le clavier à l'application. Il prend la taille idéale de son
// contenu et la suit quand l'état du contenu l'annonce ou que la langue change, en gardant son coin haut droit
// en place. Un panneau fermé ne se remontre pas : son propriétaire en crée un autre. Fil principal.
class PanneauMiseAJour : public QWidget
{
    Q_OBJECT

public:
    static constexpr double marge = 12;
    static constexpr std::chrono::milliseconds fondu{350};

    // Prend le contenu. `changements` (facultatif) annonce que sa taille a pu changer ; le panneau se remesure
    // au tour suivant, quand l'état a fini de changer. Un panneau qui n'est pas `cliquable` laisse passer les
    // clics et ne prend jamais le clavier. Le planificateur et le système de fenêtres doivent survivre au panneau.
    PanneauMiseAJour(QWidget *contenu, bool cliquable, SourceChangements *changements,
                     plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres,
                     QWidget *parent = nullptr);
    ~PanneauMiseAJour() override;

    // Place le panneau dans `dans`, à défaut à sa place prévue, et le fait apparaître en fondu ; il reste. Sans
    // écran ni cadre donné, rien ne se montre.
    void montrer(std::optional<QRectF> dans = std::nullopt);
    // De même, puis après `pendant` secondes il s'efface en fondu, se ferme, et `apres` est appelé, même si le
    // panneau a disparu entre-temps. Sans écran ni cadre donné, rien ne se montre et `apres` n'est jamais appelé.
    void montrer(std::optional<QRectF> dans, double pendant, Branchement<void()> apres);
    // Le cadre que prend le panneau montré sans `dans` ; rien sans écran.
    std::optional<QRectF> cadrePrevu() const;
    // La règle seule : 12 points sous le haut et à gauche du bord droit de la partie visible de l'écran.
    static std::optional<QRectF> cadrePour(const std::optional<QRectF> &visible, QSizeF taille);
    // Remesure le contenu et change de taille, coin haut droit fixe.
    void ajusterTaille();
    // La taille idéale du contenu, mesurée maintenant.
    QSize mesurer() const { return mesurer(*contenu_); }
    // La taille idéale d'un contenu : sa taille conseillée, la hauteur suivant la largeur quand elle en dépend.
    static QSize mesurer(QWidget &contenu);
    // Ferme le panneau, sans le détruire.
    void fermer();
    // Le passe devant les autres fenêtres sans activer le programme.
    void auPremierPlan();

    bool cliquable() const { return cliquable_; }
    QWidget *contenu() const { return contenu_; }
    // Combien de fois il a changé de taille depuis qu'il est montré.
    int redimensionnements() const { return redimensionnements_; }

protected:
    void resizeEvent(QResizeEvent *evenement) override;
    // Sans gestionnaire de composition, la forme de la fenêtre suit les coins arrondis du fond.
    void showEvent(QShowEvent *evenement) override;

private:
    // Place et montre en fondu ; faux sans écran ni cadre donné.
    bool apparaitre(const std::optional<QRectF> &dans);
    void fondre(double vers);
    void appliquerForme();

    QWidget *contenu_;
    QWidget *fond_;
    bool cliquable_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    int redimensionnements_ = 0;
    bool coinsDecoupes_ = false;
    QRegion forme_;
};

// Un panneau lâché part au tour suivant : c'est souvent un de ses propres boutons qui le fait lâcher.
struct SuppressionDifferee
{
    void operator()(QObject *objet) const
    {
        if (objet)
            objet->deleteLater();
    }
};
using PanneauTenu = std::unique_ptr<PanneauMiseAJour, SuppressionDifferee>;

} // namespace corvane
