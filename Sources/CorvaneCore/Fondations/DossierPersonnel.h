#pragma once

#include <QDir>
#include <QString>

namespace corvane {

// Le dossier personnel qu'un en-tête donne par défaut à l'appelant qui n'en dit pas d'autre. C'est la seule lecture
// du dossier personnel permise hors de ce qui choisit les dossiers, et seulement en valeur par défaut
// (scripts/verifier-couches).
inline QString dossierPersonnelParDefaut()
{
    return QDir::homePath();
}

} // namespace corvane
