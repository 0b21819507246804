#pragma once

#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace corvane {

// La liste des textes rapides sans widget : ce qu'elle montre pour une recherche, son pied, la ligne choisie.
// Les mots et les textes se plient une fois par carnet, à la première recherche : l'ouverture de la page n'en
// paie rien, et chaque frappe ne plie que la recherche.
class ModeleListeTextesRapides
{
public:
    ModeleListeTextesRapides() = default;
    explicit ModeleListeTextesRapides(const QList<TexteRapide> &textes);

    // Le carnet a changé : ses textes sont pliés de nouveau.
    void relire(const QList<TexteRapide> &textes);
    qsizetype nombre() const { return textes_.size(); }

    // Les rangs, dans l'ordre du carnet, des textes que montre cette recherche : tous quand elle n'a que des
    // blancs ; sinon ceux dont le mot, ou à défaut le texte, la contient, sans casse ni accents.
    QList<qsizetype> rangsTrouves(QStringView recherche) const;

    // La même règle, sur une liste brute.
    static QList<TexteRapide> trouves(const QList<TexteRapide> &textes, QStringView recherche);
    // Le pied : « 1 texte rapide » ou « 12 textes rapides » (chiffres sans séparateur), puis les actifs.
    static QString compte(const CarnetTextesRapides &carnet);
    // « Aucun texte rapide trouvé. » se montre : la recherche n'a rien laissé d'un carnet qui n'est pas vide.
    static bool aucunTrouve(qsizetype trouves, qsizetype carnet) { return trouves == 0 && carnet > 0; }
    // La ligne de ce texte est celle de l'éditeur.
    static bool choisie(const std::optional<TexteRapide> &fiche, const QUuid &id) { return fiche && fiche->id == id; }

private:
    struct Plie
    {
        QString mot;
        QString texte;
    };
    const QList<Plie> &plies() const;

    QList<TexteRapide> textes_;
    mutable std::optional<QList<Plie>> plies_;
};

} // namespace corvane
