#pragma once

#include "Corvane/MisesAJour/MisesAJour.h"
#include "Corvane/Socle/OngletReglages.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// Ce que montre la fenêtre des réglages pour l'onglet choisi, sans widget : la barre latérale (la carte
// d'identité, un bouton par onglet), le bandeau et l'en-tête de la page. Les textes sont cherchés dans la
// langue de l'interface au moment où on les demande.
namespace ModeleReglages {

// Un bouton de la barre latérale.
struct Section
{
    OngletReglages onglet = OngletReglages::general;
    QString titre;
    QString symbole;
    QColor couleur;
    bool choisie = false;

    friend bool operator==(const Section &, const Section &) = default;
};

// La carte d'identité : la ligne de version, l'état des mises à jour s'il y en a un à dire, et s'il dit
// quelque chose qui attend (en ambre plutôt qu'en vert).
struct Identite
{
    QString version;
    std::optional<QString> etat;
    bool etatEnAttente = false;

    friend bool operator==(const Identite &, const Identite &) = default;
};

// Le bouton d'en-tête de la page d'un onglet ; construit avec sa page.
enum class ActionEntete
{
    aucune,
    nouveauRaccourci,
    nouveauTexteRapide,
    enregistrerFenetres,
};

struct Entete
{
    QString titre;
    QString introduction;
    ActionEntete action = ActionEntete::aucune;

    friend bool operator==(const Entete &, const Entete &) = default;
};

// Les sept boutons, dans l'ordre des onglets, celui de `choisi` marqué.
QList<Section> sections(OngletReglages choisi);
// Le texte du bandeau au-dessus de la page : le titre de l'onglet.
QString bandeau(OngletReglages onglet);
Entete entete(OngletReglages onglet);

// « Version » suivi de la version qui tourne (« ? » quand on ne la connaît pas).
QString ligneVersion(const QString &version);
// La carte sans gestionnaire des mises à jour : la version seule.
Identite identite(const QString &version);
// La carte qui suit le gestionnaire : son état signalé, en attente quand une version est prête ou trouvée.
Identite identite(const QString &version, const std::optional<MisesAJour::EtatVersion> &etatSignale);

} // namespace ModeleReglages

} // namespace corvane
