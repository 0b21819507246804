#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace corvane {

// Le choix de l'utilisateur pour les mises à jour ; absent tant qu'il n'a pas choisi.
enum class ChoixMiseAJour
{
    automatique,
    demander,
};

namespace ChoixMisesAJour {

inline constexpr std::array<ChoixMiseAJour, 2> tous{ChoixMiseAJour::automatique, ChoixMiseAJour::demander};

// « automatique » ou « demander », tel que rangé dans les préférences.
QString brut(ChoixMiseAJour choix);
// Rien pour tout autre texte, casse comprise (« Automatique » ne compte pas).
std::optional<ChoixMiseAJour> depuisBrut(QStringView brut);
// La valeur lue dans les préférences : absente ou inconnue, pas de choix.
std::optional<ChoixMiseAJour> depuisValeurEnregistree(const std::optional<QString> &valeur);
// Au démarrage : le téléchargement automatique resté allumé dans le cadre vaut le choix automatique.
std::optional<ChoixMiseAJour> auDemarrage(std::optional<ChoixMiseAJour> enregistre, bool telechargementAutomatique);

} // namespace ChoixMisesAJour

// Quand une mise à jour s'installe sans clic, et ce que deviennent une version trouvée, une demande de recherche
// et la question du choix. Fonctions pures : le gestionnaire rassemble les entrées et exécute l'issue.
namespace InstallationAutomatique {

// En secondes.
inline constexpr double delaiSansInteraction = 60;
inline constexpr double delaiSansFrappe = 10;
inline constexpr double dureeMaxRelance = 600;
inline constexpr double intervalleAttenteAutomatique = 60;
// 61 et non 60 : la relecture tombe après le délai sans interaction.
inline constexpr double relectureApresFermeture = 61;
inline constexpr double intervalleSurveillance = 5;

// Ce que fait l'utilisateur, relevé par le délégué à chaque évaluation.
struct Utilisation
{
    bool barreOuverte = false;
    bool fenetreOuverte = false;
    bool actionEnCours = false;
    bool collageEnCours = false;
    bool conversationEnCours = false;
    bool saisieEnCours = false;
    bool texteRapideModifie = false;
    bool editionEnCours = false;
    double depuisInteraction = 0; // secondes
    bool ecouteTextesRapides = false;
    double depuisFrappe = 0; // secondes

    friend bool operator==(const Utilisation &, const Utilisation &) = default;
};

// Pourquoi une installation attend ; les textes bruts vont au journal et au rapport du mode de vérification.
enum class Attente
{
    barreOuverte,
    fenetreOuverte,
    actionEnCours,
    collageEnCours,
    conversationEnCours,
    saisieEnCours,
    texteRapideModifie,
    editionEnCours,
    interactionRecente,
    frappeRecente,
};

inline constexpr std::array<Attente, 10> toutesLesAttentes{
    Attente::barreOuverte,        Attente::fenetreOuverte, Attente::actionEnCours,      Attente::collageEnCours,
    Attente::conversationEnCours, Attente::saisieEnCours,  Attente::texteRapideModifie, Attente::editionEnCours,
    Attente::interactionRecente,  Attente::frappeRecente};

QString brut(Attente attente);
std::optional<Attente> attenteDepuisBrut(QStringView brut);

// Ce que fait la demande de recherche de l'utilisateur.
enum class Recherche
{
    installer,
    apresLaSession,
    verifier,
    dejaEnCours,
};

// L'issue d'une réévaluation.
struct Decision
{
    enum class Genre
    {
        attendre,
        montrerVersionPrete,
        installer,
        rien,
    };

    Genre genre = Genre::rien;
    // Avec `attendre`, toujours présente ; avec `montrerVersionPrete`, absente quand rien ne retient.
    std::optional<Attente> raison;

    static Decision attendre(Attente raison) { return {Genre::attendre, raison}; }
    static Decision montrerVersionPrete(std::optional<Attente> raison) { return {Genre::montrerVersionPrete, raison}; }
    static Decision installer() { return {Genre::installer, std::nullopt}; }
    static Decision rien() { return {Genre::rien, std::nullopt}; }

    friend bool operator==(const Decision &, const Decision &) = default;
};

// Pourquoi la question des mises à jour est remise à plus tard.
enum class ReportQuestion
{
    boutonEnfonce,
    pointeurSurLaPlace,
    pleinEcran,
};

inline constexpr std::array<ReportQuestion, 3> tousLesReports{
    ReportQuestion::boutonEnfonce, ReportQuestion::pointeurSurLaPlace, ReportQuestion::pleinEcran};

QString brut(ReportQuestion report);
std::optional<ReportQuestion> reportDepuisBrut(QStringView brut);

// Ce que devient une version que le cadre montre.
enum class VersionMontree
{
    panneau,
    installer,
    reprendreAuRepos,
    ecarter,
};

// L'issue d'un contrôle au repos.
enum class Reprise
{
    attendre,
    reprendre,
    abandonner,
};

} // namespace InstallationAutomatique

// Une installation immédiate (au lancement, à la demande, reprise au repos) : reçoit les événements du délégué et
// des minuteries du gestionnaire, et répond l'unique effet à exécuter.
struct InstallationImmediate
{
    enum class Origine
    {
        lancement,
        demande,
        fond,
    };

    enum class Etape
    {
        verification,
        installation,
        terminee,
    };

    struct Evenement
    {
        enum class Genre
        {
            relecture,
            versionTrouvee,
            versionPrete,
            telechargee,
            aucuneVersion,
            echec,
        };

        Genre genre = Genre::relecture;
        // L'heure de la relecture ; sans objet pour les autres.
        QDateTime instant;

        static Evenement relecture(QDateTime instant) { return {Genre::relecture, std::move(instant)}; }
        static Evenement de(Genre genre) { return {genre, QDateTime()}; }

        friend bool operator==(const Evenement &, const Evenement &) = default;
    };

    enum class Effet
    {
        aucun,
        montrerMessage,
        installer,
        retirerMessage,
        abandonner,
        noterEssai,
    };

    // En secondes : l'attente maximale du flux au lancement.
    static constexpr double delaiVerification = 5;

    InstallationImmediate(Origine origine, QDateTime debut);
    // Seulement avec le choix automatique.
    static std::optional<InstallationImmediate> auLancement(std::optional<ChoixMiseAJour> choix,
                                                            const QDateTime &maintenant);

    bool enCours() const { return etape != Etape::terminee; }
    Effet recevoir(const Evenement &evenement);

    Origine origine;
    QDateTime debut;
    Etape etape = Etape::verification;

    friend bool operator==(const InstallationImmediate &, const InstallationImmediate &) = default;
};

namespace InstallationAutomatique {

QString brut(InstallationImmediate::Origine origine);
std::optional<InstallationImmediate::Origine> origineDepuisBrut(QStringView brut);

} // namespace InstallationAutomatique

// Les deux enregistrements qui traversent une relance ou une série d'essais se rangent en JSON
// compact, les dates en secondes (réelles) depuis le 1er janvier 2001 UTC, les champs absents
// omis. Décoder lève ErreurDecodage sur une clé obligatoire manquante ou d'un autre type et
// ignore les clés en trop ; encoder lève ErreurEncodage sur une date invalide.
namespace InstallationAutomatique {

// La fenêtre des réglages telle qu'elle était avant une relance.
struct ReglagesOuverts
{
    QString onglet;         // la valeur brute de l'onglet montré
    bool auClavier = false; // la fenêtre avait le clavier

    QJsonValue versJSON() const;
    static ReglagesOuverts depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const ReglagesOuverts &, const ReglagesOuverts &) = default;
};

// Laissé juste avant qu'une mise à jour relance le programme, relu une fois au démarrage suivant.
struct Relance
{
    QString versionAvant;
    QString compilationAvant;
    QDateTime instant;
    std::optional<ReglagesOuverts> reglages;
    std::optional<bool> automatique;

    QJsonValue versJSON() const;
    static Relance depuisJSON(const QJsonValue &valeur);
    QByteArray encoder() const;
    static Relance decoder(const QByteArray &octets);

    friend bool operator==(const Relance &, const Relance &) = default;
};

// Ce qu'on apprend au démarrage de l'enregistrement de relance.
struct Issue
{
    // Absente : la mise à jour ne s'est pas faite.
    std::optional<QString> versionInstallee;

    static Issue installee(QString version) { return {std::move(version)}; }
    static Issue nonInstallee() { return {std::nullopt}; }

    friend bool operator==(const Issue &, const Issue &) = default;
};

// Rien sans enregistrement ou avec un enregistrement daté hors des 600 s passées (bornes comprises).
std::optional<Issue> issue(const std::optional<Relance> &relance, const QString &versionActuelle,
                           const QString &compilationActuelle, const QDateTime &maintenant);

} // namespace InstallationAutomatique

// Les installations sans clic déjà tentées pour une compilation.
struct EssaisInstallation
{
    QString compilation;
    qint64 nombre = 0;
    QDateTime dernier;

    static constexpr qint64 essaisMax = 2;
    static constexpr double delaiEntreEssais = 86400; // secondes

    // Un nouvel essai sans clic est-il permis pour la compilation proposée ?
    static bool permis(const std::optional<EssaisInstallation> &essais, const QString &compilation,
                       const std::optional<QString> &essaiEnCours, const QDateTime &maintenant);
    // Compte un essai qui commence ; le compte reste au plus grand entier.
    static EssaisInstallation noter(const std::optional<EssaisInstallation> &essais, const QString &compilation,
                                    const QDateTime &maintenant);
    // Rien quand la compilation essayée est celle qui tourne : les essais ont réussi.
    static std::optional<EssaisInstallation> auDemarrage(const std::optional<EssaisInstallation> &essais,
                                                         const QString &compilationActuelle);
    // Les installations sans clic de cette compilation sont-elles abandonnées à l'utilisateur ?
    static bool abandonnee(const std::optional<EssaisInstallation> &essais,
                           const std::optional<QString> &compilationVisee, const std::optional<QString> &essaiEnCours);

    QJsonValue versJSON() const;
    static EssaisInstallation depuisJSON(const QJsonValue &valeur);
    QByteArray encoder() const;
    static EssaisInstallation decoder(const QByteArray &octets);

    friend bool operator==(const EssaisInstallation &, const EssaisInstallation &) = default;
};

namespace InstallationAutomatique {

// La raison d'attendre d'une installation sans clic ; rien quand elle peut se faire.
std::optional<Attente> attente(const Utilisation &utilisation);
// Celle d'une installation demandée : ni une fenêtre ouverte ni l'activité récente ne la retiennent.
std::optional<Attente> attenteSurDemande(const Utilisation &utilisation);
Recherche recherche(bool versionPrete, bool verificationPossible, bool sessionDeFond);
Decision decision(bool versionPrete, bool installationDemandee, std::optional<ChoixMiseAJour> choix,
                  const Utilisation &utilisation, bool rechercheEnAttente, bool essaiPermis);
double intervalleRelecture(bool attenteAutomatiqueSeule);
bool questionDue(std::optional<ChoixMiseAJour> choix, bool accueilVu);
std::optional<ReportQuestion> reportQuestion(bool boutonsEnfonces, bool pointeurSurLaPlace, bool pleinEcran);
// Une fenêtre qui, arrondie aux points entiers vers l'extérieur, couvre exactement un écran arrondi de même.
bool pleinEcran(const QList<QRectF> &fenetres, const QList<QRectF> &ecrans);
VersionMontree versionMontree(std::optional<ChoixMiseAJour> choix, bool infoSeulement,
                              std::optional<InstallationImmediate::Origine> origine, bool essaiPermis);
Reprise repriseDeFond(std::optional<ChoixMiseAJour> choix, const Utilisation &utilisation, bool essaiPermis);

} // namespace InstallationAutomatique

// Garde le message d'installation tant qu'une installation demandée, ou une relance retenue, attend ; le retire
// après 30 s d'attente.
struct RetenueMessage
{
    struct Effet
    {
        enum class Genre
        {
            afficher,
            retirer,
        };

        Genre genre = Genre::afficher;
        std::optional<InstallationAutomatique::Attente> raison;

        static Effet afficher(std::optional<InstallationAutomatique::Attente> raison)
        {
            return {Genre::afficher, raison};
        }
        static Effet retirer() { return {Genre::retirer, std::nullopt}; }

        friend bool operator==(const Effet &, const Effet &) = default;
    };

    static constexpr double dureeMax = 30; // secondes

    // Depuis quand on attend ; rien quand rien n'attend.
    std::optional<QDateTime> depuis;

    // Le moment de réévaluer.
    std::optional<QDateTime> echeance() const;
    Effet relever(std::optional<InstallationAutomatique::Attente> raison, const QDateTime &maintenant);

    friend bool operator==(const RetenueMessage &, const RetenueMessage &) = default;
};

// La durée annoncée d'une installation, d'après ce qui reste à télécharger.
namespace DureeInstallation {

inline constexpr double preparation = 8;            // secondes
inline constexpr double debitParDefaut = 2'000'000; // octets par seconde
inline constexpr double seuilMinutes = 55;          // secondes

struct Arrondi
{
    enum class Unite
    {
        secondes,
        minutes,
    };

    Unite unite = Unite::secondes;
    int valeur = 0;

    static Arrondi secondes(int n) { return {Unite::secondes, n}; }
    static Arrondi minutes(int n) { return {Unite::minutes, n}; }

    friend bool operator==(const Arrondi &, const Arrondi &) = default;
};

// Ce qui reste : rien quand tout est reçu, ou plus qu'attendu.
quint64 octetsRestants(quint64 attendus, quint64 recus);
// En secondes ; sans débit positif, le débit par défaut.
double estimee(quint64 octetsRestants, std::optional<double> debit);
// Des dizaines de secondes (10 au moins) sous 55 s, des minutes (1 au moins) au-delà.
Arrondi arrondi(double secondes);
// Rien sans octet reçu ou sans temps écoulé.
std::optional<double> debit(quint64 recu, double depuis);

} // namespace DureeInstallation

} // namespace corvane
