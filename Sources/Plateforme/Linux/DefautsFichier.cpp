/*
 * Keeps the preferences as one JSON object in memory and mirrors it to a file. Reads and changes
 * first compare the file's fingerprint with the last one recorded and reload only on a difference;
 * a change then rewrites the whole object. A load that fails leaves an empty object and a flag,
 * and that flag makes the next save move the old file away before writing.
 */
#include "Plateforme/Linux/DefautsFichier.h"

#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

QJsonValue versJSON(const ValeurDefaut &valeur)
{
    if (const bool *booleen = std::get_if<bool>(&valeur))
        return *booleen;
    if (const QString *texte = std::get_if<QString>(&valeur))
        return *texte;
    if (const QStringList *textes = std::get_if<QStringList>(&valeur))
        return QJsonArray::fromStringList(*textes);
    // JSON has no byte type, so data is wrapped in an object to tell it from text: the bytes of
    // "abc" become {"donnees": "YWJj"}.
    return QJsonObject{{u"donnees"_s, QString::fromLatin1(std::get<QByteArray>(valeur).toBase64())}};
}

// An unknown key arrives as an undefined value and falls to the default case, like numbers and
// null, so it reads as absent.
std::optional<ValeurDefaut> depuisJSON(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        QStringList textes;
        for (const QJsonValue &element : json.toArray()) {
            // One element that is not text rejects the whole list, rather than returning a
            // shortened one.
            if (!element.isString())
                return std::nullopt;
            textes.append(element.toString());
        }
        return textes;
    }
    case QJsonValue::Object: {
        const QJsonObject objet = json.toObject();
        const QJsonValue donnees = objet.value(u"donnees");
        if (objet.size() != 1 || !donnees.isString())
            return std::nullopt;
        // Without this option the decoder would skip invalid characters and return altered data.
        auto decodees =
            QByteArray::fromBase64Encoding(donnees.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decodees)
            return std::nullopt;
        return *decodees;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

DefautsFichier::DefautsFichier(QString chemin)
    : chemin_(std::move(chemin))
{
    relireSiChange();
}

QString DefautsFichier::cheminParDefaut()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u"/defauts.json"_s;
}

DefautsFichier::Empreinte DefautsFichier::empreinteActuelle() const
{
    struct stat etat = {};
    // A missing file gives the default fingerprint, which equals the initial one, so a first start
    // without a file reads nothing.
    if (::stat(QFile::encodeName(chemin_).constData(), &etat) != 0)
        return {};
    return {true, etat.st_dev, etat.st_ino, etat.st_size,
            qint64(etat.st_mtim.tv_sec) * 1'000'000'000 + etat.st_mtim.tv_nsec};
}

void DefautsFichier::relireSiChange() const
{
    const Empreinte actuelle = empreinteActuelle();
    if (actuelle == empreinte_)
        return;
    // Recorded before the read, so a change landing during it shows as a difference next time. It
    // also keeps an unchanged unreadable file from being parsed and logged again on every call.
    empreinte_ = actuelle;
    contenu_ = QJsonObject();
    illisible_ = false;
    try {
        const auto octets = corvane::Fichiers::lireSiPresent(chemin_, tailleMax);
        if (octets)
            contenu_ = corvane::DecodageJSON::objet(corvane::DecodageJSON::lire(*octets));
    } catch (const corvane::ErreurDecodage &erreur) {
        qCCritical(corvane::Journal::general, "préférences illisibles, ignorées : %s (%s)", qUtf8Printable(chemin_),
                   erreur.what());
        illisible_ = true;
    } catch (const corvane::ErreurFichier &erreur) {
        qCCritical(corvane::Journal::general, "préférences illisibles, ignorées : %s", erreur.what());
        illisible_ = true;
    }
}

bool DefautsFichier::mettreDeCoteSiIllisible()
{
    if (!illisible_)
        return true;
    const QFileInfo info(chemin_);
    const QString base = info.path() + u'/' + info.completeBaseName() + u"-illisible"_s;
    for (int rang = 1; rang <= 100; ++rang) {
        // For defauts.json, rank 1 gives defauts-illisible.json and rank 2 gives
        // defauts-illisible-2.json; a name already taken (EEXIST) leads to the next rank.
        const QString aCote = base + (rang > 1 ? u'-' + QString::number(rang) : QString()) + u".json"_s;
        try {
            corvane::Fichiers::deplacerSansRemplacer(chemin_, aCote);
            qCInfo(corvane::Journal::general, "préférences illisibles mises de côté : %s", qUtf8Printable(aCote));
            illisible_ = false;
            return true;
        } catch (const corvane::ErreurFichier &erreur) {
            if (erreur.code == ENOENT) {
                // Déjà parti : plus rien à protéger.
                illisible_ = false;
                return true;
            }
            if (erreur.code != EEXIST) {
                qCCritical(corvane::Journal::general, "préférences illisibles non mises de côté : %s", erreur.what());
                return false;
            }
        }
    }
    qCCritical(corvane::Journal::general, "préférences illisibles non mises de côté : trop de copies près de %s",
               qUtf8Printable(chemin_));
    return false;
}

void DefautsFichier::enregistrer()
{
    // On failure the flag stays set and the old file is untouched, so the next change tries the
    // move again.
    if (!mettreDeCoteSiIllisible()) {
        qCCritical(corvane::Journal::general, "préférences gardées en mémoire seulement");
        return;
    }
    try {
        corvane::Fichiers::ecrireDonnees(chemin_, contenu_);
    } catch (const std::exception &erreur) {
        // ErreurFichier ou ErreurEncodage ; le message ne porte que le chemin, jamais une valeur.
        qCCritical(corvane::Journal::general, "préférences gardées en mémoire seulement : %s", erreur.what());
    }
    // Records our own write so that it is not reread as an outside change. This also runs after a
    // failed write: if the old file was just moved away, a stale fingerprint would make the next
    // call empty the values held in memory.
    empreinte_ = empreinteActuelle();
}

std::optional<ValeurDefaut> DefautsFichier::valeur(QStringView cle) const
{
    relireSiChange();
    return depuisJSON(contenu_.value(cle));
}

void DefautsFichier::ecrire(QStringView cle, const ValeurDefaut &valeur)
{
    relireSiChange();
    contenu_.insert(cle.toString(), versJSON(valeur));
    enregistrer();
}

void DefautsFichier::supprimer(QStringView cle)
{
    relireSiChange();
    // Removing an absent key leaves the file alone, without even a rewrite of the same content.
    if (!contenu_.contains(cle))
        return;
    contenu_.remove(cle);
    enregistrer();
}

} // namespace plateforme
