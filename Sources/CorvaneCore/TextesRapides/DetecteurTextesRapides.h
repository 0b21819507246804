#pragma once

#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "CorvaneCore/TextesRapides/ToucheFrappe.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace corvane {

// Reconnaît un texte rapide dès que son mot vient d'être tapé en début de mot. Ne garde que les
// derniers caractères tapés, jamais plus que le mot le plus long et un caractère, et n'en écrit
// aucun dans le journal.
class DetecteurTextesRapides
{
public:
    // Garde les textes actifs et bien formés, le mot le plus long d'abord (à longueur égale, dans
    // l'ordre donné). Tampon vide, début connu.
    explicit DetecteurTextesRapides(const QList<TexteRapide> &textes = {});

    // Le texte à développer, ou rien.
    std::optional<TexteRapide> recevoir(const ToucheFrappe &touche);
    // Vide le tampon ; le prochain caractère commence un mot.
    void oublier();

    const QList<TexteRapide> &textes() const { return textes_; }
    bool estVide() const { return textes_.isEmpty(); }
    // Le plus long mot plus un (la place du caractère qui le précède) ; 1 sans texte.
    qsizetype longueurMax() const { return longueurMax_; }
    // Les caractères perçus du tampon, du plus ancien au plus récent.
    QStringList tampon() const;
    // Vrai tant que rien n'a été retiré du début du tampon depuis la dernière remise à zéro.
    bool debutConnu() const { return debutConnu_; }

private:
    // Un caractère perçu du tampon : ses débuts dans `tampon_` et dans `cles_`, et s'il sépare les mots.
    struct Caractere
    {
        qsizetype debut = 0;
        qsizetype debutCle = 0;
        bool blanc = false;
    };
    // Les textes dont le mot finit par une même clé de caractère, dans l'ordre de `textes_`.
    struct Groupe
    {
        QString derniere;
        std::vector<qsizetype> indices;
    };

    void ajouter(QStringView caractere);
    void retirerDevant(qsizetype nombre);
    void vider();

    QList<TexteRapide> textes_;
    // Pour chaque texte : sa clé (les clés de ses caractères, bout à bout) et sa longueur en caractères.
    std::vector<QString> clesMots_;
    std::vector<qsizetype> longueurs_;
    // Triés par dernière clé, pour ne comparer que les mots qui finissent par le caractère tapé.
    std::vector<Groupe> groupes_;
    qsizetype longueurMax_ = 1;

    QString tampon_;
    QString cles_;
    std::vector<Caractere> caracteres_;
    bool debutConnu_ = true;
};

} // namespace corvane
