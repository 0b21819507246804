/*
 * Declares a small view that displays one notice in a card. The notice is a value fixed at
 * construction: another notice needs another view.
 */
#pragma once

#include "Corvane/MisesAJour/CarteAvis.h"

#include <QString>
#include <QWidget>

namespace corvane {

// L'avis bref d'une recherche en cours ou d'un programme à jour.
class VueAvisMiseAJour : public QWidget
{
    Q_OBJECT

public:
    struct Avis
    {
        enum class Genre
        {
            aJour,
            rechercheEnCours,
        };

        Genre genre = Genre::rechercheEnCours;
        // Avec `aJour` : la version qui tourne.
        QString version;

        // These two functions keep the version tied to the right case: given for aJour, empty
        // during a search.
        static Avis aJour(QString version) { return {Genre::aJour, std::move(version)}; }
        static Avis rechercheEnCours() { return {Genre::rechercheEnCours, {}}; }

        // Compares both the case and the version, so two aJour notices for different versions
        // differ.
        bool operator==(const Avis &) const = default;
    };

    explicit VueAvisMiseAJour(Avis avis, QWidget *parent = nullptr);

    static QString titre(const Avis &avis);
    static QString texte(const Avis &avis);
    static CarteAvis::Modele modele(const Avis &avis);

    const Avis &avis() const { return avis_; }
    CarteAvis &carte() const { return *carte_; }

private:
    Avis avis_;
    // Created with the view as its Qt parent, which deletes it: do not delete it by hand.
    CarteAvis *carte_;
};

} // namespace corvane
