#pragma once

#include <QString>
#include <QWidget>

namespace corvane {

class TexteReglages;

// L'en-tête d'une page des réglages : le grand titre de la marque et l'introduction (560 au plus de large) à
// gauche, l'action de la page (son bouton, ou rien) à droite, à sa taille, alignée sur le bas du texte.
class EnteteSection : public QWidget
{
    Q_OBJECT

public:
    // Prend l'action.
    EnteteSection(const QString &titre, const QString &introduction, QWidget *action = nullptr,
                  QWidget *parent = nullptr);

    TexteReglages *titre() const { return titre_; }
    TexteReglages *introduction() const { return introduction_; }
    QWidget *action() const { return action_; }

    static constexpr int largeurIntroduction = 560;

private:
    TexteReglages *titre_;
    TexteReglages *introduction_;
    QWidget *action_;
};

} // namespace corvane
