#pragma once

#include "Plateforme/CatalogueApplications.h"

#include <QHash>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

#include <variant>

namespace plateforme {

// Les entrées de bureau XDG (« applications/ » de chaque dossier de données) : une application par
// identifiant d'entrée, la première trouvée dans l'ordre des dossiers ; celles qui se cachent (NoDisplay,
// Hidden), celles qui ne sont pas pour le bureau en cours (OnlyShowIn, NotShowIn), celles dont le programme
// témoin n'est pas installé (TryExec) et ce qui n'est pas une application sont écartés de la liste ; un chemin ou
// un identifiant désigne son entrée sans ces deux derniers tris. Le titre est « Name[langue] », le nom affiché
// « Name », l'identifiant celui de l'entrée (« org.gnome.Calculator.desktop », sous-dossiers joints par « - »).
class CatalogueXdg final : public CatalogueApplications
{
public:
    // Les dossiers de données, du plus prioritaire au moins prioritaire ; les noms du bureau en cours, séparés par
    // « : » comme dans XDG_CURRENT_DESKTOP (vide pour aucun).
    explicit CatalogueXdg(QStringList dossiersDonnees = dossiersParDefaut(),
                          QString bureaux = qEnvironmentVariable("XDG_CURRENT_DESKTOP"));

    // $XDG_DATA_HOME (~/.local/share par défaut) puis $XDG_DATA_DIRS (/usr/local/share et /usr/share par
    // défaut) ; un chemin relatif est ignoré, un doublon n'est gardé qu'une fois.
    static QStringList dossiersParDefaut();

    QList<Application> lister(const QString &codeLangue) const override;
    std::optional<QString> identifiant(const QString &chemin) const override;
    std::optional<QString> chemin(const QString &identifiant) const override;
    // « X-AppImage-Version » de l'entrée, sinon la dernière version (« release ») des métadonnées AppStream que son
    // paquet pose à côté (« metainfo/<id>.metainfo.xml » ou « .appdata.xml » du même dossier de données, ou de
    // celui des fichiers d'un Flatpak dont l'entrée est exportée).
    std::optional<QString> version(const QString &identifiant) const override;
    // La première version de la liste « releases » d'un fichier AppStream ; rien sans version lisible.
    static std::optional<QString> versionAppStream(QByteArrayView contenu);

    // Les clés du groupe « Desktop Entry » d'une entrée, valeurs déséchappées ; rien quand le contenu n'est
    // pas une entrée de bureau.
    static std::optional<QHash<QString, QString>> lireEntree(QByteArrayView contenu);
    // Les clés de l'entrée de bureau de ce fichier (1 Mio au plus) ; sinon la raison, pour le journal.
    static std::variant<QHash<QString, QString>, QString> lireFichierEntree(const QString &chemin);

    // L'entrée est pour l'un de ces bureaux (« : » entre eux) : le premier que nomme OnlyShowIn ou NotShowIn
    // décide ; sans lui, une entrée qui dit OnlyShowIn n'est pour aucun autre.
    static bool pourCesBureaux(const QHash<QString, QString> &cles, QStringView bureaux);
    // Le programme que nomme un mot d'entrée (TryExec, le premier mot d'Exec) : un chemin absolu vers un fichier
    // exécutable, ou un nom sans « / » trouvé dans le chemin de recherche (PATH) ; son chemin, ou rien.
    static std::optional<QString> programme(const QString &mot);

private:
    QStringList dossiers_;
    QString bureaux_;
};

} // namespace plateforme
