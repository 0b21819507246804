/*
 * Holds the panel's keyboard and placement rules as free functions without state of their own.
 * traiter turns a key and the current mode into an Action without touching the model; appliquer
 * then carries it out on the model or through the given callbacks, and returns false when the key
 * is left to its normal path. cadre places the panel on a screen, and cadreAjuste changes only its
 * height afterwards.
 */
#include "Corvane/Barre/ReglesPanneau.h"

#include "CorvaneCore/Clavier/Raccourci.h"

#include <cmath>

namespace corvane::ReglesPanneau {

bool estImprimable(const QString &caracteres)
{
    if (caracteres.isEmpty())
        return false;
    // Read as whole code points, so a surrogate pair is judged as one character. A single refused
    // character rejects the whole text.
    for (const char32_t c : caracteres.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control)
            return false;
        // Les caractères des touches de fonction : flèches, F1…, Début, Fin.
        if (c >= 0xF700 && c <= 0xF8FF)
            return false;
    }
    return true;
}

Action traiter(const Touche &touche, ModeleBarre::Mode mode)
{
    using Mode = ModeleBarre::Mode;
    // Comes first: during a composition, Return, Escape and the arrows belong to the input method.
    if (touche.composition)
        return Action::laisser;
    const bool aucun = !touche.majuscule && !touche.controle && !touche.option && !touche.commande;
    const bool optionSeule = touche.option && !touche.majuscule && !touche.controle && !touche.commande;
    const bool commandeSeule = touche.commande && !touche.majuscule && !touche.controle && !touche.option;

    switch (ToucheSpeciale(touche.code)) {
    case ToucheSpeciale::retour:
    case ToucheSpeciale::entreeNumerique:
        // In naming, one Return may show the pages and the next save. Without this test, holding
        // the key would run through both.
        if (touche.repetee)
            return Action::ignorer;
        if (optionSeule && mode == Mode::recherche)
            return Action::montrerDansLeFinder;
        // Only Command matters here, so Command with Shift also gives validerCommande. Option with
        // Return in naming is a plain validation.
        return touche.commande ? Action::validerCommande : Action::valider;
    case ToucheSpeciale::tabulation:
        if (mode == Mode::nommer && aucun)
            return Action::basculerAuClavier;
        // Leaves the switch for the general rules; a tab character is a control, so estImprimable
        // keeps it out of the field.
        break;
    case ToucheSpeciale::echappement:
        return mode == Mode::nommer ? Action::quitterNommage : Action::masquer;
    case ToucheSpeciale::bas:
        if (mode == Mode::recherche)
            return Action::selectionBas;
        if (mode == Mode::nommer)
            return Action::pagesBas;
        break;
    case ToucheSpeciale::haut:
        if (mode == Mode::recherche)
            return Action::selectionHaut;
        if (mode == Mode::nommer)
            return Action::pagesHaut;
        break;
    default:
        break;
    }

    // The comma works in both modes, S in search only. Lowercasing also accepts the « S » that
    // Caps Lock may give.
    if (commandeSeule) {
        if (touche.caracteresSansModificateurs == u",")
            return Action::ouvrirReglages;
        if (mode == Mode::recherche && touche.caracteresSansModificateurs.toLower() == u"s")
            return Action::creerRaccourci;
    }
    // Shift and Option do not block the text, since they serve to type characters.
    if (!touche.commande && !touche.controle && estImprimable(touche.caracteres))
        return Action::versLeChamp;
    return Action::laisser;
}

bool appliquer(Action action, ModeleBarre &modele, const std::function<void()> &masquer,
               const std::function<void(std::optional<OngletReglages>)> &ouvrirReglages)
{
    switch (action) {
    case Action::laisser:
    case Action::versLeChamp:
        return false;
    case Action::ignorer:
        // Returning true swallows the key with no effect, unlike laisser.
        return true;
    case Action::montrerDansLeFinder:
        modele.montrerDansLeFinder();
        return true;
    case Action::valider:
        modele.valider(false);
        return true;
    case Action::validerCommande:
        modele.valider(true);
        return true;
    case Action::basculerAuClavier:
        modele.basculerAuClavier();
        return true;
    case Action::quitterNommage:
        modele.quitterNommage();
        return true;
    case Action::masquer:
        masquer();
        return true;
    case Action::selectionBas:
        modele.deplacerSelection(1);
        return true;
    case Action::selectionHaut:
        modele.deplacerSelection(-1);
        return true;
    case Action::pagesBas:
        modele.deplacerDansLesPages(1);
        return true;
    case Action::pagesHaut:
        modele.deplacerDansLesPages(-1);
        return true;
    case Action::ouvrirReglages:
        // The panel is hidden before the settings open.
        masquer();
        ouvrirReglages(std::nullopt);
        return true;
    case Action::creerRaccourci:
        modele.creerRaccourciPourSelection();
        return true;
    }
    return false;
}

std::optional<QRectF> cadre(const QList<Ecran> &ecrans, QPointF souris, std::optional<qsizetype> principal,
                            double hauteur)
{
    const Ecran *ecran = nullptr;
    for (const Ecran &e : ecrans) {
        if (e.cadre.contains(souris)) {
            ecran = &e;
            break;
        }
    }
    // Used when no screen contains the mouse. The index is checked against the list, and without a
    // usable one there is no frame.
    if (!ecran && principal && *principal >= 0 && *principal < ecrans.size())
        ecran = &ecrans[*principal];
    if (!ecran)
        return std::nullopt;
    const QRectF &v = ecran->visible;
    // For a visible area starting at 25 and 1000 high, the panel starts at 25 + 240 = 265, centred
    // across the width.
    const double haut = v.top() + 0.24 * v.height();
    return QRectF(v.center().x() - largeur / 2, haut, largeur, hauteur);
}

std::optional<QRectF> cadreAjuste(const QRectF &actuel, double hauteur)
{
    // Differences up to half a unit ask for no change: 300 to 300.4 gives nothing, 300 to 301
    // gives a new frame with the same origin and width.
    if (std::abs(actuel.height() - hauteur) <= 0.5)
        return std::nullopt;
    return QRectF(actuel.x(), actuel.y(), actuel.width(), hauteur);
}

} // namespace corvane::ReglesPanneau
