/*
 * Holds the clipboard as a list of elements, each with promised types, an optional provider and
 * stored data. Reads by index go through `donnees`, which asks the provider for a promised type
 * and otherwise searches the stored data. Both ways of writing replace the whole list and raise
 * the change count by one, even when the new content is empty or identical.
 */
#include "Plateforme/Simule/PressePapiersSimule.h"

namespace plateforme {

QList<QStringList> PressePapiersSimule::typesDesElements() const
{
    QList<QStringList> types;
    for (const ElementAPoser &element : elements_) {
        QStringList lesTypes = element.typesPromis;
        for (const DonneeTypee &donnee : element.donnees)
            lesTypes.append(donnee.type);
        types.append(lesTypes);
    }
    return types;
}

std::optional<QByteArray> PressePapiersSimule::donnees(qsizetype element, const QString &type) const
{
    // An unreadable type is still listed by `typesDesElements`; only its data is withheld, and the
    // provider is not called.
    if (element < 0 || element >= elements_.size() || typesIllisibles.contains(type))
        return std::nullopt;
    const ElementAPoser &lu = elements_.at(element);
    if (lu.fournisseur && lu.typesPromis.contains(type)) {
        // Le fournisseur peut poser un autre contenu pendant l'appel : il vit jusqu'au retour.
        const std::shared_ptr<FournisseurDonnees> fournisseur = lu.fournisseur;
        // Counted before the call, so a provider that returns nothing still counts. Nothing is
        // cached: two reads of the same promised type add two.
        ++fournitures_;
        return fournisseur->fournir(type);
    }
    for (const DonneeTypee &donnee : lu.donnees) {
        if (donnee.type == type)
            return donnee.octets;
    }
    return std::nullopt;
}

void PressePapiersSimule::poser(const QList<ElementAPoser> &elements)
{
    elements_ = elements;
    ++compte_;
}

std::optional<QByteArray> PressePapiersSimule::lireCommeAutreAppli(const QString &type)
{
    for (qsizetype i = 0; i < elements_.size(); ++i) {
        // The first element listing the type decides the result, even if its data cannot be read;
        // later elements are not tried.
        if (typesDesElements().at(i).contains(type))
            return donnees(i, type);
    }
    return std::nullopt;
}

void PressePapiersSimule::ecrireCommeAutreAppli(const QList<ElementPresse> &elements)
{
    elements_.clear();
    // No promised types and no provider: what another application writes is plain data, for which
    // `estPromis` is false.
    for (const ElementPresse &element : elements)
        elements_.append(ElementAPoser{{}, nullptr, element});
    ++compte_;
}

bool PressePapiersSimule::estPromis(qsizetype element, const QString &type) const
{
    return element >= 0 && element < elements_.size() && elements_.at(element).fournisseur &&
           elements_.at(element).typesPromis.contains(type);
}

} // namespace plateforme
