#pragma once

#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Raccourcis/RaccourciPerso.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

// Ce que la forme partagée et la fusion savent de ce Mac. Les trois fils sont les seuls accès au disque et
// au bureau, donnés à la construction ; appelés sur le fil de l'appelant, autant de fois qu'il faut.
struct ContexteMac
{
    // Le dossier personnel tel que le système le donne (d'ordinaire sans « / » final).
    QString dossierPersonnel;
    LangueInterface langue = langueReference;
    // Un fichier ou un dossier existe-t-il à ce chemin ?
    Branchement<bool(const QString &chemin)> existe;
    // Le chemin (non encodé) de l'application que ce Mac trouve pour l'identifiant de paquet.
    Branchement<std::optional<QString>(const QString &paquet)> appliPourPaquet;
    // L'identifiant du paquet à ce chemin, rien quand ce n'en est pas un ou qu'il n'en a pas.
    Branchement<std::optional<QString>(const QString &chemin)> paquetDeLAppli;
};

// Les petites opérations que la forme partagée, la fusion et le carnet lui-même se partagent ; la
// forme partagée d'un carnet (`partage`) est dans PartageCarnet.h, au-dessus du carnet.
// Fonctions pures : aucun état, aucun fichier, jamais d'échec.
namespace SynchroRaccourcis {

// Durée de vie d'une marque de suppression : 90 jours, en secondes.
inline constexpr double dureeMarques = 7'776'000.0;

// Le dossier personnel devient « ~ » ; le reste voyage tel quel.
QString cheminPartage(const QString &chemin, const QString &dossierPersonnel);
// Le chemin à employer ici pour une cible d'application ou de fichier reçue.
QString cheminLocal(const QString &chemin, const std::optional<QString> &paquet, const ContexteMac &contexte);
// La clé d'identité : « pret|<id> » pour une recherche prête intacte, sinon « genre|mot|cible ».
QString cle(const RaccourciPerso &raccourci);
// La cible sous une forme comparable d'un Mac à l'autre ; jamais enregistrée.
QString cibleNormalisee(const RaccourciPerso &raccourci);
// Les sept textes qui départagent deux versions modifiées dans la même seconde.
QStringList contenu(const RaccourciPerso &raccourci);
// Ordre des contenus : élément par élément, textes comparés en forme composée, point de code par
// point de code ; une liste préfixe de l'autre vient d'abord.
bool contenuAvant(const QStringList &a, const QStringList &b);
// L'ordre ordinaire des textes : formes composées comparées point de code par point de code.
// Négatif, nul ou positif.
int comparerTextes(const QString &a, const QString &b);
// La date tronquée à la seconde entière (vers le passé avant 1970).
QDateTime alaSeconde(const QDateTime &date);

} // namespace SynchroRaccourcis
} // namespace corvane
