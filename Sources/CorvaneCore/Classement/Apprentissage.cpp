#include "CorvaneCore/Classement/Apprentissage.h"

#include "CorvaneCore/Classement/GenresResultat.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QFile>
#include <QJsonArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Une date invalide (impossible à lire d'un fichier) compte comme le passé le plus lointain :
// l'ordre reste un ordre strict faible quoi qu'on lui donne.
qint64 instant(const QDateTime &date)
{
    return date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Le plus choisi d'abord, puis le plus récent.
bool avant(const Apprentissage::Choix &a, const Apprentissage::Choix &b)
{
    if (a.fois != b.fois)
        return a.fois > b.fois;
    return instant(a.dernier) > instant(b.dernier);
}

QList<Apprentissage::Choix> tries(QList<Apprentissage::Choix> liste)
{
    std::stable_sort(liste.begin(), liste.end(), avant);
    return liste;
}

Apprentissage::Choix choixDepuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"resultat", DecodageJSON::texte),
            DecodageJSON::requis(objet, u"fois", DecodageJSON::entier),
            DecodageJSON::requis(objet, u"dernier", DecodageJSON::date)};
}

} // namespace

Apprentissage::Erreur::Erreur(Cas cas, qint64 version, const std::string &message)
    : std::runtime_error(message)
    , cas(cas)
    , version(version)
{}

Apprentissage::Erreur Apprentissage::Erreur::versionPlusRecente(qint64 version)
{
    return Erreur(Cas::versionPlusRecente, version,
                  "apprentissage écrit par une version plus récente (version " + std::to_string(version) + ")");
}

Apprentissage Apprentissage::lire(const QString &chemin)
{
    const std::optional<QByteArray> octets = Fichiers::lireSiPresent(chemin);
    if (!octets)
        return {};
    return depuisJSON(DecodageJSON::lire(*octets));
}

void Apprentissage::ecrire(const QString &chemin) const
{
    if (version > versionActuelle)
        throw Erreur::versionPlusRecente(version);
    Fichiers::ecrireDonnees(chemin, versJSON(), JSONEncoder::reglages());
}

QJsonObject Apprentissage::versJSON() const
{
    QJsonObject parSaisie;
    for (auto it = choix_.cbegin(); it != choix_.cend(); ++it) {
        QJsonArray liste;
        for (const Choix &c : it.value())
            liste.append(QJsonObject{{u"resultat"_s, c.resultat},
                                     {u"fois"_s, QJsonValue(c.fois)},
                                     {u"dernier"_s, JSONEncoder::date(c.dernier)}});
        parSaisie.insert(it.key(), liste);
    }
    return QJsonObject{{u"choix"_s, parSaisie}, {u"version"_s, QJsonValue(version)}};
}

Apprentissage Apprentissage::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    Apprentissage apprentissage;
    apprentissage.version = DecodageJSON::optionnel(objet, u"version", DecodageJSON::entier).value_or(versionActuelle);
    const std::optional<QJsonObject> parSaisie = DecodageJSON::optionnel(objet, u"choix", DecodageJSON::objet);
    if (!parSaisie)
        return apprentissage;
    for (auto it = parSaisie->constBegin(); it != parSaisie->constEnd(); ++it) {
        try {
            apprentissage.choix_.insert(it.key(), DecodageJSON::elements(it.value(), choixDepuisJSON));
        } catch (const ErreurDecodage &erreur) {
            // La clé est un texte tapé : elle ne doit pas finir dans le journal avec le message.
            throw ErreurDecodage(u"choix.…"_s + erreur.chemin, erreur.probleme);
        }
    }
    return apprentissage;
}

bool Apprentissage::porteUnSecret(QStringView saisie, const QString &resultat)
{
    if (const std::optional<Adresse> tapee = PagesWeb::adresseTapee(saisie);
        tapee && AdressesSensibles::porteUnSecret(*tapee))
        return true;
    // L'identité d'une page est sa clé : l'hôte, le port, le chemin et la requête, sans schéma.
    static constexpr QStringView prefixePage = u"page:";
    if (!resultat.startsWith(prefixePage))
        return false;
    const std::optional<Adresse> page = Adresse::analyser(u"https://"_s + resultat.sliced(prefixePage.size()));
    return page && AdressesSensibles::porteUnSecret(*page);
}

bool Apprentissage::retenir(QStringView saisie, const QString &resultat, const QDateTime &le)
{
    if (porteUnSecret(saisie, resultat))
        return false;
    const QString cle = Correspondance::normaliser(saisie);
    if (cle.isEmpty())
        return false;
    QList<Choix> liste = choix_.value(cle);
    const auto trouve =
        std::find_if(liste.begin(), liste.end(), [&](const Choix &c) { return c.resultat == resultat; });
    if (trouve != liste.end()) {
        // Un compte déjà au maximum (fichier retouché à la main) y reste.
        if (trouve->fois < std::numeric_limits<qint64>::max())
            ++trouve->fois;
        trouve->dernier = le;
    } else {
        liste.append({resultat, 1, le});
    }
    liste = tries(std::move(liste));
    if (liste.size() > choixParSaisieMax)
        liste.resize(choixParSaisieMax);
    choix_.insert(cle, std::move(liste));
    elaguer(cle);
    return true;
}

void Apprentissage::elaguer(const QString &saufCle)
{
    if (choix_.size() <= saisiesMax)
        return;
    struct Usage
    {
        qint64 dernier;
        QString cle;
    };
    std::vector<Usage> usages;
    usages.reserve(size_t(choix_.size()));
    for (auto it = choix_.cbegin(); it != choix_.cend(); ++it) {
        if (it.key() == saufCle)
            continue;
        qint64 dernier = std::numeric_limits<qint64>::min();
        for (const Choix &c : it.value())
            dernier = std::max(dernier, instant(c.dernier));
        usages.push_back({dernier, it.key()});
    }
    // L'ordre d'un QHash change d'un lancement à l'autre : la clé départage, pour qu'un même
    // fichier s'élague toujours de la même façon.
    std::stable_sort(usages.begin(), usages.end(), [](const Usage &a, const Usage &b) {
        return a.dernier != b.dernier ? a.dernier < b.dernier : a.cle < b.cle;
    });
    const qsizetype enTrop = choix_.size() - saisiesMax;
    for (qsizetype i = 0; i < enTrop && i < qsizetype(usages.size()); ++i)
        choix_.remove(usages[size_t(i)].cle);
}

std::optional<QString> Apprentissage::prefere(QStringView saisie, const QSet<QString> &parmi) const
{
    const auto it = choix_.constFind(Correspondance::normaliser(saisie));
    if (it == choix_.cend())
        return std::nullopt;
    const Choix *meilleur = nullptr;
    // Premier rencontré à égalité : le même que le tri stable aurait mis devant.
    for (const Choix &c : it.value()) {
        if (parmi.contains(c.resultat) && (!meilleur || avant(c, *meilleur)))
            meilleur = &c;
    }
    if (!meilleur)
        return std::nullopt;
    return meilleur->resultat;
}

QHash<QString, int> Apprentissage::rangs(QStringView saisie) const
{
    QHash<QString, int> rangs;
    const auto it = choix_.constFind(Correspondance::normaliser(saisie));
    if (it == choix_.cend())
        return rangs;
    const QList<Choix> liste = tries(it.value());
    for (qsizetype i = 0; i < liste.size(); ++i) {
        // Une identité en double (fichier retouché) garde son meilleur rang.
        if (!rangs.contains(liste[i].resultat))
            rangs.insert(liste[i].resultat, int(std::min<qsizetype>(i, std::numeric_limits<int>::max())));
    }
    return rangs;
}

bool Apprentissage::retient(const Resultat &resultat, const std::function<bool(const QString &)> &commandeRetenable)
{
    return GenresResultat::retenu(resultat, commandeRetenable);
}

size_t qHash(const Apprentissage::Choix &choix, size_t graine)
{
    return qHashMulti(graine, choix.resultat, choix.fois, choix.dernier);
}

size_t qHash(const Apprentissage &apprentissage, size_t graine)
{
    // Indépendant de l'ordre du dictionnaire, comme son égalité.
    size_t parSaisie = 0;
    for (auto it = apprentissage.choix().cbegin(); it != apprentissage.choix().cend(); ++it)
        parSaisie += qHashMulti(0, it.key(), qHashRange(it.value().cbegin(), it.value().cend()));
    return qHashMulti(graine, apprentissage.version, parSaisie);
}

FichierApprentissage::FichierApprentissage(QString chemin)
    : chemin_(std::move(chemin))
{}

void FichierApprentissage::charger(const QDateTime &maintenant, const QTimeZone &fuseau)
{
    apprentissage_ = Apprentissage();
    ecritureAutorisee_ = true;
    Apprentissage lu;
    try {
        lu = Apprentissage::lire(chemin_);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "apprentissage illisible : %s", erreur.what());
        ecritureAutorisee_ = mettreDeCote(maintenant, fuseau);
        return;
    }
    if (lu.ecritParUneVersionPlusRecente()) {
        // Le réécrire en version 1 perdrait ce qu'il contient de plus.
        qCInfo(Journal::general, "apprentissage d'une version plus récente (%lld), ignoré", qlonglong(lu.version));
        ecritureAutorisee_ = mettreDeCote(maintenant, fuseau);
        return;
    }
    apprentissage_ = std::move(lu);
}

bool FichierApprentissage::mettreDeCote(const QDateTime &maintenant, const QTimeZone &fuseau)
{
    std::optional<ErreurFichier> echec;
    if (const std::optional<QString> aCote =
            Fichiers::mettreDeCote(chemin_, ReglagesFenetres::copieDeCote(chemin_, maintenant, fuseau), &echec)) {
        qCInfo(Journal::general, "apprentissage mis de côté : %s", qUtf8Printable(*aCote));
        return true;
    }
    if (echec && echec->code == ENOENT)
        return true; // déjà parti : plus rien à protéger
    qCCritical(Journal::general, "apprentissage non mis de côté : %s", echec ? echec->what() : "raison inconnue");
    return false;
}

bool FichierApprentissage::retenir(QStringView saisie, const QString &resultat, const QDateTime &le)
{
    // Un choix refusé ne change rien : le fichier est déjà à jour.
    if (!apprentissage_.retenir(saisie, resultat, le))
        return true;
    return enregistrer();
}

bool FichierApprentissage::enregistrer()
{
    if (!ecritureAutorisee_) {
        qCCritical(Journal::general, "apprentissage non enregistré : le fichier illisible est resté en place");
        return false;
    }
    try {
        apprentissage_.ecrire(chemin_);
        return true;
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "apprentissage non enregistré : %s", erreur.what());
        return false;
    }
}

bool FichierApprentissage::oublier()
{
    apprentissage_.oublier();
    if (!ecritureAutorisee_) {
        qCInfo(Journal::general, "apprentissage oublié ; le fichier illisible est gardé");
        return false;
    }
    if (::unlink(QFile::encodeName(chemin_).constData()) != 0 && errno != ENOENT) {
        const int code = errno;
        qCCritical(Journal::general, "apprentissage oublié mais fichier non supprimé : %s", std::strerror(code));
        return false;
    }
    qCInfo(Journal::general, "apprentissage oublié");
    return true;
}

} // namespace corvane
