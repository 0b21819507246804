#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

class ProgrammeEssai;

// La ligne porte l'interrupteur d'un mode de vérification (« --essai », « --essai-alfred », les options de
// la clé du relais …) : elle ne doit jamais finir en démarrage ordinaire.
bool estLigneEssai(const QStringList &arguments);
// La ligne d'erreur (sans saut de ligne) d'une ligne de vérification qu'aucun mode n'accepte ; rien quand un
// mode l'accepte ou qu'elle n'en est pas une.
std::optional<QString> refusLigneEssai(const QStringList &arguments);

// Offre les arguments aux modes de vérification, dans leur ordre, et joue le premier qui les accepte : la
// boucle du programme tourne jusqu'à la fin de l'essai, dont le code de sortie est rendu (0, ou 1 après un
// échec). Une ligne de vérification qu'aucun mode n'accepte : une ligne sur la sortie d'erreur, et 2. Rien
// quand la ligne n'en est pas une : le démarrage ordinaire suit.
std::optional<int> lancerModeEssai(ProgrammeEssai &programme, const QStringList &arguments);

// L'aide de « --help », dans la langue de l'interface : comment lancer le programme, l'interrupteur de chaque
// mode de vérification sur sa ligne, et où lire le mode d'emploi quand il est installé (`lisezMoi`). Finit par
// un saut de ligne.
QString aideLigneCommande(const std::optional<QString> &lisezMoi);

// La boucle d'une vérification lancée : elle tourne jusqu'à la fin demandée, ou jusqu'à une interruption
// (SIGINT, SIGTERM, SIGHUP : 128 plus le numéro du signal), puis retire les dossiers d'essai restés derrière.
// Rend le code de sortie.
int bouclerEssai();

} // namespace corvane
