#pragma once

#include "Corvane/MisesAJour/SourceChangements.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace corvane {

// Ce que montre le panneau du pilote des mises à jour : l'étape et les quelques valeurs de ses cartes. Créé
// avec le pilote, jamais remplacé. `changements` ne suit que l'étape, les notes, l'attente et l'installation
// longue (ce qui change la taille de la carte) ; `modifie` suit tout, pour redessiner. Fil principal.
class EtatPilote : public SourceChangements
{
    Q_OBJECT

public:
    // Un aboutissement à dire.
    struct Information
    {
        enum class Genre
        {
            systemeTropAncien,
            macNonPrisEnCharge,
            erreur,
            verificationEchouee,
            // Une construction sans flux de mises à jour : rien n'a été cherché.
            sansMiseAJour,
        };

        Genre genre = Genre::erreur;
        // Avec `systemeTropAncien` seulement : la version du système demandée, quand elle est connue.
        std::optional<QString> minimum;

        static Information systemeTropAncien(std::optional<QString> minimum)
        {
            return {Genre::systemeTropAncien, std::move(minimum)};
        }
        static Information macNonPrisEnCharge() { return {Genre::macNonPrisEnCharge, std::nullopt}; }
        static Information erreur() { return {Genre::erreur, std::nullopt}; }
        static Information verificationEchouee() { return {Genre::verificationEchouee, std::nullopt}; }
        static Information sansMiseAJour() { return {Genre::sansMiseAJour, std::nullopt}; }

        bool operator==(const Information &) const = default;
    };

    // L'étape montrée ; l'égalité porte sur le cas et sa charge, et sert d'identité à la carte.
    struct Etape
    {
        enum class Genre
        {
            recherche,
            trouvee,
            installationDemandee,
            telechargement,
            preparation,
            installation,
            information,
        };

        Genre genre = Genre::recherche;
        // Avec `trouvee` seulement.
        bool critique = false;
        bool infoSeulement = false;
        // Avec `information` seulement.
        Information detail;

        static Etape recherche() { return {Genre::recherche, false, false, {}}; }
        static Etape trouvee(bool critique, bool infoSeulement)
        {
            return {Genre::trouvee, critique, infoSeulement, {}};
        }
        static Etape installationDemandee() { return {Genre::installationDemandee, false, false, {}}; }
        static Etape telechargement() { return {Genre::telechargement, false, false, {}}; }
        static Etape preparation() { return {Genre::preparation, false, false, {}}; }
        static Etape installation() { return {Genre::installation, false, false, {}}; }
        static Etape information(Information detail) { return {Genre::information, false, false, std::move(detail)}; }

        bool operator==(const Etape &) const = default;
    };

    explicit EtatPilote(QObject *parent = nullptr);

    const std::optional<Etape> &etape() const { return etape_; }
    const QString &version() const { return version_; }
    // Jamais une liste vide : rien à la place.
    const std::optional<QStringList> &notes() const { return notes_; }
    quint64 recu() const { return recu_; }
    quint64 attendu() const { return attendu_; }
    const std::optional<double> &extraction() const { return extraction_; }
    const std::optional<QString> &attente() const { return attente_; }
    bool automatique() const { return automatique_; }
    bool installationLongue() const { return installationLongue_; }

    void definirEtape(std::optional<Etape> etape);
    void definirVersion(const QString &version);
    // Une liste vide vaut rien.
    void definirNotes(std::optional<QStringList> notes);
    void definirRecu(quint64 recu);
    void definirAttendu(quint64 attendu);
    void definirExtraction(std::optional<double> extraction);
    void definirAttente(std::optional<QString> attente);
    void definirAutomatique(bool automatique);
    void definirInstallationLongue(bool longue);

    // La part téléchargée, au plus 1 ; rien tant que la taille attendue n'est pas connue.
    std::optional<double> fraction() const;

Q_SIGNALS:
    // Une valeur, quelle qu'elle soit, a changé.
    void modifie();

private:
    template <typename T>
    bool changer(T &champ, T valeur);

    std::optional<Etape> etape_;
    QString version_;
    std::optional<QStringList> notes_;
    quint64 recu_ = 0;
    quint64 attendu_ = 0;
    std::optional<double> extraction_;
    std::optional<QString> attente_;
    bool automatique_ = false;
    bool installationLongue_ = false;
};

} // namespace corvane
