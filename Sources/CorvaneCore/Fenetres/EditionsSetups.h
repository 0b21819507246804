#pragma once

#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fenetres/Setups.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Les décisions que prennent la barre et le menu d'état sur les espaces. Les modifications
// elles-mêmes sont des membres de `ReglagesFenetres`.
namespace corvane {

// Ce que fait Entrée dans le champ du nom d'un espace, dans la barre.
struct EntreeNom
{
    enum class Cas
    {
        // Le nom désigne un espace existant : on demande de confirmer son remplacement.
        confirmer,
        // Nom vide, ou onglets pas encore lus.
        rien,
        // On déplie d'abord la liste des pages.
        deplier,
        // On enregistre sous le nom rogné, avec les pages cochées.
        enregistrer,
    };

    Cas cas = Cas::rien;
    // Pour `confirmer` : le nom enregistré de l'espace existant.
    QString nom;

    // `existant` : le nom de l'espace que le texte désigne ; `aRemplacer` : celui dont on a déjà
    // demandé le remplacement. Une seconde Entrée sur le même nom enregistre.
    static EntreeNom pour(QStringView nom, const std::optional<ChoixPages> &choix,
                          const std::optional<QString> &existant, const std::optional<QString> &aRemplacer);

    bool operator==(const EntreeNom &) const = default;
};

namespace CommandesSetups {

// Les noms sous lesquels la commande d'un espace se trouve : son titre, le nom de l'espace, et
// « Passer à » ou « Switch to » suivi du nom.
QStringList noms(const Setup &setup, const QString &titre);

} // namespace CommandesSetups

// Les décisions de la partie « fenêtres » du menu d'état.
namespace MenuFenetres {

// Au moins une règle de grille active.
bool reglesVisibles(const ReglagesFenetres &reglages);
// Les règles sont appliquées à l'ouverture de session.
bool reglesAuDemarrage(const ReglagesFenetres &reglages, bool ouvertureSession);
// Cet espace est celui que l'ouverture de session remettra sur ces écrans.
bool remisAuDemarrage(const Setup &setup, const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans,
                      bool ouvertureSession);
// L'espace que suivra « Ranger mes fenêtres », s'il a une disposition pour ces écrans.
std::optional<Setup> espaceDuRangement(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans);
// L'espace du démarrage, sinon le plus récemment modifié.
std::optional<Setup> espaceDuDemarrage(const ReglagesFenetres &reglages, const QList<EcranDecrit> &ecrans);

} // namespace MenuFenetres

} // namespace corvane
