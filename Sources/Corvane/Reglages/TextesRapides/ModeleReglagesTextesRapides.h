#pragma once

#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Planificateur.h"

#include <QPointer>

#include <chrono>
#include <optional>

namespace corvane {

class TextesRapides;

// La page des textes rapides sans widget : l'état de la carte de l'autorisation, le bouton « Nouveau texte
// rapide », le premier texte choisi à l'affichage, et la relecture de la confiance toutes les 2 s tant que la
// page est à l'écran. Elle n'a pas d'état à elle : elle lit et change le magasin par ses opérations. Fil
// principal.
class ModeleReglagesTextesRapides
{
public:
    // Ce que montre la carte de l'autorisation, dans l'ordre où c'est décidé.
    enum class Carte
    {
        accordee,
        aDonner,
        rien,
    };

    static constexpr std::chrono::seconds periodeVerification{2};

    // Le magasin et le planificateur doivent survivre au modèle.
    ModeleReglagesTextesRapides(TextesRapides &textesRapides, plateforme::Planificateur &planificateur);
    ~ModeleReglagesTextesRapides();
    ModeleReglagesTextesRapides(const ModeleReglagesTextesRapides &) = delete;
    ModeleReglagesTextesRapides &operator=(const ModeleReglagesTextesRapides &) = delete;

    TextesRapides &textesRapides() const { return textesRapides_; }

    static Carte carte(bool accessibilite, bool autorisationManquante);
    Carte carte() const;
    // Le bouton d'en-tête agit, sauf en lecture seule.
    bool nouveauPossible() const;
    // Un texte neuf (identifiant au hasard, mot et texte vides, actif) va dans l'éditeur, ou attend si
    // l'éditeur garde des changements ; rien n'est enregistré.
    void nouveau();
    static void nouveau(TextesRapides &textesRapides);

    // Le premier texte du carnet va dans l'éditeur vide ; un texte déjà dans l'éditeur y reste.
    void choisirPremier();
    // La page paraît : `choisirPremier`, et la vérification démarre (la première 2 s plus tard). Deux appels de
    // suite n'en font qu'une.
    void apparaitre();
    // La page part : la vérification s'arrête.
    void disparaitre();
    bool verifie() const { return minuterie_ != 0; }
    // Un tour de la vérification : quand la confiance du moment n'est plus celle que publie le magasin, le
    // magasin la relit et écoute ou s'arrête.
    static void verifier(TextesRapides &textesRapides);

private:
    TextesRapides &textesRapides_;
    plateforme::Planificateur &planificateur_;
    plateforme::Planificateur::IdMinuterie minuterie_ = 0;
};

} // namespace corvane
