#pragma once

#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include <QList>
#include <QWidget>

class QComboBox;

namespace corvane {

class ChampReglages;
class FocusPage;
struct ChoixAppli;

// La commande d'une ligne qui choisit une fenêtre : l'application (au plus 160 points), le test du titre et le
// titre. Chaque commande change aussitôt la cible, que l'hôte reprend par `change` ; l'identifiant de la cible ne
// change jamais ici.
class CiblePicker : public QWidget
{
    Q_OBJECT

public:
    // `applis` : les applications offertes, dans l'ordre donné ; `repere` : le repère de son champ de titre dans
    // le focus de l'hôte.
    CiblePicker(const CibleFenetre &cible, const QList<ChoixAppli> &applis, FocusPage &focus, int repere,
                QWidget *parent = nullptr);

    const CibleFenetre &cible() const { return cible_; }
    QComboBox *menuAppli() const { return menuAppli_; }
    QComboBox *menuMode() const { return menuMode_; }
    ChampReglages *champTitre() const { return champTitre_; }

Q_SIGNALS:
    void change(const corvane::CibleFenetre &cible);

private:
    CibleFenetre cible_;
    QComboBox *menuAppli_;
    QComboBox *menuMode_;
    ChampReglages *champTitre_;
};

} // namespace corvane
