#pragma once

#include "Plateforme/Linux/PressePapiersX11.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace plateforme {

// La sélection PRIMARY le temps d'un collage dans la famille d'xterm, qui colle celle-là : elle offre ce que
// porte le presse-papiers, lu à chaque demande (une lecture compte comme celle du presse-papiers), et revient
// telle qu'elle était dès que le presse-papiers change, rendu ou écrit par un autre : son contenu d'avant, ou
// personne quand personne ne la tenait ou que sa propriétaire ne l'a pas donnée à temps (PressePapiersX11 ne
// l'attend que quelques dizaines de millisecondes, sauf lue d'avance par `garderPuis`). Quand une autre application l'a
// prise entre-temps, elle lui reste. Il faut une application Qt graphique sur X11. Fil principal.
class PrimaireDuCollageX11 final : public QObject
{
    Q_OBJECT

public:
    explicit PrimaireDuCollageX11(QObject *parent = nullptr);

    // Lit d'avance, sans retenir le fil, le contenu de PRIMARY à rendre au prochain `offrir`, puis appelle `puis`.
    // Celui d'un collage encore en cours reste celui à rendre : rien à lire.
    void garderPuis(std::function<void()> puis);
    // Le contenu gardé d'un collage encore en cours reste celui à rendre.
    void offrir();
    // Vrai tant que PRIMARY porte le presse-papiers.
    bool offerte() const { return garde_.has_value(); }

private:
    void rendre();

    PressePapiersX11 presse_{QClipboard::Clipboard};
    PressePapiersX11 primaire_{QClipboard::Selection};
    struct Garde
    {
        QList<ElementAPoser> contenu;
        // Le compte de PRIMARY juste après notre offre : changé, quelqu'un l'a prise.
        qint64 compte = 0;
    };
    std::optional<Garde> garde_;
    // Lu d'avance, avec le compte de PRIMARY à la fin de la lecture : changé depuis, il ne vaut plus.
    std::optional<Garde> lu_;
};

} // namespace plateforme
