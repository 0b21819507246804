#pragma once

#include "CorvaneCore/Classement/Resultats.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <stdexcept>

namespace corvane {

// Les choix de l'utilisateur, par saisie : ce qu'il a lancé, combien de fois et quand, pour
// remettre en tête son choix habituel la prochaine fois qu'il tape la même chose. Seules les
// identités (`Resultat::id`) sont gardées : un choix disparu n'est simplement plus proposé.
class Apprentissage
{
public:
    struct Choix
    {
        QString resultat;
        qint64 fois = 1;
        QDateTime dernier;

        friend bool operator==(const Choix &, const Choix &) = default;
    };

    // Le seul refus propre au fichier : il vient d'une version plus récente du programme.
    class Erreur : public std::runtime_error
    {
    public:
        enum class Cas
        {
            versionPlusRecente,
        };

        static Erreur versionPlusRecente(qint64 version);

        Cas cas;
        qint64 version;

    private:
        Erreur(Cas cas, qint64 version, const std::string &message);
    };

    static constexpr qint64 versionActuelle = 1;
    // Au-delà, les saisies les moins récemment utilisées partent.
    static constexpr qsizetype saisiesMax = 500;
    static constexpr qsizetype choixParSaisieMax = 5;

    qint64 version = versionActuelle;

    Apprentissage() = default;

    // Clé : la saisie pliée par `Correspondance::normaliser` ; valeur : ses choix, le meilleur d'abord.
    const QHash<QString, QList<Choix>> &choix() const { return choix_; }
    bool estVide() const { return choix_.isEmpty(); }
    bool ecritParUneVersionPlusRecente() const { return version > versionActuelle; }

    // Un fichier absent donne un magasin vide. Lève ErreurFichier ou ErreurDecodage ; la version
    // n'est pas examinée ici.
    static Apprentissage lire(const QString &chemin);
    // Écriture atomique, dossier créé au besoin. Lève Erreur (version plus récente : rien n'est
    // écrit), ErreurFichier ou ErreurEncodage.
    void ecrire(const QString &chemin) const;

    QJsonObject versJSON() const;
    // Lève ErreurDecodage ; les membres inconnus sont ignorés, les listes gardées telles quelles.
    static Apprentissage depuisJSON(const QJsonValue &valeur);

    // Retient un choix pour la saisie (rien pour une saisie vide une fois pliée), puis élague. Un choix
    // qui porte un secret (`porteUnSecret`) n'est jamais retenu : rend faux, sans rien changer.
    bool retenir(QStringView saisie, const QString &resultat, const QDateTime &le);
    // Le meilleur choix appris pour la saisie parmi les identités proposées maintenant.
    std::optional<QString> prefere(QStringView saisie, const QSet<QString> &parmi) const;
    // Le rang appris de chaque identité pour la saisie, 0 pour la meilleure.
    QHash<QString, int> rangs(QStringView saisie) const;
    void oublier() { choix_.clear(); }

    // Vrai quand la saisie est une adresse qui porte un secret, ou que le résultat est une page dont
    // l'adresse en porte un : ni la clé ni l'identité ne doivent finir dans le fichier.
    static bool porteUnSecret(QStringView saisie, const QString &resultat);

    // Les sortes de propositions dont le choix s'apprend ; une commande seulement si
    // `commandeRetenable` accepte son identifiant. Jamais une page dont l'adresse porte un secret.
    static bool retient(const Resultat &resultat, const std::function<bool(const QString &)> &commandeRetenable);

    friend bool operator==(const Apprentissage &, const Apprentissage &) = default;

private:
    void elaguer(const QString &saufCle);

    QHash<QString, QList<Choix>> choix_;
};

size_t qHash(const Apprentissage::Choix &choix, size_t graine = 0);
size_t qHash(const Apprentissage &apprentissage, size_t graine = 0);

// Le fichier « apprentissage.json » tel que le tient le magasin des raccourcis : lu une fois au
// démarrage, réécrit après chaque choix. Un fichier qu'on ne sait pas relire n'est jamais écrasé.
class FichierApprentissage
{
public:
    explicit FichierApprentissage(QString chemin);

    // Illisible ou d'une version plus récente, le fichier est mis de côté sous son nom de copie
    // (jamais par-dessus une copie déjà là) et l'on repart à vide. Si la mise de côté échoue, le
    // fichier reste intact et ne sera pas réécrit de toute la session. Ne lève jamais.
    void charger(const QDateTime &maintenant, const QTimeZone &fuseau);

    const Apprentissage &apprentissage() const { return apprentissage_; }
    const QString &chemin() const { return chemin_; }
    // Faux quand un fichier illisible ou plus récent n'a pas pu être mis de côté.
    bool ecritureAutorisee() const { return ecritureAutorisee_; }

    // Retient le choix puis réécrit le fichier. Un échec d'écriture est journalisé et le choix
    // reste en mémoire ; rend vrai quand le fichier est à jour.
    [[nodiscard]] bool retenir(QStringView saisie, const QString &resultat, const QDateTime &le);
    // Oublie tout et supprime le fichier ; rend vrai quand il n'en reste rien.
    [[nodiscard]] bool oublier();

private:
    [[nodiscard]] bool enregistrer();
    [[nodiscard]] bool mettreDeCote(const QDateTime &maintenant, const QTimeZone &fuseau);

    QString chemin_;
    Apprentissage apprentissage_;
    bool ecritureAutorisee_ = true;
};

} // namespace corvane
