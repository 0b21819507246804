// La ligne choisie du modèle de la barre et l'état des touches qui la mènent : les flèches, la touche Option, le
// survol du majordome.

#include "Corvane/Barre/ModeleBarre.h"

#include <algorithm>

namespace corvane {

std::optional<Resultat> ModeleBarre::resultatSelectionne() const
{
    if (selection_ < 0 || selection_ >= resultats_.size())
        return std::nullopt;
    return resultats_[selection_];
}

void ModeleBarre::definirSelection(int selection)
{
    selection_ = selection;
}

void ModeleBarre::deplacerSelection(int pas)
{
    if (mode_ != Mode::recherche || resultats_.isEmpty())
        return;
    const qint64 voulue = qint64(selection_) + pas;
    selection_ = int(std::clamp<qint64>(voulue, 0, resultats_.size() - 1));
    selectionChoisie_ = true;
    annoncer();
}

std::optional<int> ModeleBarre::rang(const Resultat &resultat) const
{
    const QString id = resultat.id();
    for (int i = 0; i < resultats_.size(); ++i) {
        if (resultats_[i].id() == id)
            return i;
    }
    return std::nullopt;
}

void ModeleBarre::definirOptionEnfoncee(bool enfoncee)
{
    if (enfoncee == optionEnfoncee_)
        return;
    optionEnfoncee_ = enfoncee;
    annoncer();
}

void ModeleBarre::definirMajordomeSurvole(bool survole)
{
    if (survole == majordomeSurvole_)
        return;
    majordomeSurvole_ = survole;
    annoncer();
}

} // namespace corvane
