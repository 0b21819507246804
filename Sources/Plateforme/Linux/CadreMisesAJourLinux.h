#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "Plateforme/CadreMisesAJour.h"
#include "Plateforme/Defauts.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Linux/ArchiveTar.h"
#include "Plateforme/Linux/FluxMisesAJour.h"
#include "Plateforme/Linux/InstallationSurPlace.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/TransportHttp.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <variant>

namespace plateforme {

// Notre programme de mise à jour sous Linux. Il lit le flux (JSON sur HTTP), vérifie avec la clé publique
// intégrée la signature Ed25519 de l'entrée choisie (tous les champs montrés ou suivis, empreinte de l'archive
// comprise) avant d'en rien montrer, télécharge l'archive tar et vérifie son SHA-256, l'extrait à côté du
// dossier installé puis échange les deux dossiers d'un coup, et relance le programme installé. Jamais une archive sans
// signature valable, jamais une version plus ancienne que celle qui tourne. Ses propres réglages (vérifications
// automatiques, téléchargement automatique, dernière vérification, version ignorée) vont dans les préférences, sous «
// majs. ». Fil principal.
class CadreMisesAJourLinux final : public QObject, public CadreMisesAJour
{
    Q_OBJECT

public:
    struct Reglages
    {
        // Clé publique Ed25519 brute (32 octets) : sans elle, le cadre ne démarre pas.
        QByteArray clePublique;
        // Le programme qui tourne, et ses versions.
        QString executable;
        QString versionAffichee;
        QString versionCompilation;
        Duree intervalle = std::chrono::hours(24);
        // La première vérification de fond n'a pas lieu avant ce délai après le démarrage.
        Duree premierDelai = std::chrono::minutes(1);
        Duree delaiReinitialisation = std::chrono::seconds(1);
        qint64 tailleArchiveMax = qint64(512) * 1024 * 1024;
        ArchiveTar::Limites limites;
    };

    // Ce que le cadre fait de la version installée, donné à sa construction : ni valeur par défaut ni fonction
    // vide (std::logic_error).
    struct Relance
    {
        using Relancer = corvane::Branchement<bool(const QString &programme, const QStringList &arguments)>;

        // Relance l'exécutable installé ; rend faux s'il n'a pas pu partir. `InstallationSurPlace::
        // remplacerProcessus` remplace le processus, et l'appel ne revient pas.
        Relancer relancer;
        // Appelé une fois la relance partie, quand elle revient (un autre processus a pris le relais).
        corvane::Branchement<void()> quitter;
    };

    struct Cles
    {
        static constexpr QStringView adresseFlux = u"majs.adresseFlux";
        static constexpr QStringView verificationsAutomatiques = u"majs.verificationsAutomatiques";
        static constexpr QStringView telechargementAutomatique = u"majs.telechargementAutomatique";
        static constexpr QStringView derniereVerification = u"majs.derniereVerification";
        static constexpr QStringView versionIgnoree = u"majs.versionIgnoree";
    };

    // Tout ce qui est passé par référence doit lui survivre.
    CadreMisesAJourLinux(PiloteCadre &pilote, DelegueCadre &delegue, Defauts &defauts, TransportHttp &transport,
                         Planificateur &planificateur, Horloge &horloge, Reglages reglages, Relance relance);
    ~CadreMisesAJourLinux() override;

    std::optional<QString> effacerAdresseFluxDesPreferences() override;
    bool telechargementAutomatique() const override;
    void definirTelechargementAutomatique(bool actif) override;
    std::optional<QString> demarrer() override;
    std::optional<QString> empechement() override;
    std::optional<QDateTime> derniereVerification() const override;
    bool peutVerifier() const override;
    void verifier() override;
    void verifierEnFond() override;
    void reinitialiserCycle() override;

private:
    enum class Genre
    {
        utilisateur,
        fond,
    };

    // Une version téléchargée, vérifiée et extraite à côté de l'installée, prête à prendre sa place.
    struct Preparee
    {
        VersionFlux version;
        InstallationSurPlace::Emplacement installe;
        QString dossier;
    };

    struct Session
    {
        Genre genre;
        Annulation annulation;
    };

    std::optional<QUrl> adresseFlux();
    void commencer(Genre genre);
    static QCoro::Task<> lireFlux(QPointer<CadreMisesAJourLinux> cadre, Genre genre, Annulation annulation);
    void decider(const std::optional<EntreeFlux> &meilleure, Genre genre, Annulation annulation);
    void proposer(const EntreeFlux &entree, std::shared_ptr<Preparee> preparee, bool demandee, Annulation annulation);
    // Visible, le pilote suit le téléchargement puis propose l'installation ; sinon la version est confiée au
    // délégué.
    static QCoro::Task<> telecharger(QPointer<CadreMisesAJourLinux> cadre, EntreeFlux entree, bool visible,
                                     Annulation annulation);
    void proposerInstallation(std::shared_ptr<Preparee> preparee);
    // La préparée, ou l'erreur qui l'empêche. Lance TacheAnnulee quand la session est annulée.
    static QCoro::Task<std::variant<std::shared_ptr<Preparee>, ErreurCadre>>
    preparer(QPointer<CadreMisesAJourLinux> cadre, EntreeFlux entree, bool visible, Annulation annulation);
    void confier(std::shared_ptr<Preparee> preparee);
    void installer(std::shared_ptr<Preparee> preparee);
    void installerSansAttendre(std::shared_ptr<Preparee> preparee);
    void echouer(const ErreurCadre &erreur, bool visible);
    void terminer();
    void programmer(Duree delai);
    void changerPeutVerifier(bool peut);
    static void jeter(const std::shared_ptr<Preparee> &preparee);

    PiloteCadre &pilote_;
    DelegueCadre &delegue_;
    Defauts &defauts_;
    TransportHttp &transport_;
    Planificateur &planificateur_;
    Horloge &horloge_;
    Reglages reglages_;
    const Relance relance_;
    bool demarre_ = false;
    bool peutVerifier_ = false;
    std::optional<Session> session_;
    // La version confiée au délégué pour une installation plus tard ; jetée par le cadre s'il part avant.
    std::shared_ptr<Preparee> confiee_;
    Planificateur::IdMinuterie prochaine_ = 0;
};

} // namespace plateforme
