#include "Corvane/Essai/ChoixModeEssai.h"

#include "Corvane/Essai/DossierEssai.h"
#include "Corvane/Essai/EssaiAlfred.h"
#include "Corvane/Essai/ModeEssai.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les interrupteurs des modes qui n'ont pas encore leur lecteur dans cette version.
constexpr std::array<const char16_t *, 2> modesAVenir{u"--essai-textes", u"--essai-synchro"};
constexpr std::array<const char16_t *, 4> interrupteursModeEssai{u"--essai", u"--importer-cle", u"--verifier-cle",
                                                                 u"--effacer-cle"};

bool porte(const QStringList &arguments, QStringView interrupteur)
{
    return arguments.indexOf(interrupteur, 1) >= 1;
}

} // namespace

bool estLigneEssai(const QStringList &arguments)
{
    const auto present = [&](const char16_t *interrupteur) { return porte(arguments, QStringView(interrupteur)); };
    return present(u"--essai-alfred") || std::any_of(modesAVenir.begin(), modesAVenir.end(), present) ||
           std::any_of(interrupteursModeEssai.begin(), interrupteursModeEssai.end(), present);
}

std::optional<QString> refusLigneEssai(const QStringList &arguments)
{
    if (!estLigneEssai(arguments) || EssaiAlfred::depuis(arguments) || ModeEssai::depuis(arguments))
        return std::nullopt;
    if (porte(arguments, u"--essai-alfred"))
        return u"pimlet : « --essai-alfred » attend un nom de scénario"_s;
    if (const std::optional<QString> motif = ModeEssai::refus(arguments))
        return u"pimlet : "_s + *motif;
    for (const char16_t *interrupteur : modesAVenir) {
        if (porte(arguments, QStringView(interrupteur)))
            return u"pimlet : le mode « "_s + QString::fromUtf16(interrupteur) +
                   u" » n'est pas disponible dans cette version"_s;
    }
    return u"pimlet : ligne de vérification refusée"_s;
}

std::optional<int> lancerModeEssai(Delegue &delegue, const QStringList &arguments)
{
    if (const std::optional<EssaiAlfred> essai = EssaiAlfred::depuis(arguments)) {
        essai->lancer(delegue);
        return QCoreApplication::exec();
    }
    if (const std::optional<ModeEssai> mode = ModeEssai::depuis(arguments)) {
        mode->lancer(delegue);
        const int code = QCoreApplication::exec();
        // Une étape encore en suspens quand le programme quitte ne laisse pas ses dossiers derrière elle.
        DossierEssai::retirerRestants();
        return code;
    }
    if (const std::optional<QString> refus = refusLigneEssai(arguments)) {
        std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
        return 2;
    }
    return std::nullopt;
}

} // namespace corvane
