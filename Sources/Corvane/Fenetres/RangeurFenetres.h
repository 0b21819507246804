#pragma once

#include "Corvane/Fenetres/CoursRangement.h"
#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Fenetres/PortRangeur.h"
#include "CorvaneCore/Fenetres/FichierReglagesFenetres.h"
#include "CorvaneCore/Fenetres/Reessais.h"
#include "Plateforme/Activation.h"
#include "Plateforme/Annulation.h"
#include "Plateforme/Bureau.h"
#include "Plateforme/CatalogueApplications.h"
#include "Plateforme/Defauts.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Inactivite.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/ServeurFenetres.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace corvane {

// Le rangeur de fenêtres : il tient les réglages des fenêtres (seul écrivain de « fenetres.json ») et les écrans
// branchés, range les fenêtres en tentatives successives, lance ou masque des applications, range au démarrage,
// et garde le rapport de sa dernière action. Un seul pour la vie du programme. Fil principal.
class RangeurFenetres final : public PortRangeur
{
    Q_OBJECT

public:
    using Issue = FichierReglagesFenetres::Issue;

    // Ce que le rangeur lit et pilote ; tout doit lui survivre.
    struct Services
    {
        plateforme::ServeurFenetres &serveur;
        plateforme::Defauts &defauts;
        plateforme::Horloge &horloge;
        plateforme::Planificateur &planificateur;
        // Depuis quand l'utilisateur n'a plus rien fait : une saisie pendant le rangement l'arrête.
        const plateforme::Inactivite &inactivite;
        // La fenêtre au premier plan avant un rangement, rendue après des lancements.
        plateforme::Activation &activation;
        // Le nom des applications installées.
        const plateforme::CatalogueApplications &catalogue;
        // Les icônes du bureau et les préférences qui disent comment il se range.
        plateforme::Bureau &bureau;
        // Les onglets ouverts des navigateurs ; sans eux, aucun navigateur n'est lu.
        OngletsNavigateurs *onglets = nullptr;
        // En consultation (les vérifications qui ne font que dessiner ou décrire), le fichier n'est jamais
        // migré, mis de côté ni réécrit.
        FichierReglagesFenetres::Ouverture ouverture = FichierReglagesFenetres::Ouverture::ecriture;
    };

    // Le résultat de `lancerManquantes`.
    struct Lancement
    {
        // Dans l'ordre des lancements, déjà dans la langue de l'interface.
        QStringList problemes;
        QSet<QString> lancees;
    };

    // Ne rate jamais : un fichier illisible ou trop récent finit en rapport et, au pire, en lecture seule.
    // Rien n'est écrit à la création.
    RangeurFenetres(QString fichier, Services services, Demandes demandes, QObject *parent = nullptr);
    // Une écriture manquée est retentée une dernière fois.
    ~RangeurFenetres() override;

    // --- L'état publié
    const ReglagesFenetres &reglages() const override { return fichier_.reglages(); }
    QList<EcranDecrit> ecrans() const override { return ecrans_; }
    bool enCours() const override { return enCours_; }
    void definirEnCours(bool enCours) override;
    const std::optional<Rapport> &rapport() const override { return rapport_; }
    // Une fois en lecture seule, le rangeur le reste.
    bool lectureSeule() const override { return fichier_.lectureSeule(); }
    bool accessibiliteManquante() const override { return accessibiliteManquante_; }
    void definirAccessibiliteManquante(bool manquante) override;
    int tachesEnCours() const override { return tachesEnCours_; }
    const QString &fichier() const { return fichier_.chemin(); }
    // La création du rangeur, puis le dernier changement des écrans (temps avec veille).
    plateforme::Duree dernierChangementEcrans() const { return dernierChangementEcrans_; }

    // Le seul moyen de changer les réglages. Une écriture manquée auparavant est retentée ici, même quand
    // `changement` ne change rien.
    Issue modifier(const std::function<void(ReglagesFenetres &)> &changement) override;
    void enTache(std::function<QCoro::Task<>()> travail) override;
    // Les écrans ont changé : ils sont décrits de nouveau.
    void ecransChanges();

    // --- Les noms
    // Le nom retenu dans les réglages, sinon celui de l'application installée, sinon l'identifiant.
    QString nomAppli(const QString &appli) const override;
    QList<AppliOuverte> applisOuvertes() const override;
    // Le nom de l'application installée sous cet identifiant ; rien quand elle ne l'est pas.
    std::optional<QString> nomInstalle(const QString &appli) const;
    QString nomPropose() const override;
    // Telegram Desktop sous l'identifiant des réglages ou sous l'une des entrées de bureau que ses paquets posent.
    std::optional<QString> versionTelegram() const override;

    // --- Les textes du rapport
    // « Appli « titre » », ou le nom seul pour une fenêtre sans titre.
    static QString designation(const QString &nomAppli, const QString &titre);
    // La ligne d'un manque du plan ; `horsBureau` : les applications dont les fenêtres absentes semblent sur un
    // autre bureau.
    static QString texte(const Manque &manque, const QSet<QString> &horsBureau,
                         const std::function<std::optional<QString>(const QString &)> &nomInstalle);
    // La ligne d'un placement qui n'a pas pris ; rien pour une fenêtre à sa place.
    static std::optional<QString> texte(const EtatPlacement &etat, const FenetrePresente &fenetre,
                                        const QString &nomAppli);
    // Une dimension écrite en points entiers, tronquée ; « ? » quand elle n'est pas un nombre fini qui tient dans
    // un entier.
    static QString points(double valeur);

    // --- Les travaux
    // Un rangement ; l'appelant tient `enCours` autour de lui.
    QCoro::Task<> rangerSansVerrou(std::optional<Setup> setup, bool auDemarrage, bool rouvrirApplis,
                                   QStringList problemes) override;
    // Lance, sans leur donner le premier plan et une à une, les applications de `gardees` qui ne tournent pas.
    QCoro::Task<Lancement> lancerManquantes(QSet<QString> gardees);
    // Masque les applications visibles que l'espace ne garde pas.
    void masquerLesAutres(const QSet<QString> &gardees);
    // Les applications dont les fenêtres absentes semblent être sur un autre bureau.
    QCoro::Task<QSet<QString>> applisHorsBureau(QList<Manque> manques);
    void rangerAuDemarrageSiBesoin(bool rouvrirApplis) override;

    // Les actions des icônes du bureau (IconesBureau.cpp) : relever, remettre, aligner sur la grille.
    QCoro::Task<> enregistrerIcones() override;
    QCoro::Task<> remettreIconesSeules() override;
    QCoro::Task<> rangerBureau(TriBureau tri) override;

    // --- Les espaces de travail (EspacesTravail.cpp)
    // Rouvre les applications et les pages de l'espace, masque les autres s'il le demande, range ses fenêtres et
    // remet ses icônes. Rien quand un rangement ou un lancement tient déjà `enCours`.
    QCoro::Task<> lancer(Setup setup) override;
    // Enregistre les fenêtres présentes sous ce nom, avec les pages cochées ; `refuses` : les noms des
    // navigateurs qui n'ont pas laissé lire leurs onglets.
    QCoro::Task<> enregistrer(QString nom, QList<PageSetup> pages, QStringList refuses) override;
    // Les onglets ouverts de tous les navigateurs connus.
    QCoro::Task<OngletsNavigateurs::Lecture> lireOnglets() override;
    // Les fenêtres des applications ouvertes, non ignorées, comme une disposition des écrans présents.
    QCoro::Task<Disposition> capturer();
    // Ouvre d'un seul coup les pages avec l'entrée de bureau de leur navigateur, sans l'activer ; le problème à
    // montrer quand il n'a pas pu.
    QCoro::Task<std::optional<QString>> ouvrirPages(QString navigateur, QList<PageSetup> pages);
    // L'écran qui tient la plus grande part du cadre ; à parts égales, le premier de la liste ; rien hors écran.
    static std::optional<EcranDecrit> ecranPrincipal(const QRectF &cadre, const QList<EcranDecrit> &ecrans);
    // « 3 fenêtres », « 1 écran » dans la langue de l'interface.
    static QString compteFenetres(qint64 nombre);
    static QString compteEcrans(qint64 nombre);

    // --- Les icônes du bureau
    // Pourquoi une action sur les icônes n'a pas pu se faire.
    struct ProblemeBureau
    {
        enum class Sorte
        {
            // La lecture du bureau a échoué.
            lecture,
            // Le placement des icônes a échoué.
            finder,
            // Le bureau est trié par son gestionnaire, qui remettrait son ordre.
            triImpose,
            // Les piles du bureau sont actives.
            piles,
        };

        Sorte sorte = Sorte::piles;
        // Pour `lecture` et `finder`.
        FinderBureau::Erreur erreur;
        // Pour `triImpose` : l'ordre tel qu'il a été lu.
        QString tri;

        static ProblemeBureau lecture(FinderBureau::Erreur erreur) { return {Sorte::lecture, erreur, {}}; }
        static ProblemeBureau finder(FinderBureau::Erreur erreur) { return {Sorte::finder, erreur, {}}; }
        static ProblemeBureau triImpose(QString tri) { return {Sorte::triImpose, {}, std::move(tri)}; }
        static ProblemeBureau piles() { return {Sorte::piles, {}, {}}; }

        bool operator==(const ProblemeBureau &) const = default;
    };

    // Le texte montré pour ce problème, dans la langue de l'interface.
    static QString texte(const ProblemeBureau &probleme);
    // « Plus de place sur l'écran … » avec ce nombre d'icônes.
    static QString ligneEmpilees(qint64 nombre);
    // Relève les places des icônes (refuse avec les piles ; un tri imposé ou des icônes masquées n'empêchent
    // rien) : les places, ou le problème.
    QCoro::Task<std::variant<PlaceIcones, ProblemeBureau>> releverIcones();
    // Remet les places d'un espace (lancement, démarrage) ; ajoute au rapport en cours hors du démarrage.
    QCoro::Task<> remettreIcones(PlaceIcones places, bool auDemarrage);
    // Retient les places des icônes dans cet espace, ou les oublie.
    QCoro::Task<> retenirIcones(bool retenir, QUuid espace) override;

    // Les constantes du démarrage.
    static constexpr plateforme::Duree premierePause = std::chrono::seconds(3);
    static constexpr plateforme::Duree plusLongSommeil = std::chrono::milliseconds(500);

private:
    struct ChoixEspace
    {
        std::optional<Setup> setup;
        std::optional<Disposition> disposition;
    };

    // `espace` : l'espace que le rapport nomme ; supprimé ou renommé, le rapport s'en va avec lui.
    void publierRapport(Rapport rapport, const std::optional<Setup> &espace = std::nullopt);
    void oublierRapportDUnEspaceParti();
    void publierEcrans();
    void signalerAccessibilite(bool montrer, QStringList problemes = {});
    // L'espace et sa disposition pour ces écrans : celui donné, sinon celui du démarrage ou celui en cours.
    ChoixEspace choisirEspace(const std::optional<Setup> &donne, bool auDemarrage,
                              const QList<EcranDecrit> &ecrans) const;
    Disposition sansIgnorees(const Disposition &disposition) const;
    QCoro::Task<IssueTour> tour(int numero, CoursRangement &cours, QList<RegleGrille> regles,
                                std::optional<Setup> setup, bool auDemarrage, plateforme::Duree debut);
    QCoro::Task<> attendreLeCalmeDesEcrans();
    QCoro::Task<> lancerAuDemarrage(bool rouvrirApplis);
    plateforme::Duree maintenant() const { return horloge_.depuisDemarrageAvecVeille(); }

    // Une lecture du bureau prête à planifier.
    struct Bureau
    {
        QList<IconeBureau> icones;
        // La partie utile de l'écran principal ; le rectangle nul sans écran.
        QRectF zone;
        PasGrille pas;
        // Les icônes sont masquées en ce moment.
        bool masque = false;
    };
    // Les lignes et les problèmes d'une remise en place.
    struct Restitution
    {
        QStringList lignes;
        QStringList problemes;
    };
    std::variant<Bureau, ProblemeBureau> lireBureau();
    // Relève les places ; un problème devient le rapport « non enregistrée », montré.
    QCoro::Task<std::optional<PlaceIcones>> releverOuDire();
    // Envoie au bureau les places qui ne sont pas déjà atteintes : le nombre d'icônes à leur place ensuite.
    std::variant<int, ProblemeBureau> poser(const QList<PlaceIcone> &positions, const QList<IconeBureau> &icones);
    Restitution restituer(const PlaceIcones &place);

    // --- Les espaces de travail (EspacesTravail.cpp)
    QCoro::Task<> lancerSansVerrou(Setup setup);
    QCoro::Task<QStringList> rouvrirPages(QList<PageSetup> pages, QSet<QString> lances);
    // Relit les navigateurs qui viennent d'être lancés jusqu'à ce qu'ils répondent, dix secondes au plus.
    QCoro::Task<OngletsNavigateurs::Lecture> lireApresLancement(QSet<QString> navigateurs);
    QCoro::Task<OngletsNavigateurs::Lecture> lireNavigateurs(QSet<QString> navigateurs);

    Services services_;
    plateforme::Horloge &horloge_;
    plateforme::Planificateur &planificateur_;
    // Partagés avec les lectures en cours : une lecture qui finit après le rangeur ne lit pas un objet parti.
    std::shared_ptr<LecteurFenetres> lecteur_;
    Ecrans decrire_;
    Accessibilite accessibilite_;
    FinderBureau finder_;
    FichierReglagesFenetres fichier_;
    QList<EcranDecrit> ecrans_;
    std::optional<Rapport> rapport_;
    // L'identifiant et le nom de l'espace que nomme le rapport.
    std::optional<std::pair<QUuid, QString>> espaceDuRapport_;
    bool enCours_ = false;
    bool accessibiliteManquante_ = false;
    int tachesEnCours_ = 0;
    plateforme::Duree dernierChangementEcrans_{};
    // Annulé au départ du rangeur : les attentes en cours se réveillent aussitôt.
    plateforme::Annulation annulation_;
    // À la vie du délégué qui les tient.
    QPointer<OngletsNavigateurs> onglets_;
};

} // namespace corvane
