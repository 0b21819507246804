#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"

#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <array>
#include <optional>

namespace corvane {

// Une fenêtre ouverte maintenant, telle que le rangeur la lit pour une tentative. Jamais enregistrée.
struct FenetrePresente
{
    // Le numéro que le rangeur lui donne pour toute la durée d'un rangement.
    qint64 id = 0;
    QString appli;
    QString titre;
    QRectF cadre;

    friend bool operator==(const FenetrePresente &, const FenetrePresente &) = default;
};

// Le titre comparable : compteurs entre parenthèses retirés (« (3) »), puis casse, diacritiques,
// largeur et blancs pliés comme les noms de la barre.
QString normaliserTitre(QStringView titre);

// Quelle fenêtre prend une case d'une règle, ou au-dessus de quelle fenêtre la grille s'arrête.
struct CibleFenetre
{
    enum class ModeTitre
    {
        // Le mot apparaît dans le titre en mots entiers.
        contient,
        // Le titre commence par le mot, jusqu'à une fin de mot.
        commencePar,
        exact,
    };
    static constexpr std::array<ModeTitre, 3> tousLesModes{ModeTitre::contient, ModeTitre::commencePar,
                                                           ModeTitre::exact};
    static QString valeurBrute(ModeTitre mode);
    static std::optional<ModeTitre> modeDepuis(QStringView valeurBrute);

    QUuid id;
    // Comparé tel quel.
    QString appli;
    // Vide : n'importe quelle fenêtre de l'application.
    QString titreContient;
    ModeTitre mode = ModeTitre::contient;

    bool reconnait(const FenetrePresente &fenetre) const;
    // Le test du titre seul, sur un mot non vide et un titre déjà passés par `normaliserTitre` :
    // qui teste beaucoup de fenêtres ne normalise ainsi chaque texte qu'une fois.
    static bool titreConvient(ModeTitre mode, QStringView motNormalise, QStringView titreNormalise);
    // Vrai au bout du texte, ou quand le caractère à `indice` (en unités UTF-16) n'est ni une
    // lettre ni un nombre.
    static bool finDeMot(QStringView texte, qsizetype indice);

    QJsonValue versJSON() const;
    // Sans « id », un nouvel identifiant ; sans « mode », `contient`. Lève ErreurDecodage sinon.
    static CibleFenetre depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const CibleFenetre &, const CibleFenetre &) = default;
};

// Une règle de grille : des fenêtres rangées en colonnes et en lignes sur un écran.
struct RegleGrille
{
    QUuid id;
    QString nom;
    bool active = true;
    // L'identifiant de l'écran, ou un mot de son nom.
    QString ecran;
    qint64 colonnes = 1;
    qint64 lignes = 1;
    // Points laissés libres en haut de la partie utile de l'écran.
    double margeHaut = 0;
    // La fenêtre au-dessus de laquelle la grille s'arrête.
    std::optional<CibleFenetre> auDessusDe;
    // Les cibles des cases, dans l'ordre de lecture.
    QList<CibleFenetre> cases;

    // Ce que l'éditeur propose au plus, en colonnes comme en lignes ; la fiche ne l'impose pas.
    static constexpr qint64 tailleMax = 6;

    // Colonnes × lignes (zéro pour une dimension négative), plafonné au plus grand entier pour
    // une règle retouchée à la main.
    qint64 nombreDeCases() const;

    // Le modèle proposé à l'ajout d'une règle : six discussions Telegram au-dessus de Claude.
    static RegleGrille modeleAgentsTelegram();

    // Sans « auDessusDe » quand il n'y en a pas.
    QJsonValue versJSON() const;
    static RegleGrille depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const RegleGrille &, const RegleGrille &) = default;
};

// La géométrie d'une grille.
namespace Grille {

// Combien sous le haut de la zone une fenêtre doit commencer pour que la grille s'arrête au-dessus.
inline constexpr double hauteurMinimale = 300;

// La zone que la grille peut remplir : la partie utile de l'écran sous la marge, arrêtée au haut
// de la plus haute des fenêtres `dessous` qui la chevauche et commence assez bas.
QRectF zone(const EcranDecrit &ecran, double margeHaut, const QList<QRectF> &dessous);
// Les cases dans l'ordre de lecture, en points entiers, alignées sur l'origine arrondie de la zone.
// Rien pour une dimension nulle ou négative, ou une zone vide ou de taille non finie.
QList<QRectF> cases(const QRectF &zone, qint64 colonnes, qint64 lignes);
// La case de rang `rang` des `cases` de la même grille, sans dresser la liste ; rien au-delà.
std::optional<QRectF> caseDeRang(const QRectF &zone, qint64 colonnes, qint64 lignes, qint64 rang);

} // namespace Grille

} // namespace corvane
