#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

class CarteReglages;
class TexteReglages;

// Le titre d'un groupe : en capitales, discret, avec sa note dessous quand il en a une.
class TitreGroupe : public QWidget
{
    Q_OBJECT

public:
    TitreGroupe(const QString &titre, const std::optional<QString> &note = std::nullopt, QWidget *parent = nullptr);

    TexteReglages *titre() const { return titre_; }
    // Rien sans note.
    TexteReglages *note() const { return note_; }

    // L'espace sous le titre : un point de plus avec une note.
    static int margeBas(bool avecNote) { return avecNote ? 8 : 7; }

private:
    TexteReglages *titre_;
    TexteReglages *note_ = nullptr;
};

// Un groupe titré : son titre, puis une carte qui tient son contenu.
class GroupeReglages : public QWidget
{
    Q_OBJECT

public:
    // Prend le contenu, posé dans la carte dans l'ordre (les lignes et leurs filets).
    GroupeReglages(const QString &titre, const std::optional<QString> &note, const QList<QWidget *> &contenu = {},
                   QWidget *parent = nullptr);

    TitreGroupe *titre() const { return titre_; }
    CarteReglages *carte() const { return carte_; }

private:
    TitreGroupe *titre_;
    CarteReglages *carte_;
};

} // namespace corvane
