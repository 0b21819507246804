#pragma once

#include <QList>
#include <QStringView>

#include <chrono>
#include <compare>
#include <optional>

// Les petites règles de temps et de version que le rangeur et l'application appliquent autour
// d'un rangement. Des valeurs entrent, une décision sort : aucune horloge lue ici.
namespace corvane {

namespace ActiviteUtilisateur {

// La saisie qui a lancé le rangement ne compte pas : on lui laisse ce battement.
inline constexpr std::chrono::seconds battement{1};

// L'utilisateur a agi pendant le rangement : sa dernière saisie (il y a `inactivite`) est plus
// récente que le début du rangement (il y a `ecoule`), battement compris.
bool depuisLeDebut(std::chrono::nanoseconds inactivite, std::chrono::nanoseconds ecoule);

} // namespace ActiviteUtilisateur

namespace CalmeEcrans {

// Les écrans sont calmes quand rien n'a changé depuis ce temps…
inline constexpr std::chrono::seconds calme{2};
// … et on ne les attend jamais plus longtemps.
inline constexpr std::chrono::seconds attenteMax{15};

// Combien attendre encore avant de ranger à l'ouverture de session ; rien quand c'est le moment.
std::optional<std::chrono::nanoseconds> resteAAttendre(std::chrono::nanoseconds depuisDernierChangement,
                                                       std::chrono::nanoseconds depuisDebut);

} // namespace CalmeEcrans

namespace OuvertureDeSession {

// Secondes après l'ouverture de session pendant lesquelles un lancement compte comme celui de la session.
inline constexpr double fenetre = 180;

// Rouvrir les applications manquantes d'un espace de travail : lancé comme élément d'ouverture de
// session, ou moins de `fenetre` secondes (et pas moins de zéro) après l'ouverture de session.
bool rouvrirApplis(bool lanceCommeElementDeSession, std::optional<double> depuisOuvertureDeSession);

} // namespace OuvertureDeSession

namespace Accueil {

// Inscrire le programme à l'ouverture de session : case cochée, élément ni déjà actif ni en
// attente de l'approbation de l'utilisateur.
bool inscrireALaSession(bool coche, bool dejaActive, bool aApprouver);

} // namespace Accueil

// Une version d'application par ses parties numériques : 7.3 égale 7.3.0, 10.0 dépasse 7.3.
struct VersionAppli
{
    QList<qint64> morceaux;

    // Parties séparées par « . » (vides écartées), chacune lue sur ses chiffres de tête : « 7.3b »
    // donne 7.3. Rien quand une partie ne commence pas par un chiffre, qu'un nombre déborde ou
    // qu'il n'y a aucune partie.
    static std::optional<VersionAppli> lire(QStringView texte);
    // À partir de cette version, Telegram Desktop rouvre lui-même ses fenêtres.
    static VersionAppli telegramRestaureFenetres();

    // Partie par partie, une partie manquante valant 0.
    friend std::strong_ordering operator<=>(const VersionAppli &a, const VersionAppli &b);
    friend bool operator==(const VersionAppli &a, const VersionAppli &b) { return (a <=> b) == 0; }
};

} // namespace corvane
