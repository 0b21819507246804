#pragma once

#include "Corvane/TextesRapides/ColleurTexte.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/TextesRapides/DetecteurTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Clavier.h"
#include "Plateforme/Planificateur.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace corvane {

// Surveille ce que l'utilisateur tape dans les autres applications et remet au déclencheur, au tour
// suivant de la boucle, le texte rapide dont le mot vient d'être tapé. Un clic, un changement
// d'application, le réveil, une session qui passe au second plan ou des écrans en veille font oublier
// ce qui a été tapé ; nos propres touches sont ignorées. Fil principal.
class SurveillanceFrappe final : public QObject
{
    Q_OBJECT

public:
    // Le texte reconnu, le nombre de caractères à effacer, le moment de la touche qui a fini le mot.
    using Declencheur = Branchement<void(const TexteRapide &, qsizetype, plateforme::Duree)>;

    static constexpr quint64 drapeauxCommandeOuControle = 0x140000;
    static constexpr quint64 drapeauOption = 0x80000;

    // Les ports, le colleur et le planificateur doivent survivre à la surveillance ; le déclencheur se donne ici.
    SurveillanceFrappe(plateforme::Clavier &clavier, ColleurTexte &colleur, plateforme::Planificateur &planificateur,
                       Declencheur declenche, QObject *parent = nullptr);
    // S'arrête d'abord.
    ~SurveillanceFrappe() override;

    // Écoute avec ces textes, ou change seulement de détecteur quand elle écoute déjà ; s'arrête quand
    // aucun ne peut servir.
    void ecouter(const QList<TexteRapide> &textes);
    void arreter();
    bool ecoute() const { return moniteur_.has_value(); }
    void oublier() { detecteur_.oublier(); }
    const DetecteurTextesRapides &detecteur() const { return detecteur_; }

private:
    void recevoir(const plateforme::EvenementEntree &evenement);

    plateforme::Clavier &clavier_;
    ColleurTexte &colleur_;
    plateforme::Planificateur &planificateur_;
    const Declencheur declenche_;
    DetecteurTextesRapides detecteur_;
    std::optional<plateforme::Clavier::Jeton> moniteur_;
    QList<plateforme::Clavier::Jeton> observateurs_;
};

} // namespace corvane
