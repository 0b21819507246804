#pragma once

#include "CorvaneCore/Applis/ElementAppli.h"
#include "CorvaneCore/Classement/Candidats.h"
#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QDateTime>
#include <QList>
#include <QStringView>

#include <array>
#include <limits>
#include <optional>
#include <vector>

// Classer les applications, les fichiers et les commandes contre la saisie de la barre : chaque
// source garde ses meilleurs candidats, avec leur score pour ordonner les sections.
namespace corvane::Classement {

// Tailles des sections.
inline constexpr qsizetype commandesMax = 4;
inline constexpr qsizetype applisMax = 6;
inline constexpr qsizetype fichiersMax = 5;
inline constexpr qsizetype pagesMax = 5;
inline constexpr qsizetype pagesParSiteMax = 2;

// Un candidat retenu et son score de correspondance.
template <typename Element>
struct Note
{
    Element element;
    qint64 correspondance = 0;

    friend bool operator==(const Note &, const Note &) = default;
};

// Les unités de texte d'un ou de plusieurs noms préparés, sans espace : un nom qui ne contient pas
// toutes celles de la requête ne peut lui correspondre d'aucune façon, et on l'écarte sans calculer
// son score. Exact pour l'ASCII ; au-delà, des unités distinctes peuvent partager un bit, ce qui
// laisse seulement passer un nom de plus jusqu'au score.
struct JeuCaracteres
{
    quint64 bas = 0;
    quint64 haut = 0;
    quint64 autres = 0;

    static JeuCaracteres de(QStringView texte);
    static JeuCaracteres de(const Correspondance::NomPrepare &nom);
    JeuCaracteres &operator|=(const JeuCaracteres &autre);
    bool contient(const JeuCaracteres &requete) const
    {
        return (requete.bas & ~bas) == 0 && (requete.haut & ~haut) == 0 && (requete.autres & ~autres) == 0;
    }

    bool operator==(const JeuCaracteres &) const = default;
};

// Les paires d'unités voisines d'un nom, de ses mots et de ses initiales. Toute correspondance
// au-dessus des lettres dans l'ordre (égal, début, début de mot, initiales, mots, contenu) trouve
// chaque paire voisine d'un mot de la requête dans l'une d'elles : sans elles, le nom ne peut
// correspondre que par lettres dans l'ordre, que les requêtes de moins de trois caractères n'ont pas.
struct PairesVoisines
{
    std::array<quint64, 4> bits{};

    static PairesVoisines deRequete(QStringView requete);
    static PairesVoisines de(const Correspondance::NomPrepare &nom);
    void ajouter(QChar a, QChar b);
    void ajouterTexte(QStringView texte);
    PairesVoisines &operator|=(const PairesVoisines &autre)
    {
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] |= autre.bits[i];
        return *this;
    }
    bool contient(const PairesVoisines &requete) const
    {
        for (std::size_t i = 0; i < bits.size(); ++i) {
            if ((requete.bits[i] & ~bits[i]) != 0)
                return false;
        }
        return true;
    }
};

// Les bits d'une paire ou d'un triplet d'unités, bien mêlés.
quint32 melangerUnites(quint32 valeur);

// Une application et ses noms préparés une fois, quand le catalogue arrive, pour que la frappe
// ne fasse que comparer.
struct AppliPreparee
{
    explicit AppliPreparee(ElementAppli appli);

    ElementAppli appli;
    // Le titre (indice 0), puis les `noms` autres que le titre : le titre, souvent parmi eux, n'est
    // ainsi comparé qu'une fois. Rangés bout à bout, chaque frappe les lit d'un trait.
    Correspondance::NomsContigus noms;
    bool titreParmiNoms = false;
    JeuCaracteres caracteres;
    // Celles du titre et de tous les noms.
    PairesVoisines paires;
    // Longueur du titre en caractères perçus, pour départager.
    qsizetype longueurTitre = 0;
    // La place du titre dans l'ordre (longueur, ordre du Finder) de toute la liste préparée, égalités
    // comprises : la frappe départage sans appeler le collateur. -1 hors d'une liste préparée.
    qsizetype rangNom = -1;
    // Son identité de résultat, que la tête et l'apprentissage comparent à chaque frappe.
    QString identite;

    bool operator==(const AppliPreparee &autre) const { return appli == autre.appli; }
};

// Un fichier et son nom préparé, quand la recherche de fichiers le livre.
struct FichierPrepare
{
    explicit FichierPrepare(ElementFichier fichier);

    ElementFichier fichier;
    Correspondance::NomPrepare nom;
    JeuCaracteres caracteres;
    // Le dernier usage en millisecondes, absent s'il manque ou ne se lit pas.
    std::optional<qint64> dernierUsage;

    bool operator==(const FichierPrepare &autre) const { return fichier == autre.fichier; }
};

// Une commande et ses noms préparés, quand la liste des commandes change.
struct CommandePreparee
{
    explicit CommandePreparee(ElementCommande commande);

    ElementCommande commande;
    QList<Correspondance::NomPrepare> noms;
    JeuCaracteres caracteres;

    bool operator==(const CommandePreparee &autre) const { return commande == autre.commande; }
};

QList<AppliPreparee> preparer(const QList<ElementAppli> &applis);
QList<FichierPrepare> preparer(const QList<ElementFichier> &fichiers);
QList<CommandePreparee> preparer(const QList<ElementCommande> &commandes);

// Meilleur score d'abord ; puis le titre le plus court, puis l'ordre du Finder, puis l'ordre
// donné. Au plus `applisMax`.
QList<Note<ElementAppli>> classerApplisNotes(QStringView saisie, const QList<ElementAppli> &applis);
QList<Note<ElementAppli>> classerApplisNotes(QStringView saisie, const QList<AppliPreparee> &applis);
QList<ElementAppli> classerApplis(QStringView saisie, const QList<ElementAppli> &applis);

// Aucun fichier n'est écarté : sans correspondance, il vaut 201. Un usage récent ajoute un bonus
// qui ordonne sans compter dans le score rendu. Au plus `fichiersMax`.
QList<Note<ElementFichier>> classerFichiersNotes(QStringView saisie, const QList<ElementFichier> &fichiers,
                                                 const QDateTime &maintenant);
QList<ElementFichier> classerFichiers(QStringView saisie, const QList<ElementFichier> &fichiers,
                                      const QDateTime &maintenant);

// Sans `lettresEparses`, seules les correspondances au niveau des mots (plus de 500) restent.
// Au plus `commandesMax`, à score égal dans l'ordre de la liste.
QList<Note<ElementCommande>> classerCommandesNotes(QStringView saisie, const QList<ElementCommande> &commandes,
                                                   bool lettresEparses);
QList<ElementCommande> classerCommandes(QStringView saisie, const QList<ElementCommande> &commandes);

// L'ordre du Finder, dont la collation n'est construite qu'au premier départage qui en a besoin.
class OrdreNoms
{
public:
    int comparer(QStringView a, QStringView b) const;

private:
    mutable std::optional<Texte::OrdreFinder> ordre;
};

// Pour la composition : les scores d'une application contre une requête déjà pliée, calculés
// une seule fois et partagés par la règle des deux caractères, le bloc de tête et la section.
struct AppliScoree
{
    const AppliPreparee *appli = nullptr;
    // Le titre seul, et le meilleur des `noms`.
    std::optional<qint64> titre;
    std::optional<qint64> noms;
};

// Les applications qui ont au moins un score, dans l'ordre donné ; sauf celles qui ne correspondent que par
// lettres dans l'ordre quand au moins `premieres` autres ont un score au-dessus : dans l'ordre de
// `trierApplis`, elles viendraient toutes après celles-ci, et leur titre n'entre pas dans le bloc de tête.
std::vector<AppliScoree> scorerApplis(QStringView requete, const QList<AppliPreparee> &applis,
                                      std::size_t premieres = std::numeric_limits<std::size_t>::max());
// Celles qui ont un score sur `noms`, sans coupe ; les `premieres` d'entre elles dans l'ordre de la section, les
// autres après, dans un ordre quelconque. Les pointeurs désignent un même tableau, dans l'ordre donné.
std::vector<const AppliScoree *> trierApplis(const std::vector<const AppliScoree *> &applis, const OrdreNoms &ordre,
                                             std::size_t premieres);
// Le classement des fichiers et des commandes préparés, contre une requête déjà pliée.
QList<Note<ElementFichier>> classerFichiersPlies(QStringView requete, const QList<FichierPrepare> &fichiers,
                                                 const QDateTime &maintenant);
QList<Note<ElementCommande>> classerCommandesPliees(QStringView requete, const QList<CommandePreparee> &commandes,
                                                    bool lettresEparses);

// Le bonus de récence d'un fichier : +60 jusqu'à 7 jours, +30 jusqu'à 30 jours.
qint64 bonusRecence(const std::optional<QDateTime> &dernierUsage, const QDateTime &maintenant);

} // namespace corvane::Classement
