#pragma once

#include "Corvane/Fenetres/PortRangeur.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace corvane {

// Le rapport de la dernière action du rangeur, en tête des pages des espaces et des fenêtres : une carte dont
// on peut choisir et copier le texte, et le symbole de sa sorte : la coche verte, le triangle ambre dès qu'il y a
// un problème, la croix rouge quand rien ne s'est fait.
class VueRapport : public QWidget
{
    Q_OBJECT

public:
    using Rapport = PortRangeur::Rapport;

    // Ce que montre la colonne des textes, sans widget.
    struct Ligne
    {
        enum class Sorte
        {
            titre,
            ligne,
            probleme,
            guide,
        };
        Sorte sorte;
        QString texte;

        bool operator==(const Ligne &) const = default;
    };

    // Le titre, chaque ligne, chaque problème précédé de « • », puis la phrase du guide quand il est proposé.
    // Les répétitions restent : une ligne par position.
    static QList<Ligne> lignes(const Rapport &rapport);
    static bool avecProblemes(const Rapport &rapport) { return !rapport.problemes.isEmpty(); }
    // L'échec l'emporte sur les problèmes, qui l'emportent sur la réussite.
    static SorteAvis sorte(const Rapport &rapport);

    explicit VueRapport(const Rapport &rapport, QWidget *parent = nullptr);

    const Rapport &rapport() const { return rapport_; }

private:
    Rapport rapport_;
};

} // namespace corvane
