/*
 * Hashes file and command candidates over the same fields their equality compares, so equal values
 * get equal hashes.
 */
#include "CorvaneCore/Classement/Candidats.h"

namespace corvane {

size_t qHash(const ElementFichier &fichier, size_t graine)
{
    // Hashing presence separately lets an absent content type differ from an empty one.
    return qHashMulti(graine, fichier.url, fichier.nom, fichier.typeContenu.has_value(),
                      fichier.typeContenu.value_or(QString()), fichier.dernierUsage.has_value(),
                      fichier.dernierUsage.value_or(QDateTime()));
}

size_t qHash(const ElementCommande &commande, size_t graine)
{
    return qHashMulti(graine, commande.identifiant, commande.titre, commande.sousTitre, commande.symbole,
                      commande.noms);
}

} // namespace corvane
