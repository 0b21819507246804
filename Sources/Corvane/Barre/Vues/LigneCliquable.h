#pragma once

#include <QWidget>

namespace corvane::vues {

// Une ligne de liste qui se clique toute entière : un appui puis un relâchement du bouton gauche dedans.
// Le survol ne change rien.
class LigneCliquable : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

Q_SIGNALS:
    void cliquee();

protected:
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;

private:
    bool appuyee_ = false;
};

} // namespace corvane::vues
