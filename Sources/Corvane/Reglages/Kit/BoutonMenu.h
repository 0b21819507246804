#pragma once

#include "Corvane/Reglages/Kit/BoutonReglages.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMenu;

namespace corvane {

// Un bouton des réglages qui ouvre sous lui un menu de choix. Les choix sont demandés à chaque ouverture :
// le menu montre ceux du moment du clic, jamais ceux d'une ouverture passée.
class BoutonMenu : public BoutonReglages
{
    Q_OBJECT

public:
    enum class Icone
    {
        // Un « + » devant le titre, comme les boutons d'ajout.
        ajout,
        // Un chevron vers le bas après le titre.
        menu
    };

    struct Choix
    {
        QString titre;
        std::function<void()> agir;
    };

    // Une ligne du menu, sans widget : son titre, si on peut la choisir, et le choix qu'elle lance.
    struct Element
    {
        QString titre;
        bool actif = true;
        // Le rang du choix ; rien pour la ligne inerte du menu vide.
        std::optional<qsizetype> choix;

        friend bool operator==(const Element &, const Element &) = default;
    };
    // Les lignes pour ces choix, dans leur ordre ; sans choix, la ligne inerte `vide` quand il y en a une.
    static QList<Element> elements(const QList<Choix> &choix, const std::optional<QString> &vide);
    // Le coin haut gauche du menu : 4 points sous le bord bas du bouton, aligné sur son bord gauche.
    static QPoint pointOuverture(const QRect &bouton);

    BoutonMenu(const QString &titre, Genre genre, Icone icone, std::optional<QString> vide,
               std::function<QList<Choix>()> choix, QWidget *parent = nullptr);

    Icone icone() const { return icone_; }
    // Ouvre le menu sous le bouton, fait de choix demandés à l'instant ; rien quand le bouton n'est pas à
    // l'écran. Le menu précédent est remplacé.
    void ouvrir();
    // Le menu de la dernière ouverture, tant qu'il vit.
    QMenu *menu() const;

private:
    Icone icone_;
    std::optional<QString> vide_;
    std::function<QList<Choix>()> choix_;
    QPointer<QMenu> menu_;
};

} // namespace corvane
