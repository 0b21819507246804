#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace corvane {

// Le suivi des nouveaux essais d'une touche d'ouverture prise par une autre application. Les temps sont
// des secondes d'une horloge monotone, celle de l'appelant : le noyau n'en lit aucune.
struct ReessaiRaccourci
{
    enum class Occasion
    {
        // La minuterie périodique.
        minuterie,
        // L'application est passée au premier plan.
        activation,
        // La fenêtre des réglages s'est ouverte.
        ouvertureReglages,
    };

    // Le délai entre deux essais périodiques.
    static constexpr double intervalle = 30;
    // L'écart le plus court entre deux essais faits sur un événement.
    static constexpr double ecartMin = 1;

    bool enAttente = false;
    std::optional<double> dernierEssai;

    // « minuterie », « activation » ou « ouvertureReglages ».
    static QString nom(Occasion occasion);

    void noter(bool pris, double a)
    {
        enAttente = pris;
        dernierEssai = a;
    }
    // Le moment du dernier essai reste.
    void arreter() { enAttente = false; }
    // Le moment de l'essai périodique suivant, rien quand aucun n'est attendu.
    std::optional<double> prochainEssai() const;
    // Le temps qui reste jusqu'à l'essai périodique suivant, jamais négatif ; rien quand aucun n'est attendu.
    std::optional<double> attente(double a) const;
    // La minuterie se contente de 29 s et non 30 : elle peut partir un rien en avance.
    bool doitEssayer(Occasion occasion, double a) const;

    // Le temps depuis le démarrage que l'appelant a lu sur son horloge, en secondes.
    static double maintenant(std::chrono::nanoseconds depuisDemarrage);

    friend bool operator==(const ReessaiRaccourci &, const ReessaiRaccourci &) = default;
};

} // namespace corvane
