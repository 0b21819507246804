// Nettoyage des textes venus d'ailleurs : quel que soit le texte, il n'en sort ni contrôle (hormis tabulation
// et saut de ligne), ni échappement, ni forçage ou isolat de direction, ni substitut isolé ; un second
// nettoyage ne change rien, et la ligne d'un texte de serveur reste bornée.
#include "CorvaneCore/Fondations/Texte.h"
#include "Verifier.h"

#include <QString>

#include <cstdint>
#include <cstring>

using namespace corvane;

namespace {

bool montrable(QStringView texte)
{
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const char16_t u = texte[i].unicode();
        if (u != u'\t' && u != u'\n' && (u < 0x20 || (u >= 0x7F && u <= 0x9F)))
            return false;
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            return false;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= texte.size() || !texte[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(u)) {
            return false;
        }
    }
    return true;
}

void essayer(const QString &texte)
{
    const QString propre = Texte::nettoyer(texte);
    verifier(montrable(propre));
    verifier(propre.size() <= texte.size());
    verifier(Texte::nettoyer(propre) == propre);

    const QString ligne = Texte::texteServeur(texte);
    verifier(montrable(ligne));
    verifier(!ligne.contains(u'\n') && !ligne.contains(u'\t'));
    verifier(Texte::longueur(ligne) <= Texte::longueurMaxServeur);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const auto *octets = reinterpret_cast<const char *>(donnees);
    // Lu en UTF-8, puis en UTF-16 brut : ce dernier seul peut porter des substituts isolés.
    essayer(QString::fromUtf8(octets, static_cast<qsizetype>(taille)));
    QString brut(static_cast<qsizetype>(taille / 2), Qt::Uninitialized);
    std::memcpy(brut.data(), donnees, taille / 2 * sizeof(char16_t));
    essayer(brut);
    return 0;
}
