// Les entrées de bureau et le découpage de leur ligne Exec : aucune entrée ne plante, et un lancement
// préparé a toujours un programme à lancer.
#include "Plateforme/Linux/CatalogueXdg.h"
#include "Plateforme/Linux/EspaceTravailLinux.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>
#include <variant>

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const auto cles = plateforme::CatalogueXdg::lireEntree(
        QByteArrayView(reinterpret_cast<const char *>(donnees), qsizetype(taille)));
    if (!cles)
        return 0;
    const auto preparation =
        plateforme::EspaceTravailLinux::preparerEntree(*cles, u"/usr/share/applications/essai.desktop"_s);
    if (const auto *lancement = std::get_if<plateforme::EspaceTravailLinux::Lancement>(&preparation)) {
        if (lancement->programme.isEmpty())
            std::abort();
    }
    return 0;
}
