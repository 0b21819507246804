/*
 * Lists mounted volumes by joining the kernel's mount table with what /sys says of their devices,
 * and ejects them through UDisks2. Both start from montages(): lister() filters the entries and
 * looks up device and label, while ejecter() finds the device behind a mount point and derives its
 * D-Bus object. The major:minor number links the mount table to /sys, and the device name found
 * there leads to the label and to UDisks2. Nothing is cached between calls, and the D-Bus calls
 * block the caller.
 */
#include "Plateforme/Linux/DisquesLinux.h"

#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Lecture/Lecture.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

const QString serviceUDisks = u"org.freedesktop.UDisks2"_s;
// Démonter attend que les écritures en cours soient sur le support : cela peut être long.
constexpr int delaiUDisks = 60'000;
constexpr qint64 tailleMaxMontages = 4 * 1024 * 1024;

// Les caractères que le noyau échappe dans la table des montages (« \040 » : octal, trois chiffres) et udev
// dans « /dev/disk/by-label » (« \x20 » : hexadécimal, deux chiffres).
QString deseschapper(QByteArrayView texte, QByteArrayView introduction, int chiffres, int base)
{
    // toInt() would accept a sign or a leading space, so the digits are also checked one by one
    // before the value counts.
    const auto estChiffre = [base](char c) {
        return base == 8 ? (c >= '0' && c <= '7') : std::isxdigit(static_cast<unsigned char>(c)) != 0;
    };
    QByteArray octets;
    octets.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const qsizetype debut = i + introduction.size();
        // An escape gives one byte: "\040" is octal for 32, a space. A sequence cut short by the
        // end of the text is copied as it stands, and so is one above 255, such as "\777" (511).
        if (texte.sliced(i).startsWith(introduction) && debut + chiffres <= texte.size()) {
            const auto nombre = texte.sliced(debut, chiffres);
            const int valeur = nombre.toByteArray().toInt(nullptr, base);
            if (std::all_of(nombre.begin(), nombre.end(), estChiffre) && valeur < 256) {
                octets.append(static_cast<char>(valeur));
                // Stops on the last digit; the loop's own increment moves past it.
                i = debut + chiffres - 1;
                continue;
            }
        }
        octets.append(texte[i]);
    }
    // Decoded only once all the bytes are gathered, since a letter such as "é" can come as two
    // escapes.
    return QString::fromUtf8(octets);
}

bool estVisible(const QString &pointDeMontage)
{
    for (const auto &dossier : {u"/media/"_s, u"/run/media/"_s, u"/mnt/"_s}) {
        // The trailing slash matters: a volume mounted directly on "/mnt" does not match, while
        // "/mnt/cle" does.
        if (pointDeMontage.startsWith(dossier) && pointDeMontage.size() > dossier.size())
            return true;
    }
    return false;
}

// A file that cannot be read gives an empty text, so callers take a missing attribute as not set.
QString lireCourt(const QString &chemin)
{
    const auto lu = corvane::LecteurFichiers::lire(chemin, 4096);
    const auto *octets = std::get_if<QByteArray>(&lu);
    return octets ? QString::fromUtf8(*octets).trimmed() : QString();
}

QDBusMessage appelUDisks(const QString &objet, const QString &interface, const QString &methode,
                         const QVariantList &arguments)
{
    auto message = QDBusMessage::createMethodCall(serviceUDisks, objet, interface, methode);
    message.setArguments(arguments);
    return message;
}

std::optional<QVariant> propriete(const QDBusConnection &bus, const QString &objet, const QString &interface,
                                  const QString &nom)
{
    const auto reponse = bus.call(appelUDisks(objet, u"org.freedesktop.DBus.Properties"_s, u"Get"_s, {interface, nom}),
                                  QDBus::Block, delaiUDisks);
    if (reponse.type() != QDBusMessage::ReplyMessage || reponse.arguments().isEmpty())
        return std::nullopt;
    return reponse.arguments().front().value<QDBusVariant>().variant();
}

bool appeler(const QDBusConnection &bus, const QString &objet, const QString &interface, const QString &methode)
{
    const auto reponse = bus.call(appelUDisks(objet, interface, methode, {QVariantMap()}), QDBus::Block, delaiUDisks);
    if (reponse.type() == QDBusMessage::ReplyMessage)
        return true;
    qCCritical(corvane::Journal::general(), "UDisks2 %s sur %s : %s", qUtf8Printable(methode), qUtf8Printable(objet),
               qUtf8Printable(reponse.errorMessage()));
    return false;
}

} // namespace

DisquesLinux::DisquesLinux(QString racine, QDBusConnection bus)
    : racine_(std::move(racine))
    , bus_(std::move(bus))
{}

QList<DisquesLinux::Montage> DisquesLinux::lireMontages(QByteArrayView contenu)
{
    QList<Montage> montages;
    for (const auto &ligne : QByteArray::fromRawData(contenu.data(), contenu.size()).split('\n')) {
        const auto champs = ligne.split(' ');
        // id parent majeur:mineur racine point options [facultatifs…] - type source options
        const auto tiret = champs.indexOf("-", 6);
        // In "36 35 8:17 / /media/cle rw shared:1 - vfat /dev/sdb1 rw" the dash is at index 7, so
        // the source is field 9. The number of optional fields varies, hence the search for the
        // dash, begun after the six fixed fields.
        if (champs.size() < 7 || tiret < 0 || tiret + 2 >= champs.size())
            continue;
        montages.append({QString::fromLatin1(champs[2]), deseschapper(champs[4], "\\", 3, 8),
                         deseschapper(champs[tiret + 2], "\\", 3, 8)});
    }
    return montages;
}

QString DisquesLinux::objetBloc(const QString &peripherique)
{
    // UDisks2 garde lettres, chiffres et « _ » ; le reste s'écrit « _ » suivi de l'octet en hexadécimal.
    QString objet = u"/org/freedesktop/UDisks2/block_devices/"_s;
    // "dm-0" ends up as "dm_2d0", since "-" is byte 0x2d. A character outside ASCII gives one
    // group for each of its UTF-8 bytes.
    for (const char octet : peripherique.toUtf8()) {
        const auto c = static_cast<unsigned char>(octet);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
            objet.append(QLatin1Char(octet));
        else
            objet.append(u"_%1"_s.arg(c, 2, 16, QLatin1Char('0')));
    }
    return objet;
}

std::optional<QList<DisquesLinux::Montage>> DisquesLinux::montages() const
{
    const auto lu = corvane::LecteurFichiers::lire(racine_ + u"/proc/self/mountinfo"_s, tailleMaxMontages);
    const auto *octets = std::get_if<QByteArray>(&lu);
    if (!octets)
        return std::nullopt;
    return lireMontages(*octets);
}

std::optional<DisquesLinux::Peripherique> DisquesLinux::peripherique(const QString &majeurMineur) const
{
    // The text becomes part of a path, so a slash or a leading dot, which could lead out of
    // /sys/dev/block, is refused.
    if (majeurMineur.contains(u'/') || majeurMineur.startsWith(u'.'))
        return std::nullopt;
    // The entry is a link into the device tree: 8:17 may resolve to a path ending in
    // "block/sdb/sdb1". The result is empty when the entry does not exist.
    const QString dossier = QFileInfo(racine_ + u"/sys/dev/block/"_s + majeurMineur).canonicalFilePath();
    if (dossier.isEmpty())
        return std::nullopt;
    Peripherique trouve;
    trouve.nom = QFileInfo(dossier).fileName();
    // A partition's folder holds a "partition" file and sits inside its disk's folder, so "sdb1"
    // leads to "sdb".
    const QString dossierDisque =
        QFileInfo::exists(dossier + u"/partition"_s) ? QFileInfo(dossier).absolutePath() : dossier;
    trouve.disque = QFileInfo(dossierDisque).fileName();
    const bool image =
        trouve.disque.startsWith(u"loop"_s) && !lireCourt(dossierDisque + u"/loop/backing_file"_s).isEmpty();
    trouve.ejectable = image || lireCourt(dossierDisque + u"/removable"_s) == u"1"_s;
    const auto segments = dossier.split(u'/', Qt::SkipEmptyParts);
    // The resolved path runs through the buses that lead to the disk, so a segment such as "usb1"
    // reveals how it is attached.
    trouve.amovible = std::any_of(segments.cbegin(), segments.cend(), [](const QString &segment) {
        return segment.startsWith(u"usb"_s) || segment.startsWith(u"mmc"_s) || segment.startsWith(u"fw"_s);
    });
    return trouve;
}

QString DisquesLinux::etiquette(const QString &peripherique) const
{
    const QDir dossier(racine_ + u"/dev/disk/by-label"_s);
    for (const auto &entree : dossier.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        // The entries are links named after the label, so the device is matched on the last part
        // of the target. A volume without a label matches none and gets a null string.
        if (QFileInfo(entree.symLinkTarget()).fileName() == peripherique)
            return deseschapper(entree.fileName().toUtf8(), "\\x", 2, 16);
    }
    return {};
}

std::optional<QList<VolumeMonte>> DisquesLinux::lister() const
{
    const auto lus = montages();
    if (!lus)
        return std::nullopt;
    QList<VolumeMonte> volumes;
    for (const auto &montage : *lus) {
        // Accepted before the filters below, because the root's source need not be under /dev: it
        // can be "overlay", for instance.
        if (montage.pointDeMontage == u"/") {
            volumes.append({montage.pointDeMontage, QString(), false, false, true});
            continue;
        }
        // Mounts without a device path, such as a network share, are left out: the lookup that
        // follows describes block devices.
        if (!estVisible(montage.pointDeMontage) || !montage.source.startsWith(u"/dev/"_s))
            continue;
        const auto trouve = peripherique(montage.majeurMineur);
        if (!trouve)
            continue;
        volumes.append({montage.pointDeMontage, etiquette(trouve->nom), trouve->ejectable, trouve->amovible, false});
    }
    return volumes;
}

bool DisquesLinux::ejecter(const QString &chemin)
{
    const auto lus = montages();
    if (!lus)
        return false;
    // A later match overwrites an earlier one, so if the last one's device cannot be found, this
    // ends up empty and the ejection fails.
    std::optional<Peripherique> trouve;
    for (const auto &montage : *lus) {
        // Le dernier montage sur ce chemin est celui qu'on voit.
        if (montage.pointDeMontage == chemin && montage.source.startsWith(u"/dev/"_s))
            trouve = peripherique(montage.majeurMineur);
    }
    if (!trouve) {
        qCCritical(corvane::Journal::general(), "Éjecter : aucun périphérique monté sur %s", qUtf8Printable(chemin));
        return false;
    }
    // Unmounting targets the file system's own device, while removing an image targets the whole
    // disk: for "loop0p1", Unmount goes to "loop0p1" and Delete to "loop0".
    const QString bloc = objetBloc(trouve->nom);
    if (!appeler(bus_, bloc, u"org.freedesktop.UDisks2.Filesystem"_s, u"Unmount"_s))
        return false;

    // Démonté, le volume est parti ; le support ne s'en va qu'en plus, et son refus ne le ramène pas.
    if (trouve->disque.startsWith(u"loop"_s)) {
        (void)appeler(bus_, objetBloc(trouve->disque), u"org.freedesktop.UDisks2.Loop"_s, u"Delete"_s);
        return true;
    }
    const auto lecteur = propriete(bus_, bloc, u"org.freedesktop.UDisks2.Block"_s, u"Drive"_s);
    const QString objetLecteur = lecteur ? lecteur->value<QDBusObjectPath>().path() : QString();
    // UDisks2 gives "/" for a block device that has no drive; the unmount was then all there was
    // to do.
    if (objetLecteur.isEmpty() || objetLecteur == u"/")
        return true;
    const auto interfaceLecteur = u"org.freedesktop.UDisks2.Drive"_s;
    // Power is cut only when the drive does not report itself ejectable. A property that cannot be
    // read counts as false, so neither call is made on a guess.
    if (propriete(bus_, objetLecteur, interfaceLecteur, u"Ejectable"_s).value_or(false).toBool())
        (void)appeler(bus_, objetLecteur, interfaceLecteur, u"Eject"_s);
    else if (propriete(bus_, objetLecteur, interfaceLecteur, u"CanPowerOff"_s).value_or(false).toBool())
        (void)appeler(bus_, objetLecteur, interfaceLecteur, u"PowerOff"_s);
    return true;
}

} // namespace plateforme
