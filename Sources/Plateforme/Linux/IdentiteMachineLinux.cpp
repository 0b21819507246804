#include "Plateforme/Linux/IdentiteMachineLinux.h"

#include "CorvaneCore/Lecture/Lecture.h"

#include <QRegularExpression>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

// Un identifiant de machine tient en une ligne de 32 chiffres hexadécimaux ; on n'en lit pas davantage.
constexpr qint64 tailleMax = 4096;

} // namespace

IdentiteMachineLinux::IdentiteMachineLinux(QStringList fichiers)
    : fichiers_(std::move(fichiers))
{}

QStringList IdentiteMachineLinux::fichiersParDefaut()
{
    return {u"/etc/machine-id"_s, u"/var/lib/dbus/machine-id"_s};
}

std::optional<QString> IdentiteMachineLinux::materiel() const
{
    // Un fichier vide (« uninitialized » au premier démarrage) ne désigne rien : on passe au suivant.
    static const QRegularExpression forme(u"^[0-9a-fA-F]{32}$"_s);
    for (const QString &chemin : fichiers_) {
        const corvane::LecteurFichiers::Ouverture ouverture = corvane::LecteurFichiers::ouvrir(chemin);
        if (ouverture.code != 0 || ouverture.taille > tailleMax)
            continue;
        const corvane::Lecture<QByteArray> contenu = corvane::LecteurFichiers::lire(ouverture, tailleMax);
        const auto *octets = std::get_if<QByteArray>(&contenu);
        if (!octets)
            continue;
        const QString texte = QString::fromLatin1(*octets).trimmed();
        if (forme.match(texte).hasMatch())
            return texte.toLower();
    }
    return std::nullopt;
}

std::optional<QString> IdentiteMachineLinux::nom() const
{
    const QString hote = QSysInfo::machineHostName().trimmed();
    if (hote.isEmpty())
        return std::nullopt;
    return hote;
}

} // namespace plateforme
