#include "Corvane/Barre/LigneResultat.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Socle/DossierAbrege.h"
#include "CorvaneCore/Classement/Calcul.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/PagesWeb.h"

using namespace Qt::StringLiterals;

namespace corvane {

QString LigneResultat::dossierAbrege(const Adresse &fichier, const QString &maison)
{
    return corvane::dossierAbrege(fichier, maison);
}

namespace {

QString separateurDecimal()
{
    const QString point = Localisation::partagee().locale().decimalPoint();
    return point.isEmpty() ? u","_s : point;
}

// Ctrl+V : coller dans l'application où l'on revient.
QString collerAilleurs()
{
    constexpr quint16 codeToucheV = 9;
    return NomsTouches::libelle({codeToucheV, Raccourci::Modificateurs::commande, u"v"_s},
                                NomsTouches::Contexte::barre);
}

} // namespace

QString LigneResultat::titre(const Resultat &resultat)
{
    if (const auto *cas = resultat.si<Resultat::CasAgent>())
        return TextesAssistant::demander(cas->agent);
    if (const auto *cas = resultat.si<Resultat::CasRaccourci>())
        return cas->raccourci.titreAffiche(cas->requete);
    if (const auto *cas = resultat.si<Resultat::CasTexteRapide>())
        return Localisation::texte(u"Coller le texte rapide %1").arg(cas->texte.mot);
    if (const auto *cas = resultat.si<Resultat::CasCalcul>())
        return Calcul::formater(cas->valeur, separateurDecimal());
    if (const auto *cas = resultat.si<Resultat::CasCommande>())
        return cas->commande.titre;
    if (const auto *cas = resultat.si<Resultat::CasAppli>())
        return cas->appli.titre;
    if (const auto *cas = resultat.si<Resultat::CasFichier>())
        return cas->fichier.nom;
    if (const auto *cas = resultat.si<Resultat::CasPage>())
        return cas->page.titreAffiche();
    if (const auto *cas = resultat.si<Resultat::CasWeb>())
        return Localisation::texte(u"Chercher « %1 » sur le web").arg(cas->requete);
    return QString();
}

QString LigneResultat::sousTitre(const Resultat &resultat, bool accessibilite, const QString &maison)
{
    if (const auto *cas = resultat.si<Resultat::CasAgent>())
        return cas->demande;
    if (const auto *cas = resultat.si<Resultat::CasRaccourci>())
        return sousTitreBarre(cas->raccourci, cas->requete);
    if (const auto *cas = resultat.si<Resultat::CasTexteRapide>()) {
        if (accessibilite)
            return cas->texte.apercu();
        return Localisation::texte(u"%1 · %2 copie, puis %3 pour coller")
            .arg(cas->texte.apercu(), TouchesBarre::capuchons(ToucheSpeciale::retour).join(u'+'), collerAilleurs());
    }
    if (resultat.si<Resultat::CasCalcul>())
        return Localisation::texte(u"%1 pour copier le résultat")
            .arg(TouchesBarre::capuchons(ToucheSpeciale::retour).join(u'+'));
    if (const auto *cas = resultat.si<Resultat::CasCommande>())
        return cas->commande.sousTitre;
    if (resultat.si<Resultat::CasAppli>())
        return Localisation::texte(u"Application");
    if (const auto *cas = resultat.si<Resultat::CasFichier>())
        return dossierAbrege(cas->fichier.url, maison);
    if (const auto *cas = resultat.si<Resultat::CasPage>()) {
        const QString adresse = PagesWeb::adresseAffichee(cas->page.url);
        if (cas->page.favori)
            return Localisation::texte(u"Favori · %1").arg(adresse);
        return adresse;
    }
    if (resultat.si<Resultat::CasWeb>())
        return Localisation::texte(u"Dans le navigateur par défaut");
    return QString();
}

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
