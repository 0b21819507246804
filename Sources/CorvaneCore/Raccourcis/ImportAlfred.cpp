/*
 * Finds the custom searches of another launcher and turns them into shortcuts. fichierRecherches
 * works out where the list is, following the location given in prefs.json when there is a usable
 * one; lire takes a path, checks the bytes, walks the property list and returns the shortcuts
 * sorted by word. Trouble is handled at three levels: a list that can't be opened gives no path,
 * content that fails the checks throws Erreur, and an entry lacking a word or an address is just
 * skipped. No carnet is touched here; the caller receives plain values.
 */
#include "CorvaneCore/Raccourcis/ImportAlfred.h"

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Lecture/Lecture.h"
#include "CorvaneCore/Lecture/ListesProprietes.h"

#include <QFile>
#include <QUuid>

#include <plist/plist.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace corvane::ImportAlfred {

namespace {

QString joindre(const QString &dossier, QStringView nom)
{
    QString chemin = dossier;
    if (!chemin.endsWith(u'/'))
        chemin += u'/';
    return chemin += nom;
}

// Tout le fichier, s'il est ordinaire et pas trop gros ; rien sinon.
std::optional<QByteArray> lireFichier(const QString &chemin)
{
    Lecture<QByteArray> lue = LecteurFichiers::lire(chemin);
    if (auto *octets = std::get_if<QByteArray>(&lue))
        return std::move(*octets);
    return std::nullopt;
}

bool lisible(const QString &chemin)
{
    // stat follows symbolic links, so a link to a regular file is accepted, while a folder or a
    // pipe is not.
    const QByteArray natif = QFile::encodeName(chemin);
    struct stat etat;
    return ::stat(natif.constData(), &etat) == 0 && S_ISREG(etat.st_mode) && ::access(natif.constData(), R_OK) == 0;
}

std::optional<QString> maisonDe(const QString &utilisateur)
{
    // A C string stops at its first null character, so the lookup would be made for another,
    // shorter name.
    if (utilisateur.contains(u'\0'))
        return std::nullopt;
    const QByteArray nom = QFile::encodeName(utilisateur);
    const long suggeree = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may return -1 when it has no size to suggest, hence 16384. On ERANGE the buffer
    // doubles until it reaches 1 MiB: from 16384, six times.
    std::vector<char> tampon(suggeree > 0 ? static_cast<size_t>(suggeree) : 16384);
    for (;;) {
        struct passwd entree
        {};
        struct passwd *trouvee = nullptr;
        const int code = ::getpwnam_r(nom.constData(), &entree, tampon.data(), tampon.size(), &trouvee);
        if (code == ERANGE && tampon.size() < (size_t{1} << 20)) {
            tampon.resize(tampon.size() * 2);
            continue;
        }
        // An unknown user can give code 0 with trouvee null, so both are tested. pw_dir points
        // into tampon and must be decoded before the buffer goes away.
        if (code != 0 || !trouvee || !trouvee->pw_dir)
            return std::nullopt;
        return QFile::decodeName(trouvee->pw_dir);
    }
}

// « ~ » et « ~/… » partent de `personnel`, « ~nom/… » du dossier personnel de `nom` ; un utilisateur inconnu
// laisse le chemin tel quel.
QString developperTilde(const QString &chemin, const QString &personnel)
{
    if (!chemin.startsWith(u'~'))
        return chemin;
    // Example: "~ana/Prefs" has its slash at 4, so utilisateur is "ana" and reste is "/Prefs";
    // "~/Prefs" leaves utilisateur empty and starts from personnel.
    const qsizetype barre = chemin.indexOf(u'/');
    const QString utilisateur = barre < 0 ? chemin.mid(1) : chemin.mid(1, barre - 1);
    const QString reste = barre < 0 ? QString() : chemin.mid(barre);
    if (utilisateur.isEmpty())
        return personnel + reste;
    const std::optional<QString> maison = maisonDe(utilisateur);
    return maison ? *maison + reste : chemin;
}

struct LiberationIterateur
{
    // libplist allocates the iterator and leaves it to the caller to free.
    void operator()(void *iterateur) const { std::free(iterateur); }
};

// Le raccourci d'une recherche, ou rien quand il lui manque un mot ou une adresse.
std::optional<RaccourciPerso> raccourci(plist_t site)
{
    if (!PLIST_IS_DICT(site))
        return std::nullopt;
    const std::optional<QString> motLu = ListesProprietes::texte(site, "keyword");
    if (!motLu)
        return std::nullopt;
    // Le mot et le titre viennent d'un autre programme et se montrent : nettoyés ici, où ils entrent.
    QString mot = Correspondance::resserrer(Texte::nettoyer(*motLu));
    if (mot.isEmpty())
        return std::nullopt;
    const std::optional<QString> adresse = ListesProprietes::texte(site, "url");
    if (!adresse)
        return std::nullopt;
    QString cible = Texte::rogner(*adresse);
    if (cible.isEmpty())
        return std::nullopt;
    QString titre;
    if (const std::optional<QString> titreLu = ListesProprietes::texte(site, "text"))
        titre = Texte::rogner(Texte::nettoyer(*titreLu));
    // Has to happen before mot is moved into the result below.
    if (titre.isEmpty())
        titre = mot;
    // A missing or non-boolean "enabled" leaves the shortcut active.
    bool actif = true;
    if (const plist_t allume = plist_dict_get_item(site, "enabled"); PLIST_IS_BOOLEAN(allume)) {
        uint8_t valeur = 0;
        plist_get_bool_val(allume, &valeur);
        actif = valeur != 0;
    }
    // The id is new at each read, so an entry imported twice can't be recognised by its id.
    return RaccourciPerso{QUuid::createUuid(), std::move(mot), std::move(titre), RaccourciPerso::Genre::adresse,
                          std::move(cible),    actif,          std::nullopt,     std::nullopt};
}

} // namespace

Erreur::Erreur(Cas cas)
    : std::runtime_error("réglages d'Alfred illisibles")
    , cas(cas)
{}

Emplacement Emplacement::depuisJSON(const QJsonValue &valeur)
{
    const QJsonObject objet = DecodageJSON::objet(valeur);
    return {DecodageJSON::requis(objet, u"current", DecodageJSON::texte)};
}

std::optional<QString> fichierRecherches(const QString &maison, const QString &personnel)
{
    const QString dossier = joindre(maison, dossierAlfred);
    QString paquet = joindre(dossier, reglagesParDefaut);
    // Un « prefs.json » absent ou douteux laisse le paquet par défaut.
    if (const std::optional<QByteArray> octets = lireFichier(joindre(dossier, u"prefs.json"))) {
        // Only ErreurDecodage is absorbed here; any other exception would go through to the
        // caller.
        try {
            const Emplacement emplacement = Emplacement::depuisJSON(DecodageJSON::lire(*octets));
            if (!emplacement.current.isEmpty())
                paquet = developperTilde(emplacement.current, personnel);
        } catch (const ErreurDecodage &) {
        }
    }
    const QString fichier = joindre(paquet, cheminRecherches);
    if (!lisible(fichier))
        return std::nullopt;
    return fichier;
}

QList<RaccourciPerso> lire(const QString &chemin)
{
    const std::optional<QByteArray> octets = lireFichier(chemin);
    // La liste vient d'une autre application : sa structure est vérifiée avant l'analyse.
    if (!octets || !ListesProprietes::sure(*octets))
        throw Erreur(Erreur::Cas::illisible);
    // If the parse fails, racine stays null, and PLIST_IS_DICT is false for null: the throw below
    // covers both a failed parse and a root of another type.
    plist_t racine = nullptr;
    plist_from_memory(octets->constData(), static_cast<uint32_t>(octets->size()), &racine);
    const ListesProprietes::Arbre liste(racine);
    if (!PLIST_IS_DICT(racine))
        throw Erreur(Erreur::Cas::illisible);

    QList<RaccourciPerso> raccourcis;
    // Sans « customSites » lisible, il n'y a simplement rien à importer.
    if (const plist_t sites = plist_dict_get_item(racine, "customSites"); PLIST_IS_DICT(sites)) {
        plist_dict_iter iterateur = nullptr;
        plist_dict_new_iter(sites, &iterateur);
        const std::unique_ptr<void, LiberationIterateur> garde(iterateur);
        for (;;) {
            plist_t site = nullptr;
            // The end of the dictionary shows as a null site; the key isn't needed, hence the
            // nullptr.
            plist_dict_next_item(sites, iterateur, nullptr, &site);
            if (!site)
                break;
            if (std::optional<RaccourciPerso> lu = raccourci(site))
                raccourcis.append(std::move(*lu));
        }
    }
    const Texte::OrdreFinder ordre;
    // Stable, so entries whose words compare equal stay in the order they were read.
    std::stable_sort(raccourcis.begin(), raccourcis.end(),
                     [&](const RaccourciPerso &a, const RaccourciPerso &b) { return ordre(a.mot, b.mot); });
    return raccourcis;
}

} // namespace corvane::ImportAlfred
