#include "Corvane/Reglages/ModeleReglages.h"

#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane::ModeleReglages {

QList<Section> sections(OngletReglages choisi)
{
    QList<Section> liste;
    liste.reserve(qsizetype(ongletsReglages.size()));
    for (const OngletReglages onglet : ongletsReglages)
        liste.append(Section{onglet, titre(onglet), symbole(onglet), couleur(onglet), onglet == choisi});
    return liste;
}

QString bandeau(OngletReglages onglet)
{
    return titre(onglet);
}

Entete entete(OngletReglages onglet)
{
    // Les boutons d'en-tête arrivent avec les pages des raccourcis, des textes rapides et des espaces.
    ActionEntete action = ActionEntete::aucune;
    switch (onglet) {
    case OngletReglages::raccourcis:
        action = ActionEntete::nouveauRaccourci;
        break;
    case OngletReglages::textes:
        action = ActionEntete::nouveauTexteRapide;
        break;
    case OngletReglages::espaces:
        action = ActionEntete::enregistrerFenetres;
        break;
    default:
        break;
    }
    return Entete{titre(onglet), introduction(onglet), action};
}

QString ligneVersion(const QString &version)
{
    return Localisation::texte(u"Version %1").arg(version);
}

Identite identite(const QString &version)
{
    return Identite{ligneVersion(version), std::nullopt, false};
}

Identite identite(const QString &version, const std::optional<MisesAJour::EtatVersion> &etatSignale)
{
    Identite carte = identite(version);
    if (etatSignale) {
        carte.etat = etatSignale->libelle();
        carte.etatEnAttente = etatSignale->genre != MisesAJour::EtatVersion::Genre::aJour;
    }
    return carte;
}

} // namespace corvane::ModeleReglages
