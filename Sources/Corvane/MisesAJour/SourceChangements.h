#pragma once

#include <QObject>

namespace corvane {

// Un état montré dans un panneau de mise à jour : il annonce que la taille de ce qui le montre a pu changer. Seuls
// les vrais changements sont annoncés (une valeur remise à l'identique ne dit rien), jamais la valeur du moment
// où l'on s'abonne. Fil principal.
class SourceChangements : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changements();
};

} // namespace corvane
