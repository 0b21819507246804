// Le flux des versions quelconque : jamais de plantage ; chaque version lue ou comptée laissée de côté ; des
// versions sur une ligne, des adresses absolues, une empreinte vide ou de 64 chiffres hexadécimaux ; la plus
// récente n'est jamais dépassée.
#include "Verifier.h"

#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Plateforme/Linux/FluxMisesAJour.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

bool surUneLigne(const QString &texte)
{
    return !texte.isEmpty() && std::none_of(texte.begin(), texte.end(), [](QChar c) { return c.unicode() < 0x20; });
}

bool absolue(const std::optional<QUrl> &adresse)
{
    return !adresse || (adresse->isValid() && !adresse->isRelative());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray texte(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const QUrl adresseFlux(u"https://maj.exemple.fr/pimlet/flux.json"_s);
    const std::optional<FluxMisesAJour::Lecture> lecture = FluxMisesAJour::lire(texte, adresseFlux);
    if (!lecture)
        return 0;
    const QJsonArray versions = QJsonDocument::fromJson(texte).object().value(u"versions"_s).toArray();
    verifier(lecture->ignorees >= 0 && lecture->entrees.size() + lecture->ignorees == versions.size());
    for (const EntreeFlux &e : lecture->entrees) {
        verifier(surUneLigne(e.version.versionAffichee) && surUneLigne(e.version.versionCompilation));
        verifier(e.version.infoSeulement || e.archive.has_value());
        verifier(absolue(e.archive) && absolue(e.version.pageInfo) && absolue(e.version.adresseNotes));
        verifier(e.empreinte.isEmpty() || QByteArray::fromHex(e.empreinte).toHex() == e.empreinte);
        verifier(e.empreinte.isEmpty() || e.empreinte.size() == 64);
    }
    const std::optional<EntreeFlux> plusRecente = FluxMisesAJour::plusRecente(lecture->entrees);
    verifier(plusRecente.has_value() == !lecture->entrees.isEmpty());
    for (const EntreeFlux &e : lecture->entrees)
        verifier(!corvane::VersionsPimlet::estPlusAncienne(plusRecente->version.versionCompilation,
                                                           e.version.versionCompilation));
    return 0;
}
