#pragma once

#include "Corvane/Reglages/TextesRapides/ModeleListeTextesRapides.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QAbstractListModel>

namespace corvane {

class TextesRapides;

// Les textes que trouve la recherche, pour la vue de la liste, dans l'ordre du carnet : le mot, l'aperçu,
// l'interrupteur, et la ligne que montre l'éditeur. Il suit le magasin ; sa seule donnée propre est la
// recherche. Fil principal.
class LignesTextesRapides : public QAbstractListModel
{
    Q_OBJECT

public:
    // Le magasin doit survivre au modèle.
    explicit LignesTextesRapides(TextesRapides &textesRapides, QObject *parent = nullptr);

    const QString &recherche() const { return recherche_; }
    void chercher(const QString &recherche);
    const TexteRapide &texte(int rang) const { return textes_.at(rangs_.at(rang)); }
    QList<TexteRapide> trouves() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void relire();
    void toutesLesLignes(const QList<int> &roles);

    TextesRapides &magasin_;
    ModeleListeTextesRapides modele_;
    QList<TexteRapide> textes_;
    QString recherche_;
    QList<qsizetype> rangs_;
};

} // namespace corvane
