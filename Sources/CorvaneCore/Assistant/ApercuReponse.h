#pragma once

#include "CorvaneCore/Assistant/MarkdownSimple.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace corvane {

// Une étiquette de la réponse montrée : un bloc entier, ou un morceau d'un bloc trop long pour une seule.
struct PieceReponse
{
    BlocMarkdown::Genre genre = BlocMarkdown::Genre::paragraphe;
    // Titre : de 1 à 6.
    int niveau = 0;
    // Le rang du bloc dans la réponse ; les pièces d'un même bloc se suivent.
    qsizetype bloc = 0;
    // Liste : le rang de l'élément dans sa liste.
    qsizetype element = 0;
    // La première pièce de son bloc, ou de son élément de liste.
    bool premiere = true;
    // Après un retour à la ligne du texte d'origine ; sinon la ligne a été coupée faute de place.
    bool apresRetour = false;
    // Liste, première pièce d'un élément : sa marque (« • », un numéro, ou vide hors des entiers).
    QString marque;
    // Au plus `ApercuReponse::morceauMax` caractères ; vide pour un séparateur.
    QString texte;

    bool operator==(const PieceReponse &) const = default;
};

// Ce que le volet montre d'une réponse. Une réponse peut peser des mégaoctets, et chaque étiquette coûte sa
// mise en page : le volet n'en montre que le début, borné, en étiquettes de taille bornée, et dit quand il
// s'arrête avant la fin. Une réponse ordinaire se montre en entier, un bloc par étiquette.
struct ApercuReponse
{
    // Le texte lu au plus ; une réponse plus longue est coupée à la dernière fin de ligne avant cette borne.
    static constexpr qsizetype caracteresMax = 32 * 1024;
    // Les étiquettes montrées au plus (séparateurs compris).
    static constexpr qsizetype piecesMax = 200;
    // Le plus long texte d'une étiquette : un bloc plus long se montre en plusieurs, coupé aux fins de ligne.
    static constexpr qsizetype morceauMax = 2000;

    QList<PieceReponse> pieces;
    // La réponse ne se montre pas en entier.
    bool tronquee = false;

    // Ne lit jamais plus de `caracteresMax` caractères de `texte`.
    static ApercuReponse depuis(QStringView texte);
    // `texte` en morceaux d'au plus `max` caractères (au moins 2), coupés aux fins de ligne (retirées) tant
    // qu'une ligne tient, sinon au milieu de la ligne, jamais entre les deux moitiés d'un caractère. Chaque
    // morceau dit s'il suit un retour à la ligne. Un texte vide donne un morceau vide.
    static QList<std::pair<QString, bool>> morceaux(QStringView texte, qsizetype max = morceauMax);
};

} // namespace corvane
