#pragma once

#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QUuid>

namespace corvane {

class Icones;
class Raccourcis;

// Les raccourcis du carnet pour la vue de la liste, dans son ordre : le mot, le titre, la description, l'icône
// et l'interrupteur de chacun. Un carnet qui change aux mêmes places ne change que ses lignes ; sinon le
// modèle se refait. Fil principal.
class LignesRaccourcis : public QAbstractListModel
{
    Q_OBJECT

public:
    // Le magasin doit survivre au modèle ; `icones` peut manquer (pas d'icône alors).
    LignesRaccourcis(Raccourcis &raccourcis, Icones *icones, QObject *parent = nullptr);

    const RaccourciPerso &raccourci(int rang) const { return raccourcis_.at(rang); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void relire();

    Raccourcis &magasin_;
    Icones *icones_;
    // Ce que montre une ligne, fait quand elle paraît : ni le titre, ni la description, ni l'icône ne se
    // refont à chaque peinture.
    struct Vue
    {
        QString titre;
        QString detail;
        QIcon icone;
    };
    const Vue &vue(int rang) const;

    QList<RaccourciPerso> raccourcis_;
    mutable QHash<QUuid, Vue> vues_;
};

} // namespace corvane
