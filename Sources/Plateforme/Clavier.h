#pragma once

#include "Plateforme/Horloge.h"
#include "Plateforme/PressePapiersSysteme.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace plateforme {

// Une pression vue par la surveillance globale : une touche ou un bouton de souris, dans n'importe
// quelle application. Codes de touches virtuels et drapeaux de modificateurs du clavier de référence.
struct EvenementEntree
{
    // Les valeurs sont les types d'événements du clavier de référence.
    enum class Genre
    {
        toucheEnfoncee = 10,
        clicGauche = 1,
        clicDroit = 3,
        autreClic = 25,
    };

    Genre genre = Genre::toucheEnfoncee;
    quint16 code = 0;
    // Ce que la touche écrit, Maj et Option appliquées ; rien pour un clic.
    std::optional<QString> caracteres;
    quint64 drapeaux = 0;
    // Le champ des données de l'utilisateur : la marque de nos propres touches, 0 sinon.
    quint32 marque = 0;
    // Temps depuis le démarrage, pris à l'arrivée.
    Duree horodatage{};

    friend bool operator==(const EvenementEntree &, const EvenementEntree &) = default;
};

// Une touche envoyée comme si l'utilisateur la tapait.
struct EvenementClavier
{
    enum class Genre
    {
        enfoncee = 10,
        relachee = 11,
        // Changement des modificateurs : la touche de modificateur suit `drapeaux`.
        modificateurs = 12,
    };

    Genre genre = Genre::enfoncee;
    quint16 code = 0;
    quint64 drapeaux = 0;
    quint32 marque = 0;

    friend bool operator==(const EvenementClavier &, const EvenementClavier &) = default;
};

// Ce qu'un collage (Commande-V) devient pour la fenêtre qui a le clavier : Contrôle-V dans les applications
// ordinaires, Contrôle-Maj-V dans la plupart des terminaux, Maj-Inser dans la famille d'xterm.
enum class GesteCollage
{
    controleV,
    controleMajV,
    majInser,
};

// Le geste nommé comme le clavier le dit, pour le journal.
constexpr const char *nomGeste(GesteCollage geste)
{
    switch (geste) {
    case GesteCollage::controleMajV:
        return "Ctrl+Shift+V";
    case GesteCollage::majInser:
        return "Shift+Insert";
    case GesteCollage::controleV:
        break;
    }
    return "Ctrl+V";
}

// Ce que le système annonce et qui intéresse la surveillance de la frappe.
enum class AvisSysteme
{
    applicationActivee,
    reveil,
    sessionInactive,
    ecransEnVeille,
    sourceDeSaisieChangee,
    // La permission de surveiller et d'envoyer des touches a peut-être changé.
    confianceChangee,
};

// Le clavier du bureau : la surveillance de toutes les pressions, l'envoi de touches, la disposition du
// moment, et ce qui les permet ou les empêche. Fil principal ; chaque rappel y est appelé.
class Clavier
{
public:
    using Jeton = quint64;
    // Les codes de touches virtuels que la disposition traduit : 0 à 127.
    static constexpr int nombreDeCodes = 128;

    virtual ~Clavier() = default;

    // Installe une surveillance de chaque touche enfoncée dans les autres applications et de chaque clic ;
    // rien quand le système la refuse. Les touches tapées dans les fenêtres du programme n'y passent pas.
    virtual std::optional<Jeton> surveiller(std::function<void(const EvenementEntree &)> recevoir) = 0;
    virtual void retirerSurveillance(Jeton jeton) = 0;
    virtual Jeton observer(AvisSysteme avis, std::function<void()> action) = 0;
    virtual void retirerObservateur(Jeton jeton) = 0;

    // Vrai quand le programme peut surveiller les touches et en envoyer.
    virtual bool estDeConfiance() const = 0;
    // Vrai quand une autre application protège ce qui se tape (mot de passe…).
    virtual bool saisieSecurisee() const = 0;
    // Les drapeaux des modificateurs que l'utilisateur tient en ce moment, tous claviers confondus : Maj
    // 0x20000, Contrôle 0x40000, Option 0x80000, Commande 0x100000 ; 0 quand rien ne se lit.
    virtual quint64 drapeauxTenus() const = 0;
    // Le moment (temps depuis le démarrage) de la dernière pression de ce genre venue de l'utilisateur,
    // rien quand il n'y en a pas eu.
    virtual std::optional<Duree> dernierEvenement(EvenementEntree::Genre genre) const = 0;
    // Pour chaque code de 0 à 127, ce que la touche écrit Commande tenue dans la disposition du moment
    // (vide quand elle n'écrit rien) ; rien quand la disposition ne se lit pas.
    virtual std::optional<QList<QString>> disposition() const = 0;
    // Envoie les touches dans l'ordre, d'un trait. Commande-V y est le collage : il part sous le geste de la
    // fenêtre qui a le clavier, rendu ; rien quand les touches ne collent pas.
    virtual std::optional<GesteCollage> poster(const QList<EvenementClavier> &evenements) = 0;
    // La sélection que lit le collage de la fenêtre qui a le clavier quand ce n'est pas le presse-papiers (sur X11,
    // PRIMARY dans la famille d'xterm, qui colle par Maj-Inser) : le collage y pose son texte et n'y touche qu'elle.
    // Nulle quand le collage lit le presse-papiers. Elle vit autant que le clavier.
    virtual PressePapiersSysteme *selectionDuCollage() { return nullptr; }
};

} // namespace plateforme
