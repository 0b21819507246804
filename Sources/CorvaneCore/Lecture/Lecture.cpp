/*
 * Turns file-reading failures into three outcomes and reads bounded files without letting an
 * exception out of `lire`. An errno goes through `classer`, which leaves the codes it doesn't
 * decide empty. `depuisCode` turns that empty answer into `illisible` at once, while `depuis`
 * first looks at the nested exception. The path overload of `lire` opens the file and hands the
 * result to the overload that checks and copies it.
 */
#include "CorvaneCore/Lecture/Lecture.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace corvane {

namespace ErreursLecture {

namespace {

std::optional<ErreurLecture> classer(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return ErreurLecture::absent;
    case EPERM:
    case EACCES:
        return ErreurLecture::accesRefuse;
    default:
        return std::nullopt;
    }
}

std::optional<ErreurLecture> classerException(const std::exception &erreur)
{
    if (const auto *fichier = dynamic_cast<const ErreurFichier *>(&erreur))
        return classer(fichier->code);
    if (const auto *systeme = dynamic_cast<const std::system_error *>(&erreur)) {
        // A code value can be compared with errno constants only in these two categories; in
        // another one, the same number may mean something else.
        const std::error_category &categorie = systeme->code().category();
        if (categorie == std::generic_category() || categorie == std::system_category())
            return classer(systeme->code().value());
    }
    return std::nullopt;
}

} // namespace

ErreurLecture depuisCode(int code)
{
    return classer(code).value_or(ErreurLecture::illisible);
}

ErreurLecture depuis(const std::exception &erreur)
{
    if (const std::optional<ErreurLecture> cas = classerException(erreur))
        return *cas;
    // An EIO wrapping an ENOENT gives no answer above, so the nested error is examined and the
    // result is `absent`. The null test matters because `rethrow_nested` calls std::terminate when
    // nothing is held.
    const auto *enveloppe = dynamic_cast<const std::nested_exception *>(&erreur);
    if (!enveloppe || !enveloppe->nested_ptr())
        return ErreurLecture::illisible;
    try {
        enveloppe->rethrow_nested();
    } catch (const std::exception &dessous) {
        return depuis(dessous);
    } catch (...) {
    }
    return ErreurLecture::illisible;
}

} // namespace ErreursLecture

namespace LecteurFichiers {

Lecture<QByteArray> lire(const QString &chemin, qint64 tailleMax)
{
    try {
        return lire(ouvrir(chemin), tailleMax);
    } catch (...) {
        // La mémoire qui manque.
        return ErreurLecture::illisible;
    }
}

Lecture<QByteArray> lire(const Ouverture &ouverture, qint64 tailleMax)
{
    if (ouverture.code != 0)
        return ErreursLecture::depuisCode(ouverture.code);
    // This refuses an oversized file before allocating; the bound is passed again below because
    // the size can change after opening.
    if (ouverture.taille > tailleMax)
        return ErreurLecture::illisible;
    try {
        QByteArray octets;
        // EFBIG, quand le fichier a grandi au-delà de la borne, le rend illisible.
        if (const int code = Fichiers::lireJusquAuBout(ouverture.descripteur.fd(), octets, tailleMax))
            return ErreursLecture::depuisCode(code);
        return octets;
    } catch (...) {
        return ErreurLecture::illisible;
    }
}

} // namespace LecteurFichiers
} // namespace corvane
