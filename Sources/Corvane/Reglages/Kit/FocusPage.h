#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace corvane {

// Le champ qu'une page veut sous le clavier, par son repère (une valeur que la page choisit, souvent un
// énumérateur converti). La page en tient un et le donne à chacun de ses champs : poser un repère met le
// focus dans le champ qui le porte, et un clic dans un champ y pose le sien. Fil principal.
class FocusPage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<int> &valeur() const { return valeur_; }
    // Le champ de ce repère est-il celui du focus ? Jamais quand aucun repère n'est posé.
    bool enFocus(int repere) const { return valeur_ == repere; }
    // Annonce `change` seulement quand la valeur change.
    void definir(std::optional<int> valeur);

Q_SIGNALS:
    void change(std::optional<int> valeur);

private:
    std::optional<int> valeur_;
};

// Lie un widget de saisie à son repère : poser le repère lui donne le focus, le focus qu'il prend pose le repère,
// et celui qu'il perd vers un autre widget de la fenêtre l'efface (un changement de fenêtre ou un menu le laisse).
// Il annonce `change` à chaque fois : le champ qui le dessine se repeint. Enfant du widget de saisie.
class LienFocus : public QObject
{
    Q_OBJECT

public:
    LienFocus(FocusPage &focus, int repere, QWidget &saisie);

    int repere() const { return repere_; }
    bool enFocus() const { return focus_ && focus_->enFocus(repere_); }

Q_SIGNALS:
    void change();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void suivre();

    // La page peut disparaître avant ses champs : le focus qui part alors ne la touche plus.
    QPointer<FocusPage> focus_;
    int repere_;
    QWidget &saisie_;
};

} // namespace corvane
