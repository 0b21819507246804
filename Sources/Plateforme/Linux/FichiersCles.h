#pragma once

#include <QList>
#include <QStringView>

#include <optional>

// Les fichiers de clés du bureau XDG (entrées de bureau, listes d'associations « mimeapps.list », cache
// des types) : des groupes « [Nom] » suivis de lignes « clé=valeur ». Chaque lecteur y applique ses
// propres règles de groupes et de valeurs.
namespace plateforme::FichiersCles {

// Une ligne qui compte : ni vide, ni commentaire. Les vues pointent dans le texte lu.
struct Ligne
{
    // Pour un en-tête de groupe, le nom entre les crochets (vide quand l'en-tête est mal fermé).
    std::optional<QStringView> groupe;
    // Vide quand la ligne n'est ni un en-tête ni une « clé=valeur ».
    QStringView cle;
    QStringView valeur;
};

// Les lignes qui comptent, dans l'ordre, clés et valeurs rognées.
QList<Ligne> lignes(QStringView texte);

} // namespace plateforme::FichiersCles
