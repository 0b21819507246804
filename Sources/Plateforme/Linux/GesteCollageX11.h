#pragma once

#include "Plateforme/Clavier.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct xcb_connection_t;

// Le geste de collage qu'attend la fenêtre qui a le clavier, d'après sa classe (WM_CLASS) : une seule table,
// famille par famille.
namespace plateforme::GesteCollageX11 {

// Les deux noms de WM_CLASS : celui de l'instance, puis celui de la classe.
struct ClasseFenetre
{
    QString instance;
    QString classe;

    friend bool operator==(const ClasseFenetre &, const ClasseFenetre &) = default;
};

// Les octets de la propriété : deux chaînes qui finissent chacune par un zéro ; rien quand ni l'une ni l'autre
// ne porte de nom.
std::optional<ClasseFenetre> lireClasse(const QByteArray &propriete);
// Contrôle-V sans classe ou pour une classe que la table ne connaît pas.
GesteCollage geste(const std::optional<ClasseFenetre> &classe);
// La classe de la fenêtre qui a le clavier selon le serveur, ou de la première de ses parentes qui en porte
// une (le clavier va parfois à une fenêtre fille du client) ; rien sans fenêtre ni classe.
std::optional<ClasseFenetre> classeDuFocus(xcb_connection_t *connexion);

} // namespace plateforme::GesteCollageX11
