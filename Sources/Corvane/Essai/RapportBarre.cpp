#include "Corvane/Essai/RapportBarre.h"

#include "Corvane/Essai/ModeEssai.h"

using namespace Qt::StringLiterals;

namespace corvane::RapportBarre {

void ecrireSections(const QList<SectionResultats> &sections, bool adresses, const QString &retrait)
{
    for (const SectionResultats &section : sections) {
        ModeEssai::ecrire(retrait + u'[' + nomDuCas(section.genre) + u']');
        for (const Resultat &resultat : section.resultats) {
            QString ligne = retrait + u"  "_s + ModeEssai::description(resultat);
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
