/*
 * Builds the values shown around a settings page: the sidebar buttons, the banner, the page header
 * and the identity card. Each call rebuilds its result from the tab or version passed in and keeps
 * nothing, so the caller must ask again when the tab, the language or the update state changes.
 */
#include "Corvane/Reglages/ModeleReglages.h"

#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane::ModeleReglages {

QList<Section> sections(OngletReglages choisi)
{
    QList<Section> liste;
    liste.reserve(qsizetype(ongletsReglages.size()));
    // The order of ongletsReglages is the order of the buttons, and the comparison with choisi
    // marks the selected one.
    for (const OngletReglages onglet : ongletsReglages)
        liste.append(Section{onglet, titre(onglet), symbole(onglet), couleur(onglet), onglet == choisi});
    return liste;
}

QString bandeau(OngletReglages onglet)
{
    return titre(onglet);
}

namespace {

// Le bouton d'en-tête de chaque onglet. Sans `default` : un onglet ajouté ne compile pas sans le sien.
ActionEntete actionEntete(OngletReglages onglet)
{
    switch (onglet) {
    case OngletReglages::raccourcis:
        return ActionEntete::nouveauRaccourci;
    case OngletReglages::textes:
        return ActionEntete::nouveauTexteRapide;
    case OngletReglages::espaces:
        return ActionEntete::enregistrerFenetres;
    case OngletReglages::general:
    case OngletReglages::fenetres:
    case OngletReglages::pages:
    case OngletReglages::compte:
        return ActionEntete::aucune;
    }
    // Reached only by a value outside the enumeration, for instance from an integer cast; it then
    // gets no button.
    return ActionEntete::aucune;
}

} // namespace

Entete entete(OngletReglages onglet)
{
    return Entete{titre(onglet), introduction(onglet), actionEntete(onglet)};
}

QString ligneVersion(const QString &version)
{
    return Localisation::texte(u"Version %1").arg(version);
}

Identite identite(const QString &version)
{
    return Identite{ligneVersion(version), std::nullopt, false};
}

// Starts from the plain card, which stays unchanged when no state is reported.
Identite identite(const QString &version, const std::optional<MisesAJour::EtatVersion> &etatSignale)
{
    Identite carte = identite(version);
    if (etatSignale) {
        carte.etat = etatSignale->libelle();
        // Everything but aJour counts as waiting, so a kind added to the enumeration would show as
        // pending until it is handled here.
        carte.etatEnAttente = etatSignale->genre != MisesAJour::EtatVersion::Genre::aJour;
    }
    return carte;
}

} // namespace corvane::ModeleReglages
