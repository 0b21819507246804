#pragma once

#include "Plateforme/Activation.h"
#include "Plateforme/Alimentation.h"
#include "Plateforme/ApparenceBureau.h"
#include "Plateforme/ApplisOuvertes.h"
#include "Plateforme/Automatisation.h"
#include "Plateforme/Avertisseur.h"
#include "Plateforme/Bureau.h"
#include "Plateforme/CadreMisesAJour.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/Clavier.h"
#include "Plateforme/Corbeille.h"
#include "Plateforme/Defauts.h"
#include "Plateforme/Disques.h"
#include "Plateforme/DossiersNavigateurs.h"
#include "Plateforme/EspaceTravail.h"
#include "Plateforme/GestionnaireFenetres.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/IdentiteMachine.h"
#include "Plateforme/Inactivite.h"
#include "Plateforme/MontreurFichiers.h"
#include "Plateforme/MotsDePasse.h"
#include "Plateforme/PanneauxSysteme.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/PressePapiersSysteme.h"
#include "Plateforme/RechercheMetadonnees.h"
#include "Plateforme/RecherchesAlfred.h"
#include "Plateforme/ServeurFenetres.h"
#include "Plateforme/Session.h"
#include "Plateforme/SortieAudio.h"
#include "Plateforme/SourceIcones.h"
#include "Plateforme/TouchesGlobales.h"
#include "Plateforme/TransportHttp.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace plateforme {

// Les implémentations des ports, choisies une fois au démarrage et passées aux composants.
struct Systeme
{
    // Partagés : le temps virtuel tient les deux rôles à la fois.
    std::shared_ptr<Horloge> horloge;
    std::shared_ptr<Planificateur> planificateur;
    // Après le planificateur : l'hôte simulé y annule ses minuteries en partant.
    std::unique_ptr<Automatisation> automatisation;
    // Après le planificateur aussi : l'index des fichiers s'y rafraîchit.
    std::unique_ptr<RechercheMetadonnees> recherche;
    std::unique_ptr<CatalogueApplications> catalogue;
    std::unique_ptr<DossiersNavigateurs> navigateurs;
    // Les recherches web qu'Alfred garde, à importer.
    std::unique_ptr<RecherchesAlfred> alfred;
    std::unique_ptr<Defauts> defauts;
    std::unique_ptr<MotsDePasse> motsDePasse;
    std::unique_ptr<Session> session;
    std::unique_ptr<PanneauxSysteme> panneaux;
    std::unique_ptr<SourceIcones> icones;
    std::unique_ptr<EspaceTravail> espaceTravail;
    // Après le planificateur : le transport simulé y compte ses délais.
    std::unique_ptr<TransportHttp> transport;
    std::unique_ptr<PressePapiersSysteme> pressePapiers;
    // Un presse-papiers en mémoire que nulle autre application ne voit : le mode de vérification s'y essaie.
    std::function<std::unique_ptr<PressePapiersSysteme>()> pressePapiersPrive;
    std::unique_ptr<ApplisOuvertes> applisOuvertes;
    std::unique_ptr<Disques> disques;
    std::unique_ptr<Clavier> clavier;
    // Après le clavier et l'horloge : elle lit les pressions que l'un date avec l'autre.
    std::unique_ptr<Inactivite> inactivite;
    // Après l'espace de travail : il y ouvre le dossier quand le gestionnaire de fichiers ne répond pas.
    std::unique_ptr<MontreurFichiers> montreur;
    std::unique_ptr<Avertisseur> avertisseur;
    // Après le planificateur : l'extinction des écrans y attend que la touche soit relâchée.
    std::unique_ptr<Alimentation> alimentation;
    // Après l'espace de travail : elle s'y ouvre.
    std::unique_ptr<Corbeille> corbeille;
    std::unique_ptr<SortieAudio> audio;
    std::unique_ptr<Activation> activation;
    std::unique_ptr<IdentiteMachine> machine;
    std::unique_ptr<TouchesGlobales> touchesGlobales;
    // Après le planificateur : le serveur simulé y compte ses attentes.
    std::unique_ptr<ServeurFenetres> serveurFenetres;
    // Les icônes du bureau et les préférences de ses domaines.
    std::unique_ptr<Bureau> bureau;
    // Clair ou sombre, selon le bureau.
    std::unique_ptr<ApparenceBureau> apparence;
    // Ce que les fenêtres du programme demandent au système de fenêtres.
    std::unique_ptr<GestionnaireFenetres> fenetres;
    // Le programme de mise à jour, créé par le gestionnaire avec son pilote et son délégué.
    std::function<std::unique_ptr<CadreMisesAJour>(PiloteCadre &, DelegueCadre &)> fabriqueMisesAJour;
};

// Le bureau Linux ; à construire après l'application Qt. L'index des fichiers se bâtit ensuite en fond. Les
// préférences déjà lues au lancement sont reprises telles quelles ; sans elles, le fichier ordinaire est lu.
Systeme systemeLinux(const QStringList &arguments, const QString &executable,
                     std::unique_ptr<Defauts> defauts = nullptr);
// Tout en mémoire et en temps virtuel : les essais.
Systeme systemeSimule();
// Tout en mémoire, sur le temps donné.
Systeme systemeSimule(std::shared_ptr<Horloge> horloge, std::shared_ptr<Planificateur> planificateur);
// Le mode de vérification : tout en mémoire, sur le vrai temps (ses attentes passent), mais ses fenêtres sont de
// vraies fenêtres sur le système de fenêtres du bureau ; `reseau` : ses appels HTTP partent par le vrai transport
// (vers un relais ou un serveur des comptes joué sur cette machine).
Systeme systemeVerification(bool reseau);

} // namespace plateforme
