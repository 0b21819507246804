/*
 * Checks how file reads and their failures are reduced to the three values of ErreurLecture.
 * LecteurFichiers::lire is run on real files, a folder and a named pipe. The classification is
 * then tested alone, first from errno codes, then from exceptions, including nested ones, where
 * the outermost error that says something wins.
 */
#include "CorvaneCore/Lecture/Lecture.h"

#include "commun/TubeNomme.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// The limit is inclusive: the content is 16 × 10,000 = 160,000 bytes, accepted with a limit of
// 160,000 and refused with 159,999. An empty file passes even with a limit of 0.
TEST(LecteurFichiers, UnFichierOrdinaireSeLitEnEntierJusquALaBorne)
{
    const QTemporaryDir dossier;
    const auto chemin = [&](const QString &nom) { return dossier.filePath(nom); };
    const QByteArray contenu = QByteArray("0123456789abcdef").repeated(10'000);
    Fichiers::ecrireAtomique(chemin(u"ordinaire"_s), contenu);
    Fichiers::ecrireAtomique(chemin(u"vide"_s), QByteArray());
    ASSERT_TRUE(QDir().mkpath(chemin(u"dossier"_s)));

    struct Cas
    {
        const char *nom;
        QString fichier;
        qint64 tailleMax;
        Lecture<QByteArray> attendue;
    };
    const Cas cas[] = {
        {"ordinaire", u"ordinaire"_s, contenu.size(), contenu},
        {"vide", u"vide"_s, 0, QByteArray()},
        {"un octet de trop", u"ordinaire"_s, contenu.size() - 1, ErreurLecture::illisible},
        {"absent", u"nulle-part"_s, 100, ErreurLecture::absent},
        {"parent qui est un fichier", u"ordinaire/dedans"_s, 100, ErreurLecture::absent},
        {"un dossier", u"dossier"_s, 100, ErreurLecture::illisible},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(LecteurFichiers::lire(chemin(c.fichier), c.tailleMax), c.attendue) << c.nom;
}

// Ouvert en bloquant, un tube nommé attendrait un écrivain qui ne vient jamais.
TEST(LecteurFichiers, UnTubeNommeEstIllisibleSansBloquer)
{
    const QTemporaryDir dossier;
    const QString tube = dossier.filePath(u"tube"_s);
    ASSERT_TRUE(essais::creerTube(tube));
    // Starts as a successful empty read, so the final comparison fails if the call never assigns
    // its result.
    Lecture<QByteArray> lue = QByteArray();
    EXPECT_TRUE(essais::finitSansBloquer({tube}, [&] { lue = LecteurFichiers::lire(tube); }));
    EXPECT_EQ(lue, Lecture<QByteArray>(ErreurLecture::illisible));
}

// A code that is neither an absence nor a refusal falls back to illisible, including 0, which is
// no error at all.
TEST(ErreursLecture, ClasseLesCodesDesOperationsDeFichier)
{
    const std::pair<int, ErreurLecture> cas[] = {
        {ENOENT, ErreurLecture::absent},      {ENOTDIR, ErreurLecture::absent}, {EPERM, ErreurLecture::accesRefuse},
        {EACCES, ErreurLecture::accesRefuse}, {EIO, ErreurLecture::illisible},  {EISDIR, ErreurLecture::illisible},
        {ENOSPC, ErreurLecture::illisible},   {0, ErreurLecture::illisible},
    };
    for (const auto &[code, attendue] : cas)
        EXPECT_EQ(ErreursLecture::depuisCode(code), attendue) << code;
}

// Une erreur qui n'est ni une absence ni un refus est classée par celle qu'elle enveloppe.
TEST(ErreursLecture, ClasseLesExceptionsEtCeQuEllesEnveloppent)
{
    // Runs a function that throws and classifies what it throws. Catching by reference keeps the
    // dynamic type and the nested exception, both of which a copy to std::exception would lose.
    const auto classer = [](auto lancer) {
        try {
            lancer();
        } catch (const std::exception &erreur) {
            return ErreursLecture::depuis(erreur);
        }
        // Reached only when nothing was thrown.
        return ErreurLecture::absent;
    };
    const auto fichier = [](int code) { return ErreurFichier(code, u"/x"_s, u"échec"_s); };
    EXPECT_EQ(classer([&] { throw fichier(EACCES); }), ErreurLecture::accesRefuse);
    EXPECT_EQ(classer([&] { throw fichier(ENOENT); }), ErreurLecture::absent);
    EXPECT_EQ(classer([&] { throw fichier(EIO); }), ErreurLecture::illisible);
    EXPECT_EQ(classer([] { throw std::system_error(std::make_error_code(std::errc::permission_denied)); }),
              ErreurLecture::accesRefuse);
    EXPECT_EQ(classer([] {
                  throw std::filesystem::filesystem_error("copie",
                                                          std::make_error_code(std::errc::no_such_file_or_directory));
              }),
              ErreurLecture::absent);
    EXPECT_EQ(classer([] { throw std::runtime_error("autre"); }), ErreurLecture::illisible);

    // Enveloppée : l'erreur du dessous décide quand celle du dessus ne dit rien.
    const auto enveloppee = [&](int dessus, int dessous) {
        // Builds a two-level error: dessous is thrown first, then throw_with_nested, called inside
        // the catch, attaches it to dessus.
        return classer([&] {
            try {
                throw fichier(dessous);
            } catch (...) {
                std::throw_with_nested(fichier(dessus));
            }
        });
    };
    EXPECT_EQ(enveloppee(EIO, EACCES), ErreurLecture::accesRefuse);
    EXPECT_EQ(enveloppee(EIO, ENOENT), ErreurLecture::absent);
    // The outer ENOENT already means something, so the refusal beneath it is not consulted.
    EXPECT_EQ(enveloppee(ENOENT, EACCES), ErreurLecture::absent);
    EXPECT_EQ(enveloppee(EIO, EIO), ErreurLecture::illisible);
    EXPECT_EQ(classer([] {
                  try {
                      // An int does not derive from std::exception, so the nested part offers
                      // nothing to classify and the result stays illisible.
                      throw 42;
                  } catch (...) {
                      std::throw_with_nested(std::runtime_error("dessus"));
                  }
              }),
              ErreurLecture::illisible);
}

} // namespace
