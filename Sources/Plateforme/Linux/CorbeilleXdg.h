#pragma once

#include "Plateforme/Corbeille.h"
#include "Plateforme/EspaceTravail.h"

#include <QString>

namespace plateforme {

// La corbeille du bureau (« ~/.local/share/Trash ») : les éléments jetés dans « files », leur fiche dans « info ».
class CorbeilleXdg final : public Corbeille
{
public:
    // `racine` : le dossier de la corbeille. L'espace de travail doit survivre au port.
    CorbeilleXdg(QString racine, EspaceTravail &espace);

    // « ~/.local/share/Trash » de l'utilisateur.
    static QString racineParDefaut();

    // Le contenu des deux dossiers ; un lien symbolique est retiré, jamais suivi.
    [[nodiscard]] bool vider() override;
    // Ouvre « files », créé au besoin, dans ce qui ouvre les dossiers.
    [[nodiscard]] bool afficher() override;

private:
    QString racine_;
    EspaceTravail &espace_;
};

} // namespace plateforme
