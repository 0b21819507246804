/*
 * Feeds the shortcut list from a local copy of the store's shortcuts. A change in the store leads
 * to relire, which compares the new shortcuts with the copy and announces either a full reset or
 * just the changed rows; the view then asks data again. Title, detail and icon come from a cache
 * keyed by shortcut identifier, so relire drops stale entries before the view can read them.
 */
#include "Corvane/Reglages/Raccourcis/LignesRaccourcis.h"

#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Kit/ListeReglages.h"
#include "Corvane/Reglages/Raccourcis/ModeleRaccourcis.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

LignesRaccourcis::LignesRaccourcis(Raccourcis &raccourcis, Icones *icones, QObject *parent)
    : QAbstractListModel(parent)
    , magasin_(raccourcis)
    , icones_(icones)
    , raccourcis_(raccourcis.carnet().raccourcis)
{
    // Au tour suivant : la vue peut être encore dans l'appui qui a changé le carnet.
    connect(&magasin_, &Raccourcis::carnetChange, this, &LignesRaccourcis::relire, Qt::QueuedConnection);
    // Read-only mode changes no text, so only the switch role is announced. An empty list is
    // skipped because its last row would be -1.
    connect(&magasin_, &Raccourcis::lectureSeuleChangee, this, [this] {
        if (!raccourcis_.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(raccourcis_.size()) - 1), {roleBasculable});
    });
}

int LignesRaccourcis::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(raccourcis_.size());
}

QVariant LignesRaccourcis::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= raccourcis_.size())
        return {};
    const RaccourciPerso &r = raccourcis_.at(index.row());
    switch (role) {
    case roleMot:
        return r.mot;
    case roleTitre:
        return vue(index.row()).titre;
    case roleDetail:
        return vue(index.row()).detail;
    case roleActif:
        return r.actif;
    case roleBasculable:
        return !magasin_.lectureSeule();
    case roleIcone:
        return vue(index.row()).icone;
    case Qt::AccessibleTextRole:
        return r.mot + u", "_s + vue(index.row()).titre + u", "_s + vue(index.row()).detail;
    default:
        return {};
    }
}

// Fills the cache on first use. The reference holds only until the cache next changes, so data
// reads one field and lets it go.
const LignesRaccourcis::Vue &LignesRaccourcis::vue(int rang) const
{
    const RaccourciPerso &r = raccourcis_.at(rang);
    auto trouvee = vues_.constFind(r.id);
    if (trouvee == vues_.cend())
        trouvee = vues_.insert(
            r.id, Vue{r.titreAffiche(u""), ModeleRaccourcis::detail(r), icones_ ? iconeBarre(r, *icones_) : QIcon()});
    return *trouvee;
}

void LignesRaccourcis::relire()
{
    const QList<RaccourciPerso> &carnet = magasin_.carnet().raccourcis;
    // The size is tested first so that std::equal cannot run past the shorter list. A, B against
    // A, B keeps the rows; A, B against B, A resets the model.
    const bool memesPlaces = carnet.size() == raccourcis_.size() &&
                             std::equal(carnet.cbegin(), carnet.cend(), raccourcis_.cbegin(),
                                        [](const RaccourciPerso &a, const RaccourciPerso &b) { return a.id == b.id; });
    if (!memesPlaces) {
        beginResetModel();
        raccourcis_ = carnet;
        vues_.clear();
        endResetModel();
        return;
    }
    // The copy is replaced before any signal, so a view that calls data in response reads the new
    // values.
    const QList<RaccourciPerso> anciens = std::exchange(raccourcis_, carnet);
    for (qsizetype rang = 0; rang < carnet.size(); ++rang) {
        if (anciens.at(rang) == carnet.at(rang))
            continue;
        vues_.remove(carnet.at(rang).id);
        Q_EMIT dataChanged(index(int(rang)), index(int(rang)));
    }
}

} // namespace corvane
