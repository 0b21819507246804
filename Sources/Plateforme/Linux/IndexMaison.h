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
        // Autour de 130 octets par entrée : une trentaine de mégaoctets au plus.
        qsizetype entreesMax = 250'000;
        // Entre la fin d'un parcours et le début du suivant.
        Duree intervalle = std::chrono::minutes(5);
    };

    // L'index figé d'un parcours, partagé sans copie entre les requêtes. Les entrées sont rangées de la plus
    // récemment utilisée à la plus ancienne, ce qui range d'office les résultats.
    class Instantane
    {
    public:
        // Les tailles d'un index, pour réserver d'emblée celles du parcours précédent : l'ancien index sert
        // encore pendant le parcours, et des tableaux qui doublent en grandissant en tiendraient deux fois plus.
        struct Prevision
        {
            qsizetype entrees;
            qsizetype caracteres;
        };

        // Parcourt `maison` ; `arret` levé, le parcours s'interrompt au plus vite.
        static std::shared_ptr<const Instantane> construire(const QString &maison, qsizetype entreesMax,
                                                            const std::atomic_bool *arret = nullptr,
                                                            Prevision prevue = {0, 0});

        // Les indices des entrées dont le nom plié contient chacun des mots pliés, applications exclues,
        // dans l'ordre de l'index.
        std::vector<qint32> chercher(const QStringList &motsPlies) const;
        ElementMetadonnees element(qint32 indice) const;
        QString chemin(qint32 indice) const;

        qsizetype taille() const { return static_cast<qsizetype>(entrees_.size()); }
        // Faux quand la maison n'a pas pu être ouverte.
        bool lisible() const { return lisible_; }
        // Vrai quand la borne a arrêté le parcours avant la fin.
        bool tronque() const { return tronque_; }
        Prevision prevision() const { return {taille(), noms_.size()}; }

    private:
        struct Entree
        {
            qint64 dernierUsage = 0; // millisecondes depuis 1970
            qint32 dossier = 0;
            qint32 debutNom = 0;
            qint32 debutPlie = 0;
            qint32 longueurPlie = 0;
            quint16 longueurNom = 0;
            bool estDossier = false;
            bool application = false;
        };

        std::vector<Entree> entrees_;
        std::vector<QString> dossiers_;
        QString noms_;
        // Les noms pliés bout à bout, chacun suivi d'un « / », qui ne peut pas être dans un nom.
        QString plies_;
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
