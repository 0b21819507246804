// Réduction d'une page de notes quelconque : jamais de plantage, et des points conformes.
#include "CorvaneCore/MisesAJour/NotesDeVersion.h"
#include "Verifier.h"

#include <cstdint>
#include <cstdlib>

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    if (taille > 65536)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const QStringList points = NotesDeVersion::points(html);
    verifier(points.size() <= NotesDeVersion::pointsMax);
    for (const QString &point : points) {
        // Jamais vide, sans blanc aux bouts ni deux de suite, sans NUL.
        verifier(!point.isEmpty());
        verifier(point == point.simplified());
        verifier(!point.contains(QChar(u'\0')));
    }
    // Le même texte pris pour une version ne donne que des adresses du web, qui se relisent.
    const Adresse base = *Adresse::analyser(u"https://maj.exemple.fr/flux.xml");
    for (const Adresse &adresse : NotesDeVersion::adresses(html, LangueInterface::de, base)) {
        verifier(NotesDeVersion::estAdresseWeb(adresse));
        verifier(Adresse::analyser(adresse.texte()) == adresse);
    }
    return 0;
}
