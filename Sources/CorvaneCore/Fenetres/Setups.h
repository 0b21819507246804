#pragma once

#include "CorvaneCore/Fenetres/FenetreOnglets.h"
#include "CorvaneCore/Fondations/Adresse.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace corvane {

// Une page web d'un espace de travail, avec le navigateur qui la montrait et la rouvrira.
struct PageSetup
{
    Adresse adresse;
    QString titre;
    // L'identifiant de paquet du navigateur.
    QString navigateur;

    // Le mode d'une fenêtre privée.
    static constexpr QStringView modePrive = u"incognito";

    // Les pages des fenêtres d'un navigateur. Quand le navigateur donne le mode de ses fenêtres
    // (`modeLu`), une fenêtre privée ou dont le mode manque est écartée. Adresses et titres vont
    // par paires jusqu'au bout de la liste la plus courte ; une adresse illisible est sautée.
    static QList<PageSetup> depuisOnglets(const QString &navigateur, const QList<FenetreOnglets> &fenetres,
                                          bool modeLu);

    bool operator==(const PageSetup &) const = default;
};

} // namespace corvane
