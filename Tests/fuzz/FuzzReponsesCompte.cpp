// Réponses du serveur des comptes : aucun corps ne doit planter ni lever autre chose qu'une réponse inattendue.
#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Compte/ReponsesCompte.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace corvane;

namespace {

// Only the error equal to reponseInattendue(200) is tolerated. Another ErreurCompte aborts, and
// any other exception type escapes and stops the target.
template <typename Lecture>
void essayer(Lecture lecture)
{
    try {
        lecture();
    } catch (const ErreurCompte &erreur) {
        if (erreur != ErreurCompte::reponseInattendue(200))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray corps(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    // Each reader gets its own call, so a body rejected by one still reaches the next.
    essayer([&] {
        const PageCarnets page = ReponsesCompte::page(corps);
        if (page.ignores < 0)
            std::abort();
    });
    essayer([&] { (void)ReponsesCompte::appareils(corps); });
    essayer([&] { (void)ReponsesCompte::sessionOuverte(corps); });
    // Runs outside essayer, so no exception at all is tolerated. No date is a fine answer, an
    // invalid one is not.
    if (const auto date = DatesServeur::lire(QString::fromUtf8(corps)); date && !date->isValid())
        std::abort();
    return 0;
}
