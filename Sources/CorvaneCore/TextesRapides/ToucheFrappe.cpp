/*
 * Turns one key press into an instruction for the typing buffer, testing held modifiers first,
 * then the key code, then the characters produced, so that the first match decides.
 */
#include "CorvaneCore/TextesRapides/ToucheFrappe.h"

#include <QChar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// La plage privée où le système range les touches de fonction, les flèches et la navigation.
bool estToucheSysteme(char32_t c)
{
    // These are private-use code points, which the Cc and Cf test below would let through.
    return c >= 0xF700 && c <= 0xF8FF;
}

// Les caractères de contrôle : catégories Cc et Cf.
bool estControle(char32_t c)
{
    const QChar::Category categorie = QChar::category(c);
    return categorie == QChar::Other_Control || categorie == QChar::Other_Format;
}

} // namespace

ToucheFrappe ToucheFrappe::classer(quint16 code, const std::optional<QString> &caracteres, bool commandeOuControle,
                                   bool option)
{
    if (commandeOuControle)
        return remiseAZero();
    // Decided by key code, ahead of the control-character test, which would turn a line feed or a
    // tab into a reset.
    if (code == Code::retour || code == Code::entreePaveNumerique)
        return texte(u"\n"_s);
    if (code == Code::tabulation)
        return texte(u"\t"_s);
    if (code == Code::effacement)
        return option ? remiseAZero() : effacement();
    if (code == Code::echap || code == Code::effacementAvant)
        return remiseAZero();
    if (std::find(Code::deplacements.begin(), Code::deplacements.end(), code) != Code::deplacements.end())
        return remiseAZero();
    if (!caracteres || caracteres->isEmpty())
        return rien();
    // Whole code points, so a surrogate pair is judged as one character. A single match resets
    // everything: an emoji sequence joined by U+200D, a Cf character, is not added as text.
    const QList<uint> points = caracteres->toUcs4();
    if (std::any_of(points.begin(), points.end(), [](uint c) { return estToucheSysteme(c) || estControle(c); }))
        return remiseAZero();
    return texte(*caracteres);
}

} // namespace corvane
