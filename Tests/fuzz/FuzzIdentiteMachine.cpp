// Les fichiers d'identifiant de machine quelconques (le premier, puis celui de secours, séparés par le premier
// NUL de l'entrée) par le vrai lecteur : jamais de plantage ; rien, ou 32 chiffres hexadécimaux en minuscules
// tirés du premier fichier qui en tient un.
#include "EssaiFichier.h"
#include "Verifier.h"

#include "Plateforme/Linux/IdentiteMachineLinux.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace plateforme;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 16 * 1024)
        return 0;
    const auto *nul = static_cast<const uint8_t *>(std::memchr(donnees, 0, taille));
    const size_t premier = nul ? size_t(nul - donnees) : taille;
    const size_t secours = nul ? taille - premier - 1 : 0;
    const QString a = essais::poserFichier(u"machine-id"_s, donnees, premier);
    const QString b = essais::poserFichier(u"dbus-machine-id"_s, nul ? nul + 1 : donnees, secours);

    const std::optional<QString> materiel = IdentiteMachineLinux({a, b}).materiel();
    const std::optional<QString> seulA = IdentiteMachineLinux({a}).materiel();
    const std::optional<QString> seulB = IdentiteMachineLinux({b}).materiel();
    // Le premier qui en tient un l'emporte.
    verifier(materiel == (seulA ? seulA : seulB));
    if (!materiel)
        return 0;
    static const QRegularExpression forme(u"^[0-9a-f]{32}$"_s);
    verifier(forme.match(*materiel).hasMatch());
    const QByteArray source = seulA ? QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(premier))
                                    : QByteArray(reinterpret_cast<const char *>(nul + 1), qsizetype(secours));
    verifier(source.toLower().contains(materiel->toLatin1()));
    return 0;
}
