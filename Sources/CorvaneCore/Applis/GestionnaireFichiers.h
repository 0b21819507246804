#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Ce que le catalogue des applications demande au système de fichiers. Celui par défaut lit le disque ;
// les essais en dérivent un pour simuler ce que le disque ne sait pas montrer (noms affichés, propriétés
// illisibles). Utilisable de tout fil.
class GestionnaireFichiers
{
public:
    struct Proprietes
    {
        bool dossier = false;
        // Un dossier que le bureau montre comme un seul fichier (une application, un module …).
        bool paquet = false;

        bool operator==(const Proprietes &) const = default;
    };

    virtual ~GestionnaireFichiers() = default;

    // Les chemins des entrées du dossier, dans l'ordre où le système les rend ; rien quand le dossier ne
    // se lit pas (absent, accès refusé).
    virtual std::optional<QStringList> contenu(const QString &dossier) const;
    // Rien quand elles ne se lisent pas. Un lien symbolique n'est pas suivi : ce n'est pas un dossier.
    virtual std::optional<Proprietes> proprietes(const QString &chemin) const;
    virtual bool existe(const QString &chemin) const;
    // Le nom que le bureau montre pour ce chemin.
    virtual QString nomAffiche(const QString &chemin) const;
    // Le chemin liens symboliques résolus ; le chemin tel quel quand il ne se résout pas.
    virtual QString cheminReel(const QString &chemin) const;

    static const GestionnaireFichiers &parDefaut();
};

// Les noms des entrées que parcourt le catalogue.
namespace NomsFichiers {

// Le dernier élément du chemin, barres finales ignorées.
QString dernierComposant(const QString &chemin);
// Après le dernier point ; rien pour un nom qui commence par son seul point.
QString extension(const QString &nom);
QString sansExtension(const QString &nom);

} // namespace NomsFichiers
} // namespace corvane
