/*
 * Produces the ready-made searches for a language and recognises those the user has left
 * unchanged. Both operations read the same model table, so any change to a word, title or address
 * there also changes what estIntacte accepts: shortcuts saved with the former text stop matching.
 */
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QUuid>

#include <array>

using namespace Qt::StringLiterals;

namespace corvane::RecherchesPretes {

namespace {

// Une recherche prête sans identité : ce que `estIntacte` compare.
struct Modele
{
    // The three views point to string literals, which live as long as the program; cible is an
    // owned string because it is assembled at run time.
    QStringView pret;
    QStringView mot;
    QStringView titre;
    QString cible;
};

// L'édition de Wikipédia et la boutique Amazon de chaque langue.
struct Variante
{
    QStringView titreWikipedia;
    QStringView editionWikipedia;
    QStringView hoteAmazon;
};

Variante variante(LangueInterface langue)
{
    switch (langue) {
    case LangueInterface::fr:
        return {u"Wikipédia", u"fr", u"www.amazon.fr"};
    case LangueInterface::en:
        return {u"Wikipedia", u"en", u"www.amazon.com"};
    case LangueInterface::es:
        return {u"Wikipedia", u"es", u"www.amazon.es"};
    case LangueInterface::de:
        return {u"Wikipedia", u"de", u"www.amazon.de"};
    case LangueInterface::it:
        return {u"Wikipedia", u"it", u"www.amazon.it"};
    case LangueInterface::nl:
        return {u"Wikipedia", u"nl", u"www.amazon.nl"};
    case LangueInterface::ptBR:
        return {u"Wikipedia", u"pt", u"www.amazon.com.br"};
    }
    // Reached only by a value outside the cases above. The reference language needs its own case,
    // otherwise this call would recurse without end.
    return variante(langueReference);
}

std::array<Modele, 5> modeles(LangueInterface langue)
{
    const Variante v = variante(langue);
    const QString requete = RaccourciPerso::marqueRequete.toString();
    return {{
        {u"google", u"google", u"Google", u"https://www.google.com/search?q="_s + requete},
        {u"youtube", u"yt", u"YouTube", u"https://www.youtube.com/results?search_query="_s + requete},
        {u"maps", u"gmaps", u"Google Maps", u"https://www.google.com/maps/search/"_s + requete},
        {u"wikipedia", u"wiki", v.titreWikipedia,
         u"https://"_s + v.editionWikipedia.toString() + u".wikipedia.org/w/index.php?search="_s + requete},
        {u"amazon", u"amazon", u"Amazon", u"https://"_s + v.hoteAmazon.toString() + u"/s?k="_s + requete},
    }};
}

} // namespace

QList<RaccourciPerso> toutes(LangueInterface langue)
{
    QList<RaccourciPerso> liste;
    for (const Modele &modele : modeles(langue)) {
        // The values are positional and follow the member order of RaccourciPerso, so reordering
        // its fields means reordering them here.
        liste.append(RaccourciPerso{QUuid::createUuid(), modele.mot.toString(), modele.titre.toString(),
                                    RaccourciPerso::Genre::adresse, modele.cible, true, modele.pret.toString(),
                                    std::nullopt});
    }
    return liste;
}

bool estIntacte(const RaccourciPerso &raccourci)
{
    if (!raccourci.pret)
        return false;
    // Toutes les langues : une recherche offerte en français reste intacte si la langue change.
    for (const LangueInterface langue : toutesLesLangues) {
        for (const Modele &modele : modeles(langue)) {
            // All four texts must come from one model in one language: the title "Wikipédia" with
            // the "en" edition's address matches nothing.
            if (modele.pret == *raccourci.pret && modele.mot == raccourci.mot && modele.titre == raccourci.titre &&
                modele.cible == raccourci.cible)
                return true;
        }
    }
    return false;
}

} // namespace corvane::RecherchesPretes
