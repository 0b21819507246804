#include "Corvane/Socle/DossierAbrege.h"

#include "CorvaneCore/Raccourcis/SynchroRaccourcis.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString dossierAbrege(const Adresse &fichier, const QString &maison)
{
    const QString chemin = fichier.cheminFichier();
    const qsizetype barre = chemin.lastIndexOf(u'/');
    if (barre < 0)
        return QString();
    const QString dossier = barre == 0 ? u"/"_s : chemin.left(barre);
    if (maison.isEmpty())
        return dossier;

    // « /home/bobby » n'est pas sous « /home/bob » : la règle des chemins partagés s'arrête à une barre.
    return SynchroRaccourcis::cheminPartage(dossier, QDir::cleanPath(maison));
}

} // namespace corvane
