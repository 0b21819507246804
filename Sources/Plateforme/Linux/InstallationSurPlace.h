#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace plateforme::InstallationSurPlace {

// Le dossier que remplit « cmake --install » et le programme dedans (« bin/pimlet »).
struct Emplacement
{
    QString prefixe;
    QString executableRelatif;
    bool operator==(const Emplacement &) const = default;
};

// L'installation du programme qui tourne : son exécutable (liens résolus) est dans le « bin » d'un dossier.
std::optional<Emplacement> emplacement(const QString &executable);

// Un dossier neuf et vide à côté du préfixe, sur le même système de fichiers : le remplacement y sera atomique.
std::optional<QString> creerPreparation(const QString &prefixe);

enum class Refus
{
    // L'archive ne porte pas le programme, ou pas exécutable.
    programmeAbsent,
    // Le dossier installé porte ce que la nouvelle version n'a pas (un préfixe partagé) : on le perdrait.
    dossierPartage,
};

struct Objection
{
    Refus refus;
    QString detail;
};

// Rien quand la préparation peut prendre la place de l'installation.
std::optional<Objection> verifierPreparation(const Emplacement &installe, const QString &preparation);

// Échange d'un coup la préparation et le préfixe (l'ancienne version passe dans la préparation, puis est
// effacée). Rien quand c'est fait, sinon pourquoi ; en cas d'échec le préfixe reste tel qu'il était.
std::optional<QString> echanger(const QString &prefixe, const QString &preparation);

// Remplace le processus par le programme, avec ces arguments, sans interpréteur de commandes. Ne revient que
// s'il n'a pas pu partir.
bool remplacerProcessus(const QString &programme, const QStringList &arguments);

} // namespace plateforme::InstallationSurPlace
