#pragma once

#include "Corvane/Essai/LigneScenario.h"
#include "Corvane/TextesRapides/PressePapiers.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/PressePapiersSysteme.h"

#include <QCoroTask>

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class ProgrammeEssai;

// Le mode de vérification des textes rapides et du clavier et du presse-papiers qui les servent :
// « --essai-textes » suivi d'un scénario et, pour certains, de son argument libre. Un scénario, un rapport
// ligne à ligne sur la sortie standard, parfois une image, puis le programme s'arrête. Valeur lue une fois
// au lancement ; fil principal.
struct EssaiTextes : LigneScenario
{
    // Les noms des scénarios, que l'aide donne.
    static constexpr std::array<const char16_t *, 6> scenarios{u"reglages", u"fiche",   u"ecoute",
                                                               u"barre",    u"clavier", u"presse-papiers"};

    // Le colleur que les vérifications du presse-papiers mettent à l'épreuve : celui du programme, ou un
    // colleur fautif qu'un essai leur donne pour voir qu'elles le prennent en faute.
    class Colleur
    {
    public:
        virtual ~Colleur() = default;
        virtual ContenuPressePapiers contenuAGarder() const = 0;
        virtual void poser(const QString &texte, const ContenuPressePapiers &puisRendre) = 0;
        // Le jeton du collage dont le texte est posé, rien sans collage en cours.
        virtual std::optional<qint64> jetonEnCours() const = 0;
        virtual void rendre(qint64 jeton) = 0;
    };
    // Le colleur à essayer, sur le presse-papiers privé et le planificateur des vérifications, qui lui
    // survivent.
    using FabriqueColleur =
        std::function<std::unique_ptr<Colleur>(plateforme::PressePapiersSysteme &, plateforme::Planificateur &)>;

    // Le préfixe des noms propres au programme dans la vérification du presse-papiers.
    static constexpr QStringView prefixeEssai = u"fr.pimlet";
    // La marge de chaque vérification minutée.
    static constexpr std::chrono::milliseconds marge{200};

    // Les arguments du processus, le chemin du programme en tête ; rien sans « --essai-textes » suivi d'une
    // valeur, ni quand la ligne est refusée.
    static std::optional<EssaiTextes> depuis(const QStringList &arguments);
    // Pourquoi une ligne qui nomme un scénario n'est pas acceptée (un nom inconnu, « ecoute » et une durée
    // infinie ou indéfinie) ; rien quand elle l'est ou ne nomme pas de scénario.
    static std::optional<QString> refus(const QStringList &arguments);

    // Applique l'apparence et la langue, lance la tâche du scénario et rend la main aussitôt ; la tâche
    // demande la fin du programme une fois le scénario fini.
    void lancer(ProgrammeEssai &programme) const;
    // Le scénario nommé ; lève quand une attente est annulée.
    QCoro::Task<> executer(ProgrammeEssai &programme) const;

    // Les douze vérifications du collage et du retour du presse-papiers, sur `presse`, un presse-papiers privé
    // que personne d'autre ne voit ; les attentes passent sur `planificateur`. Une ligne par vérification, puis
    // le nombre d'échecs ; chacun est compté (`ModeEssai::compterEchec`).
    static QCoro::Task<> essayerPressePapiers(plateforme::Planificateur &planificateur,
                                              plateforme::PressePapiersSysteme &presse,
                                              FabriqueColleur fabrique = colleurDuProgramme);
    // Le colleur du programme, `PressePapiersDuCollage`.
    static std::unique_ptr<Colleur> colleurDuProgramme(plateforme::PressePapiersSysteme &presse,
                                                       plateforme::Planificateur &planificateur);
    // Pour chaque élément, ses types triés, chacun suivi de « = » et de la taille de ses données en octets,
    // joints par « , » ; les éléments joints par « | ».
    static QString decrire(const ContenuPressePapiers &contenu);

    bool operator==(const EssaiTextes &) const = default;

private:
    QCoro::Task<> reglages(ProgrammeEssai &programme) const;
    QCoro::Task<> fiche(ProgrammeEssai &programme) const;
    QCoro::Task<> ecoute(ProgrammeEssai &programme) const;
    QCoro::Task<> barre(ProgrammeEssai &programme) const;
    void clavier(ProgrammeEssai &programme) const;
};

} // namespace corvane
