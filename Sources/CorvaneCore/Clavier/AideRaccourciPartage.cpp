/*
 * Settles what to propose when the opening key is shared, and words the notice. pour decides once
 * whether repli is kept, and consigne picks its sentence from that. cle ignores repli, so a
 * combination has the same key with or without a proposal.
 */
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"

#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane {

AideRaccourciPartage AideRaccourciPartage::pour(const Raccourci &raccourci, const Raccourci &repli,
                                                const std::function<bool(const Raccourci &)> &repliLibre)
{
    AideRaccourciPartage aide{raccourci, std::nullopt};
    // The order of the tests matters: repliLibre is not asked about the shared combination itself.
    if (!repli.memeCombinaison(raccourci) && repliLibre(repli))
        aide.repli = repli;
    return aide;
}

QString AideRaccourciPartage::cle() const
{
    return QStringLiteral("%1-%2").arg(raccourci.codeTouche).arg(raccourci.modificateurs.brut);
}

QString AideRaccourciPartage::titre() const
{
    return Localisation::texte(u"%1 est partagé avec une autre fonction de ce Mac").arg(raccourci.libelleAffiche());
}

QString AideRaccourciPartage::consigne() const
{
    if (!repli) {
        // Both markers are filled in a single arg call, so a « % » inside the first label is not
        // taken for a marker.
        return Localisation::texte(u"Appuyez une fois sur %1 : si la barre de Pimlet ne s'ouvre pas, choisissez un "
                                   u"autre raccourci avec « %2 ».")
            .arg(raccourci.libelleAffiche(), Localisation::texte(u"Changer le raccourci"));
    }
    return Localisation::texte(u"Appuyez une fois sur %1 : si la barre de Pimlet ne s'ouvre pas, passez à %2.")
        .arg(raccourci.libelleAffiche(), repli->libelleAffiche());
}

} // namespace corvane
