// Le flux des mises à jour, venu du réseau : jamais de plantage ; chaque version lue ou comptée laissée de côté ;
// des versions sur une ligne, des adresses absolues, une empreinte vide ou de 64 chiffres hexadécimaux ; la plus
// récente n'est jamais dépassée ; un bordereau qui se relit champ par champ, si bien que deux entrées qui
// diffèrent par un champ signé n'ont jamais le même texte signé.
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"
#include "Plateforme/Linux/FluxMisesAJour.h"
#include "Verifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// La valeur attendue d'un champ présent, d'après le JSON lui-même.
QByteArray valeurAttendue(const QJsonValue &valeur)
{
    if (valeur.isBool())
        return valeur.toBool() ? QByteArray("true") : QByteArray("false");
    if (valeur.isDouble())
        return QByteArray::number(static_cast<qint64>(valeur.toDouble()));
    return valeur.toString().toUtf8();
}

bool surUneLigne(const QString &texte)
{
    return !texte.isEmpty() && std::none_of(texte.begin(), texte.end(), [](QChar c) { return c.unicode() < 0x20; });
}

bool absolue(const std::optional<QUrl> &adresse)
{
    return !adresse || (adresse->isValid() && !adresse->isRelative());
}

// Relit le bordereau pas à pas : chaque champ dans l'ordre, absent ou de la longueur annoncée, rien après.
void relire(const QByteArray &bordereau, const QJsonObject &objet)
{
    qsizetype position = 0;
    const auto lire = [&](QByteArrayView attendu) {
        verifier(QByteArrayView(bordereau).sliced(position).startsWith(attendu));
        position += attendu.size();
    };
    lire("pimlet-mise-a-jour 2\n");
    for (const QLatin1StringView champ : FluxMisesAJour::champsSignes) {
        lire(QByteArrayView(champ.data(), champ.size()));
        lire(" ");
        const qsizetype finLigne = bordereau.indexOf('\n', position);
        verifier(finLigne > position);
        const QByteArray entete = bordereau.mid(position, finLigne - position);
        position = finLigne + 1;
        if (entete == "-") {
            verifier(!objet.contains(champ));
            continue;
        }
        bool nombre = false;
        const qsizetype longueur = entete.toLongLong(&nombre);
        verifier(nombre && longueur >= 0 && entete == QByteArray::number(longueur));
        verifier(objet.contains(champ));
        verifier(bordereau.mid(position, longueur) == valeurAttendue(objet.value(champ)));
        position += longueur;
        lire("\n");
    }
    verifier(position == bordereau.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArray texte(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));
    const QUrl adresse(u"https://pimlet.example/majs/flux.json"_s);
    const auto lecture = FluxMisesAJour::lire(texte, adresse);
    if (!lecture)
        return 0;
    const QJsonArray versions = QJsonDocument::fromJson(texte).object().value("versions"_L1).toArray();
    verifier(lecture->entrees.size() + lecture->ignorees == versions.size());
    for (const QJsonValue &valeur : versions) {
        if (!valeur.isObject())
            continue;
        if (const auto bordereau = FluxMisesAJour::bordereau(valeur.toObject()))
            relire(*bordereau, valeur.toObject());
    }
    for (const EntreeFlux &e : lecture->entrees) {
        verifier(!e.bordereau.isEmpty());
        verifier(e.version.infoSeulement || (e.archive && !e.archive->isRelative()));
        verifier(e.signature.isEmpty() || e.signature.size() == 64);
        verifier(e.empreinte.isEmpty() || e.empreinte.size() == 64);
        verifier(e.empreinte.isEmpty() || QByteArray::fromHex(e.empreinte).toHex() == e.empreinte);
        verifier(surUneLigne(e.version.versionAffichee) && surUneLigne(e.version.versionCompilation));
        verifier(absolue(e.archive) && absolue(e.version.pageInfo) && absolue(e.version.adresseNotes));
    }
    const std::optional<EntreeFlux> plusRecente = FluxMisesAJour::plusRecente(lecture->entrees);
    verifier(plusRecente.has_value() == !lecture->entrees.isEmpty());
    for (const EntreeFlux &e : lecture->entrees)
        verifier(!corvane::VersionsPimlet::estPlusAncienne(plusRecente->version.versionCompilation,
                                                           e.version.versionCompilation));
    return 0;
}
