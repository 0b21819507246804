/*
 * Finds the applications installed on a Linux desktop by walking the "applications" folder of each
 * data folder, and translates between an entry's path, its identifier and its version. Listing and
 * lookup by identifier share one path: a recursive walk collects candidates, each candidate is
 * read with a size limit, parsed into a hash of keys, then filtered. The order of the data folders
 * decides which entry wins when an identifier occurs twice. Nothing is cached between calls, so
 * each query reads the disk again and sees its current state.
 */
#include "Plateforme/Linux/CatalogueXdg.h"

#include "CorvaneCore/Fondations/Texte.h"
#include "CorvaneCore/Lecture/Lecture.h"
#include "Plateforme/Linux/FichiersCles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>
#include <system_error>
#include <utility>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Les entrées viennent d'autres programmes : on n'en lit qu'une taille raisonnable.
constexpr qint64 tailleMaximale = 1 << 20;
// Les sous-dossiers de « applications/ » sont rares et peu profonds.
constexpr int profondeurMaximale = 8;

// Undoes the backslash escapes of a value in one pass, consuming two characters per escape. The
// text a\\sb (two backslashes) becomes a\sb and not "a b", because the second backslash is already
// consumed when the s is read.
QString deseschapper(QStringView valeur)
{
    QString resultat;
    resultat.reserve(valeur.size());
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        const QChar c = valeur[i];
        // A lone backslash at the very end has no partner, so it is kept as is; the size check
        // also keeps the ++i below within bounds.
        if (c != u'\\' || i + 1 == valeur.size()) {
            resultat.append(c);
            continue;
        }
        const QChar suivant = valeur[++i];
        switch (suivant.unicode()) {
        case 's':
            resultat.append(u' ');
            break;
        case 'n':
            resultat.append(u'\n');
            break;
        case 't':
            resultat.append(u'\t');
            break;
        case 'r':
            resultat.append(u'\r');
            break;
        case '\\':
            resultat.append(u'\\');
            break;
        default:
            // Les autres suites (« \; » des listes) restent telles quelles.
            resultat.append(c);
            resultat.append(suivant);
        }
    }
    return resultat;
}

// A missing key gives an empty string and so counts as false. The comparison is case-sensitive:
// "True" is false.
bool vrai(const QHash<QString, QString> &cles, const QString &cle)
{
    const QString valeur = cles.value(cle).trimmed();
    return valeur == u"true"_s || valeur == u"1"_s;
}

// Le nom localisé : « Name[pt-BR] », « Name[pt_BR] » puis « Name[pt] » pour « pt-BR ».
std::optional<QString> nomLocalise(const QHash<QString, QString> &cles, const QString &code)
{
    QString soulignee = code;
    soulignee.replace(u'-', u'_');
    // With a two-letter code such as "en" the three variants are identical, and the repeated
    // lookup changes nothing. A variant whose name is blank after cleaning is skipped in favour of
    // the next one.
    for (const QString &variante : {code, soulignee, code.left(2)}) {
        const auto trouve = cles.constFind(u"Name["_s + variante + u']');
        if (trouve == cles.cend())
            continue;
        QString nom = corvane::Texte::nettoyer(*trouve);
        if (!nom.trimmed().isEmpty())
            return nom;
    }
    return std::nullopt;
}

// A candidate found by the walk, known only by its file name; its content has not been read yet.
struct Trouvee
{
    QString identifiant;
    QString chemin;
};

// Chaque dossier réel (appareil et inœud) n'est visité qu'une fois : un lien vers un dossier parent
// (« ln -s . boucle ») ne multiplie pas le catalogue.
using DossiersVus = QSet<std::pair<dev_t, ino_t>>;

// Appends the entries below a folder to trouvees, carrying the identifier prefix down:
// applications/kde/foo.desktop is reached with the prefix "kde-" and becomes "kde-foo.desktop".
// The starting folder has depth 0, so folders down to depth 8 are read and deeper ones are
// silently left out.
void parcourir(const QString &dossier, const QString &prefixeIdentifiant, int profondeur, QList<Trouvee> &trouvees,
               DossiersVus &vus)
{
    if (profondeur > profondeurMaximale)
        return;
    struct stat etat;
    // stat follows symbolic links, so the device and inode are those of the target; that is what
    // lets a link and its target count as the same folder. A missing folder simply yields nothing.
    if (::stat(QFile::encodeName(dossier).constData(), &etat) != 0 || !S_ISDIR(etat.st_mode))
        return;
    if (vus.contains({etat.st_dev, etat.st_ino}))
        return;
    // Recorded before descending, so that a link back to this folder met further down is already
    // known and stops there.
    vus.insert({etat.st_dev, etat.st_ino});
    QDir repertoire(dossier);
    // Sorting by name makes the result repeatable when two files of one tree share an identifier:
    // folder "a" comes before "a-b.desktop", so a/b.desktop is the one found first.
    const QFileInfoList entrees =
        repertoire.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entree : entrees) {
        if (entree.isDir()) {
            parcourir(entree.filePath(), prefixeIdentifiant + entree.fileName() + u'-', profondeur + 1, trouvees, vus);
        } else if (entree.fileName().endsWith(u".desktop"_s)) {
            trouvees.append({prefixeIdentifiant + entree.fileName(), entree.filePath()});
        }
    }
}

} // namespace

// The order of the folders is kept as given, since it sets their priority. They should be absolute
// and clean, without a trailing slash, as dossiersParDefaut returns them, because identifiant
// compares them as text.
CatalogueXdg::CatalogueXdg(QStringList dossiersDonnees, QString bureaux)
    : dossiers_(std::move(dossiersDonnees))
    , bureaux_(std::move(bureaux))
{}

bool CatalogueXdg::pourCesBureaux(const QHash<QString, QString> &cles, QStringView bureaux)
{
    // Des listes à « ; » ; un nom de bureau n'en contient pas.
    const auto liste = [&cles](const QString &cle) {
        QStringList noms;
        // These lists usually end with ";", which leaves an empty last piece to drop; otherwise
        // seulement would not be empty for a key holding only ";".
        for (const QString &nom : cles.value(cle).split(u';'))
            if (!nom.trimmed().isEmpty())
                noms.append(nom.trimmed());
        return noms;
    };
    const QStringList seulement = liste(u"OnlyShowIn"_s);
    const QStringList sauf = liste(u"NotShowIn"_s);
    // The order of the desktops matters. With "ubuntu:GNOME", OnlyShowIn=GNOME; and
    // NotShowIn=ubuntu;, "ubuntu" is tested first and the entry is refused before GNOME is looked
    // at.
    for (const QStringView bureau : bureaux.split(u':', Qt::SkipEmptyParts)) {
        if (seulement.contains(bureau))
            return true;
        if (sauf.contains(bureau))
            return false;
    }
    return seulement.isEmpty();
}

std::optional<QString> CatalogueXdg::programme(const QString &mot)
{
    if (QDir::isAbsolutePath(mot)) {
        const QFileInfo fichier(mot);
        if (fichier.isFile() && fichier.isExecutable())
            return mot;
        return std::nullopt;
    }
    // Un chemin relatif dépendrait du dossier où l'on est.
    if (mot.isEmpty() || mot.contains(u'/'))
        return std::nullopt;
    QString trouve = QStandardPaths::findExecutable(mot);
    if (trouve.isEmpty())
        return std::nullopt;
    return trouve;
}

QStringList CatalogueXdg::dossiersParDefaut()
{
    QStringList candidats;
    const QString maison = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset, empty or relative variable fails the absolute path test, so all three cases fall
    // back to the folder under the home directory.
    candidats.append(QDir::isAbsolutePath(maison) ? maison : QDir::homePath() + u"/.local/share"_s);
    QString systeme = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systeme.isEmpty())
        systeme = u"/usr/local/share/:/usr/share/"_s;
    candidats.append(systeme.split(u':', Qt::SkipEmptyParts));

    QStringList dossiers;
    for (QString dossier : std::as_const(candidats)) {
        if (!QDir::isAbsolutePath(dossier))
            continue;
        // Cleaned before the duplicate test, so that "/usr/share/" and "/usr/share" count as one.
        // It also removes the trailing slash that would break the prefix built in identifiant.
        dossier = QDir::cleanPath(dossier);
        if (!dossiers.contains(dossier))
            dossiers.append(dossier);
    }
    return dossiers;
}

std::optional<QHash<QString, QString>> CatalogueXdg::lireEntree(QByteArrayView contenu)
{
    const QString texte = QString::fromUtf8(contenu);
    QHash<QString, QString> cles;
    bool groupeVu = false;
    for (const FichiersCles::Ligne &ligne : FichiersCles::lignes(texte)) {
        if (ligne.groupe) {
            // Le groupe « Desktop Entry » vient avant tout autre ; les actions qui suivent ne comptent pas.
            if (groupeVu || *ligne.groupe != u"Desktop Entry")
                break;
            groupeVu = true;
            continue;
        }
        // A line outside any group before the header means this is not a desktop entry, and the
        // whole content is refused.
        if (!groupeVu)
            return std::nullopt;
        if (ligne.cle.isEmpty())
            continue;
        const QString cle = ligne.cle.toString();
        // Une clé répétée est une faute de l'entrée : la première l'emporte.
        if (!cles.contains(cle))
            cles.insert(cle, deseschapper(ligne.valeur));
    }
    if (!groupeVu)
        return std::nullopt;
    return cles;
}

QList<CatalogueApplications::Application> CatalogueXdg::lister(const QString &codeLangue) const
{
    QList<Application> applications;
    QSet<QString> identifiantsVus;
    for (const QString &dossier : dossiers_) {
        QList<Trouvee> trouvees;
        // The set of visited folders starts afresh for each data folder; duplicates between data
        // folders are handled by identifiantsVus instead.
        DossiersVus vus;
        parcourir(dossier + u"/applications"_s, QString(), 0, trouvees, vus);
        for (const Trouvee &trouvee : std::as_const(trouvees)) {
            // La première entrée d'un identifiant masque les suivantes, même cachée : c'est ainsi qu'un
            // utilisateur retire une application du système.
            if (identifiantsVus.contains(trouvee.identifiant))
                continue;
            // Marked as seen before the entry is read or filtered. If this came after the filters,
            // a user's entry with Hidden=true would be skipped and the system entry of the same
            // name would reappear.
            identifiantsVus.insert(trouvee.identifiant);

            const auto lue = lireFichierEntree(trouvee.chemin);
            // The pointer refers into lue, which must therefore stay alive as long as cles is
            // used. It is null when reading failed, and the entry is then dropped without
            // reporting the reason.
            const auto *cles = std::get_if<QHash<QString, QString>>(&lue);
            if (!cles || cles->value(u"Type"_s).trimmed() != u"Application"_s || vrai(*cles, u"NoDisplay"_s) ||
                vrai(*cles, u"Hidden"_s) || !pourCesBureaux(*cles, bureaux_))
                continue;
            // Le programme témoin absent : l'application n'est pas installée ici.
            const QString temoin = cles->value(u"TryExec"_s).trimmed();
            if (!temoin.isEmpty() && !programme(temoin))
                continue;
            // Les noms viennent du fichier d'un autre programme : nettoyés ici, où ils entrent.
            const QString nom = corvane::Texte::nettoyer(cles->value(u"Name"_s));
            if (nom.trimmed().isEmpty())
                continue;

            Application application;
            application.chemin = trouvee.chemin;
            application.identifiant = trouvee.identifiant;
            application.noms.affiche = nom;
            // Only the last suffix is removed: "org.gnome.Calculator.desktop" gives
            // "org.gnome.Calculator".
            application.noms.fichier = QFileInfo(trouvee.chemin).completeBaseName();
            application.noms.traduit = nomLocalise(*cles, codeLangue);
            application.noms.anglais = nomLocalise(*cles, u"en"_s);
            applications.append(std::move(application));
        }
    }
    return applications;
}

// The alternative held tells success from failure: the hash of keys, or a message that includes
// the path.
std::variant<QHash<QString, QString>, QString> CatalogueXdg::lireFichierEntree(const QString &chemin)
{
    const corvane::LecteurFichiers::Ouverture ouverture = corvane::LecteurFichiers::ouvrir(chemin);
    if (ouverture.code != 0)
        return u"entrée de bureau illisible : "_s + chemin + u" ("_s +
               QString::fromStdString(std::system_category().message(ouverture.code)) + u')';
    // The size known at opening allows an early refusal with a precise message; the same limit is
    // passed again to the read itself.
    if (ouverture.taille > tailleMaximale)
        return u"entrée de bureau trop grande : "_s + chemin;
    const corvane::Lecture<QByteArray> contenu = corvane::LecteurFichiers::lire(ouverture, tailleMaximale);
    if (!std::holds_alternative<QByteArray>(contenu))
        return u"entrée de bureau illisible : "_s + chemin;
    std::optional<QHash<QString, QString>> cles = lireEntree(std::get<QByteArray>(contenu));
    if (!cles)
        return chemin + u" n'est pas une entrée de bureau"_s;
    return std::move(*cles);
}

// Works on the text of the path alone: the file is neither opened nor required to exist, and links
// are not resolved. With the data folder /usr/share, /usr/share/applications/kde/foo.desktop gives
// "kde-foo.desktop".
std::optional<QString> CatalogueXdg::identifiant(const QString &chemin) const
{
    if (!chemin.endsWith(u".desktop"_s))
        return std::nullopt;
    const QString propre = QDir::cleanPath(chemin);
    for (const QString &dossier : dossiers_) {
        const QString prefixe = dossier + u"/applications/"_s;
        if (propre.startsWith(prefixe)) {
            QString relatif = propre.mid(prefixe.size());
            relatif.replace(u'/', u'-');
            return relatif;
        }
    }
    return std::nullopt;
}

std::optional<QString> CatalogueXdg::chemin(const QString &identifiant) const
{
    // La première entrée de cet identifiant masque les suivantes, comme dans la liste ; une entrée
    // retirée (Hidden) ou qui n'est pas une application ne désigne rien.
    for (const QString &dossier : dossiers_) {
        QList<Trouvee> trouvees;
        DossiersVus vus;
        // The identifier cannot be turned back into a path directly, since "a-b.desktop" may stand
        // for a-b.desktop or a/b.desktop; hence the walk and the comparison. Later folders are
        // walked only if the earlier ones held no match.
        parcourir(dossier + u"/applications"_s, QString(), 0, trouvees, vus);
        for (const Trouvee &trouvee : std::as_const(trouvees)) {
            if (trouvee.identifiant != identifiant)
                continue;
            const auto lue = lireFichierEntree(trouvee.chemin);
            const auto *cles = std::get_if<QHash<QString, QString>>(&lue);
            // Returns instead of continuing, so that an unreadable or removed entry still masks
            // those of lower priority, as in lister.
            if (!cles || cles->value(u"Type"_s).trimmed() != u"Application"_s || vrai(*cles, u"Hidden"_s))
                return std::nullopt;
            return trouvee.chemin;
        }
    }
    return std::nullopt;
}

std::optional<QString> CatalogueXdg::versionAppStream(QByteArrayView contenu)
{
    QXmlStreamReader lecteur(contenu.toByteArray());
    bool dansReleases = false;
    while (!lecteur.atEnd()) {
        const QXmlStreamReader::TokenType jeton = lecteur.readNext();
        if (jeton == QXmlStreamReader::StartElement) {
            if (lecteur.name() == u"releases") {
                dansReleases = true;
            } else if (dansReleases && lecteur.name() == u"release") {
                // AppStream range les versions de la plus récente à la plus ancienne.
                const QString version = lecteur.attributes().value(u"version"_s).toString().trimmed();
                // The first release settles the answer: if it has no version, the following ones
                // are not tried. Returning here also means that malformed XML further on has no
                // effect.
                return version.isEmpty() ? std::nullopt : std::optional<QString>(version);
            }
        } else if (jeton == QXmlStreamReader::EndElement && lecteur.name() == u"releases") {
            dansReleases = false;
        }
    }
    return std::nullopt;
}

// Tries the version declared in the entry first, and searches the metadata files only when that is
// missing or blank.
std::optional<QString> CatalogueXdg::version(const QString &identifiant) const
{
    const std::optional<QString> entree = chemin(identifiant);
    if (!entree)
        return std::nullopt;
    const auto lue = lireFichierEntree(*entree);
    if (const auto *cles = std::get_if<QHash<QString, QString>>(&lue)) {
        const QString declaree = cles->value(u"X-AppImage-Version"_s).trimmed();
        if (!declaree.isEmpty())
            return declaree;
    }

    // Le dossier de données de l'entrée, et celui où mène le lien d'une entrée exportée : un Flatpak exporte
    // « export/share/applications » et garde ses métadonnées sous « files/share ».
    QStringList donnees;
    const auto ajouterDonnees = [&donnees](const QString &cheminEntree) {
        const QString applications = QFileInfo(cheminEntree).absolutePath();
        // Searching for the folder name, rather than dropping one level, also handles entries in
        // subfolders: /usr/share/applications/kde gives /usr/share. A link target outside such a
        // folder adds nothing.
        const qsizetype coupe = applications.lastIndexOf(u"/applications"_s);
        if (coupe < 0)
            return;
        QString dossier = applications.left(coupe);
        if (dossier.endsWith(u"/export/share"_s))
            dossier = dossier.chopped(13) + u"/files/share"_s;
        if (!donnees.contains(dossier))
            donnees.append(dossier);
    };
    ajouterDonnees(*entree);
    // Empty when the file can no longer be resolved. For an entry that is not a link, this usually
    // gives the same data folder again, which the duplicate test drops.
    const QString reel = QFileInfo(*entree).canonicalFilePath();
    if (!reel.isEmpty())
        ajouterDonnees(reel);

    QString base = identifiant;
    if (base.endsWith(u".desktop"_s))
        base.chop(8);
    // The entry's own data folder comes before that of the link target, with three file names
    // tried in each. A file that is unreadable, too large or without a version just passes the
    // turn to the next.
    for (const QString &dossier : std::as_const(donnees)) {
        for (const QString &nom :
             {u"/metainfo/"_s + base + u".metainfo.xml"_s, u"/metainfo/"_s + base + u".appdata.xml"_s,
              u"/appdata/"_s + base + u".appdata.xml"_s}) {
            const corvane::Lecture<QByteArray> contenu = corvane::LecteurFichiers::lire(dossier + nom, tailleMaximale);
            if (const auto *octets = std::get_if<QByteArray>(&contenu)) {
                if (std::optional<QString> version = versionAppStream(*octets))
                    return version;
            }
        }
    }
    return std::nullopt;
}

} // namespace plateforme
