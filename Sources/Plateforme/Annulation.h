#pragma once

#include <QtGlobal>

#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace plateforme {

// Lancée au réveil d'une attente dont le jeton a été annulé : le code qui suit l'attente ne s'exécute pas.
class TacheAnnulee : public std::exception
{
public:
    const char *what() const noexcept override;
};

// Jeton d'annulation : une poignée sur un état partagé, que l'on copie vers ceux qui attendent.
// Un jeton construit par défaut est un jeton à part entière, annulé seulement par l'une de ses copies.
// Comme tout l'état, il vit sur le fil principal.
class Annulation
{
public:
    using IdRappel = quint64;

    Annulation();

    // Appelle une fois chaque rappel inscrit ; les annulations suivantes ne font rien.
    void annuler();
    bool estAnnulee() const;

    // Un rappel inscrit sur un jeton déjà annulé part aussitôt, et l'identifiant rendu vaut 0.
    IdRappel surAnnulation(std::function<void()> rappel);
    // Identifiant inconnu, déjà appelé ou 0 : sans effet.
    void retirerRappel(IdRappel id);

private:
    struct Etat
    {
        bool annulee = false;
        IdRappel prochainId = 1;
        std::map<IdRappel, std::function<void()>> rappels;
    };
    std::shared_ptr<Etat> etat_;
};

} // namespace plateforme
