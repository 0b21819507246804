/*
 * Gives the texts of a result row and the titles of the sections. The row texts are passed on to
 * `GenresBarre`, which knows each kind of result; only the section titles are decided here.
 */
#include "Corvane/Barre/LigneResultat.h"

#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Socle/DossierAbrege.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace Qt::StringLiterals;

namespace corvane {

// The `corvane::` prefix is needed: without it, the name would find this very method, which would
// call itself without end.
QString LigneResultat::dossierAbrege(const Adresse &fichier, const QString &maison)
{
    return corvane::dossierAbrege(fichier, maison);
}

QString LigneResultat::titre(const Resultat &resultat)
{
    return GenresBarre::titre(resultat);
}

QString LigneResultat::sousTitre(const Resultat &resultat, bool accessibilite, const QString &maison)
{
    return GenresBarre::sousTitre(resultat, accessibilite, maison);
}

// The leading block, `meilleurs`, leaves the switch and gets no title. There is no `default`, so a
// compiler can warn about a section left out.
std::optional<QString> EnTeteSection::titre(GenreSection genre)
{
    switch (genre) {
    case GenreSection::textesRapides:
        return Localisation::texte(u"Textes rapides");
    case GenreSection::raccourcis:
        return Localisation::texte(u"Vos raccourcis");
    case GenreSection::calcul:
        return Localisation::texte(u"Calcul");
    case GenreSection::agent:
        return Localisation::texte(u"Assistant");
    case GenreSection::commandes:
        return Localisation::texte(u"Commandes");
    case GenreSection::applis:
        return Localisation::texte(u"Applications");
    case GenreSection::pages:
        return Localisation::texte(u"Pages web");
    case GenreSection::fichiers:
        return Localisation::texte(u"Fichiers");
    case GenreSection::web:
        return Localisation::texte(u"Web");
    case GenreSection::meilleurs:
        break;
    }
    return std::nullopt;
}

} // namespace corvane
