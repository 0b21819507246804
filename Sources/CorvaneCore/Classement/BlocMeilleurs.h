#pragma once

#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Classement/Resultats.h"
#include "CorvaneCore/Raccourcis/TrouveRaccourcis.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// Le bloc de tête de la barre, sans titre : les raccourcis et les applications dont un nom
// correspond si bien à la saisie que l'utilisateur veut sans doute l'un d'eux.
namespace corvane::Classement {

// La sorte de correspondance d'un nom, la plus forte d'abord ; comparée par sa valeur.
enum class Niveau : qint64
{
    egal = 0,
    debut = 1,
    debutDeMot = 2,
    dansUnMot = 3,
    autrement = 4,
};

std::optional<Niveau> niveauDepuis(qint64 valeurBrute);
// 1000 et plus : égal ; dès 751 : début ; dès 501 : début de mot ; dès 301 : dans un mot.
Niveau niveauDuScore(std::optional<qint64> score);

inline constexpr qsizetype raccourcisTeteMax = 4;
inline constexpr qsizetype applisTeteMax = 6;

struct CandidatTete
{
    Resultat resultat;
    Niveau niveau = Niveau::autrement;
    // Le meilleur score du candidat ; il n'entre pas dans l'ordre.
    qint64 correspondance = 0;
    bool estRaccourci = false;
    // Le nom des départages par longueur et par ordre alphabétique.
    QString nom;

    friend bool operator==(const CandidatTete &, const CandidatTete &) = default;
};

// Rang appris de chaque identité pour la saisie (0 pour le choix préféré), vide sans apprentissage.
using Rangs = QHash<QString, int>;

// Les candidats, les meilleurs d'abord : au plus 4 raccourcis et 6 applications, tous au moins
// au niveau `debutDeMot`. `raccourcis` : les correspondances approchées de la recherche des
// raccourcis, déjà limitées par la règle des deux caractères.
QList<CandidatTete> blocDeTete(QStringView saisie, const QList<TrouveRaccourcis::Approche> &raccourcis,
                               const QList<ElementAppli> &applis, const Rangs &rangs);
// Vrai quand `a` doit précéder `b` : niveau, raccourci avant application, rang appris, nom le
// plus court, ordre du Finder. Un ordre strict faible.
bool precede(const CandidatTete &a, const CandidatTete &b, const Rangs &rangs);

// Pour la composition : les applications déjà scorées contre la saisie pliée.
QList<CandidatTete> blocDeTete(const QList<TrouveRaccourcis::Approche> &raccourcis,
                               const std::vector<const AppliScoree *> &applis, const Rangs &rangs,
                               const OrdreNoms &ordre);

} // namespace corvane::Classement
