#pragma once

#include "Plateforme/MotsDePasse.h"

#include <QMutex>
#include <QPromise>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace plateforme {

// Un trousseau en mémoire, à qui l'on peut dicter ses échecs.
class MotsDePasseMemoire final : public MotsDePasse
{
public:
    struct Element
    {
        QByteArray donnees;
        QString libelle;

        friend bool operator==(const Element &, const Element &) = default;
    };

    [[nodiscard]] Lecture lire(const Requete &requete) override;
    [[nodiscard]] QFuture<Lecture> lireSansAttendre(const Requete &requete) override;
    [[nodiscard]] QFuture<qint32> ecrireSansAttendre(const Requete &requete, const QByteArray &donnees,
                                                     const QString &libelle) override;
    [[nodiscard]] QFuture<qint32> supprimerSansAttendre(const Requete &requete) override;
    [[nodiscard]] qint32 mettreAJour(const Requete &requete, const QByteArray &donnees) override;
    [[nodiscard]] qint32 ajouter(const Requete &requete, const QByteArray &donnees, const QString &libelle) override;
    [[nodiscard]] qint32 supprimer(const Requete &requete) override;

    // Ce que le trousseau tient pour cette requête.
    std::optional<Element> element(const Requete &requete) const;
    // Pose un élément tel quel, sans passer par les appels (octets quelconques compris).
    void deposer(const Requete &requete, const Element &element);

    // Échecs imposés : chaque appel de ce genre rend ce statut sans rien toucher, tant qu'il est posé.
    struct Echecs
    {
        std::optional<qint32> lecture = std::nullopt;
        std::optional<qint32> miseAJour = std::nullopt;
        std::optional<qint32> ajout = std::nullopt;
        std::optional<qint32> suppression = std::nullopt;
        // La lecture d'un élément présent rend 0 sans données.
        bool lectureSansDonnees = false;
    };
    void imposer(const Echecs &echecs);
    // Le même statut pour tous les appels, comme un trousseau qui ne répond pas.
    void echouerPartout(qint32 statut);
    // Retenus, les appels sans attente (lectures, écritures, suppressions) ne finissent qu'à `repondre`, comme
    // derrière une invite de déverrouillage ou un fournisseur lent.
    void retenirAppels();
    // Les appels retenus, faits maintenant et rendus dans l'ordre de leurs demandes ; les suivants ne sont plus
    // retenus.
    void repondre();
    std::size_t appelsRetenus() const;

private:
    using Cle = std::pair<QString, QString>;
    static Cle cle(const Requete &requete) { return {requete.service, requete.compte}; }

    mutable QMutex verrou_;
    std::map<Cle, Element> elements_;
    Echecs echecs_;
    // Un appel retenu : il se fait et rend son issue.
    template <typename T>
    QFuture<T> retenirOuFaire(std::function<T()> appel);

    bool retenir_ = false;
    std::vector<std::function<void()>> retenus_;
};

} // namespace plateforme
