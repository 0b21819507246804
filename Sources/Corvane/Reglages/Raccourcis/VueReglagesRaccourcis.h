#pragma once

#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Planificateur.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace corvane {

class DetailLigne;
class FeuilleAlerte;
class Icones;
class LignesRaccourcis;
class Raccourcis;
class VueListeReglages;

// Le bouton d'en-tête de l'onglet : ajoute un raccourci (la fiche s'ouvre sur un brouillon vide). Inactif tant
// que le carnet est en lecture seule.
class BoutonNouveauRaccourci : public BoutonReglages
{
    Q_OBJECT

public:
    explicit BoutonNouveauRaccourci(Raccourcis &raccourcis, QWidget *parent = nullptr);
};

// Le pied de la liste : le compte à gauche et l'astuce à droite quand les deux tiennent sur une ligne, l'un
// sous l'autre sinon (l'astuce passe alors à la ligne).
class PiedListeRaccourcis : public QWidget
{
    Q_OBJECT

public:
    explicit PiedListeRaccourcis(QWidget *parent = nullptr);

    void changerCompte(const std::optional<QString> &compte);
    const std::optional<QString> &compte() const { return compte_; }
    QString astuce() const;
    // Tout tient-il sur une ligne à cette largeur ?
    bool surUneLigne(int largeur) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    std::optional<QString> compte_;
};

// La liste des raccourcis : la vue du kit, une ligne par raccourci du carnet dans son ordre (l'icône, le mot en
// puce, le titre et la description voilés quand le raccourci est coupé, l'interrupteur, le crayon et la
// corbeille), chacune suivie d'un filet, puis le pied. Les lignes se peignent quand elles paraissent dans le
// défilement qui porte la liste : une liste de milliers de raccourcis s'ouvre aussi vite qu'une courte. Un double
// clic ou Entrée ouvrent la fiche comme le crayon, Espace bascule, Suppr passe par la corbeille. Inactive en
// lecture seule. Une application ou un fichier glissé dessus ouvre la fiche d'un nouveau raccourci.
class ListeRaccourcis : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteurLigne = 52;
    // Une ligne et son filet.
    static constexpr int pas = hauteurLigne + 1;
    // Les boutons de chaque ligne, dans l'ordre.
    enum Bouton : int
    {
        crayon,
        corbeille
    };

    // Le magasin, le modèle, le planificateur et le système de fenêtres doivent survivre à la liste ; `icones`
    // peut manquer (pas d'icône alors).
    ListeRaccourcis(ModeleRaccourcis &modele, Icones *icones, plateforme::Planificateur &planificateur,
                    plateforme::GestionnaireFenetres &fenetres, QWidget *parent = nullptr);

    LignesRaccourcis *lignes() const { return lignes_; }
    VueListeReglages *vue() const { return vue_; }
    qsizetype nombreLignes() const;
    PiedListeRaccourcis *pied() const { return pied_; }
    bool survolDepot() const { return survolDepot_; }
    void changerSurvolDepot(bool survol);
    // La confirmation de suppression, créée au premier appui sur une corbeille.
    FeuilleAlerte *confirmation() const { return confirmation_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void relire();
    void placer();
    void demanderSuppression(const QUuid &id);

    ModeleRaccourcis &modele_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    LignesRaccourcis *lignes_ = nullptr;
    VueListeReglages *vue_ = nullptr;
    PiedListeRaccourcis *pied_ = nullptr;
    QWidget *cadreDepot_ = nullptr;
    bool survolDepot_ = false;
    QPointer<FeuilleAlerte> confirmation_;
};

// La page de l'onglet des raccourcis : le groupe « Vos raccourcis » avec sa liste, le message du magasin, puis
// la carte de l'import d'Alfred (quand ses réglages sont là) et de l'apprentissage. Elle accepte les dépôts de
// fichiers et d'applications.
class VueReglagesRaccourcis : public QWidget
{
    Q_OBJECT

public:
    // `alfred` : où ce système a les recherches d'Alfred (rien : pas d'import d'Alfred). Lui et le système de
    // fenêtres doivent survivre à la page.
    VueReglagesRaccourcis(Raccourcis &raccourcis, Icones *icones, plateforme::Planificateur &planificateur,
                          plateforme::GestionnaireFenetres &fenetres, const plateforme::RecherchesAlfred *alfred,
                          QWidget *parent = nullptr);
    ~VueReglagesRaccourcis() override;

    ModeleRaccourcis &modele() const { return *modele_; }
    ListeRaccourcis *liste() const { return liste_; }
    // Le message du magasin ; caché sans message.
    DetailLigne *message() const { return message_; }
    // La ligne d'Alfred, nulle quand ses réglages manquent.
    QWidget *ligneAlfred() const { return ligneAlfred_; }
    DetailLigne *bilan() const { return bilan_; }
    QAbstractButton *boutonImporter() const { return importer_; }
    QAbstractButton *boutonOublier() const { return oublier_; }
    FeuilleAlerte *confirmationImport() const { return confirmationImport_; }

protected:
    void showEvent(QShowEvent *evenement) override;
    void dragEnterEvent(QDragEnterEvent *evenement) override;
    void dragMoveEvent(QDragMoveEvent *evenement) override;
    void dragLeaveEvent(QDragLeaveEvent *evenement) override;
    void dropEvent(QDropEvent *evenement) override;

private:
    void construireCarte();
    void relireMessage();
    void relireEtat();

    std::unique_ptr<ModeleRaccourcis> modele_;
    plateforme::Planificateur &planificateur_;
    plateforme::GestionnaireFenetres &fenetres_;
    QVBoxLayout *pile_ = nullptr;
    ListeRaccourcis *liste_ = nullptr;
    DetailLigne *message_ = nullptr;
    QWidget *carte_ = nullptr;
    QWidget *ligneAlfred_ = nullptr;
    DetailLigne *bilan_ = nullptr;
    QAbstractButton *importer_ = nullptr;
    QAbstractButton *oublier_ = nullptr;
    QPointer<FeuilleAlerte> confirmationImport_;
    std::optional<QString> alfredDessine_;
};

} // namespace corvane
