#pragma once

#include "CorvaneCore/Fondations/Correspondance.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QList>
#include <QString>
#include <QStringView>

// Les raccourcis perso que désigne la saisie de la barre : le mot tapé tel quel, le mot d'une
// recherche suivi de sa requête, ou une correspondance approchée du mot ou du titre.
namespace corvane::TrouveRaccourcis {

// Au plus tant de correspondances approchées montrées ; la recherche les rend toutes.
inline constexpr qsizetype autresMax = 4;
// Caractères pliés (espaces non comptées) qu'il faut pour qu'une saisie « commence » un mot.
inline constexpr qsizetype longueurMinDebut = 2;

// Un raccourci trouvé, et la requête tapée après son mot (vide sinon), dans les caractères de
// l'utilisateur, ses mots joints par une espace.
struct Trouve
{
    RaccourciPerso raccourci;
    QString requete;

    friend bool operator==(const Trouve &, const Trouve &) = default;
};

size_t qHash(const Trouve &trouve, size_t graine = 0);

// Une correspondance approchée et son score.
struct Approche
{
    Trouve element;
    qint64 correspondance = 0;

    friend bool operator==(const Approche &, const Approche &) = default;
};

struct Trouvailles
{
    // Les mots tapés tels quels (ordre du carnet), puis les recherches avec requête (mot le plus
    // long d'abord).
    QList<Trouve> exacts;
    // Toutes les correspondances approchées, les meilleures d'abord.
    QList<Approche> autres;

    friend bool operator==(const Trouvailles &, const Trouvailles &) = default;
};

// Un raccourci et ce que la recherche compare à la saisie, préparés quand le carnet change : la
// frappe ne replie ni ne redécoupe aucun mot ni aucun titre.
struct Prepare
{
    explicit Prepare(RaccourciPerso raccourci);

    RaccourciPerso raccourci;
    QString motNormalise;
    Correspondance::NomPrepare mot;
    Correspondance::NomPrepare titre;
    // En caractères perçus, et en mots séparés par une espace.
    qsizetype longueurMot = 0;
    qsizetype motsDuMot = 0;

    bool operator==(const Prepare &autre) const { return raccourci == autre.raccourci; }
};

QList<Prepare> preparer(const QList<RaccourciPerso> &raccourcis);

// `raccourcis` dans l'ordre du carnet, inactifs compris (ils sont écartés ici).
Trouvailles chercher(QStringView saisie, const QList<Prepare> &raccourcis);
Trouvailles chercher(QStringView saisie, const QList<RaccourciPerso> &raccourcis);

} // namespace corvane::TrouveRaccourcis
