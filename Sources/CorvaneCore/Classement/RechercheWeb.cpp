#include "CorvaneCore/Classement/RechercheWeb.h"

#include "CorvaneCore/Fondations/Texte.h"

using namespace Qt::StringLiterals;

namespace corvane::RechercheWeb {

std::optional<Adresse> adresse(QStringView texte)
{
    const QString requete = Texte::rogner(texte);
    if (requete.isEmpty())
        return std::nullopt;
    const std::optional<Adresse> moteur = Adresse::analyser(base);
    if (!moteur)
        return std::nullopt;
    Adresse::Parties parties = moteur->parties();
    // Le jeu d'une valeur de paramètre encode déjà « & », « = », « # » et « % » ; le « + » y est
    // permis mais le moteur le lirait comme une espace.
    QString valeur = Adresse::encoder(requete, Adresse::Jeu::elementRequete);
    valeur.replace(u"+"_s, u"%2B"_s);
    parties.requete = u"q="_s + valeur;
    parties.fragment.reset();
    return Adresse::composer(parties);
}

} // namespace corvane::RechercheWeb
