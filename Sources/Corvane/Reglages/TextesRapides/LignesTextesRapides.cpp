/*
 * Presents the store's quick texts to a list view, filtered by the current search. The model keeps
 * its own copy of the texts, and each row is a rank into that copy, so the two must always be
 * replaced together. The store announces changes to the notebook, which relire() absorbs on the
 * next turn; until then the rows keep describing the old copy. The chosen entry and the read-only
 * state are read live from the store.
 */
#include "Corvane/Reglages/TextesRapides/LignesTextesRapides.h"

#include "Corvane/Reglages/Kit/ListeReglages.h"
#include "Corvane/TextesRapides/TextesRapides.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

LignesTextesRapides::LignesTextesRapides(TextesRapides &textesRapides, QObject *parent)
    : QAbstractListModel(parent)
    , magasin_(textesRapides)
    , modele_(textesRapides.carnet().textes)
    , textes_(textesRapides.carnet().textes)
    , rangs_(modele_.rangsTrouves(recherche_))
{
    // Au tour suivant : la vue peut être encore dans l'appui qui a changé le carnet.
    connect(&magasin_, &TextesRapides::carnetChange, this, &LignesTextesRapides::relire, Qt::QueuedConnection);
    // The signal does not say which row lost the choice, so all rows are refreshed, for this role
    // only.
    connect(&magasin_, &TextesRapides::ficheChangee, this, [this] { toutesLesLignes({roleChoisie}); });
    connect(&magasin_, &TextesRapides::lectureSeuleChangee, this, [this] { toutesLesLignes({roleBasculable}); });
}

void LignesTextesRapides::chercher(const QString &recherche)
{
    if (recherche == recherche_)
        return;
    beginResetModel();
    recherche_ = recherche;
    // The ranks fit textes_ because modele_ and that copy are refreshed from the same notebook.
    rangs_ = modele_.rangsTrouves(recherche_);
    endResetModel();
}

QList<TexteRapide> LignesTextesRapides::trouves() const
{
    QList<TexteRapide> resultat;
    resultat.reserve(rangs_.size());
    for (const qsizetype rang : rangs_)
        resultat.append(textes_.at(rang));
    return resultat;
}

int LignesTextesRapides::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rangs_.size());
}

QVariant LignesTextesRapides::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rangs_.size())
        return {};
    const TexteRapide &t = texte(index.row());
    switch (role) {
    case roleMot:
        return t.mot;
    case roleDetail:
        return t.apercu();
    case roleActif:
        return t.actif;
    case roleBasculable:
        return !magasin_.lectureSeule();
    case roleChoisie:
        return ModeleListeTextesRapides::choisie(magasin_.fiche(), t.id);
    case Qt::AccessibleTextRole:
        return t.mot + u", "_s + t.apercu();
    default:
        return {};
    }
}

void LignesTextesRapides::relire()
{
    // This is a reference to the store's list, while textes_ still holds the old one; the
    // comparison by identifier below needs both. If A and C are shown at ranks 0 and 2 and B is
    // deleted, the ranks become 0 and 1, yet the rows still match and no reset is needed.
    const QList<TexteRapide> &carnet = magasin_.carnet().textes;
    modele_.relire(carnet);
    const QList<qsizetype> rangs = modele_.rangsTrouves(recherche_);
    // Les mêmes textes aux mêmes places : seules les lignes changées se repeignent.
    const bool memesPlaces =
        rangs.size() == rangs_.size() &&
        std::equal(rangs.cbegin(), rangs.cend(), rangs_.cbegin(),
                   [&](qsizetype nouveau, qsizetype ancien) { return carnet.at(nouveau).id == textes_.at(ancien).id; });
    if (!memesPlaces) {
        beginResetModel();
        textes_ = carnet;
        rangs_ = rangs;
        endResetModel();
        return;
    }
    // Both members are replaced before any signal, because the view may call data() as soon as it
    // hears dataChanged.
    const QList<TexteRapide> anciens = std::exchange(textes_, carnet);
    const QList<qsizetype> rangsAnciens = std::exchange(rangs_, rangs);
    for (qsizetype ligne = 0; ligne < rangs_.size(); ++ligne) {
        if (!(anciens.at(rangsAnciens.at(ligne)) == textes_.at(rangs_.at(ligne))))
            Q_EMIT dataChanged(index(int(ligne)), index(int(ligne)));
    }
}

void LignesTextesRapides::toutesLesLignes(const QList<int> &roles)
{
    // With no rows, the last index would be −1, which is not a valid range to announce.
    if (!rangs_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(rangs_.size()) - 1), roles);
}

} // namespace corvane
