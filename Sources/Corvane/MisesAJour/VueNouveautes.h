#pragma once

#include <QStringList>
#include <QWidget>

namespace corvane {

// Les nouveautés d'une version trouvée : un titre puis ses points, tels quels (ils ne se traduisent pas), dans
// une liste qui défile au-delà de 150 points de haut.
class VueNouveautes : public QWidget
{
    Q_OBJECT

public:
    static constexpr int hauteurMax = 150;

    VueNouveautes(QStringList points, QWidget *parent = nullptr);

    const QStringList &points() const { return points_; }

private:
    QStringList points_;
};

} // namespace corvane
