#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace corvane {

// La petite carte des avis : la mascotte, un titre, un texte et une ligne d'attente, sans bouton. Chaque texte
// tient sur une ligne et la carte s'élargit pour le plus long. Un changement de langue la refait.
class CarteAvis : public QWidget
{
    Q_OBJECT

public:
    struct Modele
    {
        QString titre;
        QString texte;
        std::optional<QString> attente;

        bool operator==(const Modele &) const = default;
    };

    static constexpr int hauteurImage = 40;
    static constexpr int margeVerticale = 12;
    static constexpr int margeHorizontale = 16;
    static constexpr int espacementImage = 12;

    explicit CarteAvis(std::function<Modele()> modele, QWidget *parent = nullptr);

    // Relit le modèle et redessine.
    void actualiser();
    const Modele &modele() const { return modele_; }

private:
    void construire();

    std::function<Modele()> lireModele_;
    Modele modele_;
    QWidget *contenu_ = nullptr;
};

} // namespace corvane
