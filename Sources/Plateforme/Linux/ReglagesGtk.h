#pragma once

#include "Plateforme/ApparenceBureau.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Les réglages que l'utilisateur a donnés à GTK : sous un simple gestionnaire de fenêtres, ce sont les seuls qu'il
// ait écrits, pour le thème d'icônes comme pour l'apparence sombre.
namespace plateforme::ReglagesGtk {

// La valeur de cette clé dans un fichier de réglages de GTK, sans guillemets : du groupe [Settings] d'un
// « settings.ini » de GTK 3 ou 4, ou d'un « gtkrc » de GTK 2, qui n'a pas de groupe. Rien quand le fichier ne se
// lit pas ou ne la donne pas ; la dernière quand il la donne deux fois.
std::optional<QString> valeur(const QString &chemin, QStringView cle);

// Sombre quand les « settings.ini » de GTK 3 ou 4 la demandent : gtk-application-prefer-dark-theme à vrai, ou un
// thème dont le nom finit par « -dark ». Chaque clé est lue dans le premier fichier qui la donne, dans l'ordre de
// la liste (ceux de l'utilisateur avant ceux du système) ; les autres fichiers de la liste ne sont pas lus. Aucune
// préférence sinon : c'est alors à la palette d'en décider.
ApparenceBureau::Preference apparence(const QStringList &fichiers);

} // namespace plateforme::ReglagesGtk
