#pragma once

#include "Corvane/Pages/ScriptApple.h"
#include "CorvaneCore/Fenetres/Setups.h"
#include "Plateforme/Automatisation.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace corvane {

// Les pages ouvertes dans les navigateurs, pour les espaces de travail : le script de chaque
// navigateur en cours d'exécution liste ses fenêtres et leurs onglets. Sur le fil principal ; les
// scripts tournent sur la file de leur moteur, un navigateur après l'autre. Créé une fois et gardé
// pour toute la vie du programme avec les moteurs de ses scripts.
class OngletsNavigateurs : public QObject
{
    Q_OBJECT

public:
    static constexpr QStringView chrome = u"com.google.Chrome";
    static constexpr QStringView safari = u"com.apple.Safari";

    // Le résultat d'une lecture.
    struct Lecture
    {
        // Navigateur après navigateur, fenêtre après fenêtre, onglet après onglet.
        QList<PageSetup> pages;
        // Les navigateurs lus jusqu'au bout, y compris ceux demandés qui ne tournaient pas.
        QSet<QString> lus;
        // Les navigateurs en cours d'exécution que l'utilisateur ne laisse pas piloter.
        QStringList refuses;
        // Ce système ne laisse piloter aucune application : aucun onglet ne s'y lit, jamais.
        bool sansLecteur = false;

        // Les noms affichés des navigateurs refusés ; un identifiant inconnu se nomme lui-même.
        QStringList nomsRefuses() const;

        bool operator==(const Lecture &) const = default;
    };

    explicit OngletsNavigateurs(plateforme::Automatisation &hote, QObject *parent = nullptr);
    ~OngletsNavigateurs() override;

    // Lit les onglets des navigateurs demandés (identifiants de paquet). N'échoue jamais : les
    // échecs se lisent dans le résultat et le journal.
    QCoro::Task<Lecture> lire(QSet<QString> ouverts);
    // Demande l'autorisation de piloter chaque navigateur en cours d'exécution, pour que le système
    // pose sa question maintenant plutôt qu'au milieu d'une lecture. Les statuts vont au journal.
    QCoro::Task<> demanderAutorisation();

    // Le texte du script d'un navigateur connu ; vide pour un autre identifiant.
    static QString sourceScript(QStringView identifiant);
    // Le nom affiché d'un navigateur connu ; un autre identifiant se nomme lui-même.
    static QString nomAffiche(const QString &identifiant);

private:
    struct Navigateur
    {
        QString identifiant;
        std::unique_ptr<ScriptApple> script;
    };

    static std::optional<QList<PageSetup>> decoder(const plateforme::DescripteurAE &reponse, const QString &navigateur);

    plateforme::Automatisation &hote_;
    std::vector<Navigateur> navigateurs_;
};

} // namespace corvane
