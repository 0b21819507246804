/*
 * Turns the JSON version feed into typed entries and picks the newest one. Reading goes from the
 * whole document to each object, whose signed text is rebuilt first: that step also checks the
 * JSON type of the signed fields, which the later reads rely on. An entry that fails is counted
 * and skipped, while a document that fails yields nothing at all. No state is shared between
 * calls.
 */
#include "Plateforme/Linux/FluxMisesAJour.h"

#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plateforme::FluxMisesAJour {

namespace {

// Absent, non-text and empty values all give nothing here, whereas the signed text keeps absent
// and empty apart.
std::optional<QString> texte(const QJsonObject &objet, QLatin1StringView cle)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isString() || valeur.toString().isEmpty())
        return std::nullopt;
    return valeur.toString();
}

// Une adresse absolue, ou relative au flux ; rien pour un texte qui ne se lit pas.
std::optional<QUrl> adresse(const QJsonObject &objet, QLatin1StringView cle, const QUrl &base)
{
    const auto valeur = texte(objet, cle);
    if (!valeur)
        return std::nullopt;
    const QUrl lue(*valeur, QUrl::StrictMode);
    if (!lue.isValid())
        return std::nullopt;
    // A relative "Pimlet-1.5.tar" takes the directory of the feed's address. If the base is itself
    // relative, the result stays relative and is refused.
    const QUrl resolue = base.resolved(lue);
    if (!resolue.isValid() || resolue.isRelative())
        return std::nullopt;
    return resolue;
}

// Accepts lowercase digits only, so the caller must lower the case first.
bool estEmpreinte(const QByteArray &hexa)
{
    if (hexa.size() != 64)
        return false;
    for (const char c : hexa) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// Une version s'affiche sur une ligne : pas de saut de ligne, ni d'autre caractère de contrôle.
bool sansControle(const QString &version)
{
    return std::none_of(version.begin(), version.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Au-delà, un double ne donne plus chaque entier : deux tailles différentes s'écriraient pareil.
constexpr double entierMax = 9007199254740992.0;

// La valeur d'un champ signé dans le bordereau ; rien pour un type JSON qui n'est pas le sien.
std::optional<QByteArray> valeurSignee(QLatin1StringView champ, const QJsonValue &valeur)
{
    if (champ == "infoSeulement"_L1 || champ == "critique"_L1) {
        if (!valeur.isBool())
            return std::nullopt;
        return valeur.toBool() ? QByteArray("true") : QByteArray("false");
    }
    if (champ == "taille"_L1) {
        // The integer is written out in full whatever its JSON spelling: 1e3 and 1000 both give
        // "1000". The bound is checked before the cast, which keeps the value within qint64.
        const double nombre = valeur.toDouble(std::nan(""));
        if (!valeur.isDouble() || !std::isfinite(nombre) || std::trunc(nombre) != nombre ||
            std::abs(nombre) > entierMax)
            return std::nullopt;
        return QByteArray::number(static_cast<qint64>(nombre));
    }
    if (!valeur.isString())
        return std::nullopt;
    return valeur.toString().toUtf8();
}

std::optional<EntreeFlux> entree(const QJsonObject &objet, const QUrl &base)
{
    EntreeFlux e;
    // Must come before the other reads: once it succeeds, a flag or size that is present has the
    // right type, so the defaults used below stand only for absent fields.
    const auto signe = bordereau(objet);
    if (!signe)
        return std::nullopt;
    e.bordereau = *signe;
    const auto affichee = texte(objet, "versionAffichee"_L1);
    const auto compilation = texte(objet, "versionCompilation"_L1);
    if (!affichee || !compilation || !sansControle(*affichee) || !sansControle(*compilation))
        return std::nullopt;
    // Ce que le flux donne à lire est nettoyé ici, où il entre ; le bordereau signé garde les octets reçus.
    e.version.versionAffichee = corvane::Texte::nettoyer(*affichee);
    e.version.versionCompilation = *compilation;
    e.version.infoSeulement = objet.value("infoSeulement"_L1).toBool(false);
    e.version.critique = objet.value("critique"_L1).toBool(false);
    const double taille = objet.value("taille"_L1).toDouble(0);
    // Une taille qui ne se lit pas compte comme absente.
    if (std::isfinite(taille) && taille > 0 && taille < 9.0e15)
        e.version.tailleTelechargement = static_cast<quint64>(taille);
    e.version.pageInfo = adresse(objet, "pageInfo"_L1, base);
    if (const auto description = texte(objet, "description"_L1))
        e.version.description = corvane::Texte::nettoyer(*description);
    e.version.adresseNotes = adresse(objet, "adresseNotes"_L1, base);
    e.version.systemeMinimum = texte(objet, "systemeMinimum"_L1);
    // Une version d'information seulement est signée elle aussi : sa page et son texte sont montrés.
    const auto signature = QByteArray::fromBase64Encoding(objet.value("signature"_L1).toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
    // A signature that is missing, badly encoded or of another length leaves the field empty
    // without rejecting the entry. Only its form is checked here, not its match with the signed
    // text.
    if (signature && signature.decoded.size() == 64)
        e.signature = signature.decoded;
    // Returns before the archive is required, so an information-only entry keeps no archive
    // address or digest even if the feed gives them.
    if (e.version.infoSeulement)
        return e;
    e.archive = adresse(objet, "archive"_L1, base);
    if (!e.archive)
        return std::nullopt;
    // Uppercase digits are accepted by lowering them, while the signed text keeps the original
    // spelling. A malformed digest is cleared, and the entry is still returned.
    e.empreinte = objet.value("sha256"_L1).toString().toLatin1().toLower();
    if (!estEmpreinte(e.empreinte))
        e.empreinte.clear();
    return e;
}

} // namespace

std::optional<Lecture> lire(const QByteArray &texteFlux, const QUrl &adresseFlux)
{
    // Checked before parsing, so an oversized text costs no JSON work; exactly 1 MiB is still
    // accepted.
    if (texteFlux.size() > tailleMax)
        return std::nullopt;
    QJsonParseError erreur;
    const QJsonDocument document = QJsonDocument::fromJson(texteFlux, &erreur);
    if (erreur.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue versions = document.object().value("versions"_L1);
    if (!versions.isArray())
        return std::nullopt;
    Lecture lecture;
    for (const QJsonValue &valeur : versions.toArray()) {
        // One unreadable entry does not spoil the others. An empty list gives a valid reading with
        // no entries.
        const auto lue = valeur.isObject() ? entree(valeur.toObject(), adresseFlux) : std::nullopt;
        if (lue)
            lecture.entrees.append(*lue);
        else
            ++lecture.ignorees;
    }
    return lecture;
}

std::optional<EntreeFlux> plusRecente(const QList<EntreeFlux> &entrees)
{
    std::optional<EntreeFlux> meilleure;
    for (const EntreeFlux &e : entrees) {
        // The strict comparison keeps the earlier entry on a tie.
        if (!meilleure ||
            corvane::VersionsPimlet::comparer(e.version.versionCompilation, meilleure->version.versionCompilation) > 0)
            meilleure = e;
    }
    return meilleure;
}

std::optional<QByteArray> bordereau(const QJsonObject &objet)
{
    QByteArray texte = "pimlet-mise-a-jour 2\n";
    // Order, spaces and line breaks are all part of the signed bytes, so any change here
    // invalidates existing signatures.
    for (const QLatin1StringView champ : champsSignes) {
        texte += QByteArrayView(champ.data(), champ.size());
        const auto trouve = objet.constFind(champ);
        if (trouve == objet.constEnd()) {
            texte += " -\n";
            continue;
        }
        const auto valeur = valeurSignee(champ, *trouve);
        if (!valeur)
            return std::nullopt;
        // The size is taken after UTF-8 encoding: "é" counts as 2. A "taille" of 123 gives "taille
        // 3", then "123" on its own line.
        texte += ' ' + QByteArray::number(valeur->size()) + '\n' + *valeur + '\n';
    }
    return texte;
}

} // namespace plateforme::FluxMisesAJour
