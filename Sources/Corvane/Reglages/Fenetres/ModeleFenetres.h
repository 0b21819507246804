#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace corvane {

// Ce que la page des fenêtres montre et change, sans widget : les lignes des règles et leur résumé, le guide de
// Telegram Desktop, la fiche d'une règle et les lignes des options de lancement. Les textes sont cherchés dans la
// langue de l'interface à l'appel : on les redemande à chaque dessin.

using NommerAppli = std::function<QString(const QString &appli)>;

// Le guide des fenêtres de conversation de Telegram Desktop : une introduction selon la version installée, puis
// trois étapes, toujours les mêmes.
struct GuideTelegram
{
    struct Etape
    {
        int numero = 0;
        QString texte;

        friend bool operator==(const Etape &, const Etape &) = default;
    };

    // La version installée, telle que déclarée ; rien quand Telegram Desktop n'est pas installé ou ne la dit pas.
    std::optional<QString> version;

    QString introduction() const;
    static QList<Etape> etapes();
};

// Une ligne de la liste des règles.
struct LigneRegle
{
    RegleGrille regle;
    NommerAppli nommer;
    std::function<void(bool)> activer;
    std::function<void()> modifier;
    std::function<void()> supprimer;

    // « « écran », 3 × 2 : cases », avec « , au-dessus de Appli » quand la grille s'arrête sur une fenêtre.
    QString resume() const;
};

// La fiche d'une règle : sa copie de travail et ce qu'on en tire. Rien n'est écrit d'ici : la page reçoit la règle
// quand l'utilisateur l'enregistre.
class EditeurRegle
{
public:
    // Ce que les pas des réglages de la grille permettent.
    static constexpr qint64 margeMax = 300;
    static constexpr qint64 pasMarge = 5;

    // Une ligne du menu « Écrans branchés ».
    struct ChoixEcran
    {
        QString titre;
        // Ce qui va dans le mot de l'écran.
        QString mot;

        friend bool operator==(const ChoixEcran &, const ChoixEcran &) = default;
    };

    EditeurRegle(RegleGrille regle, QList<EcranDecrit> ecrans);

    RegleGrille regle;
    QList<EcranDecrit> ecrans;

    // Les applications que la règle nomme, à offrir en plus de celles qui tournent : celle du dessus, puis celles
    // des cases dans leur ordre.
    QStringList applisNommees() const;

    // Nom et mot de l'écran non blancs, au moins une case, pas plus de cases que la grille n'en tient.
    bool valide() const;
    // Plus de cibles que de cases : l'avertissement, et ni ajout ni enregistrement.
    bool tropDeFenetres() const;
    bool peutAjouterCase() const;
    // Ajoute une case à la fin : l'application de la dernière case, sinon la première offerte, sinon rien.
    void ajouterCase(const QStringList &offertes);
    // Échange la case avec sa voisine à `decalage` ; rien hors de la liste.
    void deplacer(const QUuid &cible, qint64 decalage);
    void supprimerCase(const QUuid &cible);
    // Le rang de la première case de cet identifiant ; 0 quand aucune ne l'a.
    qsizetype position(const QUuid &cible) const;

    bool auDessus() const { return regle.auDessusDe.has_value(); }
    // Allumé : une cible neuve sur la première application offerte ; éteint : la cible est oubliée.
    void definirAuDessus(bool allume, const QStringList &offertes);

    // La marge montrée, en points entiers : tronquée, ramenée entre 0 et `margeMax` (une valeur retouchée à la main
    // peut ne pas être un nombre fini).
    qint64 marge() const;
    // Un pas de l'utilisateur : la marge devient ce nombre entier, ramené entre 0 et `margeMax`.
    void definirMarge(qint64 points);
    // Les colonnes et les lignes montrées par leurs pas, ramenées entre 1 et `RegleGrille::tailleMax`.
    static qint64 dimensionMontree(qint64 stockee);

    QList<ChoixEcran> choixEcrans() const;
    void choisirEcran(const ChoixEcran &choix);

private:
    static CibleFenetre cibleNeuve(const QString &appli);
};

// Une ligne des options de lancement : le texte des arguments, appliqué à Entrée et quand la ligne quitte la page,
// seulement si l'utilisateur l'a tapé.
struct LigneLancement
{
    LancementAppli lancement;
    std::function<void(const QStringList &)> changer;
    std::function<void()> supprimer;
    QString texte;
    bool modifie = false;

    // La ligne paraît : les arguments joints d'une espace.
    void montrer();
    void taper(const QString &nouveau);
    // Coupe le texte aux blancs ; `changer` seulement quand la liste diffère de celle de l'entrée.
    void appliquer();
};

} // namespace corvane
