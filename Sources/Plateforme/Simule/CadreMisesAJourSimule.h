#pragma once

#include "Plateforme/CadreMisesAJour.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace plateforme {

// Ce que le programme a rendu au cadre : une réponse, un accusé, une annulation, une reprise.
struct GesteCadre
{
    // L'opération qui a donné la fermeture : « versionTrouvee », « pretAInstaller », « aucuneVersion »…
    QString operation;
    // Ce qui a été répondu : « installer », « ignorer », « ecarter », « accuse », « annule », « reessai »…
    QString valeur;
    bool operator==(const GesteCadre &) const = default;
};

// Le programme de mise à jour des essais et du mode de vérification : rien ne part sur le réseau, chaque rappel
// du pilote et du délégué part quand l'essai le demande, et chaque fermeture rendue note ce qu'en fait le
// programme. Une fermeture appelée une seconde fois ne fait rien et laisse une faute, que l'essai relit.
// Fil principal.
class CadreMisesAJourSimule final : public CadreMisesAJour
{
public:
    // Le pilote et le délégué doivent lui survivre.
    CadreMisesAJourSimule(PiloteCadre &pilote, DelegueCadre &delegue);

    std::optional<QString> effacerAdresseFluxDesPreferences() override;
    bool telechargementAutomatique() const override { return telechargementAutomatique_; }
    // Comme un changement fait dans les préférences du cadre : l'observation est prévenue.
    void definirTelechargementAutomatique(bool actif) override;
    std::optional<QString> demarrer() override;
    std::optional<QDateTime> derniereVerification() const override { return derniereVerification_; }
    bool peutVerifier() const override { return peutVerifier_; }
    // Une session commence : plus de vérification possible jusqu'à `terminerCycle()`, et le pilote apprend
    // que l'utilisateur attend.
    void verifier() override;
    void verifierEnFond() override;
    void reinitialiserCycle() override;

    // Le script : ce que rendent `demarrer()` et `effacerAdresseFluxDesPreferences()`.
    std::optional<QString> erreurDemarrage;
    std::optional<QString> adresseFluxPreferences;

    // Les demandes du programme, comptées.
    int demarrages = 0;
    int verifications = 0;
    int verificationsEnFond = 0;
    int reinitialisations = 0;

    const QList<GesteCadre> &gestes() const { return registre_->gestes; }
    // Les fermetures appelées deux fois ; vide quand tout va bien.
    const QStringList &fautes() const { return registre_->fautes; }

    void changerPeutVerifier(bool peut);
    void changerDerniereVerification(std::optional<QDateTime> date) { derniereVerification_ = std::move(date); }

    // Rappels du pilote, un par opération.
    void demanderPermission();
    void commencerVerification();
    void trouverVersion(const VersionFlux &version, EtatVersionFlux etat = {});
    void recevoirNotes(const QByteArray &donnees);
    void echouerNotes(const ErreurCadre &erreur);
    // Aucune version, avec la raison et la dernière version du flux dans les informations quand il y en a.
    void signalerAucuneVersion(std::optional<int> raison = std::nullopt,
                               std::optional<VersionFlux> derniere = std::nullopt);
    void signalerErreur(const ErreurCadre &erreur);
    void commencerTelechargement();
    void annoncerTaille(quint64 octets);
    void recevoirDonnees(quint64 octets);
    void commencerExtraction();
    void progresserExtraction(double fraction);
    void proposerInstallation();
    void installer(bool appliTerminee);
    void annoncerInstallee(bool relancee);
    void fermerInstallation();
    void montrerAuPremierPlan();

    // Rappels du délégué qui rendent une fermeture ; les autres s'appellent directement sur le délégué.
    bool confierInstallation(const VersionFlux &version);
    bool proposerRetardDeRelance(const VersionFlux &version);
    // Fin de session : la vérification redevient possible et le délégué l'apprend.
    void terminerCycle();

    PiloteCadre &pilote() { return pilote_; }
    DelegueCadre &delegue() { return delegue_; }

private:
    struct Registre
    {
        QList<GesteCadre> gestes;
        QStringList fautes;
    };

    // Une fermeture qui note son premier appel et signale les suivants ; après le cadre, elle ne fait rien.
    template <typename... Arguments, typename Valeur>
    std::function<void(Arguments...)> fermeture(const QString &operation, Valeur valeur)
    {
        return [registre = std::weak_ptr<Registre>(registre_), appelee = std::make_shared<bool>(false), operation,
                valeur](Arguments... arguments) {
            const auto r = registre.lock();
            if (!r)
                return;
            if (*appelee) {
                r->fautes.append(operation + QStringLiteral(" : fermeture appelée deux fois"));
                return;
            }
            *appelee = true;
            r->gestes.append({operation, valeur(arguments...)});
        };
    }

    std::function<void()> simple(const QString &operation, const QString &valeur);

    PiloteCadre &pilote_;
    DelegueCadre &delegue_;
    std::shared_ptr<Registre> registre_ = std::make_shared<Registre>();
    bool telechargementAutomatique_ = false;
    bool peutVerifier_ = false;
    bool demarre_ = false;
    std::optional<QDateTime> derniereVerification_;
};

} // namespace plateforme
