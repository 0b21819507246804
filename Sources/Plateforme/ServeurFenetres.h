#pragma once

#include "Plateforme/Horloge.h"

#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <memory>
#include <optional>

namespace plateforme {

// Une fenêtre d'une autre application, telle que le serveur la désigne. Chaque implémentation a la sienne ;
// partagée entre les copies d'une fenêtre lue, elle reste valable après la fermeture de la fenêtre (ses
// lectures ne donnent alors plus rien).
class ElementFenetre
{
public:
    virtual ~ElementFenetre() = default;

    // Désigne la même fenêtre du serveur : chaque lecture rend une nouvelle poignée, et un rangement reconnaît
    // d'une tentative à l'autre les fenêtres qu'il a déjà vues.
    virtual bool meme(const ElementFenetre &autre) const { return this == &autre; }
};

// Le genre d'une fenêtre : seules les fenêtres ordinaires se rangent.
enum class GenreFenetre
{
    ordinaire,
    dialogue,
    // Panneau d'outils, barre, menu, bureau…
    autre,
};

// Une application en cours, telle que le serveur la voit, sans aucun tri.
struct AppliServeur
{
    qint32 pid = 0;
    // L'identifiant de son entrée de bureau, vide quand on ne la connaît pas.
    QString identifiant;
    // Son nom dans la langue, vide quand elle n'en a pas.
    QString nom;
    // Elle a une fenêtre ordinaire (l'équivalent d'une icône dans le Dock) ; sinon outil de fond ou panneaux.
    bool reguliere = false;
    // Toutes ses fenêtres ordinaires sont masquées.
    bool masquee = false;
    // Partie entre la lecture de la liste et maintenant.
    bool terminee = false;

    bool operator==(const AppliServeur &) const = default;
};

// Une fenêtre de la liste du serveur, toutes applications et tous bureaux confondus.
struct FenetreListee
{
    qint32 pid = 0;
    // 0 pour les fenêtres ordinaires ; rien quand elle est illisible.
    std::optional<int> couche;
    // Visible à l'écran maintenant : ni sur un autre bureau, ni réduite ; rien quand on ne sait pas.
    std::optional<bool> surEcran;
    std::optional<QRectF> cadre;

    bool operator==(const FenetreListee &) const = default;
};

// Un écran branché. Cadres dans l'espace des fenêtres : origine en haut à gauche de l'écran principal.
struct EcranServeur
{
    // Le nom que le système lui donne, peut-être vide.
    QString nom;
    // Le numéro de l'écran pour le système, quand il en a un.
    std::optional<quint32> numero;
    // Un identifiant qui survit aux redémarrages (tiré de l'EDID), quand l'écran en donne un.
    std::optional<QString> uuid;
    QRectF cadre;
    // Sans les barres du bureau.
    QRectF cadreUtile;

    bool operator==(const EcranServeur &) const = default;
};

// Les fenêtres des autres applications, les applications elles-mêmes et les écrans. Toutes les coordonnées
// sont en points, origine en haut à gauche de l'écran principal (le premier de `ecrans`), y vers le bas.
// Fil principal : les lectures qui dépendent d'une autre application sont des tâches qui rendent la main
// pendant qu'elles attendent, chacune bornée par `delaiReponse`.
class ServeurFenetres
{
public:
    // Ce qu'une application qui ne répond pas fait attendre, au plus, par attribut lu ou écrit.
    static constexpr Duree delaiReponse = std::chrono::milliseconds(500);

    virtual ~ServeurFenetres() = default;

    // --- Applications
    // Dans l'ordre du système.
    virtual QList<AppliServeur> applis() const = 0;
    // Le processus de ce programme.
    virtual qint32 pidCourant() const = 0;
    // Masque toutes ses fenêtres ; sans effet quand elle n'est plus là.
    virtual void masquer(qint32 pid) = 0;
    // Remontre ses fenêtres masquées.
    virtual void montrer(qint32 pid) = 0;
    // Où est installée l'application de cet identifiant ; rien quand elle ne l'est pas.
    virtual std::optional<QString> emplacement(const QString &identifiant) const = 0;
    // La lance avec ces arguments, sans lui donner le premier plan. Se termine une fois, quand le lancement a
    // réussi (rien) ou échoué (la raison, pour le journal).
    virtual QCoro::Task<std::optional<QString>> lancer(QString identifiant, QStringList arguments) = 0;

    // --- Fenêtres d'une application, attribut par attribut ; rien quand la lecture échoue.
    virtual QCoro::Task<std::optional<QList<std::shared_ptr<const ElementFenetre>>>> fenetres(qint32 pid) = 0;
    virtual QCoro::Task<std::optional<GenreFenetre>> genre(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    virtual QCoro::Task<std::optional<bool>> reduite(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    virtual QCoro::Task<std::optional<bool>> pleinEcran(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    virtual QCoro::Task<std::optional<QString>> titre(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    // Le coin haut gauche du cadre, décorations comprises.
    virtual QCoro::Task<std::optional<QPointF>> position(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    // La taille du cadre, décorations comprises.
    virtual QCoro::Task<std::optional<QSizeF>> taille(std::shared_ptr<const ElementFenetre> fenetre) = 0;
    // Demandes sans garantie : l'application ou le gestionnaire peut borner ou refuser. Quand elle se termine,
    // la réponse a eu le temps d'arriver : une relecture voit où la fenêtre a fini.
    virtual QCoro::Task<> deplacer(std::shared_ptr<const ElementFenetre> fenetre, QPointF position) = 0;
    virtual QCoro::Task<> redimensionner(std::shared_ptr<const ElementFenetre> fenetre, QSizeF taille) = 0;

    // --- Le serveur entier
    // Toutes les fenêtres de tous les bureaux, masquées comprises ; rien quand la liste est indisponible.
    virtual QCoro::Task<std::optional<QList<FenetreListee>>> listeFenetres() = 0;
    // Dans l'ordre du système, l'écran principal d'abord ; vide sans écran.
    virtual QList<EcranServeur> ecrans() const = 0;

    // --- La permission de lire et déplacer les fenêtres des autres
    virtual bool approuve() const = 0;
    // Fait demander la permission par le système.
    virtual void demanderApprobation() = 0;
    // Ouvre les réglages du système à la liste des applications permises.
    virtual void ouvrirReglages() = 0;
};

} // namespace plateforme
