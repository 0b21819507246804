#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// Pliage des textes et score de correspondance : une seule échelle entière pour toutes les sources.
namespace corvane::Correspondance {

// Casse, diacritiques et largeur pliés sans langue, blancs réduits à une espace, sans bords.
QString normaliser(QStringView texte);
// Blancs réduits à une espace et bords retirés, sans pliage.
QString resserrer(QStringView texte);
// Les mots d'un nom brut (lettres et nombres, coupure aussi à « iTunes » → « i », « Tunes »), pliés.
QStringList mots(QStringView nomBrut);

struct RequetePreparee;

// Un nom préparé une fois pour être comparé à chaque frappe.
struct NomPrepare
{
    explicit NomPrepare(QStringView nomBrut);

    QString normalise;
    QStringList mots;

    bool operator==(const NomPrepare &autre) const { return normalise == autre.normalise && mots == autre.mots; }

private:
    friend std::optional<qint64> score(const RequetePreparee &requete, const NomPrepare &nom);
    friend class NomsContigus;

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
// Une requête pliée et ce que le score en tire, calculés une fois pour tous les noms comparés.
struct RequetePreparee
{
    explicit RequetePreparee(QStringView requete);

    QStringView texte;
    quint64 empreinte = 0;
    bool simple = true;
    // En caractères perçus.
    qsizetype longueur = 0;
};

// Le même score, la requête préparée une fois pour tous les noms d'une frappe.
std::optional<qint64> score(const RequetePreparee &requete, const NomPrepare &nom);

// Des noms préparés rangés bout à bout dans un seul texte, pour qu'un passage sur des milliers de
// noms lise la mémoire d'un trait au lieu de sauter d'une petite chaîne à l'autre. Un nom y donne
// exactement le score qu'il donne préparé seul.
class NomsContigus
{
public:
    // L'indice du nom ajouté, à partir de 0.
    qsizetype ajouter(const NomPrepare &nom);
    qsizetype taille() const { return static_cast<qsizetype>(noms.size()); }
    // Ce que ferait `score(requete.texte, nom)`.
    std::optional<qint64> score(const RequetePreparee &requete, qsizetype indice) const;
    // Le même score pour un nom dont on sait qu'il ne peut correspondre que par lettres dans
    // l'ordre : seul ce dernier test est fait.
    std::optional<qint64> scoreLettres(const RequetePreparee &requete, qsizetype indice) const;
    // Si le texte rangé du nom (nom plié, initiales, mots rangés à part) contient `morceau`, non
    // vide. Toute correspondance au-dessus des lettres dans l'ordre y trouve chaque mot de la
    // requête : un nom qui n'en contient pas le plus long ne peut correspondre que par lettres
    // dans l'ordre.
    bool contient(QStringView morceau, qsizetype indice) const;
    // Les unités pliées du nom et de ses mots.
    QStringView normalise(qsizetype indice) const;
    std::vector<QStringView> mots(qsizetype indice) const;
    // Octets occupés, tableaux compris.
    qsizetype octets() const;
    void ajuster();

private:
    struct Troncon
    {
        quint32 debut = 0;
        quint32 taille = 0;
    };
    // Le nom plié, ses initiales puis ses mots, dans `troncons` à partir de `premier`.
    struct Entete
    {
        quint64 empreinte = 0;
        quint32 premier = 0;
        quint32 mots = 0;
        quint32 longueur = 0;
        bool simple = true;
    };
    class Mots;

    QStringView vue(Troncon troncon) const { return QStringView(texte).sliced(troncon.debut, troncon.taille); }
    // Où commence dans `texte` ce qui est rangé pour ce nom : il va jusqu'au début du suivant.
    qsizetype debut(qsizetype indice) const
    {
        return indice < taille() ? qsizetype(troncons[noms[static_cast<std::size_t>(indice)].premier].debut)
                                 : texte.size();
    }

    QString texte;
    std::vector<Troncon> troncons;
    std::vector<Entete> noms;
};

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
