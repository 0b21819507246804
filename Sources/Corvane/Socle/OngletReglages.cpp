/*
 * Gives each settings tab its title, introduction, symbol name and accent colour through four
 * independent switches that share no state. The two texts go through Localisation::texte on every
 * call, so a caller that stores one keeps the language of that moment; symbols and colours are
 * fixed literals. A new tab needs a case in all four switches, besides its entries in the header's
 * two arrays.
 */
#include "Corvane/Socle/OngletReglages.h"

#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString titre(OngletReglages onglet)
{
    // Without a default case, a compiler that checks enum switches can point out a tab left
    // without a title.
    switch (onglet) {
    case OngletReglages::general:
        return Localisation::texte(u"Général");
    case OngletReglages::raccourcis:
        return Localisation::texte(u"Raccourcis");
    case OngletReglages::textes:
        return Localisation::texte(u"Textes rapides");
    case OngletReglages::espaces:
        return Localisation::texte(u"Espaces de travail");
    case OngletReglages::fenetres:
        return Localisation::texte(u"Fenêtres");
    case OngletReglages::pages:
        return Localisation::texte(u"Pages web");
    case OngletReglages::compte:
        return Localisation::texte(u"Compte");
    }
    // Reached only by a value outside the enumerators, such as static_cast<OngletReglages>(7); the
    // title is then a null QString.
    return {};
}

QString introduction(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        // The French sentence is itself what the lookup receives, so rewording it here changes
        // what is looked up.
        return Localisation::texte(u"Le raccourci, la langue et ce que macOS doit autoriser.");
    case OngletReglages::raccourcis:
        return Localisation::texte(
            u"Un mot à taper dans la barre ouvre une application, un fichier, un site ou une recherche.");
    case OngletReglages::textes:
        return Localisation::texte(
            u"Tapez /rdv dans n'importe quelle application : Pimlet le remplace aussitôt par votre texte.");
    case OngletReglages::espaces:
        return Localisation::texte(
            u"Vos fenêtres remises en place au démarrage, et des espaces de travail à rouvrir d'un coup.");
    case OngletReglages::fenetres:
        return Localisation::texte(u"Les grilles où Pimlet range vos fenêtres, écran par écran.");
    case OngletReglages::pages:
        return Localisation::texte(u"Vos favoris et votre historique, proposés dans la barre.");
    case OngletReglages::compte:
        return Localisation::texte(u"Vos raccourcis personnels, retrouvés sur chaque ordinateur de votre compte.");
    }
    return {};
}

QString symbole(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        // Not passed through Localisation::texte: the name identifies a drawing and must stay the
        // same in every language.
        return u"slider.horizontal.3"_s;
    case OngletReglages::raccourcis:
        return u"bolt.fill"_s;
    case OngletReglages::textes:
        return u"text.cursor"_s;
    case OngletReglages::espaces:
        return u"square.on.square"_s;
    case OngletReglages::fenetres:
        return u"uiwindow.split.2x1"_s;
    case OngletReglages::pages:
        return u"globe"_s;
    case OngletReglages::compte:
        return u"person.crop.circle"_s;
    }
    return {};
}

QColor couleur(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::general:
        // Red, green and blue from 0 to 255, here 122, 127 and 153; alpha keeps its opaque
        // default.
        return QColor::fromRgb(0x7A, 0x7F, 0x99);
    case OngletReglages::raccourcis:
        return QColor::fromRgb(0xF0, 0x8A, 0x24);
    case OngletReglages::textes:
        return QColor::fromRgb(0xD9, 0xA4, 0x41);
    case OngletReglages::espaces:
        return QColor::fromRgb(0x2F, 0xAE, 0x66);
    case OngletReglages::fenetres:
        return QColor::fromRgb(0x2A, 0x6D, 0xF4);
    case OngletReglages::pages:
        return QColor::fromRgb(0x1A, 0xA3, 0xB8);
    case OngletReglages::compte:
        return QColor::fromRgb(0x8E, 0x5B, 0xD9);
    }
    // A default QColor is invalid: isValid() returns false.
    return {};
}

} // namespace corvane
