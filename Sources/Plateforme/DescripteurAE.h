#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace plateforme {

// Une valeur échangée avec un script : ses paramètres et sa réponse. Seuls les genres dont le
// programme se sert existent ici.
class DescripteurAE
{
public:
    enum class Genre
    {
        valeurManquante, // « missing value »
        texte,
        entier,
        liste,
    };

    // Une valeur manquante.
    DescripteurAE() = default;

    static DescripteurAE texte(QString texte);
    static DescripteurAE entier(qint32 valeur);
    static DescripteurAE liste(const QList<DescripteurAE> &elements = {});

    Genre genre() const { return genre_; }
    bool estListe() const { return genre_ == Genre::liste; }

    // Le nombre d'éléments d'une liste ; 0 pour toute autre valeur.
    qsizetype nombreElements() const;
    // L'élément à cet indice, le premier à 1 ; rien hors des bornes ou hors d'une liste.
    std::optional<DescripteurAE> element(qsizetype indice) const;

    // La valeur changée en texte : le texte, ou l'entier en décimal. Rien pour une liste ou une
    // valeur manquante, qui ne se changent pas en texte.
    std::optional<QString> valeurTexte() const;

    bool operator==(const DescripteurAE &) const = default;

private:
    Genre genre_ = Genre::valeurManquante;
    QString texte_;
    qint32 entier_ = 0;
    std::vector<DescripteurAE> elements_;
};

} // namespace plateforme
