#pragma once

#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "Plateforme/Planificateur.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace corvane {

class BoutonIcone;
class DetailLigne;
class FeuilleAlerte;
class Icones;
class MotEnPuce;
class Raccourcis;
class StyleBascule;

// Le bouton d'en-tête de l'onglet : ajoute un raccourci (la fiche s'ouvre sur un brouillon vide). Inactif tant
// que le carnet est en lecture seule.
class BoutonNouveauRaccourci : public BoutonReglages
{
    Q_OBJECT

public:
    explicit BoutonNouveauRaccourci(Raccourcis &raccourcis, QWidget *parent = nullptr);
};

// Une ligne de la liste : l'icône, le mot en puce, le titre et la description (voilés quand le raccourci est
// coupé), l'interrupteur, le crayon et la corbeille. Un double clic ouvre la fiche comme le crayon. Les textes
// se dessinent ici : une liste de milliers de lignes reste légère.
class LigneRaccourci : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteurLigne = 52;

    LigneRaccourci(const RaccourciPerso &raccourci, QIcon icone, QWidget *parent = nullptr);

    const RaccourciPerso &raccourci() const { return raccourci_; }
    // La version du carnet : les textes, l'icône et l'interrupteur la suivent.
    void changer(const RaccourciPerso &raccourci, QIcon icone);
    const QString &titre() const { return titre_; }
    const QString &detail() const { return detail_; }
    StyleBascule *interrupteur() const { return interrupteur_; }
    BoutonIcone *crayon() const { return crayon_; }
    BoutonIcone *corbeille() const { return corbeille_; }
    // L'opacité du titre et de la description : 1, ou 0,45 pour un raccourci coupé.
    double opaciteTextes() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void basculee(bool actif);
    void aModifier();
    void aSupprimer();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mouseDoubleClickEvent(QMouseEvent *evenement) override;

private:
    RaccourciPerso raccourci_;
    QIcon icone_;
    QString titre_;
    QString detail_;
    MotEnPuce *puce_ = nullptr;
    StyleBascule *interrupteur_ = nullptr;
    BoutonIcone *crayon_ = nullptr;
    BoutonIcone *corbeille_ = nullptr;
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

// La liste des raccourcis : une ligne par raccourci du carnet, dans son ordre, chacune suivie d'un filet, puis
// le pied. Refaite quand le carnet change ; inactive en lecture seule. Une application ou un fichier glissé
// dessus ouvre la fiche d'un nouveau raccourci. Les lignes se bâtissent quand elles paraissent dans le
// défilement qui porte la liste : une liste de milliers de raccourcis s'ouvre aussi vite qu'une courte.
class ListeRaccourcis : public QWidget
{
    Q_OBJECT

public:
    // Une ligne et son filet.
    static constexpr int pas = LigneRaccourci::hauteurLigne + 1;

    // Le magasin, le modèle et le planificateur doivent survivre à la liste ; `icones` peut manquer (pas
    // d'icône alors).
    ListeRaccourcis(ModeleRaccourcis &modele, Icones *icones, plateforme::Planificateur &planificateur,
                    QWidget *parent = nullptr);

    // Les lignes bâties, dans l'ordre du carnet ; nulles pour celles qui n'ont pas encore paru.
    QList<LigneRaccourci *> lignes() const { return lignes_; }
    // La ligne de ce rang, bâtie au besoin.
    LigneRaccourci *ligne(qsizetype rang);
    qsizetype nombreLignes() const { return lignes_.size(); }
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
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void relire();
    void placer();
    // Bâtit les lignes que montre le défilement (toutes sans défilement, une fois la liste posée à sa place).
    void batirVisibles(bool posee = false);
    void suivreDefilement();
    void demanderSuppression(const QUuid &id);
    QIcon icone(const RaccourciPerso &raccourci) const;

    ModeleRaccourcis &modele_;
    Icones *icones_;
    plateforme::Planificateur &planificateur_;
    QList<LigneRaccourci *> lignes_;
    PiedListeRaccourcis *pied_ = nullptr;
    QWidget *cadreDepot_ = nullptr;
    bool survolDepot_ = false;
    QPointer<FeuilleAlerte> confirmation_;
    QPointer<QWidget> vueDefilement_;
};

// La page de l'onglet des raccourcis : le groupe « Vos raccourcis » avec sa liste, le message du magasin, puis
// la carte de l'import d'Alfred (quand ses réglages sont là) et de l'apprentissage. Elle accepte les dépôts de
// fichiers et d'applications.
class VueReglagesRaccourcis : public QWidget
{
    Q_OBJECT

public:
    // `maison` : le dossier personnel où chercher les réglages d'Alfred.
    VueReglagesRaccourcis(Raccourcis &raccourcis, Icones *icones, plateforme::Planificateur &planificateur,
                          QString maison, QWidget *parent = nullptr);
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
