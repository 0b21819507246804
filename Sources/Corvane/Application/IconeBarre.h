#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <optional>

namespace corvane {

// Ce que l'icône de la zone de notification a à dire.
enum class EtatIconeBarre
{
    rien,
    // Une demande à l'assistant part ou attend sa réponse.
    attente,
    reponseNonVue,
    erreurNonVue,
    // Le rangeur de fenêtres n'a pas l'accès qu'il lui faut.
    accessibiliteManquante,
};

// L'icône du programme dans la zone de notification : la mascotte (visage, moustache, nœud papillon) dessinée
// en vecteurs à chaque demande de pixels, donc nette à toute échelle, avec une marque en bas à droite quand
// il y a quelque chose à dire. Fil principal.
namespace IconeBarre {

enum class Badge
{
    // Trois points d'attente.
    points,
    // Un disque plein.
    pastille,
    // Un anneau autour d'un point d'exclamation.
    exclamation,
};

// Le côté de l'icône, en points.
inline constexpr double cote = 18;

std::optional<Badge> badge(EtatIconeBarre etat);
// Ce que l'icône dit aux lecteurs d'écran.
QString description();
// Les pixels à cette échelle (18 × échelle de côté) : la forme en `teinte` sur un fond transparent.
// En noir, seule la transparence compte : c'est un masque, que le bureau peut teinter.
QImage dessiner(EtatIconeBarre etat, double echelle, QColor teinte = Qt::black);
// Une icône qui se dessine à la taille et à l'échelle demandées, marquée comme masque.
QIcon image(EtatIconeBarre etat, QColor teinte = Qt::black);

} // namespace IconeBarre
} // namespace corvane
