// Le lecteur des enregistrements de connexion (utmp) : aucun fichier ne le fait planter, et il ne rend
// jamais plus de connexions que le fichier n'a d'enregistrements complets.
#include "EssaiFichier.h"
#include <utmpx.h>

#include "Plateforme/Linux/SessionXdg.h"

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QString fichier = essais::poserFichier(u"utmp"_s, donnees, taille);
    const plateforme::SessionXdg session({}, u"/usr/bin/pimlet"_s, fichier, essais::dossierFuzz().filePath(u"auto"_s));
    if (size_t(session.connexions().size()) > taille / sizeof(struct utmpx))
        std::abort();
    return 0;
}
