#pragma once

#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Essai/LigneScenario.h"
#include "Corvane/Essai/ModeEssai.h"
#include "CorvaneCore/Fondations/Langues.h"

#include <QCoroTask>

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace plateforme {
struct Systeme;
}

namespace corvane {

class ProgrammeEssai;
class ModeleBarre;

// Le mode de vérification du lanceur lui-même : « --essai-alfred » suivi d'un scénario et, pour la plupart,
// de son argument libre. Un scénario, un rapport ligne à ligne sur la sortie standard, parfois une image, puis
// le programme s'arrête. Valeur lue une fois au lancement ; fil principal.
struct EssaiAlfred : LigneScenario
{
    // Les noms des scénarios, que l'aide donne.
    static constexpr std::array<const char16_t *, 10> scenarios{
        u"barre",    u"apprendre", u"reglages",  u"fiche",         u"import",
        u"commande", u"systeme",   u"confirmer", u"autorisations", u"volume"};

    // Les arguments du processus, le chemin du programme en tête ; rien sans « --essai-alfred » suivi d'une
    // valeur, ni quand la ligne est refusée.
    static std::optional<EssaiAlfred> depuis(const QStringList &arguments);
    // Pourquoi une ligne qui nomme un scénario n'est pas acceptée (un nom inconnu) ; rien quand elle l'est ou ne
    // nomme pas de scénario.
    static std::optional<QString> refus(const QStringList &arguments);

    // Applique l'apparence et la langue, lance la tâche du scénario et rend la main aussitôt ; la tâche
    // demande la fin du programme une fois le scénario fini.
    void lancer(ProgrammeEssai &programme) const;
    // Le scénario nommé ; lève quand il échoue.
    QCoro::Task<> executer(ProgrammeEssai &programme) const;

    // Démarre l'application en vérification, tape le texte dans la barre et rend son modèle, les sources
    // tardives laissées répondre 3 s.
    QCoro::Task<ModeleBarre *> barre(ProgrammeEssai &programme, QString texte) const;
    // La saisie, le nombre de résultats, le choisi, puis chaque section et ses résultats.
    static void decrire(const ModeleBarre &modele);

    // Les gestes que « systeme » accepte de faire pour de vrai.
    static const QSet<CommandesSysteme::Geste> &gestesSurs();
    // Les commandes du système sur les ports du programme, sans rien démarrer d'autre ; leur confirmation est
    // le vrai panneau.
    static std::unique_ptr<CommandesSysteme> commandesSysteme(plateforme::Systeme &systeme);

    bool operator==(const EssaiAlfred &) const = default;

private:
    QCoro::Task<> scenarioBarre(ProgrammeEssai &programme) const;
    QCoro::Task<> apprendre(ProgrammeEssai &programme) const;
    QCoro::Task<> reglages(ProgrammeEssai &programme) const;
    QCoro::Task<> fiche(ProgrammeEssai &programme) const;
    void importer(ProgrammeEssai &programme) const;
    void commande(ProgrammeEssai &programme) const;
    QCoro::Task<> systeme(ProgrammeEssai &programme) const;
    QCoro::Task<> confirmer(ProgrammeEssai &programme) const;
    QCoro::Task<> autorisations(ProgrammeEssai &programme) const;
    void volume(ProgrammeEssai &programme) const;
};

} // namespace corvane
