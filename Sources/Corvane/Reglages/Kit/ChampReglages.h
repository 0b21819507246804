#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace corvane {

class FocusPage;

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
    int repere() const { return repere_; }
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
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void changeEvent(QEvent *evenement) override;

private:
    void suivreFocus();
    void colorer();
    void attenuer();

    // La page peut disparaître avant ses champs : le focus qui part alors ne la touche plus.
    QPointer<FocusPage> focus_;
    int repere_;
    QLineEdit *ligne_;
};

} // namespace corvane
