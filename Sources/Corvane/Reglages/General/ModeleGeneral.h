#pragma once

#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"
#include "CorvaneCore/Clavier/AideRaccourciPris.h"
#include "CorvaneCore/Clavier/Raccourci.h"
#include "CorvaneCore/Fondations/Langues.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

class EtatReglages;
class Localisation;

// Les règles de la page Générale, sans widget : ce que montrent le bandeau de la touche d'ouverture, les cartes
// d'une touche prise ou partagée, les groupes « Au quotidien » et « Autorisations », et celui des mises à jour.
// Les textes sont cherchés dans la langue de l'interface à chaque appel : on les refait à chaque dessin.
namespace ModeleGeneral {

// --- Le bandeau de la touche d'ouverture

// Une touche dessinée ; `espace` : la barre d'espace, plus large.
struct Capuchon
{
    QString symbole;
    bool espace = false;

    friend bool operator==(const Capuchon &, const Capuchon &) = default;
};

// Les touches d'une combinaison, nommées comme un clavier Linux les nomme (Ctrl, Alt, Maj, Super), puis la
// touche elle-même.
QList<Capuchon> capuchons(const Raccourci &raccourci);

// Ce que le bandeau lit de l'état des réglages.
struct EntreeBandeau
{
    Raccourci raccourci;
    bool enregistrement = false;
    std::optional<QString> message{};
    bool pris = false;
    bool partage = false;
};
EntreeBandeau entreeBandeau(const EtatReglages &etat);

struct Bandeau
{
    QString surTitre;
    QString titre;
    QString legende;
    bool legendeEnErreur = false;
    // Pendant l'enregistrement, l'invite remplace les touches.
    bool enregistrement = false;
    QString invite;
    QList<Capuchon> touches;
    // Le nom et la valeur que l'accessibilité donne aux touches.
    QString nomTouches;
    QString valeurTouches;
    QString boutonPrincipal;
    bool parDefaut = false;
};
Bandeau bandeau(const EntreeBandeau &entree);

// « Par défaut » ne se montre que pour une autre combinaison que la touche par défaut : le caractère, gardé
// pour le libellé seulement, n'en fait pas une autre. Jamais à côté d'une carte, qui propose le repli.
bool montrerParDefaut(const Raccourci &raccourci, bool pris, bool partage);

// --- Les cartes d'une touche prise ou partagée

// Le panneau des réglages du système qu'ouvre la carte d'une touche prise.
enum class PanneauClavier
{
    clavier,
    siri,
};

struct CartePris
{
    QString titre;
    QString introduction;
    QStringList etapes;
    QStringList suite;
    // « Utiliser … » quand un repli libre existe.
    std::optional<QString> boutonRepli;
    // Vide quand le bureau n'a pas de réglages du clavier à ouvrir : la carte n'a pas ce bouton.
    QString boutonReglages;
    // Le bouton des réglages est doré quand il est seul.
    bool reglagesEnOr = true;
    PanneauClavier panneau = PanneauClavier::clavier;
};
// Le panneau qui peut libérer la touche prise.
PanneauClavier panneauPour(const AideRaccourciPris &aide);
// `reglagesDisponibles` : le bureau a des réglages du clavier que le bouton ouvre.
CartePris cartePris(const AideRaccourciPris &aide, bool reglagesDisponibles = true);

struct CartePartage
{
    QString titre;
    QString consigne;
    std::optional<QString> boutonRepli;
};
CartePartage cartePartage(const AideRaccourciPartage &aide);

// --- « Au quotidien »

enum class Ton
{
    neutre,
    ambre,
    erreur,
};

struct Detail
{
    QString texte;
    Ton ton = Ton::neutre;

    friend bool operator==(const Detail &, const Detail &) = default;
};

struct LigneOuverture
{
    bool allumee = false;
    // L'attente d'accord d'abord, puis l'échec du dernier changement.
    QList<Detail> details;
    bool boutonReglages = false;
};
// `souhaitAccueil` : le souhait que montre l'accueil ouvert (rien sans accueil), montré aussi tant que l'entrée
// n'est pas en place.
LigneOuverture ligneOuverture(bool ouvertureSession, std::optional<bool> souhaitAccueil, bool ouvertureAApprouver,
                              const std::optional<QString> &messageOuverture);

struct EntreeLangue
{
    QString texte;
    ChoixLangue valeur;
    // Le code de la langue, vide pour l'automatique.
    QString identifiant;
};

// Le menu des langues : l'automatique (qui dit la langue qu'il donne aujourd'hui), puis les sept langues par
// leur propre nom. Un séparateur suit la première entrée.
struct MenuLangues
{
    QList<EntreeLangue> entrees;
    qsizetype choisie = 0;
};
MenuLangues menuLangues(const ChoixLangue &choix, const QStringList &preferences);

// Le changement de langue : enregistré par `retenir` (« langue » : le code, ou le texte vide pour l'automatique),
// puis appliqué à toute l'interface.
void choisirLangue(Localisation &localisation, const ChoixLangue &choix, const QStringList &preferences,
                   const std::function<void(const ChoixLangue &)> &retenir);

// --- « Autorisations »

struct LigneAutorisationGenerale
{
    QString titre;
    QString explication;
    bool accordee = false;
    QString pastille;
    // La consigne, tant que l'autorisation n'est pas accordée.
    std::optional<QString> consigne;
    bool boutonReglages = false;
};
LigneAutorisationGenerale accessibilite(bool accordee, bool demandeMontree);
LigneAutorisationGenerale accesComplet(bool accordee);

// --- « Mises à jour »

// Ce que le groupe lit du gestionnaire des mises à jour.
struct EntreeMisesAJour
{
    std::optional<ChoixMiseAJour> choix;
    std::optional<QString> versionPrete;
    bool installationRatee = false;
    // Une installation remise par le cadre attend son moment.
    bool installationEnAttente = false;
    std::optional<MisesAJour::EtatVersion> etatVersion;
    std::optional<QString> versionQuiSInstalleSeule;
    QString version;
    bool telechargement = false;
    // Faux quand le cadre n'a pas démarré : cette construction n'a ni flux ni clé.
    bool seMetAJour = true;
};
EntreeMisesAJour entreeMisesAJour(const MisesAJour &misesAJour);

struct GroupeMisesAJour
{
    // Faux sans mises à jour : l'interrupteur est grisé et il n'y a rien à rechercher.
    bool actif = true;
    bool automatique = false;
    QString explication;
    QString version;
    QString bouton;
    bool telechargement = false;
};
GroupeMisesAJour groupeMisesAJour(const EntreeMisesAJour &entree);

} // namespace ModeleGeneral

} // namespace corvane
