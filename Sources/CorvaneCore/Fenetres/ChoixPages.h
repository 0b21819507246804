#pragma once

#include "CorvaneCore/Fenetres/Setups.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace corvane {

// Les pages offertes quand on nomme un espace de travail depuis la barre : celles que les navigateurs
// montrent, chacune cochée sauf si l'utilisateur l'a décochée. Rien n'en est enregistré.
struct ChoixPages
{
    // Sans deux pages de même clé.
    QList<PageSetup> pages;
    // Les clés des pages décochées.
    QSet<QString> decochees;
    // La liste a été montrée à l'utilisateur.
    bool vues = false;

    ChoixPages() = default;
    // Toutes cochées ; vue d'avance quand il n'y a rien à montrer.
    explicit ChoixPages(const QList<PageSetup> &onglets);

    // La clé d'identité d'une page (celle de son adresse).
    static QString cle(const PageSetup &page);

    // Relue : les décochées encore ouvertes le restent, les nouvelles arrivent cochées ; vue seulement si
    // elle l'était et qu'aucune page nouvelle n'est apparue, ou quand elle est vide.
    ChoixPages relue(const QList<PageSetup> &onglets) const;
    // Les pages cochées, dans l'ordre.
    QList<PageSetup> gardees() const;
    bool estCochee(const PageSetup &page) const;
    void basculer(const PageSetup &page);

    friend bool operator==(const ChoixPages &, const ChoixPages &) = default;
};

// Ce que fait Entrée dans le champ du nom d'un espace de travail.
struct EntreeNom
{
    enum class Cas
    {
        confirmer,
        rien,
        deplier,
        enregistrer,
    };

    Cas cas = Cas::rien;
    // Pour `confirmer` : le nom de l'espace existant qui serait remplacé.
    QString nom;

    // `nom` déjà rogné ; `existant` : l'espace qui porte déjà ce nom, s'il y en a un.
    static EntreeNom pour(const QString &nom, const std::optional<ChoixPages> &choix,
                          const std::optional<QString> &existant, const std::optional<QString> &aRemplacer);

    friend bool operator==(const EntreeNom &, const EntreeNom &) = default;
};

} // namespace corvane
