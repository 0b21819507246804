#pragma once

#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Clavier/Raccourci.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace corvane {

class Compte;
class ControleurBarre;
class EtatReglages;
class FenetreAlerte;
class FenetreSimple;
class ModeleBarre;
class RaccourciGlobal;
class Raccourcis;
class SourceApplis;
class SourcePagesWeb;
class TextesRapides;

// Le programme assemblé et démarré, tel que le mode de vérification le lit : les parties que ses étapes
// pilotent. Le délégué de l'application le met en œuvre ; il n'existe que démarré, chaque partie est donc là.
// Fil principal.
class PortApplication
{
public:
    // Ce qui règle un démarrage : ordinaire, ou celui du mode de vérification. Chaque champ a sa valeur par
    // défaut : un démarrage se décrit par ses seuls champs nommés.
    struct Parametres
    {
        bool essai = false;
        // Le service du trousseau où se lit la clé du relais.
        QString serviceCle{};
        std::optional<QString> fichierFenetres{};
        // Le dossier des données ; sans lui, celui du programme (ou, en essai, celui du mode de vérification).
        std::optional<QString> dossierRaccourcis{};
        bool ecouterFrappe = false;
        std::optional<Raccourci> raccourciEssai{};
        std::optional<Raccourci> repliEssai{};
        // Lancé à l'ouverture de session : les applications qui manquent à l'espace du démarrage se rouvrent.
        bool rouvrirApplis = false;
        // Les liens de connexion reçus avec le lancement, traités à la fin d'un démarrage ordinaire.
        QList<QUrl> liens{};
        // Appelée dès l'icône posée et la touche enregistrée, avant les autres fenêtres du démarrage.
        std::function<void()> iconeEtTouchePretes{};
    };

    virtual ~PortApplication() = default;

    virtual SourceApplis &applis() const = 0;
    virtual SourcePagesWeb &pagesWeb() const = 0;
    virtual ModeleBarre &modele() const = 0;
    virtual ControleurBarre &controleur() const = 0;
    virtual RaccourciGlobal &raccourci() const = 0;
    virtual EtatReglages &etatReglages() const = 0;
    virtual TextesRapides &textesRapides() const = 0;
    virtual Raccourcis &raccourcis() const = 0;
    virtual Compte &compte() const = 0;
    // La fenêtre des réglages, sur cet onglet (sinon le dernier montré), mise devant quand `activer`.
    virtual void afficherReglages(std::optional<OngletReglages> onglet, bool activer) = 0;
    // Des adresses remises comme si le système les ouvrait : un lien de connexion va au compte.
    virtual void ouvrirLiens(const QList<QUrl> &liens) = 0;
    // Montre la fenêtre d'accueil (faite à la première demande).
    virtual void afficherAccueil() = 0;
    // Les fenêtres faites à la demande : rien tant qu'elles ne se sont pas montrées.
    virtual FenetreSimple *fenetreReglages() const = 0;
    virtual FenetreSimple *fenetreAccueil() const = 0;
    virtual FenetreAlerte *fenetrePartage() const = 0;
};

} // namespace corvane
