#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::LigneCommande {

// La ligne d'erreur du programme : « pimlet : » et le message, à la typographie de la langue de l'interface.
QString ligneErreur(const QString &message);

// Ce qui ne se lit pas sur la ligne (le premier argument est le programme) : un interrupteur inconnu, un
// interrupteur sans sa valeur, une valeur hors de celles permises, une option des modes de vérification sans
// mode de vérification, un argument de trop. La ligne d'erreur, dans la langue de l'interface ; rien quand tout
// se lit. Les options de Qt lui-même (-platform, -display, -session …) passent. Lue avant tout le reste : un
// refus ne démarre rien et ne dérange pas le programme déjà lancé.
std::optional<QString> refus(const QStringList &arguments);

// « --help », « -h » ou « --version », le premier écrit, sur une ligne que refus accepte ; rien autrement.
std::optional<QString> aideOuVersion(const QStringList &arguments);

// Les interrupteurs que la ligne lit et qui ne servent qu'aux modes de vérification, « --essai » … « --clic » :
// l'aide les donne tous.
QStringList interrupteursDesVerifications();

// Le mode d'emploi installé avec ce programme (`programme` : son chemin), quand il est là ; rien dans l'arbre de
// construction.
std::optional<QString> lisezMoi(const QString &programme);

// Ôte les liens « pimlet: » (un lien de connexion porte son jeton) de la ligne de commande que tout utilisateur
// de la machine lit (/proc/<pid>/cmdline) : chaque argument qui en est un est recopié ailleurs, `argv` pointe
// sur la copie, et l'original est effacé. Le programme lit donc ses liens comme avant. À appeler avant tout le
// reste, par le premier programme comme par un lancement qui passe ses liens.
void masquerLiens(int argc, char **argv);

// Les arguments « pimlet: » qui ne sont pas des liens de connexion bien formés : un lien inconnu, un jeton
// d'une autre forme, un lien illisible.
QStringList liensInvalides(const QStringList &arguments);

} // namespace corvane::LigneCommande
