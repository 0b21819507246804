#pragma once

#include <QObject>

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

} // namespace corvane
