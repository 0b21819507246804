#pragma once

#include "Plateforme/MontreurFichiers.h"

#include <QList>

namespace plateforme {

// Note chaque élément qu'on lui demande de montrer.
class MontreurFichiersSimule final : public MontreurFichiers
{
public:
    void montrer(const corvane::Adresse &element) override { montres.append(element); }

    QList<corvane::Adresse> montres;
};

} // namespace plateforme
