#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace plateforme {

// Un volume monté, avec ce qu'il faut pour décider s'il s'éjecte.
struct VolumeMonte
{
    // Le point de montage.
    QString chemin;
    // Son nom (l'étiquette du système de fichiers), vide quand il n'en a pas.
    QString nom;
    bool ejectable = false;
    bool amovible = false;
    bool racine = false;

    bool operator==(const VolumeMonte &) const = default;
};

// Les volumes montés et leur éjection. Fil principal.
class Disques
{
public:
    virtual ~Disques() = default;

    // Les volumes visibles, lus maintenant, dans l'ordre du système ; rien quand la table des montages
    // ne se lit pas.
    virtual std::optional<QList<VolumeMonte>> lister() const = 0;
    // Démonte le volume monté à ce chemin et éjecte son support ; faux quand le système refuse.
    [[nodiscard]] virtual bool ejecter(const QString &chemin) = 0;
};

} // namespace plateforme
