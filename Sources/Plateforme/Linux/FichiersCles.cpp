/*
 * Splits key-file text into trimmed lines, each classed as group header, key with value, or
 * neither, without copying any text.
 */
#include "Plateforme/Linux/FichiersCles.h"

namespace plateforme::FichiersCles {

QList<Ligne> lignes(QStringView texte)
{
    QList<Ligne> resultat;
    for (QStringView ligne : texte.split(u'\n')) {
        ligne = ligne.trimmed();
        if (ligne.isEmpty() || ligne.startsWith(u'#'))
            continue;
        Ligne lue;
        if (ligne.startsWith(u'[')) {
            lue.groupe = ligne.size() >= 2 && ligne.endsWith(u']') ? ligne.sliced(1, ligne.size() - 2) : QStringView();
        } else if (const qsizetype egal = ligne.indexOf(u'='); egal > 0) {
            lue.cle = ligne.left(egal).trimmed();
            lue.valeur = ligne.mid(egal + 1).trimmed();
        }
        resultat.append(lue);
    }
    return resultat;
}

} // namespace plateforme::FichiersCles
