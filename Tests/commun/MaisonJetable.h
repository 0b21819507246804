#pragma once

#include "commun/VariableDetournee.h"

#include <QTemporaryDir>

// Les dossiers de l'utilisateur pris dans un dossier jetable le temps de l'essai : l'index de la maison et les
// préférences n'y touchent rien de vrai.
class MaisonJetable
{
public:
    QTemporaryDir dossier;

private:
    // Après le dossier, qu'elles désignent : elles sont rendues avant qu'il ne disparaisse.
    VariableDetournee maison_{"HOME", dossier.filePath(QStringLiteral("HOME"))};
    VariableDetournee configuration_{"XDG_CONFIG_HOME", dossier.filePath(QStringLiteral("XDG_CONFIG_HOME"))};
    VariableDetournee donnees_{"XDG_DATA_HOME", dossier.filePath(QStringLiteral("XDG_DATA_HOME"))};
    VariableDetournee cache_{"XDG_CACHE_HOME", dossier.filePath(QStringLiteral("XDG_CACHE_HOME"))};
};
