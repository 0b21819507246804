#pragma once

#include "CorvaneCore/Fondations/Adresse.h"

namespace plateforme {

// Montre un fichier ou un dossier dans le gestionnaire de fichiers du bureau, l'élément désigné.
class MontreurFichiers
{
public:
    virtual ~MontreurFichiers() = default;
    // Sans réponse : un gestionnaire qui ne sait pas désigner l'élément ouvre au moins son dossier.
    virtual void montrer(const corvane::Adresse &element) = 0;
};

} // namespace plateforme
