#pragma once

#include "Corvane/Reglages/Kit/FocusPage.h"

#include <QWidget>

class QLineEdit;

namespace corvane {

// Le champ texte d'une ligne des réglages : un rectangle arrondi de 30 de haut, bordé d'un trait fin, et de
// 2 points `velours2` quand la page lui donne le focus. Son titre le nomme pour l'accessibilité (la page
// dessine l'étiquette visible). Il suit le focus de la page par son repère ; Entrée y annonce `valide`.
class ChampReglages : public QWidget
{
    Q_OBJECT

public:
    static constexpr double hauteur = 30;
    static constexpr double rayon = 7;
    static constexpr double margeHorizontale = 10;

    // `contenu` : ce que le champ attend (adresse, code à usage unique…), pour la saisie et le remplissage.
    ChampReglages(const QString &titre, const QString &texte, const QString &invite, bool chasseFixe,
                  Qt::InputMethodHints contenu, FocusPage &focus, int repere, QWidget *parent = nullptr);

    QString texte() const;
    // Ne l'annonce pas : seule la frappe annonce `texteModifie`.
    void definirTexte(const QString &texte);
    int repere() const { return lien_->repere(); }
    // Le champ de saisie dedans, pour les essais et l'accessibilité.
    QLineEdit *ligne() const { return ligne_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void texteModifie(const QString &texte);
    void valide();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void colorer();
    void attenuer();

    QLineEdit *ligne_;
    LienFocus *lien_ = nullptr;
};

} // namespace corvane
