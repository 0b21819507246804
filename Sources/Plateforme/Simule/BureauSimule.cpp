/*
 * Plays a desktop held in memory: reads turn its elements into parallel lists, and placements move
 * the elements they name, so a later read built from them shows the new positions. Preset failures
 * can replace either result, but the call is recorded first.
 */
#include "Plateforme/Simule/BureauSimule.h"

using namespace Qt::StringLiterals;

namespace plateforme {

namespace {

Bureau::InfosErreur infos(std::optional<int> numero)
{
    return Bureau::InfosErreur{numero, u"échec simulé"_s};
}

} // namespace

bool BureauSimule::arreteLePlacement(int numero)
{
    return numero == -1743 || numero == -1744 || numero == -1712 || numero == -600 || numero == -609;
}

// Gives the first match, or null; the pointer aims into the list itself.
const BureauSimule::Element *BureauSimule::element(const QString &nom) const
{
    for (const Element &element : elements)
        if (element.nom == nom)
            return &element;
    return nullptr;
}

std::variant<Bureau::Lecture, Bureau::InfosErreur> BureauSimule::lire()
{
    ++lectures;
    // A preset failure wins over a preset answer, and both win over the elements.
    if (echecLecture)
        return infos(*echecLecture);
    if (reponseLecture)
        return *reponseLecture;
    Lecture lecture;
    for (const Element &element : std::as_const(elements)) {
        lecture.noms.append(element.nom);
        lecture.positions.append({element.position.x(), element.position.y()});
        lecture.genres.append(element.genre);
        lecture.dates.append(element.modifieLe);
        lecture.classes.append(element.estDisque ? codeAE("cdis") : codeAE("docf"));
    }
    lecture.arrangement = arrangement;
    return lecture;
}

std::variant<int, Bureau::InfosErreur> BureauSimule::placer(const QStringList &noms, const QList<qint32> &x,
                                                            const QList<qint32> &y)
{
    placements.append(Placement{noms, x, y});
    if (echecPlacement)
        return infos(*echecPlacement);
    int places = 0;
    // Extra entries in a longer list are ignored: three names with two x values place at most two.
    const qsizetype nombre = std::min({noms.size(), x.size(), y.size()});
    for (qsizetype i = 0; i < nombre; ++i) {
        auto trouve = std::find_if(elements.begin(), elements.end(),
                                   [&](const Element &element) { return element.nom == noms[i]; });
        // Un élément parti du bureau est passé, comme un placement refusé pour une autre raison.
        if (trouve == elements.end())
            continue;
        if (trouve->echecPlacement) {
            // With three elements where the second carries -1712, the first stays moved, the third
            // is never reached and the count is lost; with -50, only the second is skipped and 2
            // comes back.
            if (arreteLePlacement(*trouve->echecPlacement))
                return infos(*trouve->echecPlacement);
            continue;
        }
        trouve->position = QPointF(x[i], y[i]);
        ++places;
    }
    return places;
}

} // namespace plateforme
