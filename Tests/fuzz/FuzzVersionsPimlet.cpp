// Lecture et comparaison de numéros de version quelconques : jamais de plantage, un ordre cohérent.
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Verifier.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    if (taille > 4096)
        return 0;
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    // Deux versions : avant et après le premier « | ».
    const qsizetype barre = texte.indexOf(u'|');
    const QString a = barre < 0 ? texte : texte.left(barre);
    const QString b = barre < 0 ? QString() : texte.mid(barre + 1);

    const QList<qint64> nombres = VersionsPimlet::nombres(a);
    verifier(!nombres.isEmpty());
    for (const qint64 n : nombres)
        verifier(n >= 0);

    verifier(VersionsPimlet::comparer(a, a) == std::strong_ordering::equal);
    verifier((VersionsPimlet::comparer(a, b) < 0) == (VersionsPimlet::comparer(b, a) > 0));
    verifier(!(VersionsPimlet::estPlusAncienne(a, b) && VersionsPimlet::estPlusAncienne(b, a)));

    // La suivante se relit, et n'est jamais plus ancienne.
    const QString suivante = VersionsPimlet::suivante(a);
    verifier(VersionsPimlet::nombres(suivante).size() >= 3);
    verifier(VersionsPimlet::comparer(suivante, a) != std::strong_ordering::less);
    verifier(VersionsPimlet::suivante(suivante) != suivante ||
             VersionsPimlet::nombres(suivante).last() == std::numeric_limits<qint64>::max());
    return 0;
}
