// Calculette : aucune saisie ne doit planter, et une valeur rendue est toujours finie.
#include "CorvaneCore/Classement/Calcul.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace Qt::StringLiterals;
using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    // Les huit premiers octets donnent aussi un nombre quelconque (NaN et infinis compris) à imprimer.
    if (taille >= sizeof(double)) {
        double brut = 0;
        std::memcpy(&brut, donnees, sizeof brut);
        const QString imprime = Calcul::formater(brut, u"."_s);
        if (std::isfinite(brut) && (imprime.isEmpty() || imprime.contains(u',')))
            std::abort();
    }

    const QString saisie = QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    for (const QString &separateur : {u"."_s, u","_s}) {
        const auto valeur = Calcul::evaluer(saisie, separateur);
        if (valeur) {
            if (!std::isfinite(*valeur))
                std::abort();
            const QString texte = Calcul::formater(*valeur, separateur);
            // Le seul séparateur possible est celui qu'on a donné.
            if (separateur == u"."_s && texte.contains(u','))
                std::abort();
        }
        (void)Calcul::decouper(saisie, separateur == u"."_s);
    }
    (void)Calcul::estEvident(saisie);
    (void)Calcul::sansSeparateurDesMilliers(saisie);
    return 0;
}
