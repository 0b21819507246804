#pragma once

#include <QByteArray>
#include <QRect>
#include <QRegion>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace plateforme {

// Ce qu'une fenêtre du programme demande au système de fenêtres : se tenir hors des listes, savoir si le bureau
// compose ses pixels translucides, savoir si elle a le clavier, lire le code d'une touche qu'elle reçoit, et ne
// pas recopier ce que son image montre déjà. Fil principal.
class GestionnaireFenetres
{
public:
    virtual ~GestionnaireFenetres() = default;

    // Une fenêtre de passage (la barre, une carte, une feuille) hors de la barre des tâches et du sélecteur de
    // bureaux. Le gestionnaire oublie cette demande quand la fenêtre se retire : à refaire avant chaque affichage.
    virtual void horsDesListes(quint64 fenetre) = 0;
    // Faux quand le serveur montrerait en noir les pixels transparents : les coins arrondis se découpent alors.
    virtual bool compositionActive() const = 0;
    // Le code de référence de la touche dont la fenêtre a reçu ce code natif ; rien pour une touche inconnue.
    virtual std::optional<quint16> codeReference(quint32 codeNatif) const = 0;

    // Le serveur a-t-il donné le clavier à cette fenêtre ? Rien quand seul Qt le sait.
    virtual std::optional<bool> aLeClavier(quint64 fenetre) const = 0;
    // Vrai quand cet événement natif, reçu par une fenêtre, dit que le serveur lui donne le clavier : ni parce
    // qu'il suit la souris, ni à la prise d'une saisie.
    virtual bool donneLeClavier(const QByteArray &type, const void *message) const = 0;

    // Qt ne charge la table de composition des touches mortes qu'à la première touche qu'une fenêtre reçoit, le
    // temps de plusieurs frappes : une touche sans symbole, envoyée à cette fenêtre qui a le clavier et dont un
    // champ attend du texte, la fait charger avant que l'utilisateur ne tape. Rien n'est écrit.
    virtual void amorcerSaisie(quint64 fenetre) = 0;

    // Envoie au serveur les demandes que Qt garde encore, sans attendre : le gestionnaire de fenêtres peut y
    // répondre pendant que le programme peint.
    virtual void envoyerDemandes() = 0;
    // Un repère dans le fil des demandes du programme au serveur : ce que le serveur fait avant de le lire précède
    // tout ce que le programme demande après lui. Zéro quand le serveur n'en donne pas.
    virtual quint32 poserRepere() = 0;
    // Quand cet événement natif, reçu par une fenêtre, dit qu'une part d'elle s'est découverte avant que le serveur
    // ne lise `repere`, et que cette part tient dans `couverte` (en pixels indépendants, `ratio` pixels de l'écran
    // pour un), il est vidé : Qt le reçoit sans rien à recopier. Vrai alors. Ce n'est juste que si ce que la
    // fenêtre a peint dans `couverte` part au serveur après le repère : l'image qui arrive ensuite y peint déjà.
    virtual bool viderDecouverteCouverte(const QByteArray &type, void *message, quint32 repere, const QRegion &couverte,
                                         qreal ratio) const = 0;

    // Ce qui dure tant qu'on le garde.
    class Tenue
    {
    public:
        virtual ~Tenue() = default;
    };
    // La touche d'ouverture est saisie sur la racine : la relâcher fait dire au serveur que le clavier revient à la
    // fenêtre qui l'avait, sans que rien n'ait changé. Tant que la tenue vit, ce faux retour vers une autre fenêtre
    // que `fenetre` est tu ; le vrai passage du clavier, à elle ou à la fenêtre qu'on clique, suit.
    virtual std::unique_ptr<Tenue> taireRetoursDuClavier(quint64 fenetre) = 0;

    // Le rectangle aux coins arrondis de ce rayon, pixel par pixel : seuls les pixels que le dessin du bord emplit
    // entièrement en font partie, ceux que l'anticrénelage n'emplit qu'en partie paraîtraient sombres.
    static QRegion formeArrondie(const QRect &cadre, int rayon);

    // Faux hors écran, où rien ne se montre : la plateforme de Qt n'y découpe ni n'élève aucune fenêtre et n'y a
    // pas de zone de notification. On ne le lui demande donc pas.
    static bool surUnEcran();
    // Le genre d'une fenêtre de passage : une fenêtre outil sur un écran. Qt élève une fenêtre outil à chaque
    // affichage ; hors écran, une fenêtre ordinaire tient la même place sans qu'on le demande.
    static Qt::WindowFlags genrePassager();
};

} // namespace plateforme
