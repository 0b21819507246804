#pragma once

#include "Plateforme/Planificateur.h"
#include "Plateforme/RechercheMetadonnees.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace plateforme {

// La recherche de fichiers de Linux : un index en mémoire des noms de la maison, construit en arrière-plan
// puis refait à intervalles réguliers. Les dossiers et fichiers cachés, les dossiers marqués comme caches
// (CACHEDIR.TAG) et les dossiers de dépendances ne sont pas parcourus ; les liens symboliques sont indexés
// sans être suivis ; le nombre d'entrées est borné. Dernier usage : le plus tardif de l'accès et du changement.
//
// Une requête cherche dans le dernier index construit, en arrière-plan, et n'envoie que l'avis de fin : le
// rassemblement se fait d'un coup. Lancée avant le premier index, elle répond quand il est prêt. Fil principal.
class IndexMaison final : public QObject, public RechercheMetadonnees
{
    Q_OBJECT

public:
    struct Reglages
    {
        // Le dossier indexé ; celui de l'utilisateur quand il est vide.
        QString maison;
        // Autour de 120 octets par entrée : une trentaine de mégaoctets au plus.
        qsizetype entreesMax = 250'000;
        // Entre la fin d'un parcours et le début du suivant.
        Duree intervalle = std::chrono::minutes(5);
        // Les premiers résultats d'une requête sont mis en forme (chemin, type MIME, date) en arrière-plan,
        // avec la recherche : le fil principal n'a plus qu'à les prendre. Autant que la barre en montre.
        qsizetype elementsPrepares = 200;
    };

    // L'index figé d'un parcours, partagé sans copie entre les requêtes. Les entrées sont rangées de la plus
    // récemment utilisée à la plus ancienne, ce qui range d'office les résultats.
    class Instantane
    {
    public:
        // Parcourt `maison` ; `arret` levé, le parcours s'interrompt au plus vite. Les noms d'un dossier dont le
        // contenu n'a pas changé depuis `precedent` sont repris de lui sans copie : pendant un nouveau parcours,
        // l'ancien index sert encore les requêtes, et seules les dates et l'ordre sont refaits.
        static std::shared_ptr<const Instantane> construire(const QString &maison, qsizetype entreesMax,
                                                            const std::atomic_bool *arret = nullptr,
                                                            std::shared_ptr<const Instantane> precedent = nullptr);

        // Les indices des entrées dont le nom plié contient chacun des mots pliés, applications exclues,
        // dans l'ordre de l'index.
        std::vector<qint32> chercher(const QStringList &motsPlies) const;
        ElementMetadonnees element(qint32 indice) const;
        QString chemin(qint32 indice) const;

        qsizetype taille() const { return static_cast<qsizetype>(places_.size()); }
        // Faux quand la maison n'a pas pu être ouverte.
        bool lisible() const { return lisible_; }
        // Vrai quand la borne a arrêté le parcours avant la fin.
        bool tronque() const { return tronque_; }

    private:
        // Les noms d'un dossier tels qu'un parcours les a lus, figés et partagés d'un index au suivant.
        struct Contenu
        {
            struct Nom
            {
                quint32 debutNom = 0;
                quint32 debutPlie = 0;
                bool estDossier = false;
                bool application = false;
            };

            qsizetype taille() const { return static_cast<qsizetype>(noms.size()) - 1; }
            QStringView nom(qsizetype k) const;
            QStringView plie(qsizetype k) const;

            QString texte;
            // Les noms pliés bout à bout, chacun suivi d'un « / », qui ne peut pas être dans un nom.
            QString plies;
            // Un de plus que de noms : le dernier marque la fin des deux textes.
            std::vector<Nom> noms;
        };

        struct Dossier
        {
            QString chemin;
            // Rien pour un dossier illisible.
            std::shared_ptr<const Contenu> contenu;
            // La place de sa première entrée dans l'ordre du parcours.
            quint32 premier = 0;
        };

        // Le dossier d'une entrée, et son rang dans ce dossier, d'après sa place dans l'ordre du parcours.
        std::pair<const Dossier *, qsizetype> situer(quint32 place) const;

        std::vector<Dossier> dossiers_;
        // Dans l'ordre du parcours : millisecondes depuis 1970.
        std::vector<qint64> usages_;
        // Les entrées de la plus récemment utilisée à la plus ancienne, par leur place dans l'ordre du parcours,
        // et l'inverse.
        std::vector<quint32> places_;
        std::vector<quint32> rangs_;
        bool lisible_ = true;
        bool tronque_ = false;
    };

    explicit IndexMaison(Planificateur &planificateur, QObject *parent = nullptr);
    IndexMaison(Planificateur &planificateur, Reglages reglages, QObject *parent = nullptr);
    ~IndexMaison() override;

    // Lance le premier parcours, puis les suivants ; sans effet quand c'est déjà fait. La première requête
    // le lance aussi.
    void demarrerIndexation();

    std::unique_ptr<RequeteMetadonnees> demarrer(const QStringList &mots, Avis avis) override;
    QString maison() const override { return reglages_.maison; }

    // Le dernier index construit, ou rien avant la fin du premier parcours.
    std::shared_ptr<const Instantane> instantane() const { return instantane_; }

Q_SIGNALS:
    // Un parcours est fini et son index sert désormais.
    void indexe(qsizetype entrees);

private:
    class Requete;

    void parcourir();
    void recevoir(std::shared_ptr<const Instantane> instantane);

    Planificateur &planificateur_;
    Reglages reglages_;
    bool demarre_ = false;
    std::shared_ptr<const Instantane> instantane_;
    QFutureWatcher<std::shared_ptr<const Instantane>> parcours_;
    std::shared_ptr<std::atomic_bool> arret_;
    Planificateur::IdMinuterie prochain_ = 0;
    // Les requêtes lancées avant le premier index.
    QList<QPointer<Requete>> enAttente_;
};

} // namespace plateforme
