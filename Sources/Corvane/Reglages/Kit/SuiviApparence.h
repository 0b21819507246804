#pragma once

#include "Corvane/Socle/CharteReglages.h"
#include "Plateforme/ApparenceBureau.h"

#include <QObject>

class QPalette;

namespace corvane {

// Donne à la charte l'apparence du bureau : sa préférence quand il en a une, sinon la clarté de la palette ;
// suit l'une et l'autre tant qu'il vit. Fil principal.
class SuiviApparence : public QObject
{
    Q_OBJECT

public:
    explicit SuiviApparence(plateforme::ApparenceBureau &bureau, QObject *parent = nullptr);

    // Sombre quand le bureau le préfère, ou sans préférence quand le fond de la palette est sombre.
    static Apparence retenue(plateforme::ApparenceBureau::Preference preference, const QPalette &palette);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void mettreAJour();

    plateforme::ApparenceBureau &bureau_;
};

} // namespace corvane
