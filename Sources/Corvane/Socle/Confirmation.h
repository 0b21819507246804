#pragma once

#include <QString>

namespace corvane {

// Le texte d'une demande de confirmation : la question, la phrase dessous, le bouton qui agit.
struct Confirmation
{
    QString titre;
    QString detail;
    QString bouton;

    bool operator==(const Confirmation &) const = default;
};

} // namespace corvane
