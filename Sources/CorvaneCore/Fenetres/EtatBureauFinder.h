#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace corvane {

// Le bureau tel que le Finder le tient : avec les piles ou un tri imposé, c'est lui qui place les
// éléments et il déferait tout placement ; on ne range ni ne remet rien alors.
struct EtatBureauFinder
{
    // Les piles du bureau sont actives.
    bool piles = false;
    // Le tri imposé par le Finder ; rien quand les éléments se placent librement.
    std::optional<QString> triImpose;
    // Les éléments sont masqués pour l'instant (leurs places se règlent quand même).
    bool iconesMasquees = false;

    // Les rangements qui laissent les places libres, comparés en minuscules : celui que lit le
    // script, et la valeur « arrangeBy » des préférences.
    static bool arrangementLibre(QStringView arrangement);
    static bool rangementLibre(QStringView rangement);

    // Les préférences du Finder et du gestionnaire de fenêtres, et le rangement que rend le
    // gestionnaire « lire » du script. Une valeur d'un type inattendu vaut une absence.
    static EtatBureauFinder lire(const QVariantMap &finder, const QVariantMap &gestionnaireFenetres,
                                 const QString &arrangement);
    // Un booléen souple : booléen, nombre (non nul), ou texte « 1 », « true », « yes », « 0 »,
    // « false », « no » sans égard à la casse ; rien pour le reste.
    static std::optional<bool> booleen(const QVariant &valeur);

    friend bool operator==(const EtatBureauFinder &, const EtatBureauFinder &) = default;
};

// Le script par lequel le rangeur lit les éléments du bureau et règle leurs places.
namespace ScriptsFinder {

inline constexpr QStringView nomScript = u"finder-bureau";
inline constexpr QStringView gestionnaireLecture = u"lire";
inline constexpr QStringView gestionnairePlacement = u"placer";
// La classe d'un disque pour le Finder.
inline constexpr QStringView classeDisque = u"cdis";

// « lire() » rend {noms, positions, sortes, dates, classes, rangement}.
QString lecture();
// « placer(lesNoms, lesX, lesY) » rend le nombre d'éléments placés ; ne s'arrête que sur un refus
// d'automatisation ou un Finder injoignable.
QString placement();
// Les deux gestionnaires, séparés d'une ligne vide.
QString tous();

} // namespace ScriptsFinder

} // namespace corvane
