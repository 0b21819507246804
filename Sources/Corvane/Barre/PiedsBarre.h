#pragma once

#include "Corvane/Barre/ModeleBarre.h"
#include "CorvaneCore/Clavier/Raccourci.h"

#include <QList>
#include <QString>
#include <QStringList>

// Ce que montrent le bas de la barre et le récapitulatif des pages, calculé du modèle à chaque dessin.
namespace corvane {

// Un titre suivi des libellés de ses touches.
struct Indication
{
    QString titre;
    QStringList touches;

    friend bool operator==(const Indication &, const Indication &) = default;
};

namespace TouchesBarre {

// Les capuchons d'une touche de la barre, nommés comme le clavier Linux les porte (Ctrl, Entrée, Échap…).
QStringList capuchons(ToucheSpeciale touche, Raccourci::Modificateurs modificateurs = {});

} // namespace TouchesBarre

namespace RecapitulatifPages {

// La phrase du récapitulatif.
QString resume(const ModeleBarre &modele);
// « Non lues : … » quand un navigateur n'a pas pu être lu.
std::optional<QString> nonLues(const ModeleBarre &modele);
// Le chevron n'apparaît qu'avec au moins une page.
bool chevron(const ModeleBarre &modele);
// Haut de la liste dépliée : six lignes visibles au plus.
double hauteurListe(qsizetype pages);

} // namespace RecapitulatifPages

namespace LignePage {

// Le titre, ou l'adresse affichée quand il est vide.
QString titre(const PageSetup &page);
QString adresse(const PageSetup &page);
// « Safari » ou « Chrome », jamais traduit.
QString navigateur(const PageSetup &page);

} // namespace LignePage

namespace PiedNommer {

// Le texte de gauche : la question du remplacement, ou le nom du champ.
QString titre(const ModeleBarre &modele);
QList<Indication> indications(const ModeleBarre &modele);

} // namespace PiedNommer

namespace PiedBarre {

// `accessibilite` : le programme peut coller.
QString actionPrincipale(const ModeleBarre &modele, bool accessibilite);
QString actionPrincipale(const std::optional<Resultat> &choisi, bool accessibilite);
bool montrerDansLeFinder(const ModeleBarre &modele);
QList<Indication> indications(const ModeleBarre &modele, bool accessibilite);
// Celles que ce résultat, choisi, montrerait, la touche Option relâchée.
QList<Indication> indications(const ModeleBarre &modele, const std::optional<Resultat> &choisi, bool accessibilite);

} // namespace PiedBarre

} // namespace corvane
