// La vérification des listes de propriétés, puis libplist sur ce qu'elle déclare sûr, comme le font
// leurs lecteurs : l'analyseur ne doit jamais épuiser la pile ni la mémoire sur une liste acceptée.
#include "CorvaneCore/Applis/FichiersChaines.h"
#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QByteArray>

#include <cstdint>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray contenu(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    // Les fichiers de noms traduits des applications : liste binaire, XML ou fichier de chaînes.
    (void)FichiersChaines::dictionnaire(contenu);
    if (!ListesProprietes::sure(contenu))
        return 0;
    plist_t racine = nullptr;
    plist_from_memory(contenu.constData(), uint32_t(contenu.size()), &racine);
    const ListesProprietes::Arbre arbre(racine);
    if (racine && plist_get_node_type(racine) == PLIST_DICT)
        (void)ListesProprietes::texte(racine, "current");
    return 0;
}
