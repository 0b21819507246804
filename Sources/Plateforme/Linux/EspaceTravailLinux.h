#pragma once

#include "Plateforme/EspaceTravail.h"

#include <QHash>
#include <QProcess>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <variant>

namespace plateforme {

// Les adresses et les fichiers passent par l'ouvreur du bureau (xdg-open), dont l'issue dit s'il a trouvé de quoi
// les ouvrir ; sans lui, Qt essaie les navigateurs qu'il connaît. Une application est une entrée de bureau XDG,
// lancée d'après sa ligne Exec, ou un programme lancé tel quel. Jamais de shell : le programme reçoit ses
// arguments un à un, et son mot de commande doit être un programme installé, terminal ou non (un terminal
// relirait sinon le mot en ligne de shell). Une application de terminal (« Terminal=true ») part dans le terminal
// du bureau ; les autres démarrent sans terminal. Ce qui part démarre dans le dossier personnel (ou celui que dit
// l'entrée), l'entrée et les sorties sur /dev/null.
class EspaceTravailLinux final : public EspaceTravail
{
public:
    // Ce qui part : le programme, ses arguments, et le dossier où il démarre (vide : le dossier personnel).
    struct Lancement
    {
        QString programme;
        QStringList arguments;
        QString dossier;
        // « Terminal=true » : le programme veut un terminal autour de lui.
        bool terminal = false;

        bool operator==(const Lancement &) const = default;
    };
    // Le lancement, ou la raison pour laquelle il n'y en a pas.
    using Preparation = std::variant<Lancement, QString>;

    using EspaceTravail::ouvrir;
    [[nodiscard]] bool ouvrir(const corvane::Adresse &adresse, EchecOuverture echec) override;
    // Ce que dit un code de fin de xdg-open autre que 0.
    static RefusOuverture::Cause causeDeLOuvreur(int code);
    void lancerAppli(const corvane::Adresse &emplacement, FinLancement fin) override;

    // Une entrée « .desktop » d'après ses clés ; tout autre fichier exécutable, sans argument.
    static Preparation preparer(const QString &chemin);
    // Les clés d'une entrée lue (CatalogueXdg::lireEntree) trouvée à `chemin` : la ligne Exec découpée selon
    // les règles de guillemets des entrées de bureau, ses codes de champ développés sans fichier à ouvrir, et
    // « Path » pour dossier. Une entrée qui n'est pas une application, sans Exec ou dont l'Exec enfreint les
    // règles est refusée.
    static Preparation preparerEntree(const QHash<QString, QString> &cles, const QString &chemin);

    // Ce qu'un programme lancé par nous reçoit, comme des lanceurs du bureau : le dossier personnel pour dossier de
    // travail quand `dossier` est vide (pas celui d'où Pimlet est parti), et ni le terminal ni les sorties de
    // Pimlet, où ses messages passeraient pour les nôtres.
    static void commeLeBureau(QProcess &processus, const QString &dossier);

    // Le mot de commande mené au programme qu'il nomme (CatalogueXdg::programme) : son chemin prend sa place ;
    // sinon la raison du refus.
    static Preparation resoudre(Lancement lancement);

    // Le chemin d'un programme du chemin de recherche, vide quand il n'y est pas.
    using Chercheur = std::function<QString(const QString &nom)>;
    // Un lancement qui veut un terminal, confié au premier terminal trouvé : x-terminal-emulator (le choix de
    // Debian), xdg-terminal-exec, celui des bureaux de `bureaux` (XDG_CURRENT_DESKTOP), puis gnome-terminal,
    // konsole, xfce4-terminal, mate-terminal et xterm. La commande lui passe mot à mot, après l'option qui la
    // lui donne sans la relire ; sans terminal, la raison. Un lancement sans terminal revient tel quel.
    static Preparation dansUnTerminal(Lancement lancement, const Chercheur &chercher, QStringView bureaux);
};

} // namespace plateforme
