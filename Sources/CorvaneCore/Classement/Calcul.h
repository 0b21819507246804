#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// La calculette de la barre : lire un calcul tapé, l'imprimer, et dire s'il est évident.
namespace corvane::Calcul {

// Un nombre lu ou un opérateur (après remplacement des synonymes).
struct Jeton
{
    enum class Genre
    {
        nombre,
        operateur
    };

    static Jeton nombre(double valeur) { return {Genre::nombre, valeur, u'\0'}; }
    static Jeton operateur(char16_t caractere) { return {Genre::operateur, 0, caractere}; }

    Genre genre = Genre::nombre;
    double valeur = 0;
    char16_t caractere = u'\0';

    bool operator==(const Jeton &autre) const
    {
        if (genre != autre.genre)
            return false;
        return genre == Genre::nombre ? valeur == autre.valeur : caractere == autre.caractere;
    }
};

inline constexpr std::u16string_view operateurs = u"+-*/^%()";
// Le caractère tapé à la place d'un opérateur : « × », « x », « X », « ÷ », « − ».
std::optional<char16_t> synonyme(char16_t caractere);

inline constexpr qsizetype longueurMaximale = 200;
inline constexpr int profondeurMaximale = 50;

// La valeur du calcul, ou rien quand le texte n'en est pas un ou que sa valeur n'est pas finie.
std::optional<double> evaluer(QStringView saisie, QStringView separateurDecimal);
// Le nombre tel que la barre l'affiche et le copie, sans la langue de l'utilisateur.
QString formater(double valeur, QStringView separateurDecimal);
// Faux pour ce qui ressemble seulement à un calcul : date, version, dimensions, petite fraction.
bool estEvident(QStringView saisie);

// Découpe en jetons, ou rien quand un caractère n'a pas sa place dans un calcul.
std::optional<std::vector<Jeton>> decouper(QStringView texte, bool virguleDesMilliers);
// Le nombre sans ses virgules des milliers, ou rien quand elles ne groupent pas par trois.
std::optional<QString> sansSeparateurDesMilliers(QStringView texte);

// Descente récursive sur les jetons ; la profondeur borne la récursion quelle que soit la saisie.
class Analyseur
{
public:
    explicit Analyseur(std::vector<Jeton> jetons)
        : jetons(std::move(jetons))
    {}

    std::optional<double> expression();
    std::optional<double> terme();
    std::optional<double> unaire();
    std::optional<double> puissance();
    std::optional<double> primaire();
    // Consomme le jeton suivant quand c'est cet opérateur.
    bool prendre(char16_t operateur);

    std::vector<Jeton> jetons;
    std::size_t position = 0;
    int profondeur = 0;
};

} // namespace corvane::Calcul
