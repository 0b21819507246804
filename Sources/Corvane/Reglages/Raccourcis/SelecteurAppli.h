#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QDialogButtonBox;
class QListWidget;

namespace corvane {

class Icones;

// Le choix d'une application pour un raccourci : les applications telles que la barre les connaît (leurs noms
// dans la langue de l'interface, leurs icônes), et non les fichiers de leurs entrées. Rend le chemin de
// l'entrée choisie, ce que le raccourci garde. Fil principal.
class SelecteurAppli : public QDialog
{
    Q_OBJECT

public:
    // Une ligne de la liste : le nom montré et le chemin gardé.
    struct Entree
    {
        QString nom;
        QString chemin;
        Adresse url;

        bool operator==(const Entree &) const = default;
    };

    // Les applications qui ont une entrée sur le disque, une fois chacune, dans l'ordre des noms de la langue
    // de l'interface.
    static QList<Entree> entrees(const QList<ElementAppli> &applis);

    // Sans icônes, les lignes n'en montrent pas.
    SelecteurAppli(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent = nullptr);

    QListWidget *liste() const { return liste_; }
    QDialogButtonBox *boutons() const { return boutons_; }
    // Le chemin de l'application sélectionnée, rien sans sélection.
    std::optional<QString> selection() const;

    // Le dialogue, modal à l'application : le chemin choisi, rien quand on annule.
    static std::optional<QString> choisir(const QList<ElementAppli> &applis, Icones *icones, QWidget *parent);

private:
    QListWidget *liste_ = nullptr;
    QDialogButtonBox *boutons_ = nullptr;
};

} // namespace corvane
