#include "Corvane/Essai/RapportBarre.h"

#include "Corvane/Essai/ModeEssai.h"

using namespace Qt::StringLiterals;

namespace corvane::RapportBarre {

QString nom(GenreSection genre)
{
    switch (genre) {
    case GenreSection::textesRapides:
        return u"textesRapides"_s;
    case GenreSection::raccourcis:
        return u"raccourcis"_s;
    case GenreSection::calcul:
        return u"calcul"_s;
    case GenreSection::agent:
        return u"agent"_s;
    case GenreSection::commandes:
        return u"commandes"_s;
    case GenreSection::applis:
        return u"applis"_s;
    case GenreSection::pages:
        return u"pages"_s;
    case GenreSection::fichiers:
        return u"fichiers"_s;
    case GenreSection::web:
        return u"web"_s;
    case GenreSection::meilleurs:
        return u"meilleurs"_s;
    }
    return u"?"_s;
}

void ecrireSections(const QList<SectionResultats> &sections, bool adresses)
{
    for (const SectionResultats &section : sections) {
        ModeEssai::ecrire(u"  ["_s + nom(section.genre) + u']');
        for (const Resultat &resultat : section.resultats) {
            QString ligne = u"    "_s + ModeEssai::description(resultat);
            if (adresses) {
                if (const auto *raccourci = resultat.si<Resultat::CasRaccourci>()) {
                    const std::optional<Adresse> adresse = raccourci->raccourci.url(raccourci->requete);
                    ligne += u" → "_s + (adresse ? adresse->texte() : u"?"_s);
                }
            }
            ModeEssai::ecrire(ligne);
        }
    }
}

} // namespace corvane::RapportBarre
