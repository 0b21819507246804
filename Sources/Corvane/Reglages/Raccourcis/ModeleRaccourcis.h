#pragma once

#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "Plateforme/RecherchesAlfred.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace corvane {

class Raccourcis;

// La page des raccourcis sans widget : ce qu'elle montre du magasin, ce que font ses boutons, et son état
// propre (le fichier d'Alfred trouvé, le bilan du dernier import), oublié quand on quitte l'onglet. Elle ne
// change le magasin que par ses opérations. Fil principal.
class ModeleRaccourcis
{
public:
    // Le magasin et les recherches d'Alfred doivent survivre au modèle ; sans ces dernières, la page n'a pas
    // d'import d'Alfred.
    ModeleRaccourcis(Raccourcis &raccourcis, const plateforme::RecherchesAlfred *alfred);

    Raccourcis &raccourcis() const { return raccourcis_; }

    // La page se montre : le fichier d'Alfred est demandé de nouveau.
    void apparaitre();
    const std::optional<QString> &fichierAlfred() const { return fichierAlfred_; }
    const std::optional<QString> &bilanImport() const { return bilanImport_; }

    bool modifiable() const;
    bool oubliPossible() const;
    // L'import confirmé, depuis le fichier lu quand la page a été dessinée. Illisible : le bilan reste, le
    // message du magasin le dit.
    void importer(const QString &fichier);
    void oublier();
    // La suppression confirmée ; rien en lecture seule.
    void supprimer(const QUuid &id);
    // Ouvre la fiche sur ce raccourci (crayon, double clic).
    void modifier(const RaccourciPerso &raccourci);
    void ajouter();
    // Un dépôt est accepté dès qu'il porte un élément ; seul le premier compte, et seulement quand c'est un
    // fichier local.
    static bool accepteDepot(const QList<QUrl> &elements);
    void deposer(const QList<QUrl> &elements);

    // --- Les textes, dans la langue de l'interface.

    // « 1 raccourci importé », « 3 raccourcis importés », « …, 2 mots déjà pris gardés », puis la phrase
    // des désactivés.
    static QString phrasesBilan(const CarnetRaccourcis::BilanImport &bilan);
    static QString explicationAlfred(bool synchronise);
    // Le pied de la liste : rien pour un carnet vide.
    static std::optional<QString> compte(const CarnetRaccourcis &carnet);
    // La seconde ligne d'un raccourci.
    static QString detail(const RaccourciPerso &raccourci);
    static QString messageSuppression(const RaccourciPerso &raccourci);

private:
    Raccourcis &raccourcis_;
    const plateforme::RecherchesAlfred *alfred_;
    std::optional<QString> fichierAlfred_;
    std::optional<QString> bilanImport_;
};

// La fiche d'un raccourci sans widget : sa copie de travail, l'erreur du dernier refus, et ce qu'elle montre.
// Rien n'atteint le carnet avant `enregistrer`. Fil principal.
class ModeleFiche
{
public:
    using Genre = RaccourciPerso::Genre;

    // Le magasin doit survivre au modèle.
    ModeleFiche(Raccourcis &raccourcis, RaccourciPerso brouillon);

    const RaccourciPerso &brouillon() const { return brouillon_; }
    const std::optional<QString> &erreur() const { return erreur_; }
    // Aucun raccourci du carnet n'a l'identifiant de la copie.
    bool estNouveau() const;
    QString titreEnregistrer() const;

    // Un autre genre vide la cible ; le même ne change rien.
    void changerGenre(Genre genre);
    void changerMot(const QString &mot) { brouillon_.mot = mot; }
    void changerTitre(const QString &titre) { brouillon_.titre = titre; }
    void changerCible(const QString &cible) { brouillon_.cible = cible; }
    // Ce que le sélecteur a rendu : la cible, et le nom quand il est vide.
    void choisi(const QString &chemin);
    // Le nom de la cible choisie, rien quand il n'y en a pas (« Aucun »).
    std::optional<QString> nomCible() const;

    // Vrai quand le magasin a accepté (la fiche se ferme) ; sinon l'erreur est là.
    bool enregistrer();
    void annuler();

    static QList<std::pair<Genre, QString>> genres();
    static QString titreGenre(Genre genre);
    static QString titreBlocCible(Genre genre);

private:
    Raccourcis &raccourcis_;
    RaccourciPerso brouillon_;
    std::optional<QString> erreur_;
};

} // namespace corvane
