/*
 * Shortens a file's folder path for display, writing the home directory as a tilde.
 */
#include "Corvane/LigneResultat.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString LigneResultat::dossierAbrege(const Adresse &fichier, const QString &maison)
{
    const QString chemin = fichier.cheminFichier();
    const qsizetype barre = chemin.lastIndexOf(u'/');
    if (barre < 0)
        return QString();
    // A file directly under the root has its last slash at index 0, where left(0) would give an
    // empty string instead of "/".
    const QString dossier = barre == 0 ? u"/"_s : chemin.left(barre);
    if (maison.isEmpty())
        return dossier;

    // « /home/bobby » n'est pas sous « /home/bob » : le préfixe doit s'arrêter à une barre.
    const QString propre = QDir::cleanPath(maison);
    if (dossier == propre)
        return u"~"_s;
    // With home "/home/bob", the folder "/home/bob/a/b" becomes "~/a/b".
    const QString prefixe = propre.endsWith(u'/') ? propre : propre + u'/';
    if (dossier.startsWith(prefixe))
        return u"~/"_s + dossier.mid(prefixe.size());
    return dossier;
}

} // namespace corvane
