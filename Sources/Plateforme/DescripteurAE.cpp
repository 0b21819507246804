/*
 * Builds values tagged with their kind and reads them back. Each factory sets the tag and the one
 * field that goes with it; the other fields keep their defaults, so the defaulted equality never
 * compares leftovers.
 */
#include "Plateforme/DescripteurAE.h"

namespace plateforme {

DescripteurAE DescripteurAE::texte(QString texte)
{
    DescripteurAE descripteur;
    descripteur.genre_ = Genre::texte;
    descripteur.texte_ = std::move(texte);
    return descripteur;
}

DescripteurAE DescripteurAE::entier(qint32 valeur)
{
    DescripteurAE descripteur;
    descripteur.genre_ = Genre::entier;
    descripteur.entier_ = valeur;
    return descripteur;
}

DescripteurAE DescripteurAE::liste(const QList<DescripteurAE> &elements)
{
    DescripteurAE descripteur;
    descripteur.genre_ = Genre::liste;
    descripteur.elements_.assign(elements.begin(), elements.end());
    return descripteur;
}

qsizetype DescripteurAE::nombreElements() const
{
    return static_cast<qsizetype>(elements_.size());
}

std::optional<DescripteurAE> DescripteurAE::element(qsizetype indice) const
{
    // Indices start at 1: with three elements, 1 to 3 reach slots 0 to 2, while 0 and 4 give
    // nothing. Other kinds hold no elements, so any index fails here.
    if (indice < 1 || indice > nombreElements())
        return std::nullopt;
    return elements_[static_cast<std::size_t>(indice - 1)];
}

std::optional<QString> DescripteurAE::valeurTexte() const
{
    switch (genre_) {
    case Genre::texte:
        return texte_;
    case Genre::entier:
        return QString::number(entier_);
    case Genre::valeurManquante:
    case Genre::liste:
        break;
    }
    return std::nullopt;
}

} // namespace plateforme
