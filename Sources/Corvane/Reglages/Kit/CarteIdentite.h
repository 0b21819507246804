#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace corvane {

// Comment la ligne d'état de la carte d'identité tient dans sa largeur : la version et l'état côte à côte
// (séparés de « · ») quand ils tiennent, sinon l'état sous la version. Chaque texte peut se réduire jusqu'à
// 85 % avant d'être coupé d'une ellipse. Sans vue : les largeurs sont données.
struct LigneEtatIdentite
{
    enum class Disposition
    {
        uneLigne,
        deuxLignes,
    };

    static constexpr double echelleMin = 0.85;

    // `etat` : la largeur du séparateur et de l'état ensemble, rien sans état.
    static Disposition disposer(double disponible, double version, std::optional<double> separateurEtEtat);
    // L'échelle d'un texte de cette largeur dans la place donnée : 1 s'il tient, jusqu'à 0,85 sinon.
    static double echelle(double largeur, double disponible);
};

// La carte d'identité de la barre latérale : « Pimlet », la version et l'état des mises à jour (vert, ou ambre
// quand il annonce une attente). Sans image de buste, les textes commencent à la marge.
class CarteIdentite : public QWidget
{
    Q_OBJECT

public:
    CarteIdentite(const QString &version, const std::optional<QString> &etat = std::nullopt, bool etatEnAttente = false,
                  QWidget *parent = nullptr);

    const QString &version() const { return version_; }
    const std::optional<QString> &etat() const { return etat_; }
    bool etatEnAttente() const { return etatEnAttente_; }
    void changer(const QString &version, const std::optional<QString> &etat, bool etatEnAttente);

    // La disposition de la ligne d'état dans la largeur actuelle.
    LigneEtatIdentite::Disposition disposition() const { return disposition(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

    static constexpr int marge = 10;
    static constexpr double rayon = 12;
    static inline const QString nomProduit = QStringLiteral("Pimlet");
    static inline const QString separateur = QStringLiteral(" · ");

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    LigneEtatIdentite::Disposition disposition(int largeur) const;
    void nommer();

    QString version_;
    std::optional<QString> etat_;
    bool etatEnAttente_;
};

} // namespace corvane
