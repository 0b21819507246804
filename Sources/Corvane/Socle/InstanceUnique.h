#pragma once

#include "Plateforme/Planificateur.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocalSocket>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Un seul programme par utilisateur. Le premier lancé écoute sur une prise locale de son dossier privé ; un
// lancement suivant lui passe ses liens « pimlet: » (les liens de connexion que le bureau ouvre) puis s'arrête.
// Sans lien, c'est une réouverture. Seul l'utilisateur lui-même peut parler à la prise : dossier 0700 et
// prise 0600 qui lui appartiennent, et l'identité de l'autre bout vérifiée des deux côtés (SO_PEERCRED).
// La prise tient sous un flot de connexions : au plus `connexionsMax` ouvertes ; avant d'en couper une, ce qui
// attend sur chacune est lu, puis les plus anciennes qui n'ont rien dit partent d'abord. Un échec d'accueil (plus
// de descripteur libre…) ne la ferme jamais. Quoi qu'il arrive à la prise, le programme qui tourne garde un verrou
// sur son dossier de données tant qu'il vit : un second n'y démarre pas, ni aucun quand le verrou ne se prend pas.
// Fil principal.
class InstanceUnique final : public QObject
{
    Q_OBJECT

public:
    enum class Issue
    {
        // Nous sommes le programme qui tourne : la prise écoute.
        principale,
        // Un programme tournait déjà et a reçu nos liens : ce lancement s'arrête là.
        transmise,
        // Un programme tient la prise mais n'a pas pris nos liens, ou tient les données sans qu'on le joigne : ce
        // lancement échoue.
        injoignable,
        // Pas de dossier sûr pour la prise : nous tournons sans elle.
        seule,
        // Le verrou des données ne se prend pas sur un fichier ordinaire à nous (un dossier, un lien à sa place…) :
        // ce lancement échoue sans rien écrire.
        sansVerrou,
    };

    // Le message : sa longueur sur 4 octets (gros-boutiste), puis les liens en UTF-8, un par ligne.
    static constexpr qsizetype tailleMax = 64 * 1024;
    static constexpr qsizetype liensMax = 16;
    // Au-delà, une connexion qui n'a pas fini d'écrire est coupée.
    static constexpr std::chrono::seconds delaiLecture{5};
    // Les connexions ouvertes à la fois ; un lancement ne tient la sienne que le temps d'un message.
    static constexpr qsizetype connexionsMax = 16;
    // Les connexions accueillies d'un tour de boucle ; les suivantes attendent le tour d'après.
    static constexpr int accueilsParTour = 32;
    // La pause de l'écoute quand une connexion ne peut pas être accueillie et qu'aucune n'est à couper.
    static constexpr std::chrono::seconds pauseEcoute{1};

    // `dossier` : le dossier privé de la prise (créé au besoin). Le planificateur doit survivre à l'objet.
    InstanceUnique(QString dossier, plateforme::Planificateur &planificateur, QObject *parent = nullptr);
    ~InstanceUnique() override;

    // $XDG_RUNTIME_DIR quand il est à nous seuls ; sinon « pimlet-<uid> » dans le dossier temporaire.
    static QString dossierParDefaut();
    // Vrai quand le chemin est un dossier (pas un lien) qui nous appartient et que nous seuls pouvons ouvrir ;
    // `creer` le crée en 0700 s'il n'existe pas.
    static bool dossierPrive(const QString &chemin, bool creer);

    QString chemin() const { return chemin_; }
    // Le fichier du verrou dans un dossier de données.
    static QString cheminVerrou(const QString &dossierDonnees);

    // Devient le programme qui écoute, ou passe les liens des arguments à celui qui tourne. Une prise laissée
    // par un programme mort est remplacée. Avec `dossierDonnees` (créé au besoin), le programme qui écoute ou
    // tourne seul le verrouille pour la vie de cet objet ; tenu par un autre, ce lancement est injoignable, et un
    // verrou qui ne se prend pas l'arrête aussi.
    Issue demarrer(const QStringList &arguments, const QString &dossierDonnees = {});
    // Les connexions d'autres lancements ouvertes en ce moment.
    qsizetype connexionsOuvertes() const { return connexions_.size(); }

    // Les liens « pimlet: » des arguments (le premier est le programme), tels que tapés, un lien illisible réduit
    // à « pimlet: » ; les autres arguments sont ignorés.
    static QStringList liensDesArguments(const QStringList &arguments);
    static QByteArray message(const QStringList &liens);
    // Rien quand le message n'est pas fait de liens « pimlet: » valides, un par ligne.
    static std::optional<QList<QUrl>> lireLiens(QByteArrayView charge);

    // Ce que disent les octets reçus jusque-là d'un autre lancement : attendre la suite, refuser la connexion
    // (`raison` pour le journal), ou les liens du message complet.
    struct LectureMessage
    {
        enum class Etat
        {
            incomplet,
            refuse,
            complet,
        };
        Etat etat = Etat::incomplet;
        const char *raison = nullptr;
        QList<QUrl> liens;
    };
    static LectureMessage lireMessage(QByteArrayView recu);

Q_SIGNALS:
    // Un autre lancement nous a passé ses liens, au tour de boucle qui suit sa lecture ; une liste vide est une
    // réouverture.
    void relance(const QList<QUrl> &liens);

private:
    enum class Envoi
    {
        recu,
        personne,
        sansReponse,
    };
    Envoi transmettre(const QStringList &liens) const;
    enum class Verrou
    {
        pris,
        // Par un autre programme.
        tenu,
        impossible,
    };
    Verrou verrouillerDonnees(const QString &dossierDonnees);
    bool ecouter();
    void fermerEcoute();
    struct Connexion;
    void accepter();
    void accueillir(int descripteur);
    void libererUnePlace();
    // Lit ce qui attend sur la connexion et sert son message complet ; faux quand elle est fermée.
    bool lire(Connexion *connexion);
    void fermer(Connexion *connexion);

    QString dossier_;
    QString chemin_;
    plateforme::Planificateur &planificateur_;
    int ecoute_ = -1;
    std::unique_ptr<QSocketNotifier> avis_;
    int verrou_ = -1;
    plateforme::Planificateur::IdMinuterie pause_ = 0;
    // Dans l'ordre d'arrivée.
    std::vector<std::unique_ptr<Connexion>> connexions_;
    bool echecSignale_ = false;
};

} // namespace corvane
