#pragma once

#include "Plateforme/PressePapiersSysteme.h"

namespace plateforme {

// Un presse-papiers en mémoire, avec son compte de changements, plusieurs éléments de données typées et
// des types promis dont le fournisseur est appelé à chaque lecture. Les autres applications y lisent
// et y écrivent par `lireCommeAutreAppli` et `ecrireCommeAutreAppli`.
class PressePapiersSimule final : public PressePapiersSysteme
{
public:
    // Des types listés dont les données ne se lisent pas.
    QStringList typesIllisibles;

    qint64 compteChangements() const override { return compte_; }
    QList<QStringList> typesDesElements() const override;
    std::optional<QByteArray> donnees(qsizetype element, const QString &type) const override;
    void poser(const QList<ElementAPoser> &elements) override;

    // Une autre application lit ce type dans le premier élément qui l'a (coller, par exemple).
    std::optional<QByteArray> lireCommeAutreAppli(const QString &type = typeTexte.toString());
    // Une autre application remplace le contenu (l'utilisateur copie).
    void ecrireCommeAutreAppli(const QList<ElementPresse> &elements);

    // Vrai quand ce type de cet élément est promis plutôt que posé.
    bool estPromis(qsizetype element, const QString &type) const;
    // Combien de fois un fournisseur a été appelé.
    int fournitures() const { return fournitures_; }

private:
    QList<ElementAPoser> elements_;
    qint64 compte_ = 0;
    mutable int fournitures_ = 0;
};

} // namespace plateforme
