#pragma once

#include "Plateforme/CatalogueApplications.h"

#include <QHash>
#include <QStringList>

#include <variant>

namespace plateforme {

// Les entrées de bureau XDG (« applications/ » de chaque dossier de données) : une application par
// identifiant d'entrée, la première trouvée dans l'ordre des dossiers ; celles qui se cachent (NoDisplay,
// Hidden) et ce qui n'est pas une application sont écartés. Le titre est « Name[langue] », le nom affiché
// « Name », l'identifiant celui de l'entrée (« org.gnome.Calculator.desktop », sous-dossiers joints par « - »).
class CatalogueXdg final : public CatalogueApplications
{
public:
    // Les dossiers de données, du plus prioritaire au moins prioritaire.
    explicit CatalogueXdg(QStringList dossiersDonnees = dossiersParDefaut());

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

private:
    QStringList dossiers_;
};

} // namespace plateforme
