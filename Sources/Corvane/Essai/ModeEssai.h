#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"
#include "Corvane/Socle/OngletReglages.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Clavier/AideRaccourciPris.h"
#include "CorvaneCore/Clavier/IssueRaccourci.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "CorvaneCore/Fenetres/PlaceIcones.h"
#include "CorvaneCore/Fenetres/Rangement.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/MotsDePasse.h"
#include "Plateforme/Planificateur.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

class QMenu;
class QWidget;

namespace plateforme {
struct Systeme;
} // namespace plateforme

namespace corvane {

class ControleurBarre;
class EtatPilote;
class EtatReglages;
class OngletsNavigateurs;
class PortApplication;
class ProgrammeEssai;
class RangeurFenetres;
class TextesRapides;
struct CarnetTextesRapides;

// Le mode de vérification général : une étape choisie sur la ligne de commande, jouée sur les vrais
// composants, dont le compte rendu s'écrit ligne à ligne sur la sortie standard avant que le programme ne
// quitte. Valeur lue une fois au lancement ; fil principal.
struct ModeEssai
{
    // L'apparence imposée à toute l'application.
    enum class Apparence
    {
        claire,
        sombre,
    };

    // Les étapes, dans l'ordre de l'énumération ; le nom de chacune est celui de la ligne de commande.
    struct Commande
    {
        struct ImporterCle
        {
            QString service;
            friend bool operator==(const ImporterCle &, const ImporterCle &) = default;
        };
        struct VerifierCle
        {
            QString service;
            friend bool operator==(const VerifierCle &, const VerifierCle &) = default;
        };
        struct EffacerCle
        {
            QString service;
            friend bool operator==(const EffacerCle &, const EffacerCle &) = default;
        };
        struct Recherche
        {
            QString texte;
            bool ouvrir = false;
            bool clic = false;
            friend bool operator==(const Recherche &, const Recherche &) = default;
        };
        struct Demande
        {
            QString texte;
            friend bool operator==(const Demande &, const Demande &) = default;
        };
        struct Reglages
        {
            OngletReglages onglet = OngletReglages::general;
            bool entiere = true;
            bool ficheModifiee = false;
            bool deplie = false;
            bool ficheRegle = false;
            Compte::Etape compte;
            friend bool operator==(const Reglages &, const Reglages &) = default;
        };
        struct MajPilote
        {
            QString etape;
            friend bool operator==(const MajPilote &, const MajPilote &) = default;
        };
        struct MajTaille
        {
            LangueInterface langueApres = LangueInterface::de;
            friend bool operator==(const MajTaille &, const MajTaille &) = default;
        };
        struct AvisPartage
        {
            Raccourci raccourci;
            friend bool operator==(const AvisPartage &, const AvisPartage &) = default;
        };
        // `duree` en secondes, plus grande que 0.
        struct TenirRaccourci
        {
            Raccourci raccourci;
            int duree = 0;
            bool partage = false;
            friend bool operator==(const TenirRaccourci &, const TenirRaccourci &) = default;
        };
        struct RaccourciPris
        {
            Raccourci raccourci;
            std::optional<Raccourci> repli;
            int duree = 0;
            friend bool operator==(const RaccourciPris &, const RaccourciPris &) = default;
        };
        struct Pages
        {
            QString texte;
            friend bool operator==(const Pages &, const Pages &) = default;
        };
        struct PagesBarre
        {
            QString texte;
            friend bool operator==(const PagesBarre &, const PagesBarre &) = default;
        };
        struct FenetresCommandes
        {
            QString texte;
            friend bool operator==(const FenetresCommandes &, const FenetresCommandes &) = default;
        };
        struct EspacesEnregistrer
        {
            QString nom;
            friend bool operator==(const EspacesEnregistrer &, const EspacesEnregistrer &) = default;
        };
        struct EspacesLancer
        {
            QString nom;
            friend bool operator==(const EspacesLancer &, const EspacesLancer &) = default;
        };
        struct EspacesNommer
        {
            QString nom;
            friend bool operator==(const EspacesNommer &, const EspacesNommer &) = default;
        };
        struct BureauRanger
        {
            TriBureau tri = TriBureau::nom;
            friend bool operator==(const BureauRanger &, const BureauRanger &) = default;
        };
        // Les étapes sans argument : leur genre suffit.
        template <int rang>
        struct Simple
        {
            friend bool operator==(const Simple &, const Simple &) = default;
        };

        enum class Genre
        {
            importerCle,
            verifierCle,
            effacerCle,
            recherche,
            demande,
            reglages,
            majPilote,
            majTaille,
            avisPartage,
            tenirRaccourci,
            raccourciPris,
            pages,
            pagesBarre,
            fenetresCommandes,
            espacesEnregistrer,
            espacesLancer,
            espacesNommer,
            bureauRanger,
            accueil,
            raccourci,
            trousseau,
            majordome,
            majQuestion,
            majConfirmation,
            majReglages,
            majReglagesVersionPrete,
            majPrete,
            majRecherche,
            alerte,
            alerteClavier,
            pagesReglages,
            fenetresReleve,
            fenetresEnregistrer,
            fenetresPlan,
            fenetresRanger,
            fenetresAccueil,
            fenetresRefus,
            espacesMenu,
            espacesOccupe,
            bureauReleve,
            bureauEnregistrer,
            bureauRemettre,
        };
        static constexpr int nombreEtapes = int(Genre::bureauRemettre) + 1;

        template <Genre genre>
        using Sans = Simple<int(genre)>;
        // Le rang d'un cas est celui de son genre.
        using Cas =
            std::variant<ImporterCle, VerifierCle, EffacerCle, Recherche, Demande, Reglages, MajPilote, MajTaille,
                         AvisPartage, TenirRaccourci, RaccourciPris, Pages, PagesBarre, FenetresCommandes,
                         EspacesEnregistrer, EspacesLancer, EspacesNommer, BureauRanger, Sans<Genre::accueil>,
                         Sans<Genre::raccourci>, Sans<Genre::trousseau>, Sans<Genre::majordome>,
                         Sans<Genre::majQuestion>, Sans<Genre::majConfirmation>, Sans<Genre::majReglages>,
                         Sans<Genre::majReglagesVersionPrete>, Sans<Genre::majPrete>, Sans<Genre::majRecherche>,
                         Sans<Genre::alerte>, Sans<Genre::alerteClavier>, Sans<Genre::pagesReglages>,
                         Sans<Genre::fenetresReleve>, Sans<Genre::fenetresEnregistrer>, Sans<Genre::fenetresPlan>,
                         Sans<Genre::fenetresRanger>, Sans<Genre::fenetresAccueil>, Sans<Genre::fenetresRefus>,
                         Sans<Genre::espacesMenu>, Sans<Genre::espacesOccupe>, Sans<Genre::bureauReleve>,
                         Sans<Genre::bureauEnregistrer>, Sans<Genre::bureauRemettre>>;

        Cas cas;

        Genre genre() const { return static_cast<Genre>(cas.index()); }
        template <typename C>
        const C *si() const
        {
            return std::get_if<C>(&cas);
        }
        // Une étape sans argument.
        static Commande simple(Genre genre);
        // Le nom de l'étape sur la ligne de commande ; celui de l'option pour les trois étapes de la clé.
        static QString nom(Genre genre);

        friend bool operator==(const Commande &, const Commande &) = default;
    };

    // L'erreur propre au mode de vérification ; sa description est le nom de son cas.
    class ErreurEssai : public std::exception
    {
    public:
        enum class Cas
        {
            etapeInconnue,
            barreAbsente,
            confirmationAbsente,
        };

        static ErreurEssai etapeInconnue(QString etape) { return ErreurEssai(Cas::etapeInconnue, std::move(etape)); }
        static ErreurEssai barreAbsente() { return ErreurEssai(Cas::barreAbsente); }
        static ErreurEssai confirmationAbsente() { return ErreurEssai(Cas::confirmationAbsente); }

        Cas cas() const { return cas_; }
        // Le nom d'état que porte `etapeInconnue`.
        const QString &texte() const { return texte_; }
        QString description() const;
        const char *what() const noexcept override { return what_.c_str(); }

        friend bool operator==(const ErreurEssai &a, const ErreurEssai &b)
        {
            return a.cas_ == b.cas_ && a.texte_ == b.texte_;
        }

    private:
        explicit ErreurEssai(Cas cas, QString texte = {});

        Cas cas_;
        QString texte_;
        std::string what_;
    };

    // Les fichiers dont le chemin contient ce dossier sont les témoins du mode de vérification : leur nom
    // paraît dans les comptes rendus.
    static constexpr QStringView dossierTemoins = u"Developer/corvane/";
    // L'adresse d'exemple de « --compte ».
    static constexpr QStringView adresseEssai = u"camille.essai@exemple.fr";
    // Au-delà, une durée finie de la ligne de commande est ramenée à un jour.
    static constexpr int dureeMax = 24 * 60 * 60;

    Commande commande;
    QString service;
    std::optional<QString> capture;
    // recherche : l'image de l'écran autour de la barre, telle que le serveur la montre (coins découpés sans
    // gestionnaire de composition).
    std::optional<QString> captureEcran;
    std::optional<Apparence> apparence;
    std::optional<LangueInterface> langue;
    // Chemin absolu.
    std::optional<QString> fichierFenetres;
    std::optional<Raccourci> raccourciPris;
    IssueRaccourci issueRaccourciPris = IssueRaccourci::dejaPris();
    bool repliLibre = true;

    // La ligne de commande (le premier argument est le programme), ou rien quand elle ne choisit pas ce mode.
    // Ne dit rien.
    static std::optional<ModeEssai> depuis(const QStringList &arguments);
    // Pourquoi une ligne qui porte un interrupteur de ce mode n'est pas acceptée ; rien quand elle est acceptée
    // ou ne le concerne pas.
    static std::optional<QString> refus(const QStringList &arguments);
    // Les noms des étapes de « --essai », dans leur ordre, que l'aide donne.
    static QStringList etapesConnues();
    // « cmd-espace », « opt-shift-f5 » … ; rien pour un texte refusé.
    static std::optional<Raccourci> combinaison(const QString &texte);
    // Une durée en secondes : un entier écrit en chiffres, plus grand que 0, ramené à `dureeMax` ; rien pour un
    // nombre au-delà des entiers de 64 bits.
    static std::optional<int> duree(const QString &texte);

    // Applique l'apparence et la langue, puis joue l'étape dans une tâche du fil principal ; rend la main
    // aussitôt.
    void lancer(ProgrammeEssai &programme) const;
    // L'apparence nommée par la valeur de « --apparence » (« clair », « sombre ») ; rien pour un autre mot.
    static std::optional<Apparence> apparenceNommee(const std::optional<QString> &valeur);
    // Toute l'application prend l'apparence et la langue données ; les autres modes de vérification s'en
    // servent aussi.
    static void imposer(std::optional<Apparence> apparence, std::optional<LangueInterface> langue);
    // Lance l'étape que rend `etape`, l'attend, écrit « ÉCHEC : » et la description de son erreur quand elle
    // échoue, puis quitte l'application : 2 après un nom inconnu (`nomInconnu`, ou l'erreur `etapeInconnue`),
    // 1 après un échec ou tout échec compté pendant l'étape, 0 sinon.
    static void terminer(const std::function<QCoro::Task<>()> &etape);
    // Le début des lignes qui disent un échec ou une attente non remplie.
    static constexpr QStringView prefixeEchec = u"ÉCHEC : ";
    // Le nombre d'échecs depuis le lancement du programme : les lignes « ÉCHEC : » écrites et ceux que
    // `compterEchec` ajoute.
    static qint64 echecsEcrits();
    // Un échec que le compte rendu dit sans ligne « ÉCHEC : » (les ❌ du presse-papiers) : la sortie sera 1.
    static void compterEchec();
    // Un nom de scénario ou d'étape que le mode ne connaît pas, faute de frappe sur la ligne de commande : la
    // ligne s'écrit, et la vérification sortira avec 2 pour qu'un script qui l'appelle ne passe pas dessus.
    static void nomInconnu(const QString &ligne);
    static qint64 nomsInconnus();
    // La description d'une erreur levée par une étape.
    static QString description(const std::exception &erreur);

    // La seule sortie des comptes rendus : la ligne et son saut de ligne, en UTF-8, écrits d'un trait sur la
    // sortie standard sans tampon, repris tant que le tube n'a pas tout pris. Un lecteur parti : la ligne
    // s'arrête là, sans tuer le programme.
    static void ecrire(const QString &ligne);
    // Le compte rendu d'une action du rangeur : son titre, ses lignes, ses problèmes.
    template <typename Rapport>
    static void ecrire(const std::optional<Rapport> &rapport)
    {
        for (const QString &ligne :
             lignesRapport(rapport ? &rapport->titre : nullptr, rapport ? rapport->lignes : QStringList(),
                           rapport ? rapport->problemes : QStringList()))
            ecrire(ligne);
    }
    static QStringList lignesRapport(const QString *titre, const QStringList &lignes, const QStringList &problemes);

    // Les formes écrites des valeurs dans les comptes rendus.
    static QString cadre(const std::optional<QRectF> &cadre);
    static QString cadre(const QRectF &cadre) { return ModeEssai::cadre(std::optional<QRectF>(cadre)); }
    static QString description(const Resultat &resultat);
    static QString description(const ModeleBarre::Conversation::Etat &etat);
    static QString description(const AideRaccourciPris &aide);
    static QString description(const EcranDecrit &ecran);
    static QString description(const Manque &manque);
    // « true » ou « false ».
    static QString booleen(bool valeur);
    // Un titre de fenêtre n'est jamais écrit, sauf celui d'une discussion que la règle modèle de Telegram
    // Desktop nomme.
    static QString titreMasque(const QString &titre);

    // L'état des réglages des vérifications : bâti comme au démarrage sur cette touche, mais toute touche
    // appliquée répond « enregistrée » sans rien enregistrer auprès du système ; le repli est la touche par
    // défaut. La forme sans touche prend celle des préférences.
    static std::unique_ptr<EtatReglages> etatReglagesEssai(plateforme::Systeme &systeme, const Raccourci &raccourci);
    static std::unique_ptr<EtatReglages> etatReglagesEssai(plateforme::Systeme &systeme);

    // Les notes de version d'exemple : trois points par langue de l'interface, pour toutes les sept.
    static const QMap<LangueInterface, QStringList> &notesEssai();
    // Un état du pilote des mises à jour rempli d'exemple pour l'étape nommée, et des gestes de carte qui ne
    // font qu'écrire le nom de leur bouton. Lève `etapeInconnue` pour un nom qu'il ne connaît pas.
    struct PiloteEssai
    {
        std::unique_ptr<EtatPilote> etat;
        VuePiloteMisesAJour::Actions actions;
    };
    static PiloteEssai etatPiloteEssai(const QString &etape);

    // Les étapes des mises à jour : leurs cartes, leur panneau et la page Générale des réglages, dessinés hors
    // écran sans vraie mise à jour et sans démarrer le programme.
    static bool estEtapeMiseAJour(Commande::Genre genre);
    // Une vue hors écran ne se montre jamais : ses cartes des mises à jour apprennent qu'elles paraissent, et
    // leurs boutons s'activent après leur seconde comme à l'écran.
    static void paraitreHorsEcran(QWidget &vue);
    QCoro::Task<> miseAJour(ProgrammeEssai &programme) const;

    // Les étapes des fenêtres : les commandes de la barre pour un texte, le relevé des écrans et des fenêtres, une
    // disposition enregistrée, le plan du rangeur, un vrai rangement, l'accueil et les autorisations refusées.
    static bool estEtapeFenetres(Commande::Genre genre);
    QCoro::Task<> fenetres(ProgrammeEssai &programme) const;
    // Les étapes des espaces : enregistrer, lancer, nommer dans la barre, le menu d'état, la page occupée.
    static bool estEtapeEspaces(Commande::Genre genre);
    QCoro::Task<> espaces(ProgrammeEssai &programme) const;
    // Les étapes des icônes du bureau : le relevé, enregistrer, remettre, ranger.
    static bool estEtapeBureau(Commande::Genre genre);
    QCoro::Task<> bureau(ProgrammeEssai &programme) const;
    // Un nombre du relevé du bureau : la plus courte écriture décimale qui relit la même valeur, avec au moins un
    // chiffre après le point (100.0, 92.5).
    static QString decimale(double valeur);

    // Les échantillons des vérifications.
    // La date fixe des espaces et des dispositions d'exemple : le 12 novembre 2026 à 14 h 03 UTC.
    static QDateTime dateEssai();
    // Les quatre pages d'exemple, faites à la première demande.
    static const QList<PageSetup> &pagesEssai();
    // Une fenêtre d'exemple : l'identifiant de son application, le nom de celle-ci, son titre.
    struct FenetreEssai
    {
        QString appli;
        QString nomAppli;
        QString titre;
    };
    // Les pages de ces paires (adresse, titre) dans ce navigateur ; une adresse qui ne se lit pas est sautée.
    static QList<PageSetup> pages(const QList<std::pair<QString, QString>> &paires, const QString &navigateur);
    // Les fenêtres posées sur le premier de ces écrans, en 0,0 et en 960 × 720 (sans écran : l'écran vide).
    static QList<FenetreEnregistree> fenetres(const QList<FenetreEssai> &fenetres, const QList<EcranDecrit> &sur);
    // Trois espaces et deux règles, écrits pour ces écrans renommés, ou pour un portable quand il n'y en a pas.
    static ReglagesFenetres reglagesFenetresEssai(const QList<EcranDecrit> &ecrans);
    // Le fichier des réglages des fenêtres de l'utilisateur, celui que lit le programme démarré.
    static QString fichierFenetresUtilisateur();
    // Le rangeur sur ce fichier quand il est donné (rien n'est écrit, aucun dossier créé), sinon sur les
    // réglages d'exemple des écrans présents écrits dans ce dossier. Lève l'erreur du dossier ou de l'écriture.
    // En consultation, le fichier se lit sans jamais être migré, mis de côté ni réécrit. Sans `onglets`, le rangeur
    // ne lit pas les navigateurs.
    static std::unique_ptr<RangeurFenetres>
    rangeurEssai(plateforme::Systeme &systeme, const std::optional<QString> &fichier, const QString &dossier,
                 FichierReglagesFenetres::Ouverture ouverture = FichierReglagesFenetres::Ouverture::consultation,
                 OngletsNavigateurs *onglets = nullptr);
    // Les cinq textes rapides d'exemple, « /relance » coupé.
    static CarnetTextesRapides carnetEssai();
    // Le magasin des textes rapides sur le carnet d'exemple écrit dans ce dossier : sans écoute de la frappe,
    // l'accessibilité donnée pour accordée, la fiche ouverte sur le premier texte. Lève l'erreur du dossier ou de
    // l'écriture.
    static std::unique_ptr<TextesRapides> textesRapidesEssai(plateforme::Systeme &systeme, const QString &dans);

    // La fenêtre des réglages hors écran, sur les échantillons ou, avec `raccourciPris`, sur une touche présentée
    // comme prise ; la fiche d'une règle ; l'onglet des pages sur les vrais navigateurs ; les pages des navigateurs
    // lues et classées pour un texte.
    QCoro::Task<> reglages(ProgrammeEssai &programme, Commande::Reglages etape) const;
    QCoro::Task<> reglagesRaccourciPris(ProgrammeEssai &programme, Commande::Reglages etape) const;
    QCoro::Task<> pagesReglages(ProgrammeEssai &programme) const;
    static void lirePages(plateforme::Systeme &systeme, const QString &texte);

    // La vraie fenêtre d'accueil du programme démarré : sa place, les deux états qu'elle montre, son image.
    QCoro::Task<> accueil(ProgrammeEssai &programme) const;

    // Les images des vues ; l'attente passe par le planificateur du système, virtuel dans les essais.
    static QCoro::Task<> capturerHorsEcran(plateforme::Planificateur &planificateur, QWidget *vue,
                                           std::optional<QString> chemin, std::chrono::milliseconds attente,
                                           bool barreTransparente);
    QCoro::Task<> capturerHorsEcran(plateforme::Planificateur &planificateur, QWidget *vue,
                                    std::chrono::milliseconds attente, bool barreTransparente) const;
    static void capturer(QWidget *vue, const std::optional<QString> &chemin);
    // L'écran autour de la part montrée d'une fenêtre (ses `hauteur` premières lignes), d'une marge de chaque
    // côté, lu sur le serveur.
    static void capturerEcran(const QWidget &fenetre, int hauteur, const std::optional<QString> &chemin);
    static QString chemin(const QString &capture, const QString &suffixe);

    // Le programme démarré pour l'essai, sa barre prête (jamais nul) ; ce que montre une barre.
    QCoro::Task<PortApplication *> barrePrete(ProgrammeEssai &programme, const QString &serviceCle) const;
    static void decrire(const ControleurBarre &barre);
    static void inventorier(const QWidget &vue, int profondeur = 0);
    static QStringList inventaire(const QMenu &menu, const QString &retrait = {});

    // Joue l'étape de `commande`.
    QCoro::Task<> executer(ProgrammeEssai &programme) const;

    // Les étapes de la barre démarrée : une recherche, une demande à l'assistant, les sections d'un texte, le
    // majordome.
    QCoro::Task<> recherche(ProgrammeEssai &programme, const Commande::Recherche &etape) const;
    QCoro::Task<> demande(ProgrammeEssai &programme, const QString &texte) const;
    QCoro::Task<> pagesBarre(ProgrammeEssai &programme, const QString &texte) const;
    QCoro::Task<> majordome(ProgrammeEssai &programme) const;
    // Les étapes de la confirmation d'extinction : la carte hors écran, le vrai panneau répondu au clavier.
    QCoro::Task<> alerte(ProgrammeEssai &programme) const;
    static QCoro::Task<> alerteClavier(ProgrammeEssai &programme);
    // Guette le panneau modal jusqu'à ce qu'il ait le clavier, et dit alors où il est ; se tait une fois annulé.
    static QCoro::Task<> attendreClavierAlerte(plateforme::Planificateur &planificateur,
                                               plateforme::Annulation annulation);

    friend bool operator==(const ModeEssai &, const ModeEssai &) = default;

    // Les étapes de la clé du relais et du trousseau, qui ne démarrent rien d'autre.
    static constexpr qsizetype tailleMaxCle = 512;
    // L'entrée standard jusqu'à `tailleMaxCle` + 1 octets ou sa fin, quel que soit le découpage du tube.
    static QByteArray lireEntree(int descripteur);
    static void importerCle(plateforme::MotsDePasse &motsDePasse, const QString &service, const QByteArray &entree);
    static void verifierCle(plateforme::MotsDePasse &motsDePasse, const QString &service);
    static void effacerCle(plateforme::MotsDePasse &motsDePasse, const QString &service);
    static void trousseau(plateforme::MotsDePasse &motsDePasse);

    // Les étapes de la touche d'ouverture : de vraies touches enregistrées pour tout le système.
    static QCoro::Task<> raccourci(ProgrammeEssai &programme);
    static QCoro::Task<> tenirRaccourci(ProgrammeEssai &programme, Commande::TenirRaccourci etape);
    static QCoro::Task<> suivreRaccourciPris(ProgrammeEssai &programme, Commande::RaccourciPris etape);
    QCoro::Task<> avisPartage(ProgrammeEssai &programme, Commande::AvisPartage etape) const;
    // Le repli que propose l'avis : aucun pour la touche par défaut elle-même, ni quand il n'est pas libre.
    static std::optional<Raccourci> repliAvis(const Raccourci &raccourci, bool repliLibre);
    // L'état que suit « raccourci-pris », en une ligne.
    static QString etatRaccourciPris(const PortApplication &application);
};

} // namespace corvane
