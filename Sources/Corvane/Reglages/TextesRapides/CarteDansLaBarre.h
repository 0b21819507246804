#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace corvane {

class TexteReglages;
class ToucheLin;

// La ligne d'explication de la bande : « Tapez le mot puis ↩ : … » avec une vraie touche ↩ quand la phrase
// traduite se coupe en exactement deux morceaux autour du symbole et que la rangée tient dans la largeur ;
// sinon la phrase entière, à la ligne autant qu'il faut.
class LigneDansLaBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr QStringView symbole = u"↩";

    // La phrase dans la langue de l'interface, le symbole à sa place.
    static QString phrase();
    // Les morceaux de la phrase autour de chaque symbole.
    static QStringList morceaux(const QString &phrase);
    // La rangée avec la touche se montre : deux morceaux exactement, et sa largeur idéale tient.
    static bool enTouches(qsizetype morceaux, int largeurIdeale, int largeurOfferte);

    explicit LigneDansLaBarre(const QString &phrase, QWidget *parent = nullptr);

    const QString &texte() const { return phrase_; }
    // La rangée avec la touche, nulle quand la phrase ne se coupe pas en deux.
    QWidget *rangee() const { return rangee_; }
    TexteReglages *phraseSeule() const { return seule_; }
    bool enTouches(int largeur) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void resizeEvent(QResizeEvent *evenement) override;

private:
    QString phrase_;
    QWidget *rangee_ = nullptr;
    TexteReglages *seule_ = nullptr;
};

// La bande du bas de la page : comment coller un texte rapide depuis la barre, avec le majordome au message
// quand son image est dans les ressources (il déborde de la bande en haut et en bas).
class CarteDansLaBarre : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto cheminMajordome = u":/Images/majordome-message.png";
    static constexpr int hauteurMajordome = 84;

    // Le majordome des ressources, quand il y est.
    explicit CarteDansLaBarre(QWidget *parent = nullptr);
    // `majordome` : l'image à montrer ; nulle, la bande n'a que ses textes.
    CarteDansLaBarre(const QPixmap &majordome, QWidget *parent);

    TexteReglages *titre() const { return titre_; }
    LigneDansLaBarre *explication() const { return explication_; }
    bool avecMajordome() const { return !majordome_.isNull(); }

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    QPixmap majordome_;
    QWidget *placeMajordome_ = nullptr;
    TexteReglages *titre_ = nullptr;
    LigneDansLaBarre *explication_ = nullptr;
};

} // namespace corvane
