#pragma once

#include "Corvane/Socle/TableCommandes.h"
#include "CorvaneCore/Classement/Apprentissage.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Raccourcis/CarnetRaccourcis.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"
#include "Plateforme/Horloge.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Le magasin des raccourcis perso : le carnet vivant et les choix appris de la barre, lus dans leur
// dossier à la création et réécrits après chaque changement. Seule voie pour changer le carnet. Qu'il
// soit modifiable ou en lecture seule se décide à la création, pour toute la vie du programme.
// Fil principal.
class Raccourcis : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView nomCarnet = u"raccourcis.json";
    static constexpr QStringView nomApprentissage = u"apprentissage.json";
    // Le dossier du mode de vérification quand on ne lui en donne pas : « pimlet-essai-raccourcis » dans
    // le dossier privé des essais (`DossierEssai::base`), jamais à un chemin partagé.
    static QString dossierEssaiParDefaut();

    // Lit les deux fichiers du dossier et offre les recherches prêtes de la langue. Le premier
    // enregistrement fait ici est annoncé par `modifieLocalement` au tour suivant de la boucle, pour
    // que ceux qui s'y branchent juste après la création l'entendent.
    // Les noms du catalogue des applications, par chemin ; rien pour une application qu'il ne connaît pas.
    using NomsApplis = Branchement<std::optional<QString>(const QString &chemin)>;
    // Sans catalogue (le mode de vérification, un banc) : aucun nom, celui du fichier sert.
    static NomsApplis sansCatalogue();

    Raccourcis(QString dossier, LangueInterface langue, const plateforme::Horloge &horloge, NomsApplis nomsApplis,
               QObject *parent = nullptr);

    // Le magasin du mode de vérification : sur le dossier que celui-ci donne, ou sur `dossierEssaiParDefaut()`.
    static std::unique_ptr<Raccourcis> essai(std::optional<QString> dossier, LangueInterface langue,
                                             const plateforme::Horloge &horloge);

    const QString &dossier() const { return dossier_; }
    const CarnetRaccourcis &carnet() const { return carnet_; }
    bool lectureSeule() const { return lectureSeule_; }
    const std::optional<QString> &message() const { return message_; }
    const std::optional<RaccourciPerso> &fiche() const { return fiche_; }
    // La fenêtre des réglages la remet à rien quand la feuille d'édition se ferme.
    void definirFiche(std::optional<RaccourciPerso> fiche);
    const Apprentissage &apprentissage() const { return apprentissage_.apprentissage(); }
    bool synchronise() const { return synchronise_; }
    // Tenu par le compte ; le magasin ne s'en sert pas.
    void definirSynchronise(bool synchronise);

    // Retient le choix de la barre et réécrit les choix appris, même en lecture seule.
    void retenir(QStringView saisie, const QString &resultatId);
    // Ouvre la feuille d'édition sur un brouillon tiré du résultat ; rien en lecture seule.
    void nouveauPour(const std::optional<Resultat> &resultat);
    // Ouvre la feuille d'édition sur une application ou un fichier déposé ; rien en lecture seule.
    void nouveauGlisse(const QString &chemin);
    static RaccourciPerso brouillon(const std::optional<Resultat> &resultat, const CarnetRaccourcis &carnet);
    // Le nom d'une application à ce chemin tel que la barre le montre (celui du catalogue quand il la
    // connaît), sinon le nom du fichier sans son extension d'application finale.
    QString nomAffiche(const QString &chemin) const;
    static QString nomSansExtensionAppli(const QString &chemin);

    // Rien quand c'est fait (même si l'écriture a échoué : le message le dit), sinon l'erreur à montrer.
    [[nodiscard]] std::optional<ErreurRaccourci> enregistrer(const RaccourciPerso &raccourci);
    // Réécrit le carnet même quand aucun raccourci n'a cet identifiant. Faux quand rien n'a changé (lecture
    // seule, écriture impossible : le message le dit) ; la feuille ouverte sur ce raccourci se ferme.
    bool supprimer(const QUuid &id);
    void activer(const QUuid &id, bool actif);
    void oublierApprentissage();
    // Rien quand le fichier ne se lit pas ou que le carnet est en lecture seule.
    [[nodiscard]] std::optional<CarnetRaccourcis::BilanImport> importerAlfred(const QString &chemin);

    // Ce que la synchronisation envoie ; rien en lecture seule.
    std::optional<CarnetRaccourcis> carnetPourSynchro() const;
    // Vrai quand le carnet fusionné est publié et écrit ; sinon l'ancien reste.
    [[nodiscard]] bool remplacerParSynchro(const CarnetRaccourcis &fusionne);
    // Vrai quand le fichier peut être remplacé : copié à côté, ou absent.
    [[nodiscard]] bool copieAvantSynchro();

    // Déplace un fichier illisible à côté, sans rien remplacer ; rend le nouveau nom de fichier.
    [[nodiscard]] static std::optional<QString> mettreDeCote(const QString &chemin, const QDateTime &maintenant,
                                                             const QTimeZone &fuseau);
    // « aaaaMMjj-HHmmss » dans le fuseau, chiffres ASCII.
    static QString horodatage(const QDateTime &date, const QTimeZone &fuseau);
    // La commande « raccourcis.nouveau » de la barre, dans la langue du moment.
    static ElementCommande elementNouveau();
    // L'inscrit dans la table : un brouillon vide, puis `montrer` ouvre l'onglet des raccourcis.
    void inscrireCommandes(TableCommandes &table, std::function<void()> montrer);

Q_SIGNALS:
    void carnetChange();
    void lectureSeuleChangee();
    void messageChange();
    void ficheChangee();
    void apprentissageChange();
    void synchroniseChange();
    // Un changement local du carnet vient d'être écrit (jamais pour une écriture de la synchronisation).
    void modifieLocalement();

private:
    QString cheminCarnet() const;
    CarnetRaccourcis lireCarnet();
    [[nodiscard]] bool ecrireCarnet(const CarnetRaccourcis &carnet, bool local);
    void definirCarnet(CarnetRaccourcis carnet);
    void definirMessage(std::optional<QString> message);

    QString dossier_;
    const plateforme::Horloge &horloge_;
    CarnetRaccourcis carnet_;
    bool lectureSeule_ = false;
    std::optional<QString> message_;
    std::optional<RaccourciPerso> fiche_;
    FichierApprentissage apprentissage_;
    bool synchronise_ = false;
    const NomsApplis nomsApplis_;
};

} // namespace corvane
