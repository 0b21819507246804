/*
 * Turns the state of ModeleBarre into the texts and key hints shown at the foot of the bar and in
 * the page summary. The functions only read the model they are given and keep nothing between
 * calls, so their answers follow its current state. In naming, the hints depend on whether the
 * read has finished, whether the pages were seen and whether a replacement is being confirmed. In
 * search, a base list is built for a given result, then its first entry is swapped when Option is
 * held.
 */
#include "Corvane/Barre/PiedsBarre.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Barre/Mesures.h"
#include "CorvaneCore/Classement/GenresResultat.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace TouchesBarre {

QStringList capuchons(ToucheSpeciale touche, Raccourci::Modificateurs modificateurs)
{
    // Special keys are passed without a character; the S shortcut further down supplies its own.
    return NomsTouches::capuchons({quint16(touche), modificateurs, std::nullopt}, NomsTouches::Contexte::barre);
}

} // namespace TouchesBarre

namespace {

using Mod = Raccourci::Modificateurs;
using TouchesBarre::capuchons;

// S, la touche de « Raccourci » : son code virtuel et son caractère.
constexpr quint16 codeToucheS = 1;

} // namespace

namespace RecapitulatifPages {

QString resume(const ModeleBarre &modele)
{
    const auto &choix = modele.choixPages();
    // An absent choice means the read has not finished, which differs from a choice holding no
    // pages. chargerPages empties it at the start of each read.
    if (!choix)
        return Localisation::texte(u"Lecture des onglets ouverts…");
    if (!choix->pages.isEmpty()) {
        // With 5 pages of which 3 are kept, this gives « Pages retenues : 3 sur 5 ».
        return Localisation::texte(u"Pages retenues : %1 sur %2")
            .arg(QString::number(choix->gardees().size()), QString::number(choix->pages.size()));
    }
    // When a browser was refused, it would be wrong to say that no page is open; nonLues names the
    // browsers concerned.
    if (!modele.navigateursRefuses().isEmpty())
        return Localisation::texte(u"Aucune page retenue");
    return Localisation::texte(u"Aucune page ouverte dans Chrome ou Safari");
}

std::optional<QString> nonLues(const ModeleBarre &modele)
{
    if (modele.navigateursRefuses().isEmpty())
        return std::nullopt;
    return Localisation::texte(u"Non lues : %1").arg(modele.navigateursRefuses().join(u", "_s));
}

bool chevron(const ModeleBarre &modele)
{
    return modele.choixPages() && !modele.choixPages()->pages.isEmpty();
}

double hauteurListe(qsizetype pages)
{
    // Grows by one row per page up to pagesVisiblesMax, then stays fixed; the 12 is added even for
    // an empty list.
    return Mesures::lignePage * double(std::min<qsizetype>(pages, Mesures::pagesVisiblesMax)) + 12;
}

} // namespace RecapitulatifPages

namespace LignePage {

QString titre(const PageSetup &page)
{
    return page.titre.isEmpty() ? adresse(page) : page.titre;
}

QString adresse(const PageSetup &page)
{
    return PagesWeb::adresseAffichee(page.adresse);
}

QString navigateur(const PageSetup &page)
{
    // Safari is recognised by its identifier; every other value gives Chrome.
    return page.navigateur == u"com.apple.Safari" ? u"Safari"_s : u"Chrome"_s;
}

} // namespace LignePage

namespace PiedNommer {

QString titre(const ModeleBarre &modele)
{
    if (modele.aRemplacer())
        return Localisation::texte(u"Remplacer « %1 » ?").arg(*modele.aRemplacer());
    return Localisation::texte(u"Nom de l'espace de travail");
}

// The hints follow the next effect of each key. Once the read is done but the pages are unseen,
// Return offers « Voir les pages ». With pages seen, the list becomes Pages, Enregistrer, Revenir;
// choosing a row replaces Pages with « Retenir ou non ». During a read only Revenir remains, since
// chargerPages also clears the chosen row.
QList<Indication> indications(const ModeleBarre &modele)
{
    QList<Indication> liste;
    const auto &choix = modele.choixPages();
    if (modele.aRemplacer()) {
        // Return is not announced as replacing until the pages have been read.
        if (choix)
            liste.append({Localisation::texte(u"Remplacer"), capuchons(ToucheSpeciale::retour)});
    } else {
        if (modele.pageChoisie())
            liste.append({Localisation::texte(u"Retenir ou non"), capuchons(ToucheSpeciale::tabulation)});
        else if (choix && choix->vues && !choix->pages.isEmpty())
            liste.append({Localisation::texte(u"Pages"), capuchons(ToucheSpeciale::bas)});
        if (choix) {
            if (choix->vues)
                liste.append({Localisation::texte(u"Enregistrer"), capuchons(ToucheSpeciale::retour)});
            else
                liste.append({Localisation::texte(u"Voir les pages"), capuchons(ToucheSpeciale::retour)});
        }
    }
    liste.append({Localisation::texte(u"Revenir"), capuchons(ToucheSpeciale::echappement)});
    return liste;
}

} // namespace PiedNommer

namespace PiedBarre {

QString actionPrincipale(const std::optional<Resultat> &choisi, bool accessibilite)
{
    if (!choisi)
        return Localisation::texte(u"Ouvrir");
    return GenresBarre::actionPrincipale(*choisi, accessibilite);
}

QString actionPrincipale(const ModeleBarre &modele, bool accessibilite)
{
    return actionPrincipale(modele.resultatSelectionne(), accessibilite);
}

bool montrerDansLeFinder(const ModeleBarre &modele)
{
    if (!modele.optionEnfoncee())
        return false;
    const auto choisi = modele.resultatSelectionne();
    // Option alone is not enough: a result must be selected and have a location, otherwise the
    // usual Return hint stays.
    return choisi && GenresBarre::emplacement(*choisi).has_value();
}

QList<Indication> indications(const ModeleBarre &modele, bool accessibilite)
{
    // The replacement below relies on this list starting with the Return hint, which the other
    // overload appends first and unconditionally. Keep that order.
    QList<Indication> liste = indications(modele, modele.resultatSelectionne(), accessibilite);
    // Option enfoncée sur ce qui a un emplacement : Retour le montre plutôt que de l'ouvrir.
    if (montrerDansLeFinder(modele))
        liste.first() = {Localisation::texte(u"Afficher dans le Finder"),
                         capuchons(ToucheSpeciale::retour, Mod::option)};
    return liste;
}

QList<Indication> indications(const ModeleBarre &modele, const std::optional<Resultat> &choisi, bool accessibilite)
{
    QList<Indication> liste;
    liste.append({actionPrincipale(choisi, accessibilite), capuchons(ToucheSpeciale::retour)});
    if (choisi && GenresResultat::devientRaccourci(*choisi))
        liste.append({Localisation::texte(u"Raccourci"),
                      NomsTouches::capuchons({codeToucheS, Mod::commande, u"s"_s}, NomsTouches::Contexte::barre)});
    // With nothing selected, the assistant is still offered: the list is then Ouvrir, the
    // assistant request and Fermer.
    if (!choisi || GenresBarre::proposeLAssistant(*choisi))
        liste.append({TextesAssistant::demander(modele.agent()), capuchons(ToucheSpeciale::retour, Mod::commande)});
    liste.append({Localisation::texte(u"Fermer"), capuchons(ToucheSpeciale::echappement)});
    return liste;
}

} // namespace PiedBarre

} // namespace corvane
