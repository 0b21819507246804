#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

// Une fenêtre de navigateur telle que ses scripts la lisent. Jamais enregistrée.
struct FenetreOnglets
{
    // Le mode de la fenêtre, pour un navigateur qui en donne un.
    std::optional<QString> mode;
    // Une adresse et un titre par onglet, dans l'ordre des onglets.
    QStringList adresses;
    QStringList titres;

    bool operator==(const FenetreOnglets &) const = default;
};

} // namespace corvane
