#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace plateforme {

// Un fichier ou un dossier trouvé par une requête.
struct ElementMetadonnees
{
    QString chemin;
    // Son nom dans le système de fichiers, quand la requête le connaît.
    std::optional<QString> nom;
    // Son type de contenu (type MIME ici).
    std::optional<QString> typeContenu;
    std::optional<QDateTime> dernierUsage;

    bool operator==(const ElementMetadonnees &) const = default;
};

// Une requête lancée. La détruire l'arrête : aucun avis ne part plus ensuite.
class RequeteMetadonnees
{
public:
    virtual ~RequeteMetadonnees() = default;

    // Les `premiers` résultats rassemblés jusqu'ici, les plus récemment utilisés d'abord.
    virtual QList<ElementMetadonnees> resultats(qsizetype premiers) const = 0;
    // N'envoie plus aucun avis ; sans effet la seconde fois.
    virtual void arreter() = 0;
};

// La recherche de fichiers du bureau, par le nom, dans le dossier de l'utilisateur. Fil principal.
class RechercheMetadonnees
{
public:
    // Les avis d'une requête : des résultats de plus ont été rassemblés (`progression`), puis le
    // rassemblement est fini (`fin`). Ils partent sur le fil principal, jamais pendant `demarrer`, et
    // une requête peut être arrêtée ou détruite pendant l'un d'eux.
    struct Avis
    {
        std::function<void()> progression;
        std::function<void()> fin;
    };

    virtual ~RechercheMetadonnees() = default;

    // Lance une requête dans le dossier de l'utilisateur : les fichiers et dossiers dont le nom contient
    // chacun des mots, sans égard à la casse ni aux accents, applications exclues, triés par dernier
    // usage. Rien quand la requête ne démarre pas.
    virtual std::unique_ptr<RequeteMetadonnees> demarrer(const QStringList &mots, Avis avis) = 0;
    // Le dossier de l'utilisateur, sans « / » final.
    virtual QString maison() const = 0;
};

} // namespace plateforme
