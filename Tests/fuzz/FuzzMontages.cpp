// Une table des montages quelconque : jamais de plantage, une ligne au plus par montage, des chemins qui se
// réécrivent échappés puis se relisent à l'identique, et seuls les volumes visibles (et la racine) listés.
#include "EssaiFichier.h"
#include "Verifier.h"

#include "Plateforme/Linux/DisquesLinux.h"

#include <QDBusConnection>
#include <QDir>

#include <cstdint>
#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace plateforme;

namespace {

// Échappé comme le noyau : les blancs, le saut de ligne et la barre oblique inverse en octal sur trois chiffres.
QByteArray echapperMontage(const QString &texte)
{
    QByteArray sortie;
    for (const char c : texte.toUtf8()) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\')
            sortie += '\\' + QByteArray::number(static_cast<unsigned char>(c), 8).rightJustified(3, '0');
        else
            sortie += c;
    }
    return sortie;
}

bool cheminVisible(const QString &chemin)
{
    for (const auto &dossier : {u"/media/"_s, u"/run/media/"_s, u"/mnt/"_s}) {
        if (chemin.startsWith(dossier) && chemin.size() > dossier.size())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille > 256 * 1024)
        return 0;
    const QByteArrayView contenu(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const QList<DisquesLinux::Montage> montages = DisquesLinux::lireMontages(contenu);
    verifier(montages.size() <= contenu.count('\n') + 1);
    for (const DisquesLinux::Montage &montage : montages) {
        verifier(!montage.majeurMineur.contains(u' ') && !montage.majeurMineur.contains(u'\n'));
        const QByteArray ligne = "36 35 " + montage.majeurMineur.toLatin1() + " / " +
                                 echapperMontage(montage.pointDeMontage) + " rw shared:1 - ext4 " +
                                 echapperMontage(montage.source) + " rw\n";
        verifier(DisquesLinux::lireMontages(ligne) == QList<DisquesLinux::Montage>{montage});
        // Le chemin d'objet du bus ne garde que des caractères qu'il admet.
        const QString objet = DisquesLinux::objetBloc(montage.majeurMineur);
        verifier(objet.startsWith(u"/org/freedesktop/UDisks2/block_devices/"_s));
        for (const QChar c : objet)
            verifier((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                     c == u'/');
    }

    // Par le vrai lecteur, sous une racine d'essai sans « /sys » : la racine et rien qui ne soit visible.
    static const QString racine = [] {
        const QString chemin = essais::dossierFuzz().filePath(u"racine"_s);
        verifier(QDir().mkpath(chemin + u"/proc/self"_s));
        return chemin;
    }();
    essais::poserFichier(u"racine/proc/self/mountinfo"_s, donnees, taille);
    const auto volumes = DisquesLinux(racine, QDBusConnection(u"aucun"_s)).lister();
    verifier(volumes.has_value());
    for (const VolumeMonte &volume : *volumes)
        verifier(volume.racine ? volume.chemin == u"/"_s : cheminVisible(volume.chemin));
    return 0;
}
