#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace corvane {

// Un dossier temporaire d'une étape de vérification : « pimlet-essai-fenetres- » ou « pimlet-essai-textes- »
// suivi d'un UUID neuf, dans un dossier que l'utilisateur est seul à pouvoir ouvrir, jamais à un chemin
// prévisible et partagé. Créé à la construction, retiré à la destruction, quelle que soit l'issue de
// l'étape ; un retrait manqué est passé sous silence. Fil principal.
class DossierEssai
{
public:
    static constexpr QStringView prefixeFenetres = u"pimlet-essai-fenetres-";
    static constexpr QStringView prefixeTextes = u"pimlet-essai-textes-";

    // Le dossier privé où vivent les dossiers d'essai : $XDG_RUNTIME_DIR quand il est à nous seuls, sinon
    // « pimlet-<uid> » du dossier temporaire, créé en 0700 au besoin ; rien quand ce dossier existe sans être
    // à nous seuls.
    static std::optional<QString> base();
    // `base()`, ou à défaut le cache de l'utilisateur : là où les magasins d'essai se posent quand la vérification
    // ne leur donne pas de dossier.
    static QString baseOuCache();

    // Lève ErreurFichier quand aucun dossier privé n'est sûr ou que la création échoue.
    explicit DossierEssai(QStringView prefixe);
    ~DossierEssai();
    DossierEssai(const DossierEssai &) = delete;
    DossierEssai &operator=(const DossierEssai &) = delete;

    const QString &chemin() const { return chemin_; }

    // Retire les dossiers d'essai encore vivants : une étape laissée en suspens quand le programme quitte.
    static void retirerRestants();

private:
    QString chemin_;
};

} // namespace corvane
