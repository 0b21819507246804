/*
 * Converts the window settings to and from JSON, and reads and writes them on disk. Reading goes
 * from bytes to a JSON object, then through Lecteur, which fills a default-built ReglagesFenetres
 * key by key, so a key that yields nothing leaves the default in place. An object without « setups
 * » has its old « dispositions » turned into setups on the way. The version read stays in the
 * result: it decides how strictly the keys are decoded and whether ecrire agrees to write.
 */
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"

#include "CorvaneCore/Fenetres/CodageFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace corvane {

using CodageFenetres::liste;
using CodageFenetres::tableauDe;

namespace {

TriBureau triDepuisJSON(const QJsonValue &valeur)
{
    // An unknown order is an error here, not a silent default; champ decides whether that error
    // goes any further.
    const std::optional<TriBureau> tri = TrisBureau::depuis(DecodageJSON::texte(valeur));
    if (!tri)
        throw ErreurDecodage({}, u"ordre du bureau inconnu : attendu « nom », « type » ou « date »"_s);
    return *tri;
}

// Les réglages lus d'un objet, migration comprise.
class Lecteur
{
public:
    // Only a reference is kept, so the object must outlive the Lecteur.
    explicit Lecteur(const QJsonObject &objet)
        : objet_(objet)
    {}

    ReglagesFenetres lire()
    {
        ReglagesFenetres reglages;
        // An absent version counts as the current one, so the keys that follow are read strictly.
        // This must be settled before the first call to champ, which consults tolerant_.
        reglages.version = DecodageJSON::optionnel(objet_, u"version", DecodageJSON::entier)
                               .value_or(ReglagesFenetres::versionActuelle);
        // Une version plus récente a pu changer la forme d'une clé : on garde ce qu'on sait lire.
        tolerant_ = reglages.version > ReglagesFenetres::versionActuelle;

        champ(u"regles", liste(&RegleGrille::depuisJSON), reglages.regles);
        champ(u"lancements", liste(&LancementAppli::depuisJSON), reglages.lancements);
        champ(u"ignorees", liste(&AppliNommee::depuisJSON), reglages.ignorees);
        // Feeds two fields: the value also becomes the starting point of reglesAuDemarrage.
        champ(u"rangerAuDemarrage", DecodageJSON::booleen, reglages.espaceAuDemarrage);
        // Un fichier qui ne connaît que « rangerAuDemarrage » le vaut pour les deux.
        reglages.reglesAuDemarrage = reglages.espaceAuDemarrage;
        // Must follow the copy above so that an explicit value wins: false for « rangerAuDemarrage
        // » and true here give false and true.
        champ(u"reglesAuDemarrage", DecodageJSON::booleen, reglages.reglesAuDemarrage);
        champ(u"demarrage", liste(&ChoixParEcrans::depuisJSON), reglages.demarrage);
        champ(u"dernierLance", liste(&ChoixParEcrans::depuisJSON), reglages.dernierLance);
        champ(u"iconesSeules", liste(&PlaceIcones::depuisJSON), reglages.iconesSeules);
        champ(u"triBureau", triDepuisJSON, reglages.triBureau);

        // The presence of the key decides, not the version number: an empty « setups » list is
        // kept as it is and triggers no migration.
        if (objet_.contains(u"setups"_s)) {
            champ(u"setups", liste(&Setup::depuisJSON), reglages.setups);
        } else {
            const QList<Disposition> anciennes =
                DecodageJSON::optionnel(objet_, u"dispositions", liste(&Disposition::depuisJSON))
                    .value_or(QList<Disposition>());
            // The ignored applications must already be read at this point, because the migration
            // filters with them.
            reglages.setups = migrer(anciennes, reglages.ignorees);
        }
        return reglages;
    }

private:
    template <typename Conversion, typename Champ>
    void champ(QStringView cle, Conversion conversion, Champ &valeur)
    {
        // The assignment comes after a successful conversion, so a key that fails in a newer file
        // leaves the field as it was. For the current version or an older one, the error stops the
        // whole reading.
        try {
            if (auto lue = DecodageJSON::optionnel(objet_, cle, conversion))
                valeur = std::move(*lue);
        } catch (const ErreurDecodage &) {
            if (!tolerant_)
                throw;
        }
    }

    static QList<Setup> migrer(const QList<Disposition> &anciennes, const QList<AppliNommee> &ignorees)
    {
        // The defaults and the user's own entries are merged once, so that each test during the
        // migration is a single set lookup.
        QSet<QString> identifiants = Applis::ignoreesParDefaut();
        for (const AppliNommee &appli : ignorees)
            identifiants.insert(appli.appli);
        const AppliIgnoree ignoree = [&](const QString &appli) { return identifiants.contains(appli); };
        QList<Setup> setups;
        for (const Disposition &ancienne : anciennes) {
            Setup setup = Setup::migrant(ancienne, ignoree);
            // The name is chosen against the setups already migrated, which is why the append
            // comes last in the loop.
            setup.nom = Setup::nomLibre(setup.nom, setups);
            // The dispositions carry the name of their setup, so a name changed just above has to
            // be copied into them.
            for (Disposition &disposition : setup.dispositions)
                disposition.nom = setup.nom;
            setups.append(std::move(setup));
        }
        return setups;
    }

    const QJsonObject &objet_;
    bool tolerant_ = false;
};

} // namespace

QJsonValue ChoixParEcrans::versJSON() const
{
    return QJsonObject{{u"ecrans"_s, tableauDe(ecrans)}, {u"setup"_s, JSONEncoder::uuid(setup)}};
}

ChoixParEcrans ChoixParEcrans::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    // Both keys are required: a choice without its screens or its setup raises an error.
    return ChoixParEcrans{DecodageJSON::requis(objet, u"ecrans", liste(&EcranDecrit::depuisJSON)),
                          DecodageJSON::requis(objet, u"setup", DecodageJSON::uuid)};
}

ReglagesFenetres::Erreur::Erreur(qint64 version)
    : std::runtime_error("réglages des fenêtres d'une version plus récente (" + std::to_string(version) +
                         ") : non réécrits")
    , versionPlusRecente(version)
{}

ReglagesFenetres ReglagesFenetres::lire(const QString &chemin)
{
    // Only an absent file gives the defaults; reading and decoding errors reach the caller.
    const std::optional<QByteArray> octets = Fichiers::lireSiPresent(chemin);
    if (!octets)
        return ReglagesFenetres();
    return depuisOctets(*octets);
}

ReglagesFenetres ReglagesFenetres::depuisOctets(const QByteArray &octets)
{
    // Kept in a named variable because Lecteur holds a reference to it.
    const QJsonObject objet = DecodageJSON::objet(DecodageJSON::lire(octets));
    return Lecteur(objet).lire();
}

QJsonValue ReglagesFenetres::versJSON() const
{
    // The version goes out as it stands; ecrire is what raises it. The old « dispositions » key is
    // not written, so reading the result back does not migrate a second time.
    return QJsonObject{{u"version"_s, version},
                       {u"setups"_s, tableauDe(setups)},
                       {u"demarrage"_s, tableauDe(demarrage)},
                       {u"dernierLance"_s, tableauDe(dernierLance)},
                       {u"regles"_s, tableauDe(regles)},
                       {u"lancements"_s, tableauDe(lancements)},
                       {u"ignorees"_s, tableauDe(ignorees)},
                       {u"rangerAuDemarrage"_s, espaceAuDemarrage},
                       {u"reglesAuDemarrage"_s, reglesAuDemarrage},
                       {u"iconesSeules"_s, tableauDe(iconesSeules)},
                       {u"triBureau"_s, TrisBureau::valeurBrute(triBureau)}};
}

void ReglagesFenetres::ecrire(const QString &chemin) const
{
    if (ecritParUneVersionPlusRecente())
        throw Erreur(version);
    // The version is raised on a copy: after settings read in version 2 are written, the file says
    // 3 while this object still says 2.
    ReglagesFenetres copie = *this;
    copie.version = versionActuelle;
    Fichiers::ecrireDonnees(chemin, copie.versJSON());
}

bool ReglagesFenetres::estAvantLesSetups(const QString &chemin)
{
    try {
        const std::optional<QByteArray> octets = Fichiers::lireSiPresent(chemin);
        if (!octets)
            return false;
        const QJsonObject objet = DecodageJSON::objet(DecodageJSON::lire(*octets));
        const std::optional<qint64> version = DecodageJSON::optionnel(objet, u"version", DecodageJSON::entier);
        // Here an absent version means an old file, whereas Lecteur counts it as current. Version
        // 2 gives true, version 3 gives false.
        return !version || *version < versionActuelle;
    } catch (const std::exception &) {
        // A file that cannot be read or decoded is not reported as an old one.
        return false;
    }
}

QString ReglagesFenetres::copieAvantMigration(const QString &chemin)
{
    // The suffix is fixed, whatever older version the file really has, and the same path comes
    // back at each call.
    return chemin + u".v2"_s;
}

QString ReglagesFenetres::horodatage(const QDateTime &le, const QTimeZone &fuseau)
{
    // Chiffres ASCII et calendrier grégorien quels que soient les réglages de l'utilisateur :
    // aucun passage par QLocale.
    const QDateTime local = le.toTimeZone(fuseau);
    const QDate jour = local.date();
    const QTime heure = local.time();
    // The fields are padded with zeros: 7:08:09 gives 070809.
    return QString::asprintf("%04d%02d%02d-%02d%02d%02d", jour.year(), jour.month(), jour.day(), heure.hour(),
                             heure.minute(), heure.second());
}

QString ReglagesFenetres::copieDeCote(const QString &chemin, const QDateTime &le, const QTimeZone &fuseau)
{
    // Le nom vient se coller au dernier composant : une barre finale ne compte pas.
    QString base = chemin;
    // « /a/b// » becomes « /a/b »; the size test keeps « / » from becoming empty.
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    return base + u".illisible-"_s + horodatage(le, fuseau);
}

bool ReglagesFenetres::estIgnoree(const QString &appli) const
{
    // The user's list can only add to the defaults, not take one away.
    if (Applis::ignoreesParDefaut().contains(appli))
        return true;
    return std::any_of(ignorees.cbegin(), ignorees.cend(), [&](const AppliNommee &a) { return a.appli == appli; });
}

std::optional<LancementAppli> ReglagesFenetres::lancement(const QString &appli) const
{
    for (const LancementAppli &entree : lancements) {
        if (entree.appli == appli)
            return entree;
    }
    return std::nullopt;
}

} // namespace corvane
