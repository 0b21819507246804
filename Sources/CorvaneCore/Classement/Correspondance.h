#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Pliage des textes et score de correspondance : une seule échelle entière pour toutes les sources.
namespace corvane::Correspondance {

// Casse, diacritiques et largeur pliés sans langue, blancs réduits à une espace, sans bords.
QString normaliser(QStringView texte);
// Blancs réduits à une espace et bords retirés, sans pliage.
QString resserrer(QStringView texte);
// Les mots d'un nom brut (lettres et nombres, coupure aussi à « iTunes » → « i », « Tunes »), pliés.
QStringList mots(QStringView nomBrut);

// Un nom préparé une fois pour être comparé à chaque frappe.
struct NomPrepare
{
    explicit NomPrepare(QStringView nomBrut);

    QString normalise;
    QStringList mots;

    bool operator==(const NomPrepare &autre) const { return normalise == autre.normalise && mots == autre.mots; }

private:
    friend std::optional<qint64> score(QStringView requete, const NomPrepare &nom);

    // Dérivés des deux champs, gardés pour que le score ne refasse rien à chaque frappe.
    QString initiales;
    qsizetype longueur = 0;
    quint64 empreinte = 0;
    bool simple = true;
};

size_t qHash(const NomPrepare &nom, size_t graine = 0);

// Caractères du nom sautés pour y trouver dans l'ordre ceux de la requête (les espaces de la
// requête ne comptent pas), ou rien. Les deux textes sont déjà pliés.
std::optional<qint64> lettresSautees(QStringView requete, QStringView dans);

// Score d'une requête déjà pliée par `normaliser` contre un nom préparé : de 1000 à 201, ou rien.
std::optional<qint64> score(QStringView requete, const NomPrepare &nom);
// Score d'une saisie brute contre un nom brut.
std::optional<qint64> score(QStringView saisie, QStringView nomBrut);
// Le meilleur score d'une saisie brute sur plusieurs noms bruts, ou rien.
std::optional<qint64> meilleurScore(QStringView saisie, const QStringList &noms);

} // namespace corvane::Correspondance

template <>
struct std::hash<corvane::Correspondance::NomPrepare>
{
    size_t operator()(const corvane::Correspondance::NomPrepare &nom) const noexcept
    {
        return corvane::Correspondance::qHash(nom);
    }
};
